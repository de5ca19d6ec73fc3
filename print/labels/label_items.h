// The items of easy label printing: what each label of a sheet holds (a
// text of several lines in one font, size, colour and alignment, and a
// logo picture), their layout inside the label, and the text as it is
// kept in "jwdw.ini".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/shapes.h"
#include "platform/hstring.h"
#include "print/labels/label_paper.h"

inline constexpr std::size_t kLabelItemUnits = 1024;

// One laid-out line of an item's text.
struct LabelLine {
    std::int32_t first = 0;  // index of its first unit in the text
    std::int32_t count = 0;
    std::int32_t x = 0;
    std::int32_t baseline = 0;
};

// Logo position codes: high nibble 0x10 left, 0x20 centre, 0x40 right; low
// nibble 1 top, 2 middle, 4 bottom.
inline constexpr std::int32_t kLogoDefaultPosition = 0x11;

struct LabelLogo {
    std::string file;
    std::int32_t x = 0, y = 0;                  // inside the label
    std::int32_t totalWidth = 0, totalHeight = 0;  // picture and margins
    std::int32_t pictureWidth = 0, pictureHeight = 0;
    std::int32_t marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    std::int32_t position = kLogoDefaultPosition;
    std::int32_t fillsLabel = 0;
    std::int32_t percent = 100;
    std::int32_t drawnWidth = 0, drawnHeight = 0;
};

struct LabelItem {
    HString text;  // lines end in CR LF
    std::int32_t offsetY = 0;  // of the text block in the label
    std::vector<LabelLine> lines;
    std::int32_t fontIndex = 0;
    CharShape shape;
    std::int32_t hAlign = 0;  // 0 left, 1 centre, 2 right
    std::int32_t vPos = 1;    // 0 top, 1 middle, 2 bottom
    LabelLogo logo;
    std::int32_t row = 0, column = 0;  // 1-based; 0 for the current item
    bool selected = false;

    // Whether the label prints anything.
    bool hasContent() const;
};

// Lays the item's text out for the paper's label (a 1000-unit label with
// the 142 inner margin without a paper); `advance` measures a unit.
void Label_LayoutText(LabelItem& item, const LabelPaper* paper);
// Lays the logo out in the label.
void Label_LayoutLogo(LabelLogo& logo, const LabelPaper* paper);
// Copies what a label shows (text, shape, logo, alignments, layout), not
// its place on the sheet or its selection.
void Label_CopyItem(const LabelItem& from, LabelItem& to);
void Label_ClearItem(LabelItem& item);

// The sheet's labels in row order, each made from the current item's
// shape; the current item is kept apart.
std::vector<LabelItem> Label_MakeItems(const LabelPaper& paper, const LabelItem& current);
LabelItem* Label_FindItem(std::vector<LabelItem>& items, std::int32_t row, std::int32_t column);

// "Item String": a line break is "\n", a backslash "\\", printable ASCII
// as it is, any other unit "\uXXXX". Reading takes this form and the old
// one (a byte with the top bit set and the next byte as one unit).
std::string Label_EscapeText(HStringView text);
HString Label_UnescapeText(std::string_view stored);
