/*
 * Breaks an item's text into lines, places the lines and the logo within a label, makes the items
 * of a sheet, and turns text into a plain ASCII form and back. Label_LayoutText and
 * Label_LayoutLogo store their results in the item for later painting, so they must run again
 * whenever the text, font shape, alignment, logo or paper changes. A null paper stands for a
 * default label, so an item can be laid out before one is chosen.
 */
#include "print/labels/label_items.h"

#include <algorithm>
#include <cstdio>

#include "layout/text/char_advance.h"

namespace {

constexpr HChar kCR = 13, kLF = 10, kBlank = 32;
constexpr std::int32_t kNoPaperSide = 1000;

struct Area {
    std::int32_t width, height, margin;
};

// The label less twice its inner margin; 1000 x 1000 with 142 without paper.
Area usableArea(const LabelPaper* paper) {
    if (!paper) return {kNoPaperSide, kNoPaperSide, kLabelInnerMargin};
    return {paper->width - 2 * paper->innerMargin, paper->height - 2 * paper->innerMargin,
            paper->innerMargin};
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool LabelItem::hasContent() const {
    if (!logo.file.empty()) return true;
    // Looks at the laid-out lines, not the text: before Label_LayoutText new text does not count,
    // and text of nothing but line breaks is no content.
    return std::any_of(lines.begin(), lines.end(), [](const LabelLine& l) { return l.count > 0; });
}

// Works in two passes: the first breaks the text into ranges and notes their widths, the second
// sets x and baseline from them. The text itself is not changed.
void Label_LayoutText(LabelItem& item, const LabelPaper* paper) {
    item.lines.clear();
    const std::int32_t width = paper ? paper->width - 2 * paper->innerMargin : kNoPaperSide;
    const std::int32_t left = paper ? paper->innerMargin : kLabelInnerMargin;
    const std::int32_t margin = paper ? paper->innerMargin : kLabelInnerMargin;
    const std::int32_t size = item.shape.size;
    const HString& t = item.text;
    const auto advance = [&](std::size_t i) { return Layout_CharAdvance(&t[i], item.shape); };
    // Runs parallel to item.lines, one width for each line.
    std::vector<std::int32_t> widths;
    std::size_t i = 0;
    while (i < t.size()) {
        LabelLine line;
        line.first = static_cast<std::int32_t>(i);
        std::int32_t used = 0;
        std::size_t lastBlank = std::string::npos;
        std::size_t end = i;
        bool hardEnd = false;
        while (end < t.size()) {
            if (t[end] == kCR || t[end] == kLF) {
                hardEnd = true;
                break;
            }
            const std::int32_t w = advance(end);
            // The test end > i lets a line take at least one character even if that is wider than
            // the label; otherwise the loop would never advance.
            if (used + w > width && end > i) {
                // After the last blank at or before this character, the
                // blank dropped; else before this character.
                if (t[end] == kBlank) {
                    lastBlank = end;
                } else if (lastBlank != std::string::npos && lastBlank >= i) {
                    // The width is summed again for the shorter line. With characters 10 wide and
                    // a width of 40, "AB CD" overflows at D, goes back to the blank at 2 and gives
                    // "AB" with 20; the next line starts at C.
                    end = lastBlank;
                    used = 0;
                    for (std::size_t k = i; k < end; ++k) used += advance(k);
                }
                break;
            }
            if (t[end] == kBlank) lastBlank = end;
            used += w;
            ++end;
        }
        line.count = static_cast<std::int32_t>(end - i);
        widths.push_back(used);
        item.lines.push_back(line);
        i = end;
        if (hardEnd) {
            // CR, LF and CR LF each count as one break. A break at the very end adds no empty
            // line, while two in a row leave an empty one between.
            if (t[i] == kCR) ++i;
            if (i < t.size() && t[i] == kLF) ++i;
            if (i == t.size()) break;
        } else if (i < t.size() && t[i] == kBlank) {
            ++i;  // the blank the line broke at
        }
    }
    // The first baseline lies one text size down, the others follow at size plus margin: size 300
    // and margin 142 give 300, 742, 1184.
    std::int32_t baseline = size;
    for (std::size_t n = 0; n < item.lines.size(); ++n) {
        LabelLine& line = item.lines[n];
        line.baseline = baseline;
        baseline += size + margin;
        line.x = left;
        const std::int32_t w = widths[n];
        // A line as wide as the area or wider stays at the left margin, whatever its alignment.
        if (w < width) {
            if (item.hAlign == 1) line.x += (width - w) / 2;
            if (item.hAlign == 2) line.x += width - w;
        }
    }
    const std::int32_t total = static_cast<std::int32_t>(item.lines.size()) * (size + margin);
    const std::int32_t labelHeight = paper ? paper->height : kNoPaperSide;
    switch (item.vPos) {
        case 1:
            // Three tenths of the size are kept free below the last baseline's line. Height 2000,
            // size 300, margin 142 and two lines give a total of 884, so (2000 - 884 - 90) / 2 =
            // 513 here and 1026 for the bottom. Text taller than the label makes the offset
            // negative.
            item.offsetY = (labelHeight - total - size * 3 / 10) / 2;
            break;
        case 2:
            item.offsetY = labelHeight - total - size * 3 / 10;
            break;
        default:
            item.offsetY = 0;
            break;
    }
}

void Label_LayoutLogo(LabelLogo& logo, const LabelPaper* paper) {
    const Area a = usableArea(paper);
    if (logo.fillsLabel) {
        // Filling takes the whole usable area without keeping the picture's proportions.
        logo.drawnWidth = a.width;
        logo.drawnHeight = a.height;
    } else {
        // A percentage of zero or less counts as full size.
        const std::int32_t percent = logo.percent > 0 ? logo.percent : 100;
        logo.drawnWidth = static_cast<std::int32_t>(std::int64_t{logo.pictureWidth} * percent / 100);
        logo.drawnHeight =
            static_cast<std::int32_t>(std::int64_t{logo.pictureHeight} * percent / 100);
    }
    logo.totalWidth = logo.drawnWidth + logo.marginLeft + logo.marginRight;
    logo.totalHeight = logo.drawnHeight + logo.marginTop + logo.marginBottom;
    logo.x = logo.y = a.margin;
    // The high four bits place the logo across, the low four down; other values mean left and top.
    // 0x42 is right and middle: with an area 2716 wide, a total of 1000 and margin 142, x is 142 +
    // 1716 = 1858.
    const std::int32_t across = logo.position & 0xF0, down = logo.position & 0x0F;
    if (logo.totalWidth < a.width) {
        if (across == 0x20) logo.x += (a.width - logo.totalWidth) / 2;
        if (across == 0x40) logo.x += a.width - logo.totalWidth;
    }
    if (logo.totalHeight < a.height) {
        if (down == 2) logo.y += (a.height - logo.totalHeight) / 2;
        if (down == 4) logo.y += a.height - logo.totalHeight;
    }
}

// Row, column and selection are not copied, so the target keeps its place on the sheet.
void Label_CopyItem(const LabelItem& from, LabelItem& to) {
    to.text = from.text;
    to.offsetY = from.offsetY;
    to.lines = from.lines;
    to.fontIndex = from.fontIndex;
    to.shape = from.shape;
    to.hAlign = from.hAlign;
    to.vPos = from.vPos;
    to.logo = from.logo;
}

// Font, alignment and place on the sheet stay as they are.
void Label_ClearItem(LabelItem& item) {
    item.text.clear();
    item.lines.clear();
    item.logo = LabelLogo{};
    item.logo.file.clear();
}

std::vector<LabelItem> Label_MakeItems(const LabelPaper& paper, const LabelItem& current) {
    std::vector<LabelItem> items;
    items.reserve(static_cast<std::size_t>(paper.rows * paper.columns));
    for (std::int32_t r = 1; r <= paper.rows; ++r)
        for (std::int32_t c = 1; c <= paper.columns; ++c) {
            // Only the font is taken over from the current item, not its text or logo. Items come
            // row by row, and a paper without rows or columns gives an empty list.
            LabelItem item;
            item.shape = current.shape;
            item.fontIndex = current.fontIndex;
            item.row = r;
            item.column = c;
            items.push_back(std::move(item));
        }
    return items;
}

// The pointer leads into the vector and is lost when that grows or is replaced; null if no item
// has this place.
LabelItem* Label_FindItem(std::vector<LabelItem>& items, std::int32_t row, std::int32_t column) {
    for (LabelItem& item : items)
        if (item.row == row && item.column == column) return &item;
    return nullptr;
}

std::string Label_EscapeText(HStringView text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const HChar u = text[i];
        if (u == kCR) {
            // The pair becomes one break. As Label_UnescapeText writes CR LF for each break, a
            // lone CR or LF comes back as the pair.
            out += "\\n";
            if (i + 1 < text.size() && text[i + 1] == kLF) ++i;
        } else if (u == kLF) {
            out += "\\n";
        } else if (u == '\\') {
            // Doubled, so that a backslash followed by n in the text is not read back as a break.
            out += "\\\\";
        } else if (u >= 0x20 && u < 0x7F) {
            out += static_cast<char>(u);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(u));
            out += hex;
        }
    }
    return out;
}

HString Label_UnescapeText(std::string_view s) {
    HString out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto byte = static_cast<unsigned char>(s[i]);
        if (byte == '\\' && i + 1 < s.size()) {
            const char next = s[i + 1];
            if (next == '\\') {
                out += u'\\';
                ++i;
                continue;
            }
            if (next == 'n') {
                out += kCR;
                out += kLF;
                ++i;
                continue;
            }
            // All four digits must be there. If one is missing or is no hex digit, the backslash
            // is kept as a plain character and reading goes on after it.
            if (next == 'u' && i + 5 < s.size()) {
                int value = 0;
                bool ok = true;
                for (std::size_t k = 2; k < 6; ++k) {
                    const int h = hexValue(s[i + k]);
                    ok = ok && h >= 0;
                    value = value * 16 + std::max(h, 0);
                }
                if (ok) {
                    out += static_cast<HChar>(value);
                    i += 5;
                    continue;
                }
            }
        }
        // The old form: a byte with the top bit set starts a unit of two.
        if (byte >= 0x80 && i + 1 < s.size()) {
            // The first byte is the high half: 0xB0 followed by 0xA1 gives 0xB0A1. Such a byte at
            // the very end stands alone.
            out += static_cast<HChar>(byte << 8 | static_cast<unsigned char>(s[i + 1]));
            ++i;
            continue;
        }
        out += static_cast<HChar>(byte);
    }
    return out;
}
