// The rulers' arithmetic, apart from their windows: the scale of each
// ruler unit and its ticks, the markers' places, what the mouse is over,
// and what ending a drag does to the paragraph.
#pragma once

#include <cstdint>
#include <vector>

#include "model/bars_link.h"

// Sizes of the horizontal ruler, in pixels.
inline constexpr int kRulerHeight = 20;
inline constexpr int kRulerCornerWidth = 19;
// The ruler without a record shows its markers here (20 px at the
// default scale).
inline constexpr std::int32_t kRulerDefaultMarker = 300;

// Units per step, steps per medium and per major tick, and the divisor of
// the labels, for ruler units 0 (millimetres, labelled in centimetres), 1
// (eighths of an inch), 2, 3 and 4 (steps of 1/15, 1/12, 1/10 inch).
struct RulerScaleRow {
    std::int32_t step;
    int medium;
    int major;
    int divisor;
};
RulerScaleRow Ruler_ScaleRow(int unit);

// Pixels = units x num / den; the default is 120 pixels per inch.
struct RulerScale {
    std::int32_t num = 1;
    std::int32_t den = 15;
    int toPixels(std::int32_t units) const;
    std::int32_t toUnits(int pixels) const;
    int pixelsPerInch() const { return toPixels(1800); }
};

// One tick of a scale: where (pixels), how long, and the label it has
// (-1 none).
struct RulerTick {
    int at = 0;
    int length = 0;
    int label = -1;
};
// The ticks from `from` to `to` (units), skipping pixels below 0 and
// stopping at `limit` pixels (-1: none).
std::vector<RulerTick> Ruler_Ticks(bool horizontal, int unit, const RulerScale& scale,
                                   std::int32_t from, std::int32_t to, int limit);

// The markers' places in units from the ruler's left edge.
struct RulerMarks {
    std::int32_t margin = kRulerDefaultMarker;
    std::int32_t textLeft = kRulerDefaultMarker;
    std::int32_t textRight = kRulerDefaultMarker;
    std::int32_t leftIndent = kRulerDefaultMarker;
    std::int32_t firstLine = kRulerDefaultMarker;
    std::int32_t rightIndent = kRulerDefaultMarker;
};
RulerMarks Ruler_ToAbsolute(const RulerParaRec& rec);
// The indents back into the record, relative as the document keeps them.
void Ruler_ToRelative(const RulerMarks& marks, RulerParaRec* rec);

// What lies under the mouse.
enum RulerPart : int {
    kRulerNothing = 0,
    kRulerLeftIndent = 1,
    kRulerRightIndent = 2,
    kRulerFirstLine = 3,
    kRulerTabStop = 4,
    kRulerFreeTab = 5,
    kRulerKindBox = 8,
    kRulerCorner = 9,
};
struct RulerHit {
    int part = kRulerNothing;
    int tab = -1;           // the tab stop's index
    bool moveBoth = false;  // the left indent's lower part: the first line moves along
};
struct RulerView {
    RulerMarks marks;
    const TabSet* tabs = nullptr;
    RulerScale scale;
    int width = 0;
    bool corner = false;
};
RulerHit Ruler_HitTest(const RulerView& view, int x, int y);

// Drag kinds: the part dragged, and what a drag of a stop ended as.
enum RulerDrag : int {
    kDragNone = 0,
    kDragLeftIndent = 1,
    kDragRightIndent = 2,
    kDragFirstLine = 3,
    kDragTab = 4,
    kDragNewTab = 5,
    kDragTabRemoved = 6,
    kDragNewTabDropped = 7,
};
struct RulerDragState {
    int kind = kDragNone;
    int tab = -1;
    bool moveBoth = false;
    int grab = 0;        // the pointer's distance from the marker when pressed, pixels
    int newTabKind = 0;  // leader x 4 + kind
};
// How a drag ended: the record with its change bytes (relative values),
// the drag's final kind, whether anything changed, and whether a new stop
// found the table full.
struct RulerDragEnd {
    RulerParaRec rec;
    int kind = kDragNone;
    bool changed = false;
    bool tableFull = false;
};
// The drag let go at (x, y), in the ruler's pixels.
RulerDragEnd Ruler_EndDrag(const RulerParaRec& rec, const RulerView& view,
                           const RulerDragState& drag, int x, int y);
// The place (pixels) a dragged marker shows at for a pointer at x: kept
// within the text's band.
int Ruler_DragPlace(const RulerView& view, const RulerDragState& drag, int x);
