/*
 * Holds the drawing tool's state and works out how drawings are stacked, aligned and spaced.
 * Stacking rests on the z key, whose bit 31 puts a drawing behind the text while the lower bits
 * order it within its layer. A reordering takes two steps: DrawOrder_InsertIndex finds the
 * selection's place among the other objects, and DrawOrder_Renumber turns such an index into new
 * keys. The DrawOrder functions see only the values passed in, so applying their results is left
 * to the caller.
 */
#include "objects/drawing/drawing_order.h"

#include <algorithm>
#include <numeric>

#include "model/controls.h"
#include "model/objects/float_obj.h"

DrawToolState g_drawTool;

namespace {

bool isDrawing(const FloatObj& obj) {
    return obj.code == kCtrlImage && obj.pic.source == kPicDrawing && obj.pic.drawing;
}

// Call only after isDrawing has answered true, as the drawing pointer is followed unchecked.
std::uint32_t keyOf(const FloatObj& obj) {
    return obj.pic.drawing->zKey & ~kZKeyBehind;
}

struct Interval {
    std::int32_t start = 0, length = 0;
};

// Equal intervals are equal; one inside the other compare by their
// middles; otherwise by their starts.
bool before(const Interval& a, const Interval& b) {
    if (a.start == b.start && a.length == b.length) return false;
    const bool aInB = a.start >= b.start && a.start + a.length <= b.start + b.length;
    const bool bInA = b.start >= a.start && b.start + b.length <= a.start + a.length;
    // Both sides are twice the middle, so odd lengths need no rounding. Start 0, length 10 gives
    // 10 and start 2, length 4 gives 8, so the inner interval comes first.
    if (aInB || bInA) return 2 * a.start + a.length < 2 * b.start + b.length;
    return a.start < b.start;
}

}  // namespace

// Choosing the same shape tool again steps from once to repeat to off. Freehand has no single use:
// it switches between repeat and off. The old state must be compared before any field is
// overwritten.
void DrawTool_Select(DrawToolState* tool, int mode, std::int32_t type) {
    if (type == kShapeFreehand && mode == kToolOnce)
        mode =
            tool->mode == kToolRepeat && tool->shapeType == kShapeFreehand ? kToolOff : kToolRepeat;
    else if (mode == kToolOnce && type == tool->shapeType && type >= 0 && type < kShapeTypes &&
             (tool->mode == kToolOnce || tool->mode == kToolRepeat))
        mode = tool->mode == kToolOnce ? kToolRepeat : kToolOff;
    if (mode == kToolArea && tool->mode == kToolArea && tool->boxKind == type) mode = kToolOff;
    tool->mode = mode;
    tool->boxKind = 0;
    if (mode == kToolOnce || mode == kToolRepeat) tool->shapeType = type;
    if (mode == kToolFrame || mode == kToolArea) tool->boxKind = type;
}

bool DrawTool_Creates(const DrawToolState& tool) {
    return tool.mode == kToolOnce || tool.mode == kToolRepeat;
}

bool DrawTool_Marquee(const DrawToolState& tool) {
    return (tool.mode == kToolFrame || tool.mode == kToolArea) && tool.boxKind == kToolMarquee;
}

bool DrawTool_Capture(const DrawToolState& tool) {
    return (tool.mode == kToolFrame || tool.mode == kToolArea) && tool.boxKind == kToolCapture;
}

int DrawObj_GetLayer(const FloatObj& obj) {
    if (obj.anchor == kAnchorChar || !isDrawing(obj)) return 0;
    return (obj.pic.drawing->zKey & kZKeyBehind) ? -1 : 1;
}

// A negative answer means a lies further back. The layer decides first, so a drawing behind the
// text precedes one in front whatever their keys; objects of layer 0 compare equal.
int DrawObj_CompareZOrder(const FloatObj& a, const FloatObj& b) {
    const int la = DrawObj_GetLayer(a), lb = DrawObj_GetLayer(b);
    if (la != lb) return la < lb ? -1 : 1;
    if (la == 0) return 0;
    const bool da = isDrawing(a), db = isDrawing(b);
    if (da && db) {
        const std::uint32_t ka = keyOf(a), kb = keyOf(b);
        return ka < kb ? -1 : ka > kb ? 1 : 0;
    }
    if (da != db) return da ? -1 : 1;
    return 0;
}

// The scans take `others` as ordered from back to front, and the index counts the entries that
// stay behind the selection. The selection's limits are compared with keys without bit 31.
std::size_t DrawOrder_InsertIndex(int action, std::span<const ZOrderEntry> others,
                                  std::uint32_t selectionMin, std::uint32_t selectionMax) {
    std::size_t index = 0;
    switch (action) {
        case kZToFront:
            for (std::size_t j = 0; j < others.size(); ++j)
                if (others[j].onPage) index = j + 1;
            return index;
        case kZToBack:
            return 0;
        case kZForward:
            for (std::size_t j = 0; j < others.size(); ++j) {
                const ZOrderEntry& e = others[j];
                if (e.onPage && e.overlaps && (e.key & ~kZKeyBehind) > selectionMax) return j + 1;
            }
            return others.size();
        case kZBackward:
            for (std::size_t j = 0; j < others.size(); ++j) {
                const ZOrderEntry& e = others[j];
                // The scan runs on to the last match, the nearest entry behind the selection. With
                // overlapping keys 1, 3, 6 on the page and a least selected key of 5, the index is
                // 1.
                if (e.onPage && e.overlaps && (e.key & ~kZKeyBehind) < selectionMin) index = j;
            }
            return index;
        default:
            return others.size();
    }
}

// Leaves a gap of n keys at `index` for the selection, keeping each bit 31. Four others, index 1
// and two selected give the others 0, 3, 4, 5 and the selected 1, 2; the answer is 6, the next
// free key. An index beyond the others would leave keys unused.
std::uint32_t DrawOrder_Renumber(std::span<std::uint32_t> others, std::size_t index,
                                 std::span<std::uint32_t> selected) {
    const auto n = static_cast<std::uint32_t>(selected.size());
    for (std::size_t j = 0; j < others.size(); ++j) {
        const auto key = static_cast<std::uint32_t>(j) + (j < index ? 0 : n);
        others[j] = (others[j] & kZKeyBehind) | key;
    }
    for (std::size_t i = 0; i < selected.size(); ++i)
        selected[i] = (selected[i] & kZKeyBehind) | static_cast<std::uint32_t>(index + i);
    return n + static_cast<std::uint32_t>(others.size());
}

std::vector<DrawRect> DrawOrder_Align(std::span<const DrawRect> frames, int value) {
    std::vector<DrawRect> out(frames.begin(), frames.end());
    if (frames.size() < 2) return out;
    std::int32_t l = frames[0].x, t = frames[0].y;
    std::int32_t r = l + frames[0].w, b = t + frames[0].h;
    for (const DrawRect& f : frames) {
        l = std::min(l, f.x);
        t = std::min(t, f.y);
        r = std::max(r, f.x + f.w);
        b = std::max(b, f.y + f.h);
    }
    for (DrawRect& f : out) switch (value) {
            case kAlignLeftEdges:
                f.x = l;
                break;
            case kAlignHorzCentres:
                // Both halves are cut separately: edges 0 and 101 with a width of 31 give 50 - 15
                // = 35.
                f.x = (l + r) / 2 - f.w / 2;
                break;
            case kAlignRightEdges:
                f.x = r - f.w;
                break;
            case kAlignTopEdges:
                f.y = t;
                break;
            case kAlignVertCentres:
                f.y = (t + b) / 2 - f.h / 2;
                break;
            case kAlignBottomEdges:
                f.y = b - f.h;
                break;
            default:
                break;
        }
    return out;
}

std::vector<DrawRect> DrawOrder_Distribute(std::span<const DrawRect> frames, int bit) {
    std::vector<DrawRect> out(frames.begin(), frames.end());
    const std::size_t n = frames.size();
    if (n < 3 || (bit != kSpaceAcross && bit != kSpaceDown)) return out;
    const bool across = bit == kSpaceAcross;
    auto interval = [&](std::size_t i) {
        return across ? Interval{frames[i].x, frames[i].w} : Interval{frames[i].y, frames[i].h};
    };
    // Indices are sorted instead of frames, so the result keeps the caller's order.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // An insertion sort, as ties must keep their order.
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && before(interval(order[j]), interval(order[j - 1])); --j)
            std::swap(order[j], order[j - 1]);
    // The sum is negative when the frames overlap more than they leave free; the shares then
    // spread the overlap evenly.
    std::int64_t gap = 0;
    for (std::size_t k = 1; k < n; ++k) {
        const Interval prev = interval(order[k - 1]), next = interval(order[k]);
        gap += next.start - (prev.start + prev.length);
    }
    const auto steps = static_cast<std::int64_t>(n - 1);
    Interval prev = interval(order[0]);
    for (std::size_t k = 1; k < n; ++k) {
        const auto kk = static_cast<std::int64_t>(k);
        // Differences of running quotients lose no remainder: a gap of 10 over three steps gives
        // 3, 3, 4. The first and last frames in sorted order therefore keep their places.
        const std::int64_t share = kk * gap / steps - (kk - 1) * gap / steps;
        Interval cur = interval(order[k]);
        cur.start = static_cast<std::int32_t>(prev.start + prev.length + share);
        (across ? out[order[k]].x : out[order[k]].y) = cur.start;
        prev = cur;
    }
    return out;
}

int DrawOrder_CycleIndex(int count, int firstSelected, bool backwards) {
    if (count < 2) return -1;
    if (firstSelected < 0 || firstSelected >= count) return backwards ? count - 1 : 0;
    // Adding count - 1 steps back without a negative remainder: from 0 of 5 it gives 4.
    return backwards ? (firstSelected + count - 1) % count : (firstSelected + 1) % count;
}
