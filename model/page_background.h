// The page background of a document: a colour, and a picture (a file
// linked by its path, or a copy kept with the document) with its
// placement, its look and the pages it covers. The document keeps it as a
// 316-byte record (DocExtra::block316; its file form packs the name to 256
// bytes); PageBackground is that record's typed view, read and written
// field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kPageBgBytes = 316;
inline constexpr std::size_t kPageBgPathBytes = 260;

// Offsets of the record's fields.
enum PageBgOffset : std::size_t {
    kBgOffBrightness = 0,
    kBgOffContrast = 4,
    kBgOffEffect = 8,
    kBgOffKept = 12,
    kBgOffPath = 16,
    kBgOffStorage = 276,
    kBgOffColour = 280,
    kBgOffPlacement = 284,
    kBgOffPages = 288,
    kBgOffPlace = 292,  // x, y, width, height of a picture at a position
    kBgOffInUse = 308,
    kBgOffRest = 312,
};

// No colour: the page shows the window's (or the paper's) own.
inline constexpr std::int32_t kBgNoColour = 0x10000000;
// Storage: the picture is kept with the document (else linked by path).
inline constexpr std::int32_t kBgStorageKept = 2;

// Where the picture goes.
enum PageBgPlacement : std::int32_t {
    kBgTiled = 0,       // from the paper's corner in cells of its own size
    kBgAtPosition = 1,  // natural size at its place (the user may move it)
    kBgOverText = 2,    // stretched over the text area
    kBgOverPaper = 3,   // stretched over the whole paper
};

// The pages it covers.
enum PageBgPages : std::int32_t {
    kBgAllPages = 0,
    kBgFirstPageOnly = 1,  // the page numbered 1
    kBgAllButFirst = 2,
    kBgEvenPages = 3,
    kBgOddPages = 4,
};

struct PageBackground {
    std::int32_t brightness = 0;  // -100..100
    std::int32_t contrast = 0;    // -100..100
    std::int32_t effect = 0;      // 0 colours, 1 grey, 2 black and white
    std::int32_t kept = 0;
    std::string path;  // empty: no picture; a kept copy: its name in the temporary folder
    std::int32_t storage = 0;
    std::int32_t colour = kBgNoColour;  // 0x00BBGGRR
    std::int32_t placement = kBgTiled;
    std::int32_t pages = kBgAllPages;
    std::int32_t x = 0, y = 0, w = 0, h = 0;  // on the paper, in units
    std::int32_t rest = 0;

    bool hasColour() const { return (colour & kBgNoColour) == 0; }
    bool hasPicture() const { return !path.empty(); }
    bool operator==(const PageBackground&) const = default;
};

// A record of all zero bytes (a new document's) is no background at all.
PageBackground PageBg_Read(const std::byte* record);
// Writes every field; the in-use word marks the record as set, so that a
// black colour alone still counts.
void PageBg_Write(const PageBackground& bg, std::byte* record);

// The current document's background.
PageBackground PageBg_Current();
void PageBg_SetCurrent(const PageBackground& bg);
// Whether the current document's pages have a colour or a picture.
bool PageBg_Any();
// Forgets the current document's background (nothing left).
void PageBg_Clear();

// The picture placed at a position answers the mouse as an object of its
// own: this one, which stands for no control. While selected it is kept
// in the object selection under a handle no control has.
struct FloatObj;
extern FloatObj g_bgPseudoObj;
inline constexpr std::uint32_t kPageBgSelHandle = 0xFFFFFFFFu;
// Takes the picture away (a cut of the selected picture); the colour stays.
void PageBg_RemovePicture();

// The file a picture is drawn from: a kept copy's in the temporary folder,
// a linked picture's own (only a full path); empty for none.
std::string PageBg_PictureFile(const PageBackground& bg);
// Whether a page with this number shows the background by the record's
// choice of pages.
bool PageBg_CoversPage(const PageBackground& bg, std::int32_t pageNumber);
