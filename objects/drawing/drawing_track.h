// The geometry of working on objects with the mouse: the selection
// handles around an object and which one lies under a point, the cursor
// each handle shows, the drawing grid and its snapping, the generic
// rectangle drag that moving, resizing and creating share, and the
// angle and vertex rules of rotating and point editing. Pure functions on
// frames in page units, so that the trackers and the tests share them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "objects/drawing/drawing_model.h"

// A tracked frame: inclusive edges on a page, with the direction bits of
// a frame dragged past its opposite side (1 reversed in x, 2 in y).
struct TrackFrame {
    std::int32_t page = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t dir = 0;
    friend bool operator==(const TrackFrame&, const TrackFrame&) = default;
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
};

// ---- Handles -----------------------------------------------------------------------

// Box handles: 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right,
// 5 bottom, 6 bottom-left, 7 left.
inline constexpr int kBoxHandles = 8;
// Rotation mode: the four corners outside the frame and the centre (4).
inline constexpr int kRotationHandles = 5;
inline constexpr std::int32_t kRotationHandleOutset = 9;
// Sides a handle moves.
enum TrackSide : int { kTrackLeft = 1, kTrackTop = 2, kTrackRight = 4, kTrackBottom = 8 };
int DrawTrack_HandleSides(int handle);

std::array<DrawPoint, kBoxHandles> DrawTrack_BoxHandles(const TrackFrame& frame);
// The corners `outset` outside the frame (0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left) and the centre.
std::array<DrawPoint, kRotationHandles> DrawTrack_RotationHandles(
    const TrackFrame& frame, std::int32_t outset = kRotationHandleOutset);

// The first handle whose square of w x h around its point holds (x, y):
// from point - half to point + size - half. -1 for none.
int DrawTrack_HandleAt(std::span<const DrawPoint> handles, std::int32_t x, std::int32_t y,
                       std::int32_t w, std::int32_t h);

// Cursor kinds of the handles (the edit window's cursor table).
enum TrackCursor : int {
    kTrackCursorText = 0,
    kTrackCursorArrow = 4,
    kTrackCursorBody = 7,
    kTrackCursorUpDown = 8,
    kTrackCursorLeftRight = 9,
    kTrackCursorDiagonalUp = 10,    // bottom-left to top-right
    kTrackCursorDiagonalDown = 11,  // top-left to bottom-right
    kTrackCursorPoint = 12,
    kTrackCursorTableFrame = 18,
    kTrackCursorPictureFrame = 22,
    kTrackCursorBoxFrame = 23,
    kTrackCursorCrop = 19,
    kTrackCursorCopy = 24,
    kTrackCursorSegment = 25,
    kTrackCursorDeletePoint = 26,
};
// A box handle of an object that is not a drawing: by handle number.
int DrawTrack_BoxHandleCursor(int handle);
// A drawing's box handle: by the mean of the directions from the handle's
// previous and next handles to it, so that a turned drawing shows turned
// arrows.
int DrawTrack_DirectionCursor(DrawPoint previous, DrawPoint handle, DrawPoint next);
// Direction of b seen from a, thousandths of a degree in [0, 360000), y
// growing downward (90 degrees points down).
std::int32_t DrawTrack_Direction(DrawPoint a, DrawPoint b);
// The rotation-mode corner bitmap (index into the list of four) by the
// direction of the line from the corner's previous to its next corner.
int DrawTrack_RotationBitmap(DrawPoint previous, DrawPoint next);

// ---- The grid ----------------------------------------------------------------------

struct DrawGrid {
    int snapMode = 0;  // 0 off, 1 when near, 2 always
    std::int32_t spacingX = 0, spacingY = 0;
    bool show = false;
    std::int32_t snapDistX = 0, snapDistY = 0;
    std::int32_t originX = 0, originY = 0;
};
inline constexpr std::int32_t kGridLeastSpacing = 71;
// A spacing below 72 counts as 71.
std::int32_t DrawGrid_Spacing(std::int32_t spacing);
std::int32_t DrawGrid_SnapCoord(std::int32_t v, std::int32_t origin, std::int32_t spacing,
                                std::int32_t distance, int mode);
DrawPoint DrawGrid_SnapPoint(const DrawGrid& grid, DrawPoint p);
// The grabbed edge (the mouse less the grab offset) lands on the grid,
// not the mouse.
DrawPoint DrawGrid_SnapGrab(const DrawGrid& grid, DrawPoint mouse, DrawPoint grabOffset);

// ---- The generic rectangle drag ----------------------------------------------------

enum TrackOption : int {
    kTrackAboutCentre = 0x1000,
    kTrackKeepAspect = 0x2000,
    kTrackSnapSlope = 0x4000,  // with kTrackKeepAspect
    kTrackClampAll = 0x8000,
};
inline constexpr std::int32_t kTrackLeastSize = 75;
inline constexpr std::int32_t kAspectVertical = 0x7FFFFFFF;

// Height x 10000 / width, with the rules for frames of no extent.
std::int32_t DrawTrack_Aspect(const TrackFrame& frame);
// The ratio a slope snaps to in 15-degree steps.
std::int32_t DrawTrack_SnapSlope(std::int32_t ratio);
// handle -1 moves the start frame by (current - start); a handle moves its
// sides. Answers the new frame.
TrackFrame DrawTrack_ResizeRect(int handle, int options, DrawPoint start, DrawPoint current,
                                std::int32_t aspect, const TrackFrame& startFrame,
                                const TrackFrame* clamp, std::int32_t minW = kTrackLeastSize,
                                std::int32_t minH = kTrackLeastSize);

// ---- Rotation and point editing ----------------------------------------------------

// The angle a corner handle turns a drawing to: whole degrees in 0..359
// from the direction of the start point to that of the mouse about the
// centre; with Ctrl cut down to a multiple of 15.
std::int32_t DrawTrack_TurnAngle(DrawPoint centre, DrawPoint start, DrawPoint mouse, bool ctrl);

// Vertex editing of polygons.
inline constexpr int kPolyMaxPoints = 1024;
inline constexpr std::int32_t kPolyPointSpacing = 75;
inline constexpr std::int32_t kPolyCloseDistance = 70;
inline constexpr std::int32_t kPolyJoinDistance = 71;
// Whether a vertex may be deleted: at least 3 vertices (4 when closed,
// where the first and the last are the same point).
bool DrawPoly_CanDeleteVertex(std::size_t count, bool closed);
// Deletes vertex i (of a closed polygon the first and last stay equal);
// false when refused.
bool DrawPoly_DeleteVertex(std::vector<DrawPoint>* vertices, std::vector<std::uint8_t>* kinds,
                           std::size_t i, bool closed);
// Inserts a vertex after vertex i (i at most count - 2); both halves keep
// the segment's kind. false when refused.
bool DrawPoly_InsertVertex(std::vector<DrawPoint>* vertices, std::vector<std::uint8_t>* kinds,
                           std::size_t i, DrawPoint p);
// Appends a point while creating: never past 1024, and with spacing only
// when 75 units or more from the previous one on an axis.
bool DrawPoly_AddPoint(std::vector<DrawPoint>* points, std::vector<std::uint8_t>* kinds,
                       DrawPoint p, std::uint8_t kind, bool spacing);
// Close snapping while creating: within 70 units of the first point on
// both axes (two points at least).
bool DrawPoly_NearStart(std::span<const DrawPoint> points, DrawPoint mouse);
