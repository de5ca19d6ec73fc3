// The page set-up of a document: 55 signed 32-bit values kept with the
// document, addressed by index, and the table of standard paper sizes.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kPageSetupValues = 55;

enum PageSetupIndex : int {
    kPsPaperKind =
        0,  // 0 custom, 1 8x11 in, 2 13.2x11 in, 3 A4, 4 Letter, 5 B5, 6 B4, 7 Legal, 8 A3
    kPsOrientation = 1,  // bit 0x01 landscape
    kPsLength = 2,       // paper length (portrait height)
    kPsWidth = 3,
    kPsTopMargin = 4,     // above the header
    kPsBottomMargin = 5,  // below the footer
    kPsLeftMargin = 6,
    kPsRightMargin = 7,
    kPsHeaderHeight = 8,
    kPsFooterHeight = 9,
    kPsGutter = 10,
    kPsKeptValue = 11,
    kPsPageStart = 40,
    kPsFootnoteStart = 41,
    kPsNoteSeparator = 42,  // footnote separator: 0 5 cm, 1 2 cm, 2 a third of the column, 3 the column
    kPsNoteDistance1 = 43,
    kPsNoteDistance2 = 44,
    kPsNoteDistance3 = 45,
    kPsFootnoteSuffix = 46,
    kPsFootnoteOption = 47,  // bit 0: the notes stand right below the text (kept, not laid out)
    kPsBorderDistance = 48,  // four values, 48-51
    kPsBorderKind = 52,
    kPsOptions = 53,  // bit 0x01 restart pagination at an empty paragraph that starts a column
    // The document's second layout flag (action 222): kept and flipped,
    // laid out by nothing, and saved as 1 whatever it is.
    kPsDocFlagB = 54,
};

inline constexpr std::int32_t kPsLandscape = 0x01;
inline constexpr std::int32_t kPsRestartAtEmptyColumnStart = 0x01;
// The first values that the saved configuration replaces at start-up.
inline constexpr int kPageSetupConfigValues = 11;
inline constexpr int kPaperKinds = 9;

struct PageSetup {
    std::array<std::int32_t, kPageSetupValues> v{};

    std::int32_t& operator[](int i) { return v[static_cast<std::size_t>(i)]; }
    std::int32_t operator[](int i) const { return v[static_cast<std::size_t>(i)]; }
    bool operator==(const PageSetup&) const = default;
};

// The page set-up of the program's own defaults, before the configuration.
PageSetup PageSetup_BuiltIn();
// The page set-up new documents get; start-up replaces its first eleven
// values from the configuration.
extern PageSetup g_defPageSetup;

// Paper lengths at [kind] and widths at [10 + kind]; kind 0 holds the last
// custom size.
extern std::int32_t g_paperSizes[20];
std::int32_t Paper_Length(std::int32_t kind);
std::int32_t Paper_Width(std::int32_t kind);

// Where a page's text area begins on its paper: right of the left margin,
// below the top margin and the header's room. Objects anchored to the
// paper keep their offsets from the paper's edge, and are placed and drawn
// from the text area's corner; this is the one step between the two. The
// view does not change it: the normal view hides the margins on the
// screen, not on the paper.
struct PaperOrigin {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
PaperOrigin PageSetup_TextOrigin(const PageSetup& ps);

// The limits of a paper of the user's own size.
inline constexpr std::int32_t kPaperMinExtent = 1418;
inline constexpr std::int32_t kPaperMaxExtent = 31905;
// The text area every page keeps: eight columns of the narrowest width
// across, an inch down.
inline constexpr std::int32_t kPageMinTextWidth = 2880;
inline constexpr std::int32_t kPageMinTextHeight = 1800;

// Repairs a page set-up that cannot be laid out: an unknown paper kind or
// a size of the user's own out of range, negative margins or border gaps,
// margins that leave the text less than its least room (they shrink in
// proportion). True when anything changed.
bool PageSetup_Repair(PageSetup& ps);

// --- The current document's page set-up ----------------------------------------

// The page set-up record of the page set-up dialog: the values and one
// given byte each (the last one covers the five border values).
struct PageSetupRec {
    std::int32_t kind = 0;
    std::int32_t orientation = 0;
    std::int32_t length = 0;
    std::int32_t width = 0;
    std::int32_t margins[7] = {};  // top, bottom, left, right, header, footer, gutter
    std::int32_t border[5] = {};   // distances left, right, top, bottom; kind
    std::uint8_t given[11] = {};   // kind, orientation, length, width, the seven margins
};

// The border part of the page extra record, and for getting also the
// paper extent and four margins.
struct PageExtraRec {
    std::int32_t border[5] = {};
    std::int32_t length = 0, width = 0;
    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
};

void Doc_GetPageSetup(PageSetupRec* rec);
void Doc_ApplyPageSetup(const PageSetupRec& rec);
void Doc_SetPageSetup(const PageSetup& setup);
void Doc_GetPageExtra(PageExtraRec* rec);
void Doc_SetPageExtra(const PageExtraRec& rec);
