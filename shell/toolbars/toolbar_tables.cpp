/*
 * Holds the built-in toolbars' contents as constant rows and turns them into button lists and
 * image lists on request. A kind number selects a row table; the button builder walks it and
 * applies the mode, and the image builder walks the same table and adds runs of colour and line
 * swatches. The only state that changes is a map of combo records, created on first use, which the
 * formatting bar's buttons refer to. Toolbar_InitComboRecords sets that map's widths for the
 * edition; until it runs, the records hold the widths of kCombos.
 */
#include "shell/toolbars/toolbar_tables.h"

#include <array>
#include <map>

#include "platform/resources/res_ids.h"
#include "shell/pickers/pickers.h"
#include "shell/toolbars/toolbar_images.h"

namespace {

// Short names keep the tables below to a few columns: the first seven are button styles, the last
// three say in which modes a row shows.
constexpr std::uint8_t P = kToolButtonPlain;
constexpr std::uint8_t S = kToolSeparator;
constexpr std::uint8_t C = kToolCheck;
constexpr std::uint8_t G = kToolCheckGroup;
constexpr std::uint8_t B = kToolCombo;
constexpr std::uint8_t D = kToolButtonDropDown;
constexpr std::uint8_t L = kToolList;
constexpr RowShown A = RowShown::Both;
constexpr RowShown M = RowShown::Mode0;
constexpr RowShown H = RowShown::Hidden;

// Row order is button order, while the second number is an index into the bar's images. Separators
// are numbered within their own table, so 0 to 7 recur in other tables. Separator 6 shows in mode
// 0 only, like button 20103 before it: with both hidden in mode 1, separator 5 alone parts the
// groups.
constexpr ButtonRow kStandard[] = {
    {10010, 0, P, A},  {10011, 79, P, A}, {10020, 1, P, A},  {10030, 2, P, A},
    {0, 0, S, A},      {10060, 3, P, A},  {10070, 4, P, A},  {15091, 65, P, M},
    {1, 0, S, A},      {4070, 8, P, A},   {2, 0, S, A},      {13072, 34, P, M},
    {13010, 10, P, A}, {13020, 11, P, A}, {3, 0, S, A},      {15010, 13, P, M},
    {15020, 19, P, A}, {4, 0, S, A},      {16020, 14, P, A}, {3073, 15, P, A},
    {3077, 17, P, M},  {16026, 69, P, M}, {5, 0, S, A},      {20103, 32, P, M},
    {6, 0, S, M},      {17160, 57, C, A}, {17180, 75, C, A}, {17182, 92, C, A},
    {7, 0, S, A},
    // The reserve the customisation dialog offers.
    {11020, 5, P, H},  {11030, 6, P, H},  {11040, 7, P, H},  {4088, 9, P, H},
    {13071, 12, P, H}, {3066, 16, P, H},  {3075, 18, P, H},  {10100, 20, P, H},
    {11055, 21, P, H}, {4065, 22, P, H},  {12100, 23, P, H}, {12040, 24, P, H},
    {12045, 25, P, H}, {12050, 26, P, H}, {2068, 27, P, H},  {3078, 28, P, H},
    {12091, 29, P, H}, {3079, 30, P, H},  {20101, 31, P, H}, {20104, 33, P, H},
    {13073, 35, P, H}, {3072, 36, P, H},  {3080, 37, P, H},  {14084, 38, P, H},
    {15015, 39, P, H}, {15080, 40, P, H}, {15090, 41, P, H}, {3076, 42, P, H},
    {17010, 44, P, H}, {17020, 45, P, H}, {17110, 46, P, H}, {1067, 47, P, H},
    {1076, 48, P, H},  {19000, 49, P, H}, {20100, 50, P, H}, {16022, 51, P, H},
    {16023, 52, P, H}, {16021, 53, P, H}, {20130, 54, P, H}, {20132, 55, P, H},
    {20133, 56, P, H}, {16051, 59, P, H}, {16052, 60, P, H}, {16100, 66, P, H},
    {16101, 67, P, H}, {16102, 68, P, H}, {10050, 70, P, H}, {10036, 71, P, H},
    {15093, 72, P, H}, {15100, 76, P, H}, {15312, 77, P, H},
    // The macro buttons, then three separators the macro buttons use.
    {20421, 81, P, M}, {20422, 82, P, M}, {20423, 83, P, H}, {20424, 84, P, H},
    {20425, 85, P, H}, {20426, 86, P, H}, {20427, 87, P, H}, {20428, 88, P, H},
    {20429, 89, P, H}, {20430, 90, P, H}, {20431, 91, P, H}, {8, 0, S, H},
    {9, 0, S, H},      {10, 0, S, H},
};
// A row added or removed stops the build here until kStandardRows in the header is changed with
// it.
static_assert(std::size(kStandard) == kStandardRows);

// Buttons 20335 and 20336 carry images 32 and 40, the first places of the text and shade colour
// swatches. Toolbar_Images fills the swatches last, so these buttons start with swatch 0 of their
// run.
constexpr ButtonRow kFormatting[] = {
    {20300, 0, B, A},  {20301, 1, L, M},  {20302, 2, B, A},  {20303, 3, L, A},
    {0, 0, S, A},      {13032, 9, C, A},  {13031, 10, C, A}, {13033, 11, C, A},
    {13034, 12, C, H}, {13035, 13, C, H}, {20335, 32, D, A}, {20336, 40, D, H},
    {1, 0, S, A},      {20323, 14, G, A}, {20320, 15, G, A}, {20322, 16, G, A},
    {20321, 17, G, A}, {20324, 18, G, H}, {20325, 19, G, H}, {20326, 20, G, H},
    {20327, 21, G, H}, {2, 0, S, A},      {20306, 4, L, A},  {3, 0, S, A},
    {20105, 26, D, A}, {4, 0, S, A},      {20307, 5, L, M},  {20308, 6, L, A},
    {20309, 7, L, H},  {20310, 8, L, H},  {5, 0, S, H},      {6, 0, S, H},
    {7, 0, S, H},
};
static_assert(std::size(kFormatting) == 33);

// This table and the three after it have no mode 0 rows, so they give the same buttons in both
// modes.
constexpr ButtonRow kDrawing[] = {
    {20201, 0, P, A},  {20202, 1, P, A},  {20203, 2, P, A},  {20204, 3, P, A},
    {20205, 4, P, A},  {20206, 5, P, A},  {20207, 6, P, A},  {20208, 7, P, A},
    {0, 0, S, A},      {20209, 8, D, A},  {1, 0, S, A},      {20210, 9, P, A},
    {2, 0, S, A},      {20211, 10, P, A}, {20212, 11, P, A}, {3, 0, S, A},
    {20213, 12, D, A}, {20214, 13, D, A}, {20215, 14, D, A}, {20216, 15, D, A},
    {4, 0, S, A},      {20217, 16, P, A}, {20218, 17, P, A}, {20219, 18, P, A},
    {20220, 19, P, A}, {5, 0, S, A},      {20221, 20, P, A}, {20222, 21, P, A},
    {20223, 22, P, A}, {6, 0, S, A},      {20224, 23, P, A}, {7, 0, S, A},
    {16037, 25, P, A}, {20225, 24, P, A}, {8, 0, S, H},      {9, 0, S, H},
    {10, 0, S, H},
};
static_assert(std::size(kDrawing) == 37);

// The button images end at 31; the indices from 32 up belong to the pen line and cell shade
// swatches.
constexpr ButtonRow kTable[] = {
    {16122, 0, C, A},  {16123, 1, C, A},  {16124, 2, D, A},  {20490, 3, P, A},
    {20491, 4, P, A},  {20492, 5, P, A},  {0, 0, S, A},      {20464, 6, G, A},
    {20463, 7, G, A},  {1, 0, S, A},      {20470, 8, G, A},  {20471, 9, G, A},
    {20472, 10, G, A}, {20473, 11, G, A}, {2, 0, S, A},      {20460, 12, D, A},
    {20461, 13, P, A}, {20462, 14, P, A}, {3, 0, S, A},      {20482, 15, P, A},
    {20483, 16, P, A}, {20484, 17, P, A}, {20485, 18, P, A}, {4, 0, S, A},
    {20476, 21, P, A}, {20475, 22, P, A}, {16056, 23, P, A}, {5, 0, S, A},
    {16125, 24, P, A}, {16126, 25, P, A}, {6, 0, S, A},      {16103, 26, P, A},
    {16104, 27, P, A}, {20480, 19, P, H}, {20481, 20, P, H}, {16105, 28, P, H},
    {16106, 29, P, H}, {16107, 30, P, H}, {16108, 31, P, H}, {7, 0, S, A},
    {8, 0, S, H},      {9, 0, S, H},      {10, 0, S, H},
};
static_assert(std::size(kTable) == 43);

constexpr ButtonRow kInternet[] = {
    {19100, 0, P, A},  {20391, 1, P, A},  {0, 0, S, A},      {20101, 3, P, A},
    {20370, 4, D, A},  {20371, 5, D, A},  {1, 0, S, A},      {20372, 6, D, A},
    {2, 0, S, A},      {20380, 7, P, A},  {20361, 8, P, A},  {3, 0, S, A},
    {10087, 9, P, A},  {10088, 10, P, A}, {4, 0, S, A},      {10085, 11, P, A},
    {10086, 12, P, A}, {10091, 13, P, A}, {5, 0, S, A},      {10093, 14, D, A},
    {10084, 2, P, A},  {6, 0, S, H},      {7, 0, S, H},      {8, 0, S, H},
};
static_assert(std::size(kInternet) == 24);

constexpr ButtonRow kEquation[] = {
    {20400, 0, D, A},  {20401, 1, D, A},  {20402, 2, D, A}, {20403, 3, D, A},  {20404, 4, D, A},
    {20405, 5, D, A},  {20406, 6, D, A},  {20407, 7, D, A}, {20408, 8, D, A},  {20409, 9, D, A},
    {20410, 10, D, A}, {20411, 11, D, A}, {20412, 12, D, A}, {18000, 13, P, A},
};
static_assert(std::size(kEquation) == 14);

// Each image count must cover the highest image index of the kind's table and its swatches: the
// formatting bar's 48 is 40 + 8, the table bar's 45 is 37 + 8. The external bar has no fixed
// buttons, caption, command or images, hence its zeros.
constexpr std::array<ToolbarKindInfo, 7> kKinds = {{
    {kKindStandard, Bar::Standard, "PTB", "CTB", 108, RES_TEXT(6001), 17150, 93, 17, 16},
    {kKindFormatting, Bar::Formatting, "PFTB", "CFTB", 111, RES_TEXT(6024), 17170, 48, 16, 16},
    {kKindDrawing, Bar::Drawing, "PDTB", "CDTB", 111, RES_TEXT(5975), 17160, 26, 17, 16},
    {kKindInternet, Bar::Internet, "PITB", "CITB", 111, RES_TEXT(6025), 17180, 15, 17, 16},
    {kKindEquation, Bar::Equation, "PETB", "CETB", 114, RES_TEXT(6026), 17181, 14, 17, 16},
    {kKindExternal, Bar::External, "PEXTTB", "CEXTTB", 115, 0, 0, 0, 17, 16},
    {kKindTable, Bar::Table, "PTABTB", "CTABTB", 111, RES_TEXT(6027), 17182, 45, 17, 16},
}};

struct ComboStart {
    int id;
    int width;
    int dropHeight;
};
// There is one entry for each combo and list row of kFormatting. A new row of either style needs
// an entry here too, or its record lookup returns null.
constexpr ComboStart kCombos[] = {
    {20300, 92, 166}, {20301, 65, 184}, {20302, 107, 368}, {20303, 50, 184}, {20306, 59, 184},
    {20307, 32, 184}, {20308, 67, 184}, {20309, 59, 184},  {20310, 59, 184},
};

struct Swatches {
    int kind;
    int first;
    int count;
    Swatch swatch;
};
// The runs must not overlap within a kind: the formatting bar uses 32 to 39 and 40 to 47, the
// table bar 32 to 36 and 37 to 44.
constexpr Swatches kSwatches[] = {
    {kKindFormatting, kTextColourImages, kColourSwatches, Swatch::TextColour},
    {kKindFormatting, kShadeColourImages, kColourSwatches, Swatch::ShadeColour},
    {kKindTable, kPenLineImages, kLineSwatches, Swatch::LineType},
    {kKindTable, kCellShadeImages, kColourSwatches, Swatch::CellShade},
};

// Built once, on the first call, and never added to or erased from afterwards, so pointers to the
// records stay good while the program runs.
std::map<int, ComboRecord>& comboRecords() {
    static std::map<int, ComboRecord> records = [] {
        std::map<int, ComboRecord> init;
        for (const ComboStart& c : kCombos) {
            ComboRecord r;
            r.width = c.width;
            r.dropHeight = c.dropHeight;
            // A value may be typed into every combo but the language list.
            r.editable = c.id != 20301;
            init.emplace(c.id, r);
        }
        return init;
    }();
    return records;
}

// Any mode other than 0 counts as the second mode and hides the Mode0 rows.
bool shownIn(RowShown shown, int mode) {
    return shown == RowShown::Both || (shown == RowShown::Mode0 && mode == 0);
}

}  // namespace

const ToolbarKindInfo* Toolbar_KindInfo(int kind) {
    for (const ToolbarKindInfo& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The same search by bar instead of kind; the pointer leads into the constant table, so the caller
// must not free it.
const ToolbarKindInfo* Toolbar_KindOfBar(Bar bar) {
    for (const ToolbarKindInfo& k : kKinds)
        if (k.bar == bar) return &k;
    return nullptr;
}

std::span<const ButtonRow> Toolbar_ButtonTable(int kind) {
    switch (kind) {
        case kKindStandard:
            return kStandard;
        case kKindFormatting:
            return kFormatting;
        case kKindDrawing:
            return kDrawing;
        case kKindInternet:
            return kInternet;
        case kKindEquation:
            return kEquation;
        case kKindTable:
            return kTable;
        default:
            // The external kind and unknown numbers get an empty table, so loops over the result
            // simply do nothing.
            return {};
    }
}

std::vector<ToolButton> Toolbar_DefaultButtons(int kind, int mode) {
    std::vector<ToolButton> out;
    for (const ButtonRow& row : Toolbar_ButtonTable(kind)) {
        ToolButton b;
        // The image 0 written in separator rows is only a filler; without the -1 a separator would
        // refer to the bar's first real image.
        b.image = row.style == kToolSeparator ? -1 : row.image;
        b.id = row.id;
        b.style = row.style;
        // Hidden rows stay in the list, so the standard bar has 94 entries in either mode and only
        // their states differ.
        b.state = shownIn(row.shown, mode) ? kToolEnabled : kToolHidden;
        if (row.style == kToolCombo || row.style == kToolList)
            b.combo = Toolbar_FloatingComboRecord(row.id);
        if (row.style == kToolButtonDropDown) b.dropDown = Picker_DropDownFor(row.id);
        out.push_back(b);
    }
    return out;
}

ComboRecord* Toolbar_FloatingComboRecord(int id) {
    auto& records = comboRecords();
    auto it = records.find(id);
    return it == records.end() ? nullptr : &it->second;
}

// Only widths are reset; drop heights and the editable flag stay as they are. Resetting all of
// them first lets a later call for the Korean edition bring 20302 back from 170 to 107 and 20308
// from 88 to 67.
void Toolbar_InitComboRecords(bool koreanEdition) {
    for (const ComboStart& c : kCombos)
        if (ComboRecord* r = Toolbar_FloatingComboRecord(c.id)) r->width = c.width;
    if (koreanEdition) return;
    // No null check is needed for these two, since both ids are in kCombos.
    Toolbar_FloatingComboRecord(20302)->width = 170;
    Toolbar_FloatingComboRecord(20308)->width = 88;
}

std::vector<ToolImage> Toolbar_Images(int kind) {
    const ToolbarKindInfo* info = Toolbar_KindInfo(kind);
    // Indices that no button or swatch fills keep an empty ToolImage, such as 43 on the standard
    // bar, so image numbers still match positions. An unknown kind gives an empty list.
    std::vector<ToolImage> images(info ? static_cast<std::size_t>(info->imageCount) : 0);
    for (const ButtonRow& row : Toolbar_ButtonTable(kind)) {
        // Skipping separators matters because their image number is 0 and would overwrite the
        // first button's image.
        if (row.style == kToolSeparator || row.image < 0 ||
            static_cast<std::size_t>(row.image) >= images.size())
            continue;
        images[static_cast<std::size_t>(row.image)] = Toolbar_ButtonImage(row.id);
    }
    // The swatches the colour and line buttons show their current value
    // with.
    for (const Swatches& run : kSwatches) {
        // Swatch i of a run lands at first + i: cell shade 3 of the table bar goes to 37 + 3 = 40.
        // The loop also stops at the end of the list, so a smaller image count cuts a run short
        // instead of writing past it.
        if (run.kind != kind) continue;
        for (int i = 0; i < run.count && run.first + i < static_cast<int>(images.size()); ++i)
            images[static_cast<std::size_t>(run.first + i)] = Toolbar_SwatchImage(run.swatch, i);
    }
    return images;
}
