/*
 * Converts a paragraph's stored, relative indents into absolute places along the ruler, and mouse
 * work on them back into a changed record. Places are kept in units, 1800 to the inch, and become
 * pixels just for drawing ticks and comparing with the pointer. A drag runs from Ruler_HitTest
 * through Ruler_DragPlace while the mouse moves to Ruler_EndDrag on release. These functions hold
 * no state of their own: the caller passes the view and the drag state each time.
 */
#include "shell/rulers/ruler_geometry.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "model/attr_pool.h"
#include "platform/hstring.h"
#include "shell/rulers/tab_table.h"

namespace {

// One inch is 1800 units, so 225 is an eighth; 71 is a millimetre, rounded from 70.87.
constexpr std::array<RulerScaleRow, 5> kScaleRows = {{
    {71, 5, 10, 10},
    {225, 4, 8, 8},
    {120, 5, 10, 1},
    {150, 5, 10, 1},
    {180, 5, 10, 1},
}};

// How near a marker the mouse must be, in pixels.
constexpr int kIndentSlack = 4;
constexpr int kTabSlack = 3;
// The ruler's parts by height: the first line and tab stops above, the
// left and right indents below; the left indent's lower box moves both.
constexpr int kUpperPartBottom = 10;
constexpr int kMoveBothTop = 14;

// Compared in pixels, so a marker is equally easy to catch at any scale.
bool near(const RulerView& v, std::int32_t at, int x, int slack) {
    return std::abs(v.scale.toPixels(at) - x) <= slack;
}

}  // namespace

RulerScaleRow Ruler_ScaleRow(int unit) {
    // An unknown unit takes the nearest row: -1 reads as 0, 9 as 4.
    return kScaleRows[static_cast<std::size_t>(std::clamp(unit, 0, 4))];
}

int RulerScale::toPixels(std::int32_t units) const {
    return L20_MulDiv(units, num, den);
}

std::int32_t RulerScale::toUnits(int pixels) const {
    // At the default scale a pixel is 15 units, so dragging moves a marker in steps of 15.
    return L20_MulDiv(pixels, den, num);
}

std::vector<RulerTick> Ruler_Ticks(bool horizontal, int unit, const RulerScale& scale,
                                   std::int32_t from, std::int32_t to, int limit) {
    const RulerScaleRow row = Ruler_ScaleRow(unit);
    const int e = scale.toPixels(row.step);
    const int g = scale.toPixels(row.step * row.medium);
    const int l = scale.toPixels(row.step * row.major);
    int labelEvery = row.major;
    // Horizontal millimetres are labelled every 50 steps, giving 5, 10, 15; other scales double
    // the label distance once major ticks stand 20 pixels apart or less.
    if (horizontal && unit == 0)
        labelEvery = row.major * 5;
    else if (l <= 20)
        labelEvery *= 2;
    std::vector<RulerTick> ticks;
    if (e <= 0) return ticks;
    int count = 0;
    // The 64-bit position can't overflow when a step goes past a large `to`. Steps left of pixel 0
    // still count, so labels stay numbered from `from`.
    for (std::int64_t pos = from; pos < to; pos += row.step, ++count) {
        const int p = scale.toPixels(static_cast<std::int32_t>(pos));
        if (p < 0) continue;
        if (limit >= 0 && p >= limit) break;
        RulerTick tick{p, 0, -1};
        if (count % row.major == 0 && l >= 6)
            tick.length = 8;
        else if (count % row.medium == 0 && g >= 6)
            tick.length = 5;
        else if (e > 2)
            tick.length = 2;
        if (count % labelEvery == 0) tick.label = count / row.divisor;
        // A label can stand without a tick line when the scale is too small for one.
        if (tick.length > 0 || tick.label >= 0) ticks.push_back(tick);
    }
    return ticks;
}

RulerMarks Ruler_ToAbsolute(const RulerParaRec& r) {
    RulerMarks m;
    // Each place builds on an earlier one, so the order matters. With margin 1440, left indent 720
    // and first line -360, the rest zero, the indent stands at 2160 and the first line at 1800.
    m.margin = r.paperLeft + r.leftMargin;
    m.textLeft = m.margin + r.textLeft;
    m.textRight = m.textLeft + r.textWidth;
    m.leftIndent = m.textLeft + r.leftIndent;
    m.firstLine = m.leftIndent + r.firstLine;
    m.rightIndent = m.textRight - r.rightIndent;
    return m;
}

void Ruler_ToRelative(const RulerMarks& m, RulerParaRec* r) {
    r->leftIndent = m.leftIndent - m.textLeft;
    r->firstLine = m.firstLine - m.leftIndent;
    r->rightIndent = m.textRight - m.rightIndent;
}

RulerHit Ruler_HitTest(const RulerView& v, int x, int y) {
    const int w = v.width;
    // Tested before the markers, so the box wins where they overlap.
    if (x > w - 16 && x < w - 2 && y > 2 && y < 18) return {kRulerKindBox};
    if (v.corner && x > 0 && x < 18 && y > 0 && y < 20) return {kRulerCorner};
    const RulerMarks& m = v.marks;
    if (y < kUpperPartBottom) {
        if (near(v, m.firstLine, x, kIndentSlack)) return {kRulerFirstLine};
        // Stops are measured from the text's left edge, and a position of 0 ends the list.
        if (v.tabs)
            for (int i = 0; i < kTabStops && v.tabs->stops[i].pos != 0; ++i)
                if (near(v, m.textLeft + v.tabs->stops[i].pos, x, kTabSlack))
                    return {kRulerTabStop, i};
        const std::int32_t at = v.scale.toUnits(x);
        if (at > m.firstLine && at < m.rightIndent) return {kRulerFreeTab};
        return {};
    }
    // Where both indents meet, the left one is caught first.
    if (near(v, m.leftIndent, x, kIndentSlack))
        return {kRulerLeftIndent, -1, y >= kMoveBothTop};
    if (near(v, m.rightIndent, x, kIndentSlack)) return {kRulerRightIndent};
    return {};
}

int Ruler_DragPlace(const RulerView& v, const RulerDragState& drag, int x) {
    const int lo = v.scale.toPixels(v.marks.textLeft);
    const int hi = v.scale.toPixels(v.marks.textRight);
    // std::clamp needs its bounds in order, hence the max for a band of negative width.
    return std::clamp(x - drag.grab, lo, std::max(lo, hi));
}

RulerDragEnd Ruler_EndDrag(const RulerParaRec& rec, const RulerView& v,
                           const RulerDragState& drag, int x, int y) {
    RulerDragEnd end;
    end.rec = rec;
    end.kind = drag.kind;
    // Flags copied in with the record would otherwise pass for changes made by this drag.
    std::fill(std::begin(end.rec.changed), std::end(end.rec.changed), std::uint8_t{0});
    RulerMarks m = v.marks;
    TabSet& tabs = end.rec.tabs;
    const bool stop = drag.kind == kDragTab || drag.kind == kDragNewTab;
    const bool sideways = x < 0 || x >= v.width;
    // Height counts for tab stops alone; an indent may be released above or below the ruler.
    const bool outside = stop ? sideways || y < 0 || y >= kRulerHeight : sideways;
    if (outside) {
        if (drag.kind == kDragTab) {
            Tab_Remove(tabs, drag.tab);
            end.kind = kDragTabRemoved;
            end.rec.changed[kRulerChangedTabs] = 1;
        } else if (drag.kind == kDragNewTab) {
            end.kind = kDragNewTabDropped;
        }
        end.changed = end.rec.changed[kRulerChangedTabs] != 0;
        // Leaving here keeps the record's indents as they came, so an indent released past either
        // end is not moved.
        return end;
    }
    // The marker stays within the band it was shown in while dragged.
    const std::int32_t at = std::clamp(v.scale.toUnits(x - drag.grab), m.textLeft,
                                       std::max(m.textLeft, m.textRight));
    switch (drag.kind) {
        case kDragLeftIndent: {
            // Taken before the indent is overwritten, or the distance would be zero.
            const std::int32_t moved = at - m.leftIndent;
            m.leftIndent = at;
            // Alone, the left indent leaves the first line where it
            // stands on the paper; with it, the first line moves along.
            if (drag.moveBoth)
                m.firstLine =
                    std::clamp(m.firstLine + moved, m.textLeft, std::max(m.textLeft, m.textRight));
            end.rec.changed[kRulerChangedLeft] = 1;
            // The first line is stored relative to the left indent, so its value changes even when
            // it stays put: indent 2160 to 2400 with the first line at 1800 turns -360 into -600.
            end.rec.changed[kRulerChangedFirst] = 1;
            break;
        }
        case kDragRightIndent:
            m.rightIndent = at;
            end.rec.changed[kRulerChangedRight] = 1;
            break;
        case kDragFirstLine:
            m.firstLine = at;
            end.rec.changed[kRulerChangedFirst] = 1;
            break;
        case kDragTab: {
            const int result = Tab_Move(tabs, at - m.textLeft, drag.tab);
            (void)result;  // a stop dropped on another's place merges with it
            end.rec.changed[kRulerChangedTabs] = 1;
            break;
        }
        case kDragNewTab: {
            // The combined kind is split here: 6 gives kind 2 with leader 1.
            const int result = Tab_Insert(tabs, at - m.textLeft, drag.newTabKind % 4,
                                          static_cast<std::int16_t>(drag.newTabKind > 3 ? 1 : 0));
            if (result >= 0) {
                Tab_DropDefaultsBefore(tabs, g_defTabSet, at - m.textLeft);
                end.rec.changed[kRulerChangedTabs] = 1;
            }
            end.tableFull = result == kTabFull;
            break;
        }
        default:
            break;
    }
    // Rewrites all three indents whatever was dragged, so the view's marks must belong to this
    // record.
    Ruler_ToRelative(m, &end.rec);
    end.changed = end.rec.changed[kRulerChangedLeft] || end.rec.changed[kRulerChangedRight] ||
                  end.rec.changed[kRulerChangedFirst] || end.rec.changed[kRulerChangedTabs];
    return end;
}
