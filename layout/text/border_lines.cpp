/*
 * Turns a border kind into a pen and draws the line through one stroke helper. The simple kinds
 * take a single stroke on the given points; a double border needs geometry, because its two
 * strokes are shifted off the line.
 */
#include "layout/text/border_lines.h"

namespace {

void stroke(HDC dc, DcPenStyle style, std::int32_t width, COLORREF colour, DcPoint from,
            DcPoint to) {
    L20_DcSetPen(dc, style, width, colour);
    L20_DcLine(dc, from.x, from.y, to.x, to.y);
}

}  // namespace

void Paint_BorderLine(HDC dc, DcPoint from, DcPoint to, std::int32_t kind, COLORREF colour) {
    switch (kind) {
        case kBorderThin:
            stroke(dc, DcPenStyle::Solid, kBorderThinPen, colour, from, to);
            return;
        case kBorderThick:
            stroke(dc, DcPenStyle::Solid, kBorderThickPen, colour, from, to);
            return;
        case kBorderDotted:
            stroke(dc, DcPenStyle::Dot, 0, colour, from, to);
            return;
        case kBorderDouble:
            break;
        default:
            return;
    }
    // A horizontal line at y = 100 gets strokes at y = 85 and y = 115; a vertical one shifts x
    // instead. A line whose ends coincide passes both tests and counts as horizontal.
    const bool horizontal = from.y == to.y;
    const bool vertical = from.x == to.x;
    if (!horizontal && !vertical) {
        stroke(dc, DcPenStyle::Solid, kBorderThinPen, colour, from, to);
        return;
    }
    for (const std::int32_t offset : {-kBorderDoubleGap, kBorderDoubleGap}) {
        const DcPoint shift = horizontal ? DcPoint{0, offset} : DcPoint{offset, 0};
        stroke(dc, DcPenStyle::Solid, kBorderThinPen, colour, {from.x + shift.x, from.y + shift.y},
               {to.x + shift.x, to.y + shift.y});
    }
}
