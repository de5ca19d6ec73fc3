/*
 * Turns mouse positions into frames, angles, handle numbers, cursors and vertex edits. A rectangle
 * drag moves the sides of the grabbed handle, swaps sides that have crossed and notes that in dir,
 * then clamps, and fits the aspect last; the later steps read dir to learn which sides are moving
 * now. The drag does no grid snapping itself, so points must be snapped before they are passed in.
 * Nothing is kept between calls: of the public functions, only those that delete, insert or add a
 * vertex change their arguments.
 */
#include "objects/drawing/drawing_track.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Sums of TrackSide bits by handle number: handle 0 is left + top = 3, handle 4 is right + bottom
// = 12. Even handles are corners with two sides, odd ones are edges with one.
constexpr int kSidesOfHandle[kBoxHandles] = {3, 2, 6, 4, 12, 8, 9, 1};
constexpr int kCursorOfHandle[kBoxHandles] = {11, 8, 10, 9, 11, 8, 10, 9};

// Slopes of 0, 15, 30, 45, 60 and 75 degrees (x 10000), with the
// thresholds half-way between them; vertical above the last.
constexpr std::int32_t kSlopeThresholds[] = {1317, 4142, 7673, 13032, 24142, 75958};
// Entry i belongs to threshold i, so both tables must keep the same length and order.
constexpr std::int32_t kSlopeRatios[] = {0, 2679, 5774, 10000, 17320, 37320};

// Height x 10000 / width in 64 bits, so that the product cannot overflow: 200 wide and 100 high
// gives 5000. An extent of 1 or less counts as none, which also keeps zero out of the division.
std::int32_t ratioOf(std::int64_t w, std::int64_t h) {
    if (w <= 1 && h <= 1) return 10000;
    if (w <= 1) return kAspectVertical;
    if (h <= 1) return 0;
    // The cap keeps a very steep frame distinct from kAspectVertical, which is reserved for frames
    // without width.
    return static_cast<std::int32_t>(std::min<std::int64_t>(h * 10000 / w, kAspectVertical - 1));
}

// The sides a handle moves once the frame was turned over.
int movingSides(int handle, std::uint32_t dir) {
    // Handle 4 moves right + bottom (12); dragged past the left side (dir 1) it becomes 12 ^ 5 =
    // 9, left + bottom. An edge handle has no side on the other axis, and the tests below leave
    // that axis alone.
    int sides = DrawTrack_HandleSides(handle);
    if (dir & 1) {
        const int x = sides & (kTrackLeft | kTrackRight);
        if (x == kTrackLeft || x == kTrackRight) sides ^= kTrackLeft | kTrackRight;
    }
    if (dir & 2) {
        const int y = sides & (kTrackTop | kTrackBottom);
        if (y == kTrackTop || y == kTrackBottom) sides ^= kTrackTop | kTrackBottom;
    }
    return sides;
}

// Shifts the frame without changing its size. The left and top tests come second and include the
// shift already chosen, so a frame larger than the area lines up at the left and top: 20..140 in
// an area of 0..100 ends at 0..120.
void pushInside(TrackFrame* f, const TrackFrame& c) {
    std::int32_t dx = 0, dy = 0;
    if (f->right > c.right) dx = c.right - f->right;
    if (f->left + dx < c.left) dx = c.left - f->left;
    if (f->bottom > c.bottom) dy = c.bottom - f->bottom;
    if (f->top + dy < c.top) dy = c.top - f->top;
    f->left += dx;
    f->right += dx;
    f->top += dy;
    f->bottom += dy;
}

// Each moving side is cut at the area's edge; about the centre the
// opposite side gives up as much. Two passes, as a cut opposite side may
// push the other out again.
void cutInside(TrackFrame* f, const TrackFrame& c, int sides, bool centre, bool all) {
    if (all) sides = kTrackLeft | kTrackTop | kTrackRight | kTrackBottom;
    for (int pass = 0; pass < 2; ++pass) {
        if ((sides & kTrackLeft) && f->left < c.left) {
            // The opposite side must be changed first, while the overshoot can still be read:
            // -10..50 in an area from 0 becomes 0..40.
            if (centre) f->right -= c.left - f->left;
            f->left = c.left;
        }
        if ((sides & kTrackRight) && f->right > c.right) {
            if (centre) f->left += f->right - c.right;
            f->right = c.right;
        }
        if ((sides & kTrackTop) && f->top < c.top) {
            if (centre) f->bottom -= c.top - f->top;
            f->top = c.top;
        }
        if ((sides & kTrackBottom) && f->bottom > c.bottom) {
            if (centre) f->top += f->bottom - c.bottom;
            f->bottom = c.bottom;
        }
        if (centre) sides |= kTrackLeft | kTrackTop | kTrackRight | kTrackBottom;
    }
}

// The size a corner drag takes with its aspect kept.
void sizeToAspect(std::int64_t* w, std::int64_t* h, std::int32_t wanted, bool snap) {
    const std::int32_t current = ratioOf(*w, *h);
    // The two extreme ratios are handled first: 0 would divide by zero below, and kAspectVertical
    // is a marker, not a factor.
    if (wanted == 0) {
        *h = 1;
        return;
    }
    if (wanted == kAspectVertical) {
        *w = 1;
        return;
    }
    // Without snapping the frame grows to the ratio, with it it shrinks.
    const bool heightFollows = snap ? current >= wanted : current < wanted;
    if (heightFollows)
        *h = *w * wanted / 10000;
    else
        *w = *h * 10000 / wanted;
}

void applyAspect(TrackFrame* f, const TrackFrame& start, int handle, int options,
                 std::int32_t aspect, std::int32_t minW, std::int32_t minH) {
    const bool snap = (options & kTrackSnapSlope) != 0;
    std::int64_t w = f->width(), h = f->height();
    // The minimum size is raised before the ratio is fitted, and since the frame only grows from
    // there, both minimums still hold. A snapped slope skips them, because a level or upright line
    // needs an extent of 1.
    if (!snap) {
        w = std::max<std::int64_t>(w, minW);
        h = std::max<std::int64_t>(h, minH);
    }
    const std::int32_t wanted = snap ? DrawTrack_SnapSlope(ratioOf(w, h)) : aspect;
    sizeToAspect(&w, &h, wanted, snap);
    // A steep or flat ratio can blow up the other extent in 64 bits; the cap makes the narrowing
    // well defined.
    const auto w32 = static_cast<std::int32_t>(std::min<std::int64_t>(w, 0x3FFFFFFF));
    const auto h32 = static_cast<std::int32_t>(std::min<std::int64_t>(h, 0x3FFFFFFF));
    if (options & kTrackAboutCentre) {
        // The centre comes from the start frame, not the dragged one, so it does not drift by
        // rounding during the drag.
        const std::int32_t cx = start.left + (start.right - start.left) / 2;
        const std::int32_t cy = start.top + (start.bottom - start.top) / 2;
        f->left = cx - w32 / 2;
        f->right = f->left + w32;
        f->top = cy - h32 / 2;
        f->bottom = f->top + h32;
        return;
    }
    // The side opposite the dragged one is the anchor. After a turnover the dragged corner lies on
    // the other side, hence movingSides and not the handle's own sides.
    const int sides = movingSides(handle, f->dir);
    if (sides & kTrackRight)
        f->right = f->left + w32;
    else
        f->left = f->right - w32;
    if (sides & kTrackBottom)
        f->bottom = f->top + h32;
    else
        f->top = f->bottom - h32;
}

}  // namespace

// Numbers outside 0..7 answer 0, so such a handle moves nothing.
int DrawTrack_HandleSides(int handle) {
    return handle >= 0 && handle < kBoxHandles ? kSidesOfHandle[handle] : 0;
}

std::array<DrawPoint, kBoxHandles> DrawTrack_BoxHandles(const TrackFrame& f) {
    const std::int32_t mx = f.left + (f.right - f.left) / 2;
    const std::int32_t my = f.top + (f.bottom - f.top) / 2;
    return {DrawPoint{f.left, f.top},    DrawPoint{mx, f.top},         DrawPoint{f.right, f.top},
            DrawPoint{f.right, my},      DrawPoint{f.right, f.bottom}, DrawPoint{mx, f.bottom},
            DrawPoint{f.left, f.bottom}, DrawPoint{f.left, my}};
}

// The outset applies to the four corners only; the centre keeps index 4 at the end.
std::array<DrawPoint, kRotationHandles> DrawTrack_RotationHandles(const TrackFrame& f,
                                                                  std::int32_t o) {
    return {DrawPoint{f.left - o, f.top - o}, DrawPoint{f.right + o, f.top - o},
            DrawPoint{f.right + o, f.bottom + o}, DrawPoint{f.left - o, f.bottom + o},
            DrawPoint{f.left + (f.right - f.left) / 2, f.top + (f.bottom - f.top) / 2}};
}

int DrawTrack_HandleAt(std::span<const DrawPoint> handles, std::int32_t x, std::int32_t y,
                       std::int32_t w, std::int32_t h) {
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // The square is half open: a size of 8 covers -4..+3 around the point. Where squares
        // overlap on a small frame, the lowest index wins.
        const std::int32_t left = handles[i].x - w / 2, top = handles[i].y - h / 2;
        if (x >= left && x < left + w && y >= top && y < top + h) return static_cast<int>(i);
    }
    return -1;
}

int DrawTrack_BoxHandleCursor(int handle) {
    // The -1 that DrawTrack_HandleAt gives for a miss can be passed straight in and shows the
    // arrow.
    return handle >= 0 && handle < kBoxHandles ? kCursorOfHandle[handle] : kTrackCursorArrow;
}

std::int32_t DrawTrack_Direction(DrawPoint a, DrawPoint b) {
    // Subtracting as doubles avoids integer overflow. atan2 answers -180..180, so a point straight
    // above gives -90 and is wrapped to 270000; two equal points give 0.
    const double deg = std::atan2(double(b.y) - a.y, double(b.x) - a.x) * 180.0 / std::numbers::pi;
    auto milli = static_cast<std::int32_t>(std::lround(deg * 1000.0));
    if (milli < 0) milli += 360000;
    return milli % 360000;
}

int DrawTrack_DirectionCursor(DrawPoint previous, DrawPoint handle, DrawPoint next) {
    // For the right handle of an upright frame the neighbours above and below give 90000 and
    // 270000, mean 180000: left-right. For the top-left corner 270000 and 180000 give 225000, the
    // diagonal going down.
    const std::int32_t d =
        (DrawTrack_Direction(previous, handle) + DrawTrack_Direction(next, handle)) / 2;
    auto in = [d](std::int32_t from, std::int32_t to) { return d > from && d < to; };
    if (in(67500, 112500) || in(247500, 292500)) return kTrackCursorUpDown;
    if (in(22500, 67500) || in(202500, 247500)) return kTrackCursorDiagonalDown;
    if (in(112500, 157500) || in(292500, 337500)) return kTrackCursorDiagonalUp;
    return kTrackCursorLeftRight;
}

int DrawTrack_RotationBitmap(DrawPoint previous, DrawPoint next) {
    const std::int32_t degrees = DrawTrack_Direction(previous, next) / 1000;
    // On an upright frame the top-left corner has its line at 315 degrees: 3 + 1 = 4, which wraps
    // to 0. The top-right one at 45 degrees gives 1, and so on clockwise.
    return (degrees / 90 + 1) % 4;
}

std::int32_t DrawGrid_Spacing(std::int32_t spacing) {
    // The result is at least 71, so DrawGrid_SnapCoord can divide by it even when the grid's
    // spacing is 0.
    return spacing < 72 ? kGridLeastSpacing : spacing;
}

std::int32_t DrawGrid_SnapCoord(std::int32_t v, std::int32_t origin, std::int32_t spacing,
                                std::int32_t distance, int mode) {
    if (mode == 0) return v;
    const std::int64_t s = DrawGrid_Spacing(spacing);
    // Adding half a spacing turns the floor below into rounding to the nearest line. With spacing
    // 100 and origin 0, -60 gives -10, floor -1, and so the line at -100.
    const std::int64_t rel = std::int64_t{v} - origin + s / 2;
    // Floor division, so that points left of the origin snap too.
    const std::int64_t steps = rel >= 0 ? rel / s : -((-rel + s - 1) / s);
    const std::int64_t g = origin + s * steps;
    // Near snapping needs a gap strictly below the distance, so a distance of 0 never moves a
    // point.
    if (mode == 2 || std::llabs(v - g) < distance) return static_cast<std::int32_t>(g);
    return v;
}

DrawPoint DrawGrid_SnapPoint(const DrawGrid& g, DrawPoint p) {
    // The axes snap separately: in the near mode one coordinate may snap while the other stays.
    return {DrawGrid_SnapCoord(p.x, g.originX, g.spacingX, g.snapDistX, g.snapMode),
            DrawGrid_SnapCoord(p.y, g.originY, g.spacingY, g.snapDistY, g.snapMode)};
}

DrawPoint DrawGrid_SnapGrab(const DrawGrid& grid, DrawPoint mouse, DrawPoint grab) {
    // With lines every 100 from 0 and always snapping, mouse 130 and grab 20 give edge 110,
    // snapped to 100, and the answer is 120.
    const DrawPoint edge = DrawGrid_SnapPoint(grid, {mouse.x - grab.x, mouse.y - grab.y});
    return {edge.x + grab.x, edge.y + grab.y};
}

std::int32_t DrawTrack_Aspect(const TrackFrame& f) {
    return ratioOf(f.width(), f.height());
}

std::int32_t DrawTrack_SnapSlope(std::int32_t ratio) {
    // A ratio equal to a threshold goes to the steeper step: 4142 answers 5774, 4141 answers 2679.
    for (std::size_t i = 0; i < std::size(kSlopeThresholds); ++i)
        if (ratio < kSlopeThresholds[i]) return kSlopeRatios[i];
    return kAspectVertical;
}

TrackFrame DrawTrack_ResizeRect(int handle, int options, DrawPoint start, DrawPoint current,
                                std::int32_t aspect, const TrackFrame& startFrame,
                                const TrackFrame* clamp, std::int32_t minW, std::int32_t minH) {
    const std::int32_t dx = current.x - start.x, dy = current.y - start.y;
    TrackFrame f = startFrame;
    // Turnover is measured against the start frame's sides, so its old direction bits must not
    // carry over.
    f.dir = 0;
    if (handle < 0) {
        f.left += dx;
        f.right += dx;
        f.top += dy;
        f.bottom += dy;
        if (clamp) pushInside(&f, *clamp);
        return f;
    }
    const int sides = DrawTrack_HandleSides(handle);
    const bool centre = (options & kTrackAboutCentre) != 0;
    if (sides & kTrackLeft) {
        f.left += dx;
        // About the centre the opposite side moves the other way, so the width changes by twice
        // dx.
        if (centre) f.right -= dx;
    }
    if (sides & kTrackRight) {
        f.right += dx;
        if (centre) f.left -= dx;
    }
    if (sides & kTrackTop) {
        f.top += dy;
        if (centre) f.bottom -= dy;
    }
    if (sides & kTrackBottom) {
        f.bottom += dy;
        if (centre) f.top -= dy;
    }
    // Dragging the right side of 100..200 by -150 gives 100..50, stored as 50..100 with bit 1 set.
    // The swap keeps width and height from being negative in the steps below.
    if (f.right < f.left) {
        std::swap(f.left, f.right);
        f.dir |= 1;
    }
    if (f.bottom < f.top) {
        std::swap(f.top, f.bottom);
        f.dir |= 2;
    }
    if (clamp)
        cutInside(&f, *clamp, movingSides(handle, f.dir), centre, (options & kTrackClampAll) != 0);
    // Edge handles change one side only: the aspect is kept on corners.
    if ((options & kTrackKeepAspect) && handle % 2 == 0)
        applyAspect(&f, startFrame, handle, options, aspect, minW, minH);
    return f;
}

std::int32_t DrawTrack_TurnAngle(DrawPoint centre, DrawPoint start, DrawPoint mouse, bool ctrl) {
    std::int32_t angle =
        (DrawTrack_Direction(centre, start) - DrawTrack_Direction(centre, mouse)) / 1000;
    if (angle < 0) angle += 360;
    if (angle >= 360) angle -= 360;
    // This cuts down and does not round: 44 becomes 30.
    if (ctrl) angle -= angle % 15;
    return angle;
}

bool DrawPoly_CanDeleteVertex(std::size_t count, bool closed) {
    return count >= (closed ? 4u : 3u);
}

bool DrawPoly_DeleteVertex(std::vector<DrawPoint>* v, std::vector<std::uint8_t>* kinds,
                           std::size_t i, bool closed) {
    const std::size_t n = v->size();
    if (i >= n || !DrawPoly_CanDeleteVertex(n, closed)) return false;
    // This has to be settled before the erase changes the size.
    const bool ends = closed && (i == 0 || i == n - 1);
    v->erase(v->begin() + static_cast<std::ptrdiff_t>(i));
    if (i < kinds->size()) kinds->erase(kinds->begin() + static_cast<std::ptrdiff_t>(i));
    // Deleting an end of a closed outline moves the join to the next vertex.
    if (ends) {
        // Outline A B C D A without its first vertex is B C D A, and the last entry is then set to
        // B. Without its last it is A B C D, and the first is set to D.
        if (i == 0)
            v->back() = v->front();
        else
            v->front() = v->back();
    }
    return true;
}

bool DrawPoly_InsertVertex(std::vector<DrawPoint>* v, std::vector<std::uint8_t>* kinds,
                           std::size_t i, DrawPoint p) {
    // The size test comes first because size - 2 is unsigned and would wrap for fewer than two
    // points.
    if (v->size() < 2 || i > v->size() - 2 || v->size() >= kPolyMaxPoints) return false;
    // Both halves keep the split segment's kind, which is its start's.
    const std::uint8_t kind = i < kinds->size() ? (*kinds)[i] : 0;
    v->insert(v->begin() + static_cast<std::ptrdiff_t>(i + 1), p);
    // A kinds list too short to reach the split segment is left as it is.
    if (kinds->size() >= i + 1)
        kinds->insert(kinds->begin() + static_cast<std::ptrdiff_t>(i + 1), kind);
    return true;
}

bool DrawPoly_AddPoint(std::vector<DrawPoint>* points, std::vector<std::uint8_t>* kinds,
                       DrawPoint p, std::uint8_t kind, bool spacing) {
    if (points->size() >= kPolyMaxPoints) return false;
    if (spacing && !points->empty()) {
        const DrawPoint& last = points->back();
        // Refused only when close on both axes: a step of (0, 75) is taken, (74, 74) is not.
        if (std::abs(p.x - last.x) < kPolyPointSpacing &&
            std::abs(p.y - last.y) < kPolyPointSpacing)
            return false;
    }
    // Both lists grow together, so that a kind keeps its point's index; a refusal leaves both
    // untouched.
    points->push_back(p);
    kinds->push_back(kind);
    return true;
}

bool DrawPoly_NearStart(std::span<const DrawPoint> points, DrawPoint mouse) {
    // With only the start placed, a mouse still resting there would count as closing the outline.
    if (points.size() < 2) return false;
    return std::abs(mouse.x - points[0].x) <= kPolyCloseDistance &&
           std::abs(mouse.y - points[0].y) <= kPolyCloseDistance;
}
