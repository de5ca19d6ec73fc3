// Drawing with the mouse: the handles of the selected objects, moving,
// resizing and turning them by their handles, creating shapes by dragging
// with the drawing tools, and the rubber band that selects drawings. The
// mouse modes of the edit window reach this through `ObjectTracking`
// (layout/edit/object_track_link.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_track.h"

struct FloatObj;
struct Paragraph;

// Installs the mouse wire, the layers of drawings and the drawing actions.
void DrawObj_InstallTools();

// The drawing grid is the current document's, kept in its six view
// defaults in this order.
enum GridValue : int {
    kGridMode,
    kGridSpacingX,
    kGridSpacingY,
    kGridShow,
    kGridSnapX,
    kGridSnapY,
    kGridValues,
};
inline constexpr std::uint32_t kGridColour = 0x800000;  // dark blue
// The grid of the current document (all off without one); its origin is
// the paper's edge, in page coordinates.
DrawGrid DrawObj_CurrentGrid();
void DrawObj_SetGrid(const DrawGrid& grid);
// The six values new documents take (kept in the configuration).
std::span<std::int32_t, kGridValues> DrawObj_GridDefaults();


// Makes the selection handles follow the selected objects.
void DrawObj_SyncTrackers();
// The cursor the object tracking shows at a window point and keys
// (kTrackCursor*); -1 where the text's own cursor shows.
int DrawObj_CursorAt(std::int32_t x, std::int32_t y, int keys);
// The content frame of a floating object on the window (document units
// with the view's origin); false for objects not placed on a page.
bool DrawObj_WindowFrame(const FloatObj* obj, TrackFrame* frame);
// The content frame on its page.
bool DrawObj_PageFrame(const FloatObj* obj, TrackFrame* frame);

// A drawing control for the tree at a text position, anchored there with
// the offsets (r.x, r.y) and the content size (r.w, r.h); the tree is the
// control's from then on and the caret ends after it. Null (the tree
// freed) when the control cannot be made.
FloatObj* DrawObj_PlaceDrawing(DrawTree* tree, Paragraph* para, std::int32_t index,
                               std::int32_t anchor, DrawRect r);
// A new drawing of one tree, anchored as the settings say at the paragraph
// under a point of a page, with its content at that point; null (nothing inserted, the tree
// freed) on failure. The drawing takes the document's next stacking key.
FloatObj* DrawObj_InsertDrawing(DrawTree* tree, std::int32_t page, DrawRect pageRect);
// A shape of a tool type from the corners of a drag (page units, with the
// frame's direction bits) or from the points of a polygon; null when the
// shape's procedure refuses.
DrawShape* DrawObj_ShapeFromDrag(std::int32_t type, const TrackFrame& frame);
DrawShape* DrawObj_ShapeFromPoints(std::int32_t type, const std::vector<DrawPoint>& points,
                                   const std::vector<std::uint8_t>& kinds, bool closed);

// How a handle drag treats a picture: scaled, or cropped (a picture's
// inner offsets, or a drawing's picture fill, follow the moved edges while
// the picture itself stays where it is).
enum class TrackCrop { kNone, kPicture, kFill };
// The crop a handle press with these mouse keys asks of an object: Shift
// alone for pictures, Alt alone for drawings with a picture fill.
TrackCrop DrawObj_CropFor(const FloatObj* obj, int keys);

// Writes a tracked frame into the document: moved by the change of its
// top-left, resized (drawings and pictures) by the change of its size,
// mirrored along the axes its direction bits reverse, or cropped. 1 when
// something changed.
int DrawObj_CommitFrame(FloatObj* obj, const TrackFrame& start, const TrackFrame& current,
                        TrackCrop crop = TrackCrop::kNone);
// Turns a drawing by whole degrees (clockwise on the screen) about its
// middle, which keeps its place. 1 when it turned.
int DrawObj_CommitRotation(FloatObj* obj, std::int32_t degrees);
// Moves a floating object by (dx, dy) on its page; 1 when it moved.
int DrawObj_ShiftControl(FloatObj* obj, std::int32_t dx, std::int32_t dy);
// A copy of a floating object placed (dx, dy) from it on its page, anchored
// beside it (or under its new place, for an object anchored to its
// paragraph); the copy, or null.
FloatObj* DrawObj_CopyControl(FloatObj* obj, std::int32_t dx, std::int32_t dy);

// Selects the drawings of a page whose frames lie strictly inside a
// rectangle of that page (extend keeps the present selection); the count.
int DrawObj_SelectInRect(std::int32_t page, const TrackFrame& rect, bool extend);

// The selected objects, in selection order.
std::vector<FloatObj*> DrawObj_Selected();

// Point editing: a drawing of one shape whose points can be moved.
bool DrawObj_IsPointEditable(const FloatObj* obj);
// The object's handles become its points; 0 when it has none to edit.
int DrawObj_BeginPointEdit(FloatObj* obj);
// The shape takes new points (shape coordinates); its frame and the
// control follow them.
int DrawObj_SetVertices(FloatObj* obj, std::vector<DrawPoint> vertices,
                        std::vector<std::uint8_t> kinds);
// Screen capture: the area of a page (page coordinates) as the window
// shows it, saved as a bitmap file the user names; 1 when saved.
int DrawObj_CaptureToBitmap(std::int32_t page, const TrackFrame& area);
// Tab and Shift+Tab: the next (previous) floating object is selected.
int DrawObj_CycleSelection(bool backwards);
// The arrows: every selected object moves, unless it would leave its area.
int DrawObj_NudgeSelection(std::int32_t dx, std::int32_t dy);
