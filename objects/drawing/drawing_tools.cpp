#include "objects/drawing/drawing_tools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/object_track_link.h"
#include "layout/text/drawn_pages.h"
#include "layout/text/float_placement.h"
#include "layout/text/line_break.h"
#include "layout/text/line_paint.h"
#include "layout/text/line_positions.h"
#include "layout/text/page_paint.h"
#include "layout/text/pagination.h"
#include "layout/text/view_overlays.h"
#include "layout/text/view_redraw.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/page_background.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/box_insert.h"
#include "objects/drawing/capture_link.h"
#include "objects/drawing/draw_template_insert.h"
#include "objects/drawing/drawing_attrs.h"
#include "objects/drawing/drawing_commands.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/drawing_text_edit.h"
#include "objects/drawing/grid_paint.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/shape_procs.h"
#include "objects/object_record.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_layout.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"

namespace {

// Handle sizes in pixels: drawn, hit, and the rotation marks.
constexpr int kHandlePixels = 7;
constexpr int kHitPixels = 9;
constexpr int kRotationPixels = 13;

enum TrackerMode : int { kTrackNormal = 0, kTrackPoints = 1, kTrackRotate = 2 };

HDC surface() {
    return g_screen ? static_cast<HDC>(g_screen->surface) : nullptr;
}

FloatObj* objectOf(CtrlHandle h) {
    if (!h) return nullptr;
    ErrorScope quiet;
    return Block_ObjOfHandle(h);
}

bool isDrawing(const FloatObj* obj) {
    return obj && obj->code == kCtrlImage && obj->pic.source == kPicDrawing && obj->pic.drawing;
}

bool isPicture(const FloatObj* obj) {
    return obj && obj->code == kCtrlImage && obj->pic.source != kPicDrawing;
}

bool isBackground(const FloatObj* obj) {
    return obj == &g_bgPseudoObj;
}

// A text box, whose size is the user's: its text flows in it.
bool isTextBox(const FloatObj* obj) {
    return obj && obj->code == kCtrlBox && obj->box.kind == kBoxTextBox;
}

// Tables, equations and buttons take their size from their content; lines
// have their ends. Drawings, pictures and text boxes are resized by handles.
bool isResizable(const FloatObj* obj) {
    // A drawing or picture whose size is fixed keeps it.
    if (isDrawing(obj) || isPicture(obj)) return Pic_FixedSize(obj) == 0;
    return isBackground(obj) || isTextBox(obj);
}

DrawPoint pageOrigin(std::int32_t page) {
    std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
    View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
    return {x0, bodyY};
}

// ---- Selection handles ----------------------------------------------------------------

struct SelTracker {
    CtrlHandle ctrl = 0;
    Overlay* overlay = nullptr;
    const void* view = nullptr;
    int mode = kTrackNormal;
    std::vector<DrawPoint> drawn;  // what the overlay shows, erased the same way
};
std::vector<SelTracker> g_trackers;

std::int32_t units(int pixels) {
    return std::max<std::int32_t>(Edit_PixelsToUnits(pixels), 1);
}

// The one shape of a drawing whose points can be edited, else null.
DrawShape* pointShape(const FloatObj* obj) {
    DrawTree* tree = isDrawing(obj) ? DrawObj_TreeOf(obj) : nullptr;
    DrawShape* s = tree ? tree->root : nullptr;
    if (!s || s->next || s->type == kShapeGroup) return nullptr;
    return Shape_Send(s, ShapeMsg_HandleCount, nullptr, 1) != 0 ? s : nullptr;
}

// Where the point-edited shape's origin stands on the window.
bool pointOrigin(const FloatObj* obj, DrawPoint* origin) {
    TrackFrame f;
    const DrawShape* s = pointShape(obj);
    if (!s || !DrawObj_WindowFrame(obj, &f)) return false;
    *origin = {f.left + s->posX, f.top + s->posY};
    return true;
}

std::vector<DrawPoint> vertexPoints(const FloatObj* obj) {
    DrawPoint o;
    if (!pointOrigin(obj, &o)) return {};
    std::vector<DrawPoint> out = pointShape(obj)->data.vertices;
    for (DrawPoint& p : out) p = {p.x + o.x, p.y + o.y};
    return out;
}

std::vector<DrawPoint> handlePoints(CtrlHandle ctrl, int mode) {
    if (mode == kTrackPoints) return vertexPoints(objectOf(ctrl));
    TrackFrame f;
    if (!DrawObj_WindowFrame(objectOf(ctrl), &f)) return {};
    if (mode == kTrackRotate) {
        const auto r = DrawTrack_RotationHandles(f, units(kRotationPixels));
        return {r.begin(), r.end()};
    }
    const auto b = DrawTrack_BoxHandles(f);
    return {b.begin(), b.end()};
}

void invertHandles(const std::vector<DrawPoint>& points, int mode) {
    HDC dc = surface();
    if (!dc) return;
    const std::int32_t s = units(mode == kTrackRotate ? kRotationPixels : kHandlePixels);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A point equal to an earlier one is drawn once, or it would erase itself.
        if (std::find(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(i), points[i]) !=
            points.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        const DcRect r{points[i].x - s / 2, points[i].y - s / 2, s, s};
        L20_DcInvertRect(dc, r);
        // Rotation marks are hollow, so that they read apart from handles.
        if (mode == kTrackRotate && s > 4)
            L20_DcInvertRect(dc, {r.x + s / 4, r.y + s / 4, s - 2 * (s / 4), s - 2 * (s / 4)});
    }
}

SelTracker* trackerOf(Overlay* o) {
    for (SelTracker& t : g_trackers)
        if (t.overlay == o) return &t;
    return nullptr;
}

void trackerCallback(int state, Overlay* o) {
    if (state == kOverlayDestroyed) {
        std::erase_if(g_trackers, [o](const SelTracker& t) { return t.overlay == o; });
        return;
    }
    SelTracker* t = trackerOf(o);
    if (!t) return;
    if (state == kOverlayShown) t->drawn = handlePoints(t->ctrl, t->mode);
    if (state == kOverlayShown || state == kOverlayHidden) invertHandles(t->drawn, t->mode);
}

std::vector<CtrlHandle> selectedHandles() {
    std::vector<CtrlHandle> out;
    if (!g_block || g_block->selectedCount <= 0 || !PArr_IsValid(&g_block->selected)) return out;
    for (std::int32_t i = 0; i < PArr_Count(&g_block->selected); ++i)
        out.push_back(*PArr_At<CtrlHandle>(&g_block->selected, i));
    return out;
}

void removeTracker(std::size_t i) {
    Overlay* o = g_trackers[i].overlay;
    if (o)
        View_OverlayRemove(o);  // its callback drops the entry
    else
        g_trackers.erase(g_trackers.begin() + static_cast<std::ptrdiff_t>(i));
}

void showTrackers(bool on) {
    for (SelTracker& t : g_trackers)
        if (t.view == g_view && t.overlay && t.overlay->state != kOverlayFrozen)
            View_OverlaySetState(t.overlay, on ? kOverlayShown : kOverlayHidden);
}

struct HandleHit {
    std::size_t tracker = 0;
    int handle = -2;
};

HandleHit hitHandles(std::int32_t x, std::int32_t y) {
    for (std::size_t i = 0; i < g_trackers.size(); ++i) {
        const SelTracker& t = g_trackers[i];
        if (t.view != g_view) continue;
        const std::vector<DrawPoint> p = handlePoints(t.ctrl, t.mode);
        const std::int32_t s = units(t.mode == kTrackRotate ? kRotationPixels : kHitPixels);
        const int h = DrawTrack_HandleAt(p, x, y, s, s);
        if (h >= 0) return {i, h};
        if (t.mode != kTrackPoints) continue;
        // Near a segment: count + the segment's index.
        FloatObj* obj = objectOf(t.ctrl);
        DrawPoint o;
        if (!pointOrigin(obj, &o)) continue;
        ShapeHitArgs args{x, y, o.x, o.y};
        const int seg = Shape_Send(pointShape(obj), ShapeMsg_PointHit, &args);
        if (seg >= static_cast<int>(p.size())) return {i, seg};
    }
    return {};
}

// ---- Moving, resizing and turning ---------------------------------------------------------

struct MoveTrack {
    CtrlHandle ctrl = 0;
    int handle = -1;
    int mode = kTrackNormal;
    TrackFrame start, current;
    std::int32_t aspect = 10000;
    bool resizable = false;
    bool picture = false;
    TrackCrop crop = TrackCrop::kNone;
    std::int32_t angle = 0;
    DrawPoint grab;
    Overlay* band = nullptr;
};
struct MoveState {
    std::vector<MoveTrack> tracks;
    MouseHandler previous = nullptr;
    DrawPoint startMouse;
    CtrlHandle pressed = 0;
    bool pressedWasSelected = false;
};
MoveState g_move;

// The frame turned by the tracked angle, as the band shows it.
std::vector<DcPoint> bandOutline(const MoveTrack& m) {
    const TrackFrame& f = m.current;
    std::vector<DrawPoint> c = {
        {f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}};
    if (m.angle != 0) {
        const DrawPoint mid{f.left + f.width() / 2, f.top + f.height() / 2};
        for (DrawPoint& p : c) p = DrawGeom_Rotate(p, mid, m.angle);
    }
    std::vector<DcPoint> out;
    for (const DrawPoint& p : c) out.push_back({p.x, p.y});
    out.push_back(out.front());
    return out;
}

void invertOutline(const std::vector<DcPoint>& points) {
    HDC dc = surface();
    if (!dc || points.size() < 2) return;
    const int before = L20_DcSetDrawMode(dc, static_cast<int>(DcDrawMode::Xor));
    L20_DcSetPen(dc, DcPenStyle::Dot, 1, 0);
    L20_DcPolyline(dc, points);
    if (before) L20_DcSetDrawMode(dc, before);
}

void bandCallback(int state, Overlay* o) {
    if (state != kOverlayShown && state != kOverlayHidden) return;
    for (const MoveTrack& m : g_move.tracks)
        if (m.band == o) invertOutline(bandOutline(m));
}

void setBands(bool on) {
    for (MoveTrack& m : g_move.tracks)
        if (m.band) View_OverlaySetState(m.band, on ? kOverlayShown : kOverlayHidden);
}

DrawPoint toPage(DrawPoint p, std::int32_t page) {
    const DrawPoint o = pageOrigin(page);
    return {p.x - o.x, p.y - o.y};
}

DrawPoint snapped(DrawPoint mouse, const MoveTrack& m) {
    const DrawGrid grid = DrawObj_CurrentGrid();
    if (grid.snapMode == 0 || m.mode == kTrackRotate) return mouse;
    const DrawPoint o = pageOrigin(m.start.page);
    const DrawPoint p = DrawGrid_SnapGrab(grid, {mouse.x - o.x, mouse.y - o.y}, m.grab);
    return {p.x + o.x, p.y + o.y};
}

TrackFrame clampArea(const FloatObj* obj);

// The area a floating object's frame is held in while it is dragged, on
// the window; false for the others.
bool windowClamp(const MoveTrack& m, TrackFrame* area) {
    const FloatObj* obj = objectOf(m.ctrl);
    if (!obj || obj->anchor == kAnchorChar || isBackground(obj)) return false;
    *area = clampArea(obj);
    const DrawPoint o = pageOrigin(m.start.page);
    area->left += o.x;
    area->right += o.x;
    area->top += o.y;
    area->bottom += o.y;
    return true;
}

// The frame or angle a mouse position gives; true when it changed.
bool trackTo(MoveTrack* m, DrawPoint mouse, int keys, bool testOnly) {
    if (m->handle == -2) return false;
    if (m->mode == kTrackRotate) {
        if (m->handle < 0 || m->handle == 4) return false;
        const DrawPoint mid{m->start.left + m->start.width() / 2,
                            m->start.top + m->start.height() / 2};
        const std::int32_t angle =
            DrawTrack_TurnAngle(mid, g_move.startMouse, mouse, (keys & kMouseCtrl) != 0);
        // The turn follows the mouse: clockwise on the screen.
        const std::int32_t turn = (360 - angle) % 360;
        if (turn == m->angle) return false;
        if (!testOnly) m->angle = turn;
        return true;
    }
    if (m->handle >= 0 && !m->resizable) return false;
    int options = 0;
    const bool shift = (keys & kMouseShift) != 0;
    // Pictures keep their proportions unless Shift is held; other objects
    // keep them while it is. A crop follows the mouse freely.
    if (m->picture != shift && m->crop == TrackCrop::kNone) options |= kTrackKeepAspect;
    if (m->handle >= 0 && (keys & kMouseCtrl)) options |= kTrackAboutCentre;
    // A floating object stays on its page's paper or text area, where the
    // page shows and prints it.
    TrackFrame area;
    const bool clamped = windowClamp(*m, &area);
    const TrackFrame f =
        DrawTrack_ResizeRect(m->handle, options, g_move.startMouse, snapped(mouse, *m), m->aspect,
                             m->start, clamped ? &area : nullptr);
    if (f == m->current) return false;
    if (!testOnly) m->current = f;
    return true;
}

void endMoveMode() {
    for (MoveTrack& m : g_move.tracks)
        if (m.band) View_OverlayRemove(m.band);
    g_move.tracks.clear();
    MouseHandler previous = g_move.previous ? g_move.previous : &Mouse_DefaultHandler;
    g_move.previous = nullptr;
    Mouse_SetHandler(previous);
}

void redrawAll() {
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
}

void toggleRotation() {
    if (g_move.tracks.size() != 1 || !g_move.pressedWasSelected) return;
    if (!isDrawing(objectOf(g_move.tracks[0].ctrl))) return;
    for (std::size_t i = 0; i < g_trackers.size(); ++i) {
        SelTracker& t = g_trackers[i];
        if (t.ctrl != g_move.tracks[0].ctrl || t.view != g_view) continue;
        View_OverlaySetState(t.overlay, kOverlayHidden);
        // A click turns rotation marks on, and rotation or point editing off.
        t.mode = t.mode == kTrackNormal ? kTrackRotate : kTrackNormal;
        View_OverlaySetState(t.overlay, kOverlayShown);
    }
}

// With Ctrl held the objects dragged by their body stay and their copies
// go where they were dropped, and become the selection.
void commitCopies() {
    setBands(false);
    showTrackers(false);
    std::vector<FloatObj*> copies;
    for (auto it = g_move.tracks.rbegin(); it != g_move.tracks.rend(); ++it) {
        FloatObj* obj = objectOf(it->ctrl);
        if (!obj) continue;
        if (FloatObj* copy = DrawObj_CopyControl(obj, it->current.left - it->start.left,
                                                 it->current.top - it->start.top))
            copies.push_back(copy);
    }
    if (!copies.empty()) {
        Block_ClearAll(0);
        for (FloatObj* copy : copies) Block_ObjSelect(copy);
        redrawAll();
    }
    DrawObj_SyncTrackers();
    showTrackers(true);
}

void commitMoves() {
    setBands(false);
    showTrackers(false);
    bool changed = false;
    // The last selected first, as each commit reflows the text the others stand in.
    for (auto it = g_move.tracks.rbegin(); it != g_move.tracks.rend(); ++it) {
        FloatObj* obj = objectOf(it->ctrl);
        if (!obj) continue;
        if (it->mode == kTrackRotate)
            changed |= it->angle != 0 && DrawObj_CommitRotation(obj, it->angle) != 0;
        else
            changed |= DrawObj_CommitFrame(obj, it->start, it->current, it->crop) != 0;
    }
    if (changed) redrawAll();
    showTrackers(true);
}

void moveHandler(MouseEvent* ev) {
    switch (ev->type) {
        case kMouseDrag:
        case kMouseSynthMove: {
            if (g_edit->flags & kEditReadOnly) break;
            Mouse_AutoScrollEdges(ev);
            bool any = false;
            for (MoveTrack& m : g_move.tracks) any |= trackTo(&m, {ev->x, ev->y}, ev->keys, true);
            if (!any) break;
            setBands(false);
            for (MoveTrack& m : g_move.tracks) trackTo(&m, {ev->x, ev->y}, ev->keys, false);
            setBands(true);
            break;
        }
        case kMouseLeftUp: {
            bool moved = false;
            for (const MoveTrack& m : g_move.tracks)
                moved |= !(m.current == m.start) || m.angle != 0;
            const bool copy = (ev->keys & kMouseCtrl) && !g_move.tracks.empty() &&
                              g_move.tracks[0].handle == -1 &&
                              g_move.tracks[0].mode == kTrackNormal;
            if (moved && copy)
                commitCopies();
            else if (moved)
                commitMoves();
            else
                toggleRotation();
            endMoveMode();
            break;
        }
        case kMouseCancel: {
            MouseHandler previous = g_move.previous ? g_move.previous : &Mouse_DefaultHandler;
            endMoveMode();
            previous(ev);
            break;
        }
        default:
            break;
    }
}

// Trackings for every selected object; the handle held applies to those
// whose handles are alike (all of them box handles here).
bool beginMove(int handle, MouseEvent* ev) {
    DrawObj_SyncTrackers();
    g_move.tracks.clear();
    g_move.startMouse = {ev->x, ev->y};
    for (const SelTracker& t : g_trackers) {
        if (t.view != g_view) continue;
        FloatObj* obj = objectOf(t.ctrl);
        MoveTrack m;
        if (!DrawObj_WindowFrame(obj, &m.start)) continue;
        m.ctrl = t.ctrl;
        m.mode = t.mode;
        m.handle = handle;
        m.current = m.start;
        m.aspect = DrawTrack_Aspect(m.start);
        m.resizable = isResizable(obj);
        m.picture = isPicture(obj) || isBackground(obj);
        if (handle >= 0 && handle < kBoxHandles) m.crop = DrawObj_CropFor(obj, ev->keys);
        const DrawPoint mouse = toPage({ev->x, ev->y}, m.start.page);
        const DrawPoint corner = toPage({m.start.left, m.start.top}, m.start.page);
        if (handle < 0) {
            m.grab = {mouse.x - corner.x, mouse.y - corner.y};
        } else if (handle < kBoxHandles) {
            // The handle's point, not the mouse, lands on the grid.
            const DrawPoint at = toPage(DrawTrack_BoxHandles(m.start)[handle], m.start.page);
            m.grab = {mouse.x - at.x, mouse.y - at.y};
        }
        m.band = View_OverlayAdd(&bandCallback, 0);
        g_move.tracks.push_back(m);
    }
    if (g_move.tracks.empty()) return false;
    g_move.previous = Mouse_SetHandler(&moveHandler);
    return true;
}

// ---- Point editing -----------------------------------------------------------------------

// A vertex dragged (or inserted, or deleted) on a point-edited shape.
struct PointTrack {
    CtrlHandle ctrl = 0;
    int index = -1;  // the vertex that follows the mouse; -1 none
    bool closed = false;
    bool changed = false;
    DrawPoint origin;  // the shape's origin on the window
    std::vector<DrawPoint> vertices;
    std::vector<std::uint8_t> kinds;
    std::vector<DcPoint> drawn;
    Overlay* band = nullptr;
    MouseHandler previous = nullptr;
};
PointTrack g_points;

std::vector<DcPoint> pointOutline() {
    std::vector<DcPoint> out;
    for (const DrawPoint& p :
         DrawGeom_PolyOutline(g_points.vertices, g_points.kinds, g_points.closed))
        out.push_back({p.x + g_points.origin.x, p.y + g_points.origin.y});
    return out;
}

void pointBandCallback(int state, Overlay* /*o*/) {
    if (state == kOverlayShown) g_points.drawn = pointOutline();
    if (state == kOverlayShown || state == kOverlayHidden) invertOutline(g_points.drawn);
}

void setPointBand(bool on) {
    if (g_points.band) View_OverlaySetState(g_points.band, on ? kOverlayShown : kOverlayHidden);
}

// The vertex at i, and its twin when it closes the outline.
void moveVertex(int i, DrawPoint p) {
    auto& v = g_points.vertices;
    v[static_cast<std::size_t>(i)] = p;
    const int last = static_cast<int>(v.size()) - 1;
    if (g_points.closed && (i == 0 || i == last)) v.front() = v.back() = p;
}

void endPointMode(bool commit) {
    setPointBand(false);
    if (g_points.band) View_OverlayRemove(g_points.band);
    g_points.band = nullptr;
    if (commit && g_points.changed) {
        showTrackers(false);
        if (DrawObj_SetVertices(objectOf(g_points.ctrl), g_points.vertices, g_points.kinds))
            redrawAll();
        showTrackers(true);
    }
    MouseHandler previous = g_points.previous ? g_points.previous : &Mouse_DefaultHandler;
    g_points = PointTrack{};
    Mouse_SetHandler(previous);
}

void pointHandler(MouseEvent* ev) {
    switch (ev->type) {
        case kMouseDrag:
        case kMouseSynthMove: {
            if (g_points.index < 0 || (g_edit->flags & kEditReadOnly)) break;
            Mouse_AutoScrollEdges(ev);
            DrawPoint p{ev->x - g_points.origin.x, ev->y - g_points.origin.y};
            if (ev->synthesised) p = DrawGrid_SnapPoint(DrawObj_CurrentGrid(), p);
            if (p == g_points.vertices[static_cast<std::size_t>(g_points.index)]) break;
            setPointBand(false);
            moveVertex(g_points.index, p);
            g_points.changed = true;
            setPointBand(true);
            break;
        }
        case kMouseLeftUp:
            endPointMode(true);
            break;
        case kMouseCancel: {
            MouseHandler previous = g_points.previous ? g_points.previous : &Mouse_DefaultHandler;
            endPointMode(false);
            previous(ev);
            break;
        }
        default:
            break;
    }
}

// A press on a vertex drags it (deletes it with Ctrl); a press on a
// segment puts a vertex there and drags that.
bool beginPointEdit(const SelTracker& t, int hit, MouseEvent* ev) {
    FloatObj* obj = objectOf(t.ctrl);
    DrawShape* s = pointShape(obj);
    if (!s || !pointOrigin(obj, &g_points.origin)) return false;
    g_points.ctrl = t.ctrl;
    g_points.vertices = s->data.vertices;
    g_points.kinds = s->data.kinds;
    g_points.kinds.resize(g_points.vertices.size(), 0);
    g_points.closed = Shape_Send(s, ShapeMsg_IsClosed) != 0;
    const int count = static_cast<int>(g_points.vertices.size());
    const DrawPoint at{ev->x - g_points.origin.x, ev->y - g_points.origin.y};
    if (hit < count && (ev->keys & kMouseCtrl)) {
        g_points.changed = DrawPoly_DeleteVertex(&g_points.vertices, &g_points.kinds,
                                                 static_cast<std::size_t>(hit), g_points.closed);
    } else if (hit < count) {
        g_points.index = hit;
    } else if (DrawPoly_InsertVertex(&g_points.vertices, &g_points.kinds,
                                     static_cast<std::size_t>(hit - count), at)) {
        g_points.index = hit - count + 1;
        g_points.changed = true;
    }
    g_points.band = View_OverlayAdd(&pointBandCallback, 0);
    setPointBand(true);
    g_points.previous = Mouse_SetHandler(&pointHandler);
    return true;
}

// ---- Creating shapes ----------------------------------------------------------------------

struct CreateTrack {
    bool active = false;
    std::int32_t type = kShapeRect;
    bool marquee = false;
    bool capture = false;  // the marquee saves the area as a bitmap
    std::int32_t page = 0;
    DrawPoint origin;  // the page's origin on the window
    DrawPoint start;   // page units
    TrackFrame band;
    std::vector<DrawPoint> points;
    std::vector<std::uint8_t> kinds;
    DrawPoint pending;  // the end of the segment that follows the mouse
    bool hasPending = false;
    int movesAfterPress = 0;
    std::int32_t aspect = 0;  // height x 10000 / width kept, 0 for none
    Overlay* overlay = nullptr;
    MouseHandler previous = nullptr;
};
CreateTrack g_create;

TrackFrame clampAreaFor(std::int32_t anchor);

// The anchor a new object of a tool gets, as the settings say: shapes and
// templates as drawings, the other frames as objects drawn in a frame.
std::int32_t creationAnchor(std::int32_t type) {
    if (type < 0x10000 || type == 0x10100) return DrawObj_ConfiguredAnchor();
    const std::int32_t anchor = g_tableSettings->frameObjectAnchor();
    return anchor >= kAnchorPara && anchor <= kAnchorPaper ? anchor : kAnchorPaper;
}

bool clickByClick(std::int32_t type) {
    return type == kShapePoly || type == kShapeCurve || type == kShapeMixed;
}

// Frame tools make boxes, pictures, line objects and templates in the
// frame dragged; the settings asked before are kept for the object.
bool isFrameTool(std::int32_t type) {
    return type >= kToolFrameType;
}
bool isLineFrame(std::int32_t type) {
    return isFrameTool(type) && type != kFrameToolTable && (type & 0xFFFF) == kToolLine;
}
std::vector<std::uint8_t> g_frameRecord;

std::vector<DcPoint> createOutline() {
    const CreateTrack& c = g_create;
    std::vector<DcPoint> out;
    auto add = [&](DrawPoint p) { out.push_back({p.x + c.origin.x, p.y + c.origin.y}); };
    if (clickByClick(c.type) || c.type == kShapeFreehand) {
        for (const DrawPoint& p : c.points) add(p);
        if (c.hasPending) add(c.pending);
        return out;
    }
    const TrackFrame& f = c.band;
    if (c.type == kShapeLine || isLineFrame(c.type)) {
        const bool rx = (f.dir & 1) != 0, ry = (f.dir & 2) != 0;
        add({rx ? f.right : f.left, ry ? f.bottom : f.top});
        add({rx ? f.left : f.right, ry ? f.top : f.bottom});
        return out;
    }
    add({f.left, f.top});
    add({f.right, f.top});
    add({f.right, f.bottom});
    add({f.left, f.bottom});
    add({f.left, f.top});
    return out;
}

std::vector<DcPoint> g_createDrawn;

void createCallback(int state, Overlay* /*o*/) {
    if (state == kOverlayShown) g_createDrawn = createOutline();
    if (state == kOverlayShown || state == kOverlayHidden) invertOutline(g_createDrawn);
}

void setCreateBand(bool on) {
    if (g_create.overlay)
        View_OverlaySetState(g_create.overlay, on ? kOverlayShown : kOverlayHidden);
}

DrawPoint createPoint(const MouseEvent* ev) {
    DrawPoint p{ev->x - g_create.origin.x, ev->y - g_create.origin.y};
    const bool freehandDrag = g_create.type == kShapeFreehand && ev->type == kMouseDrag;
    if (!freehandDrag) p = DrawGrid_SnapPoint(DrawObj_CurrentGrid(), p);
    return p;
}

void endCreateMode() {
    if (g_create.overlay) View_OverlayRemove(g_create.overlay);
    g_create.overlay = nullptr;
    g_create.active = false;
    MouseHandler previous = g_create.previous ? g_create.previous : &Mouse_DefaultHandler;
    g_create.previous = nullptr;
    Mouse_SetHandler(previous);
}

void selectOnly(FloatObj* obj) {
    Block_ClearAll(0);
    Block_ObjSelect(obj);
    DrawObj_SyncTrackers();
}

// The new object from the band or the points; after a one-shot tool the
// tool turns off.
void finishCreate() {
    CreateTrack& c = g_create;
    FloatObj* made = nullptr;
    if (c.capture) {
        const bool big = c.band.width() >= kTrackLeastSize || c.band.height() >= kTrackLeastSize;
        const std::int32_t page = c.page;
        const TrackFrame band = c.band;
        endCreateMode();
        DrawTool_Select(&g_drawTool, kToolOff, 0);
        if (big) DrawObj_CaptureToBitmap(page, band);
        return;
    }
    if (c.marquee) {
        if (c.band.width() >= kTrackLeastSize || c.band.height() >= kTrackLeastSize)
            DrawObj_SelectInRect(c.page, c.band, false);
    } else if (clickByClick(c.type) || c.type == kShapeFreehand) {
        if (c.points.size() >= 2) {
            const bool closed = c.points.size() > 2 && c.points.front() == c.points.back();
            DrawShape* s = DrawObj_ShapeFromPoints(c.type, c.points, c.kinds, closed);
            DrawTree* tree = s ? DrawObj_NewTree() : nullptr;
            if (tree) {
                tree->root = s;
                const DrawRect b = DrawGeom_Bounds(c.points);
                made = DrawObj_InsertDrawing(tree, c.page, b);
            } else if (s) {
                DrawObj_FreeShapes(s, 0);
            }
        }
    } else if (isFrameTool(c.type) &&
               (c.band.width() > kTrackLeastSize || c.band.height() > kTrackLeastSize)) {
        const BoxFrame frame{c.page,       c.band.left,   c.band.top,
                             c.band.right, c.band.bottom, static_cast<int>(c.band.dir)};
        const std::int32_t type = c.type;
        endCreateMode();
        DrawTool_Select(&g_drawTool, kToolOff, 0);
        bool entered = false;
        FloatObj* obj = Box_CreateInFrame(type, g_frameRecord, frame, &entered);
        if (obj && !entered) selectOnly(obj);
        redrawAll();
        return;
    } else if (!isFrameTool(c.type) &&
               (c.band.width() > kTrackLeastSize || c.band.height() > kTrackLeastSize)) {
        DrawShape* s = DrawObj_ShapeFromDrag(c.type, c.band);
        DrawTree* tree = s ? DrawObj_NewTree() : nullptr;
        if (tree) {
            tree->root = s;
            made = DrawObj_InsertDrawing(
                tree, c.page, {c.band.left, c.band.top, c.band.width() + 1, c.band.height() + 1});
        } else if (s) {
            DrawObj_FreeShapes(s, 0);
        }
    } else {
        Block_ClearAll(0);
        // A frame too small makes nothing and puts the table pen down.
        if (isFrameTool(c.type)) Box_FrameRefused();
    }
    const bool marquee = c.marquee;
    endCreateMode();
    // A text box shape is typed into at once; other shapes stay selected.
    if (made && made->pic.drawing && made->pic.drawing->root &&
        made->pic.drawing->root->type == kShapeTextBox) {
        Block_ClearAll(0);
        DrawObj_SyncTrackers();
        DrawText_Enter(made, made->pic.drawing->root);
    } else if (made) {
        selectOnly(made);
    }
    if (!marquee && g_drawTool.mode == kToolOnce) DrawTool_Select(&g_drawTool, kToolOff, 0);
    redrawAll();
}

// A segment's kind is its start vertex's: the point before the new one
// takes the kind of the segment that reaches the new point, which starts
// none yet.
void addCreatePoint(DrawPoint p, bool spacing) {
    const std::uint8_t kind = g_create.type == kShapeCurve ? 4 : 0;
    auto& kinds = g_create.kinds;
    if (DrawPoly_AddPoint(&g_create.points, &kinds, p, 0, spacing) && kinds.size() >= 2)
        kinds[kinds.size() - 2] = kind;
}

void createHandler(MouseEvent* ev) {
    CreateTrack& c = g_create;
    const bool multi = clickByClick(c.type) && !c.marquee;
    switch (ev->type) {
        case kMouseDrag:
        case kMouseSynthMove:
        case kMouseMove: {
            const DrawPoint p = createPoint(ev);
            setCreateBand(false);
            if (c.marquee || (!multi && c.type != kShapeFreehand)) {
                int options = 0;
                // Templates and pictures keep their own shape unless Shift
                // frees it; Shift keeps other frames' first shape.
                const bool shift = (ev->keys & kMouseShift) != 0;
                if (!c.marquee && (c.aspect > 0 ? !shift : shift)) {
                    options |= kTrackKeepAspect;
                    if (c.type == kShapeLine || isLineFrame(c.type)) options |= kTrackSnapSlope;
                }
                if (!c.marquee && (ev->keys & kMouseCtrl)) options |= kTrackAboutCentre;
                TrackFrame s;
                s.page = c.page;
                s.left = s.right = c.start.x;
                s.top = s.bottom = c.start.y;
                // What is made stays on the paper or text area its anchor
                // gives it; a marquee may reach anywhere.
                const TrackFrame area = clampAreaFor(creationAnchor(c.type));
                c.band =
                    DrawTrack_ResizeRect(4, options, c.start, p, c.aspect > 0 ? c.aspect : 10000, s,
                                         c.marquee ? nullptr : &area);
                c.band.page = c.page;
            } else if (c.type == kShapeFreehand) {
                // The first moves after the press are the hand settling.
                if (ev->type == kMouseDrag && ++c.movesAfterPress > 3) addCreatePoint(p, true);
            } else {
                c.pending = p;
                c.hasPending = true;
            }
            setCreateBand(true);
            break;
        }
        case kMouseLeftDown:
            if (!multi) break;
            if (ev->clicks >= 1) {
                finishCreate();
                // A double click ends the shape; it counts no further.
                ev->clicks = -1;
                break;
            }
            setCreateBand(false);
            if (DrawPoly_NearStart(c.points, createPoint(ev))) {
                addCreatePoint(c.points.front(), false);
                setCreateBand(true);
                finishCreate();
                break;
            }
            addCreatePoint(createPoint(ev), true);
            c.hasPending = false;
            setCreateBand(true);
            break;
        case kMouseLeftUp:
            if (multi) break;
            finishCreate();
            break;
        case kMouseCancel: {
            MouseHandler previous = c.previous ? c.previous : &Mouse_DefaultHandler;
            // A polygon keeps what was clicked so far.
            if (multi && c.points.size() >= 2)
                finishCreate();
            else
                endCreateMode();
            previous(ev);
            break;
        }
        default:
            break;
    }
}

// The aspect a template's or a picture's frame keeps: the drawing's own
// size, or the picture file's; 0 for the other tools.
std::int32_t frameAspect(std::int32_t type) {
    std::int32_t w = 0, h = 0;
    if (type == kFrameToolTemplate) {
        if (!DrawTpl_PendingSize(&w, &h)) return 0;
    } else if (type == kFrameToolPicture && g_frameRecord.size() == sizeof(ObjDlgData)) {
        ObjDlgData r;
        std::memcpy(&r, g_frameRecord.data(), sizeof r);
        const std::string found = Pic_FindLinkedFile(Obj_FieldText(r.picture.path));
        ErrorScope quiet;
        if (found.empty() || !L20_PicMeasure(found, &w, &h)) return 0;
    }
    return w > 0 && h > 0 ? static_cast<std::int32_t>(std::int64_t{h} * 10000 / w) : 0;
}

// The key of a new drawing: above every drawing of the text, the pasted
// and read ones (which took the counter plus their own keys) too.
std::uint32_t takeZKey() {
    std::uint32_t next = static_cast<std::uint32_t>(std::max(g_docExtra->zOrder, 0));
    for (FloatObj* o = g_pageState->objects; o; o = o->link2)
        if (const DrawTree* t = DrawObj_TreeOf(o))
            next = std::max(next, (t->zKey & ~kZKeyBehind) + 1);
    next &= ~kZKeyBehind;
    g_docExtra->zOrder = static_cast<std::int32_t>(next + 1);
    return next;
}

bool beginCreate(MouseEvent* ev, bool marquee, bool capture = false) {
    HitInfo hit;
    Hit_Test(&hit, ev->x, ev->y, 0, kLayerNoNested);
    if (hit.kind == kHitNone || hit.page < 0 || !Paint_Pages().pageRecord(hit.page)) return false;
    g_create = CreateTrack{};
    g_create.active = true;
    g_create.marquee = marquee;
    g_create.capture = capture;
    g_create.type = g_drawTool.shapeType;
    g_create.page = hit.page;
    g_create.origin = pageOrigin(hit.page);
    g_create.start = createPoint(ev);
    g_create.band.page = hit.page;
    g_create.band.left = g_create.band.right = g_create.start.x;
    g_create.band.top = g_create.band.bottom = g_create.start.y;
    if (!marquee && (clickByClick(g_create.type) || g_create.type == kShapeFreehand))
        addCreatePoint(g_create.start, false);
    if (!marquee) g_create.aspect = frameAspect(g_create.type);
    if (!marquee) Block_ClearAll(0);
    DrawObj_SyncTrackers();
    g_create.overlay = View_OverlayAdd(&createCallback, 0);
    setCreateBand(true);
    g_create.previous = Mouse_SetHandler(&createHandler);
    return true;
}

// ---- The wire ----------------------------------------------------------------------------

// A handle of a selected object, or a picture, drawing, line or box (not
// a table's cell, nor the page background) under a point of the window.
bool onObjectOrHandle(std::int32_t x, std::int32_t y) {
    DrawObj_SyncTrackers();
    if (hitHandles(x, y).handle >= 0) return true;
    HitInfo hit;
    Hit_Test(&hit, x, y, 0, kLayerNoNested | kLayerNoBackground);
    return hit.object && hit.kind >= kHitPicture && hit.kind <= kHitBox && hit.kind != kHitTable;
}

class DrawingTracking final : public ObjectTracking {
  public:
    int toolMode() override { return g_drawTool.mode; }
    bool pressTool(MouseEvent* ev) override {
        if (g_edit->flags & kEditReadOnly) return false;
        if (g_create.active) return false;
        if (DrawTool_Creates(g_drawTool) &&
            (g_drawTool.shapeType < kShapeTypes || isFrameTool(g_drawTool.shapeType)))
            return beginCreate(ev, false);
        // The selection tool's band starts on free ground: a press on a
        // handle or an object selects and moves it as it does without the
        // tool, so that the tool never keeps a drawing from being picked.
        if (DrawTool_Marquee(g_drawTool))
            return !onObjectOrHandle(ev->x, ev->y) && beginCreate(ev, true);
        if (DrawTool_Capture(g_drawTool)) return beginCreate(ev, true, true);
        return false;
    }
    bool pressTablePen(MouseEvent* ev) override {
        if ((g_edit->flags & kEditReadOnly) || g_create.active) return false;
        // The pen's table starts as one cell, its borders in the pen's line.
        TableSizeRecord one;
        one.rows = one.cols = 1;
        g_frameRecord.resize(sizeof one);
        std::memcpy(g_frameRecord.data(), &one, sizeof one);
        DrawTool_Select(&g_drawTool, kToolOnce, kFrameToolTable);
        return beginCreate(ev, false);
    }
    bool pressHandle(MouseEvent* ev) override {
        if (g_edit->flags & kEditReadOnly) return false;
        DrawObj_SyncTrackers();
        const HandleHit hit = hitHandles(ev->x, ev->y);
        if (hit.handle < 0) return false;
        if (g_trackers[hit.tracker].mode == kTrackPoints)
            return beginPointEdit(g_trackers[hit.tracker], hit.handle, ev);
        g_move.pressed = g_trackers[hit.tracker].ctrl;
        g_move.pressedWasSelected = true;
        return beginMove(hit.handle, ev);
    }
    bool pressObject(FloatObj* obj, MouseEvent* ev) override {
        const CtrlHandle ctrl = CtrlData_HandleOf(obj);
        const bool was = std::find(g_pressedBefore.begin(), g_pressedBefore.end(), ctrl) !=
                         g_pressedBefore.end();
        g_move.pressed = ctrl;
        g_move.pressedWasSelected = was;
        return beginMove(-1, ev);
    }
    int cursorAt(std::int32_t x, std::int32_t y, int keys) override {
        if (DrawTool_Creates(g_drawTool) && isFrameTool(g_drawTool.shapeType)) {
            // Frame tools show what they make: a table, a picture, another box.
            const std::int32_t kind =
                g_drawTool.shapeType == kFrameToolTable ? 0 : g_drawTool.shapeType & 0xFFFF;
            return kind == 0              ? kTrackCursorTableFrame
                   : kind == kToolPicture ? kTrackCursorPictureFrame
                                          : kTrackCursorBoxFrame;
        }
        if (DrawTool_Creates(g_drawTool) || DrawTool_Capture(g_drawTool) || g_create.active)
            return kTrackCursorPoint;
        const HandleHit hit = hitHandles(x, y);
        if (hit.handle < 0) return -1;
        const SelTracker& t = g_trackers[hit.tracker];
        if (t.mode == kTrackRotate) return kTrackCursorPoint;
        if (t.mode == kTrackPoints) {
            const int count = static_cast<int>(handlePoints(t.ctrl, t.mode).size());
            if (hit.handle >= count) return kTrackCursorSegment;
            return (keys & kMouseCtrl) && count > 2 ? kTrackCursorDeletePoint : kTrackCursorPoint;
        }
        FloatObj* obj = objectOf(t.ctrl);
        if (!isResizable(obj)) return kTrackCursorArrow;
        if (DrawObj_CropFor(obj, keys) != TrackCrop::kNone) return kTrackCursorCrop;
        if (!isDrawing(obj)) return DrawTrack_BoxHandleCursor(hit.handle);
        const std::vector<DrawPoint> p = handlePoints(t.ctrl, t.mode);
        const std::size_t h = static_cast<std::size_t>(hit.handle);
        return DrawTrack_DirectionCursor(p[(h + 7) % 8], p[h], p[(h + 1) % 8]);
    }
    void toolOff() override {
        if (g_drawTool.mode != kToolOff) DrawTool_Select(&g_drawTool, kToolOff, 0);
    }
    bool selectionKey(SelectionKey key, bool shift) override {
        constexpr std::int32_t step = 15;
        switch (key) {
            case kSelectionTab:
                DrawObj_CycleSelection(shift);
                return true;
            case kSelectionLeft:
                DrawObj_NudgeSelection(-step, 0);
                return true;
            case kSelectionUp:
                DrawObj_NudgeSelection(0, -step);
                return true;
            case kSelectionRight:
                DrawObj_NudgeSelection(step, 0);
                return true;
            case kSelectionDown:
                DrawObj_NudgeSelection(0, step);
                return true;
        }
        return false;
    }

    // The selection as it was before the press selected the object.
    std::vector<CtrlHandle> g_pressedBefore;
};
DrawingTracking g_drawingTracking;

}  // namespace

// ---- Public -------------------------------------------------------------------------------

int DrawObj_RemoveLastCreatePoint() {
    CreateTrack& c = g_create;
    if (!c.active || c.marquee || !clickByClick(c.type) || c.points.size() < 2) return 0;
    // The band is drawn again from the point before.
    setCreateBand(false);
    c.points.pop_back();
    if (c.kinds.size() > c.points.size()) c.kinds.resize(c.points.size());
    setCreateBand(true);
    return 1;
}

int DrawObj_CursorAt(std::int32_t x, std::int32_t y, int keys) {
    return g_drawingTracking.cursorAt(x, y, keys);
}

namespace {

// The grid new documents start with; the set-up keeps the last one.
std::int32_t g_gridDefaults[kGridValues] = {0, 709, 709, 0, 150, 150};

}  // namespace

std::span<std::int32_t, kGridValues> DrawObj_GridDefaults() {
    return g_gridDefaults;
}

DrawGrid DrawObj_CurrentGrid() {
    DrawGrid g;
    if (!g_curDoc || !g_docExtra) return g;
    const std::int32_t* v = g_docExtra->viewDefaults;
    g.snapMode = std::clamp(v[kGridMode], 0, 2);
    g.spacingX = DrawGrid_Spacing(v[kGridSpacingX]);
    g.spacingY = DrawGrid_Spacing(v[kGridSpacingY]);
    g.show = v[kGridShow] != 0;
    g.snapDistX = std::max(v[kGridSnapX], 0);
    g.snapDistY = std::max(v[kGridSnapY], 0);
    // Page coordinates start at the text area; the grid starts at the
    // paper's edge.
    const PageSetup& ps = g_docInfo->pageSetup;
    g.originX = -ps[kPsLeftMargin];
    g.originY = -(ps[kPsTopMargin] + ps[kPsHeaderHeight]);
    return g;
}

void DrawObj_SetGrid(const DrawGrid& g) {
    if (!g_curDoc || !g_docExtra) return;
    std::int32_t* v = g_docExtra->viewDefaults;
    v[kGridMode] = g.snapMode;
    v[kGridSpacingX] = g.spacingX;
    v[kGridSpacingY] = g.spacingY;
    v[kGridShow] = g.show ? 1 : 0;
    v[kGridSnapX] = g.snapDistX;
    v[kGridSnapY] = g.snapDistY;
}

void DrawObj_DrawGrid(std::int32_t page) {
    const DrawGrid g = DrawObj_CurrentGrid();
    HDC dc = surface();
    if (!g.show || !dc || page < 0) return;
    std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
    View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
    const PageSetup& ps = g_docInfo->pageSetup;
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    const std::int32_t w = landscape ? ps[kPsLength] : ps[kPsWidth];
    const std::int32_t h = landscape ? ps[kPsWidth] : ps[kPsLength];
    // The paper's top-left corner on the window is the grid's origin.
    const DcRect area{x0 + g.originX, bodyY + g.originY, w, h};
    L20_DcDotGrid(dc, area, g.spacingX, g.spacingY, kGridColour);
}

namespace {

// The background picture's frame on the page it was selected on, from the
// document's background settings (on the paper).
bool backgroundFrame(TrackFrame* f) {
    const PageBackground bg = PageBg_Current();
    const std::int32_t page = g_bgPseudoObj.page;
    if (!bg.hasPicture() || bg.placement != kBgAtPosition || page < 0 ||
        !Paint_Pages().pageRecord(page))
        return false;
    const DcRect r = Paint_BackgroundPictureRect(page);
    const DrawPoint o = pageOrigin(page);
    f->page = page;
    f->left = r.x - o.x;
    f->top = r.y - o.y;
    f->right = f->left + r.w;
    f->bottom = f->top + r.h;
    f->dir = 0;
    return true;
}

// The background picture moved or sized: its place on the paper is a
// setting of the document, not a control's.
int commitBackground(const TrackFrame& start, const TrackFrame& cur) {
    PageBackground bg = PageBg_Current();
    if (!bg.hasPicture() || bg.placement != kBgAtPosition) return 0;
    bg.x += cur.left - start.left;
    bg.y += cur.top - start.top;
    bg.w = std::max(cur.width(), 1);
    bg.h = std::max(cur.height(), 1);
    PageBg_SetCurrent(bg);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    return 1;
}

}  // namespace

bool DrawObj_PageFrame(const FloatObj* obj, TrackFrame* f) {
    if (isBackground(obj)) return backgroundFrame(f);
    // An object waiting to be placed again still stands where it was last
    // placed: laying out part of the body (to find a caret) flags the
    // objects after it and may stop before their paragraphs.
    const std::int32_t page = obj ? Layout_ObjPage(obj) : -1;
    if (!obj || obj->anchor == kAnchorChar || page < 0) return false;
    DcRect r;
    Box_GetControlRect(obj, &r, kRectContent);
    f->page = page;
    f->left = r.x;
    f->top = r.y;
    f->right = r.x + r.w;
    f->bottom = r.y + r.h;
    f->dir = 0;
    return true;
}

bool DrawObj_WindowFrame(const FloatObj* obj, TrackFrame* f) {
    if (!DrawObj_PageFrame(obj, f)) return false;
    const DrawPoint o = pageOrigin(f->page);
    f->left += o.x;
    f->right += o.x;
    f->top += o.y;
    f->bottom += o.y;
    return true;
}

void DrawObj_SyncTrackers() {
    if (!g_curDoc || !g_view) return;
    const std::vector<CtrlHandle> want = selectedHandles();
    g_drawingTracking.g_pressedBefore = want;
    for (std::size_t i = 0; i < g_trackers.size();) {
        const SelTracker& t = g_trackers[i];
        if (t.view == g_view && std::find(want.begin(), want.end(), t.ctrl) == want.end()) {
            removeTracker(i);
            continue;
        }
        ++i;
    }
    for (const CtrlHandle h : want) {
        const bool tracked = std::any_of(g_trackers.begin(), g_trackers.end(),
                                         [&](auto& t) { return t.ctrl == h && t.view == g_view; });
        if (tracked) continue;
        SelTracker t;
        t.ctrl = h;
        t.view = g_view;
        t.overlay = View_OverlayAdd(&trackerCallback, 0);
        if (!t.overlay) continue;
        g_trackers.push_back(t);
        View_OverlaySetState(t.overlay, kOverlayShown);
    }
}

std::vector<FloatObj*> DrawObj_Selected() {
    std::vector<FloatObj*> out;
    for (const CtrlHandle h : selectedHandles())
        if (FloatObj* obj = objectOf(h)) out.push_back(obj);
    return out;
}

DrawShape* DrawObj_ShapeFromDrag(std::int32_t type, const TrackFrame& f) {
    DrawInsertParams p;
    p.type = type;
    p.attrs = g_drawDefaults;
    Shape_SendType(type, ShapeMsg_Defaults, &p);
    const std::int32_t w = std::max(f.width(), 1), h = std::max(f.height(), 1);
    if (type == kShapeLine || type == kShapeArc) {
        // The first and the last corner of the drag, as it was made.
        const bool rx = (f.dir & 1) != 0, ry = (f.dir & 2) != 0;
        p.first = {rx ? w : 0, ry ? h : 0};
        p.second = {rx ? 0 : w, ry ? 0 : h};
    } else {
        p.first = {0, 0};
        p.second = {w, h};
    }
    ShapeCreateArgs c{&p, {}};
    Shape_SendType(type, ShapeMsg_InsertBounds, &c);
    return DrawObj_CreateShape(&p, {0, 0, std::max(c.origin.w, 1), std::max(c.origin.h, 1)});
}

DrawShape* DrawObj_ShapeFromPoints(std::int32_t type, const std::vector<DrawPoint>& points,
                                   const std::vector<std::uint8_t>& kinds, bool closed) {
    if (points.size() < 2) return nullptr;
    DrawInsertParams p;
    // Freehand lines are kept as straight polygons.
    p.type = type == kShapeFreehand ? kShapePoly : type;
    p.attrs = g_drawDefaults;
    Shape_SendType(p.type, ShapeMsg_Defaults, &p);
    p.vertices = points;
    p.kinds = kinds;
    p.kinds.resize(points.size(), 0);
    p.closed = closed;
    const DrawRect b = DrawGeom_Bounds(points);
    return DrawObj_CreateShape(&p, {b.x, b.y, std::max(b.w, 1), std::max(b.h, 1)});
}

FloatObj* DrawObj_PlaceDrawing(DrawTree* tree, Paragraph* para, std::int32_t index,
                               std::int32_t anchor, DrawRect r) {
    Caret_DoSetPos(para, index);
    para = g_caret->para;
    index = g_caret->index;
    // The drawing is prepared whole, then inserted as a new control.
    FloatObj prepared;
    prepared.code = kCtrlImage;
    Pic_Head(&prepared);
    prepared.pic.source = kPicDrawing;
    prepared.pic.drawing = tree;
    tree->zKey = takeZKey();
    DrawObj_ComputeTreeBounds(tree);
    prepared.anchor = anchor;
    prepared.flow = kFlowIgnore;
    prepared.geom.innerWidth = std::max(r.w, 1);
    prepared.geom.innerHeight = std::max(r.h, 1);
    FloatObj* obj = Ctrl_ObjInsertCopy(&prepared, kCreateNothing | kCreateNoRescan);
    if (!obj) {
        DrawObj_FreeDrawing(tree);
        return nullptr;
    }
    if (!obj->text) obj->text = Para_NewEmpty();
    Ctrl_ObjSetRelativePos(FromPoint::kNo, obj, para, index, r.x, r.y);
    Ctrl_ObjUpdateOuterSize(obj);
    Ctrl_RescanAll();
    Caret_DoSetPos(para, index + Ctrl_UnitLength(kCtrlImage));
    return obj;
}

std::int32_t DrawObj_ConfiguredAnchor() {
    const std::int32_t anchor = g_tableSettings->drawingObjectAnchor();
    return anchor >= kAnchorPara && anchor <= kAnchorPaper ? anchor : kAnchorPaper;
}

FloatObj* DrawObj_InsertDrawing(DrawTree* tree, std::int32_t page, DrawRect r) {
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    // Drawings stand in the body text, also when made from a shape's text.
    if (g_curDoc) Doc_LeaveCellOrShapeText();
    if (!g_curDoc || !Doc_InBodyText() || !Ctrl_PosFromPagePoint(page, r.x, r.y, &para, &index)) {
        DrawObj_FreeDrawing(tree);
        return nullptr;
    }
    FloatObj* obj = DrawObj_PlaceDrawing(tree, para, index, DrawObj_ConfiguredAnchor(), r);
    if (!obj) return nullptr;
    LayoutText_ReflowPara(g_caret->para, 0);
    LayoutText_MarkDirty(g_caret->para, 0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    return obj;
}

namespace {

// Moves an object's control to the paragraph under a point of its page, so
// that the object stays anchored where it now stands. The control's units
// go in at the new place before they leave the old one: a failure keeps
// the old anchor.
void reanchor(FloatObj* obj, Paragraph** para, std::int32_t* index, std::int32_t x,
              std::int32_t y) {
    Paragraph* to = nullptr;
    std::int32_t at = 0;
    // The page point is looked up in the current text: only the body's
    // pages hold the body's paragraphs.
    if (obj->anchor != kAnchorPara || !Doc_InBodyText() ||
        !Ctrl_PosFromPagePoint(Layout_ObjPage(obj), x, y, &to, &at))
        return;
    if (to == *para && Line_OfIndex(to, at) == Line_OfIndex(*para, *index)) return;
    const HChar* text = Para_Text(*para) + *index;
    const std::int32_t n = Ctrl_UnitLength(text[0]);
    const HString units(text, text + n);
    // A gap, then the control's own units: its data block goes with them.
    if (!Para_InsertUnits(to, at, nullptr, n)) return;
    std::copy(units.begin(), units.end(), Para_Text(to) + at);
    to->ctrlBits |= Ctrl_Bit(units[0]);
    std::int32_t old = *index;
    if (to == *para && at <= old) old += n;
    Para_RemoveUnits(*para, old, n, AnchorMode::kOff);
    if (to == *para && at > old) at -= n;
    LayoutText_ReflowPara(*para, 0);
    LayoutText_MarkDirty(*para, 0);
    Ctrl_RescanAll();
    *para = to;
    *index = at;
    Caret_DoSetPos(to, at + n);
}

}  // namespace

int DrawObj_ShiftControl(FloatObj* obj, std::int32_t dx, std::int32_t dy) {
    if (!obj || obj->anchor == kAnchorChar || (dx == 0 && dy == 0)) return 0;
    if (isBackground(obj)) {
        TrackFrame f;
        if (!backgroundFrame(&f)) return 0;
        TrackFrame to = f;
        to.left += dx;
        to.right += dx;
        to.top += dy;
        to.bottom += dy;
        return commitBackground(f, to);
    }
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    if (!Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInBody, obj, &para, &index)) return 0;
    const std::int32_t x = obj->x + dx, y = obj->y + dy;
    reanchor(obj, &para, &index, x, y);
    // Offsets given as alignments take the place the layout gave them.
    Ctrl_ObjSetRelativePos(FromPoint::kNo, obj, para, index, x, y);
    LayoutText_ReflowPara(para, 0);
    LayoutText_MarkDirty(para, 0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    return 1;
}

FloatObj* DrawObj_CopyControl(FloatObj* obj, std::int32_t dx, std::int32_t dy) {
    if (!obj || obj->anchor == kAnchorChar || isBackground(obj) || (dx == 0 && dy == 0))
        return nullptr;
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    if (!Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInBody, obj, &para, &index)) return nullptr;
    const std::int32_t x = obj->x + dx, y = obj->y + dy;
    const std::int32_t n = Ctrl_UnitLength(Para_Text(para)[index]);
    // The copy's units go in beside the original's, or under its new place
    // when it follows its paragraph.
    Paragraph* to = para;
    std::int32_t at = index + n;
    if (obj->anchor == kAnchorPara && Doc_InBodyText()) {
        Paragraph* under = nullptr;
        std::int32_t there = 0;
        if (Ctrl_PosFromPagePoint(Layout_ObjPage(obj), x, y, &under, &there)) {
            to = under;
            at = there;
        }
    }
    const HString units(Para_Text(para) + index, Para_Text(para) + index + n);
    if (!Para_InsertUnits(to, at, nullptr, n)) return nullptr;
    if (to == para && at <= index) index += n;
    std::copy(units.begin(), units.end(), Para_Text(to) + at);
    // Each copy its own data: its drawing, its picture's file, its cells.
    if (!Para_CopyControls(para, index, index + n, to, at, 0)) {
        Para_RemoveUnits(to, at, n, AnchorMode::kOff);
        return nullptr;
    }
    FloatObj* copy = Ctrl_Obj(Para_Text(to) + at);
    if (!copy) return nullptr;
    Ctrl_RescanAll();
    Ctrl_ObjSetRelativePos(FromPoint::kNo, copy, to, at, x, y);
    LayoutText_ReflowPara(to, 0);
    LayoutText_MarkDirty(to, 0);
    Caret_DoSetPos(to, at + n);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    return copy;
}

namespace {

// A control whose size changed moves by (dx, dy); when it stays, its text is
// laid out again where it stands.
void shiftOrRelayout(FloatObj* obj, std::int32_t dx, std::int32_t dy) {
    if (DrawObj_ShiftControl(obj, dx, dy)) return;
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    if (Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInBody, obj, &para, &index)) {
        LayoutText_ReflowPara(para, 0);
        LayoutText_MarkDirty(para, 0);
    }
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
}

}  // namespace

TrackCrop DrawObj_CropFor(const FloatObj* obj, int keys) {
    const int held = keys & (kMouseShift | kMouseCtrl | kMouseAlt);
    if (held == kMouseShift && isPicture(obj)) return TrackCrop::kPicture;
    if (held == kMouseAlt && isDrawing(obj)) {
        const DrawTree* tree = DrawObj_TreeOf(obj);
        if (tree && tree->root && DrawStyle_HasPictureFill(tree->root->attrs))
            return TrackCrop::kFill;
    }
    return TrackCrop::kNone;
}

namespace {

// How far each edge of a tracked frame moved outward: left, top, right,
// bottom.
std::array<std::int32_t, 4> outwardMoves(const TrackFrame& start, const TrackFrame& cur) {
    return {start.left - cur.left, start.top - cur.top, cur.right - start.right,
            cur.bottom - start.bottom};
}

// A picture resized by its handles: the content takes the frame's size and
// its inner offsets scale with it (a cropped picture stays cropped alike);
// with a crop the offsets follow the moved edges and the picture stays.
// Answers how far the frame's left and top must move for the content to
// land where it was tracked.
DrawPoint resizePicture(FloatObj* obj, const TrackFrame& start, const TrackFrame& cur,
                        TrackCrop crop) {
    ObjGeom& g = obj->geom;
    const DrawPoint was{std::max(0, g.innerLeft), std::max(0, g.innerTop)};
    if (crop == TrackCrop::kPicture) {
        const auto d = outwardMoves(start, cur);
        Geom_SetInnerMargins(
            g, {g.innerLeft + d[0], g.innerRight + d[2], g.innerTop + d[1], g.innerBottom + d[3]});
    } else {
        const std::int32_t rx =
            L20_MulDiv(std::max(cur.width(), 1), 10000, std::max(start.width(), 1));
        const std::int32_t ry =
            L20_MulDiv(std::max(cur.height(), 1), 10000, std::max(start.height(), 1));
        Geom_SetInnerMargins(
            g, {L20_MulDiv(g.innerLeft, rx, 10000), L20_MulDiv(g.innerRight, rx, 10000),
                L20_MulDiv(g.innerTop, ry, 10000), L20_MulDiv(g.innerBottom, ry, 10000)});
        // The tracked frame is what shows: the content less its cropped parts.
        g.innerWidth =
            std::max(cur.width() - std::min(0, g.innerLeft) - std::min(0, g.innerRight), 1);
        g.innerHeight =
            std::max(cur.height() - std::min(0, g.innerTop) - std::min(0, g.innerBottom), 1);
    }
    Ctrl_ObjUpdateOuterSize(obj);
    return {was.x - std::max(0, g.innerLeft), was.y - std::max(0, g.innerTop)};
}

}  // namespace

int DrawObj_CommitFrame(FloatObj* obj, const TrackFrame& start, const TrackFrame& cur,
                        TrackCrop crop) {
    if (!obj) return 0;
    const bool resized =
        cur.width() != start.width() || cur.height() != start.height() || cur.dir != 0;
    const bool moved = cur.left != start.left || cur.top != start.top;
    if (!resized && !moved) return 0;
    if (isBackground(obj)) return commitBackground(start, cur);
    std::int32_t dx = cur.left - start.left, dy = cur.top - start.top;
    if (resized && isDrawing(obj)) {
        DrawTree* tree = DrawObj_TreeOf(obj);
        const bool cropFill = crop == TrackCrop::kFill && tree && tree->root;
        const DrawPictureFill fill = cropFill ? tree->root->attrs.fill : DrawPictureFill{};
        const std::uint32_t mirror = ((cur.dir & 1) ? 2u : 0u) | ((cur.dir & 2) ? 4u : 0u);
        if (mirror && !cropFill) DrawObj_FlipControl(obj, mirror);
        DrawObj_ResizeTree(obj, std::max(cur.width(), 1), std::max(cur.height(), 1),
                           ResizeNotify::kYes, 0);
        if (cropFill) {
            // The fill's picture stays where it was; the shape's new edges cut it.
            const auto d = outwardMoves(start, cur);
            DrawPictureFill& f = tree->root->attrs.fill;
            f.left = fill.left + d[0];
            f.top = fill.top + d[1];
            f.right = fill.right + d[2];
            f.bottom = fill.bottom + d[3];
        }
    } else if (resized && isPicture(obj)) {
        const DrawPoint shift = resizePicture(obj, start, cur, crop);
        dx += shift.x;
        dy += shift.y;
    } else if (resized && isTextBox(obj)) {
        // The cell takes the new size and its text flows again in it; a
        // text taller than the box still grows it.
        DrawObj_ScaleBoxCells(obj, std::max(obj->geom.innerWidth + cur.width() - start.width(), 1),
                              std::max(obj->geom.innerHeight + cur.height() - start.height(), 1));
        Ctrl_ObjUpdateOuterSize(obj);
        Tbl_RelayoutBox(obj);
        Ctrl_ObjUpdateOuterSize(obj);
    }
    shiftOrRelayout(obj, dx, dy);
    return 1;
}

int DrawObj_CommitRotation(FloatObj* obj, std::int32_t degrees) {
    DrawTree* tree = DrawObj_TreeOf(obj);
    degrees %= 360;
    if (degrees < 0) degrees += 360;
    if (!tree || !tree->root || degrees == 0 || DrawObj_TreeHasText(tree->root)) return 0;
    const std::int32_t cx = obj->geom.innerWidth / 2, cy = obj->geom.innerHeight / 2;
    DrawObj_SetAbsolute(tree->root, 0, 0);
    const DrawRect b = DrawObj_RotatedBounds(tree->root, 0, 0, cx, cy, degrees);
    DrawObj_RotateTree(tree->root, cx, cy, degrees, -b.x, -b.y);
    DrawObj_SetRelative(tree->root, 0, 0);
    DrawObj_SetAbsolute(tree->root, 0, 0);
    obj->geom.innerWidth = std::max(b.w, 1);
    obj->geom.innerHeight = std::max(b.h, 1);
    Ctrl_ObjUpdateOuterSize(obj);
    DrawObj_ComputeTreeBounds(tree);
    shiftOrRelayout(obj, b.x, b.y);
    return 1;
}

int DrawObj_SelectInRect(std::int32_t page, const TrackFrame& rect, bool extend) {
    if (!extend) Block_ClearAll(0);
    const PageRec* rec = Paint_Pages().pageRecord(page);
    if (!rec) return 0;
    int count = 0;
    for (FloatObj* list : {rec->objectsFront, rec->objectsBehind})
        for (FloatObj* obj = list; obj; obj = obj->link3) {
            TrackFrame f;
            if (!isDrawing(obj) || !DrawObj_PageFrame(obj, &f) || f.page != page) continue;
            if (f.left > rect.left && f.right < rect.right && f.top > rect.top &&
                f.bottom < rect.bottom) {
                Block_ObjSelect(obj);
                ++count;
            }
        }
    DrawObj_SyncTrackers();
    return count;
}

void Paint_ObjectHandles(int on) {
    if (on) DrawObj_SyncTrackers();
}

int DrawObj_SelectTool(int mode, std::int32_t type, const void* record, std::size_t size) {
    // Another tool puts the table pen and eraser away.
    Box_FrameRefused();
    // A frame tool keeps the settings its object was asked for.
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    if (isFrameTool(type)) g_frameRecord.assign(bytes, bytes ? bytes + size : bytes);
    DrawTool_Select(&g_drawTool, mode, type);
    return 1;
}

void DrawObj_FinishTracking() {
    if (!g_move.tracks.empty() || g_create.active || g_points.band) Mouse_EndMode();
}

void DrawObj_InstallTools() {
    g_objectTracking.install(&g_drawingTracking);
    DrawObj_InstallActions();
    DrawTpl_InstallActions();
}

bool DrawObj_IsPointEditable(const FloatObj* obj) {
    return pointShape(obj) != nullptr;
}

int DrawObj_BeginPointEdit(FloatObj* obj) {
    if (!pointShape(obj)) return 0;
    DrawTool_Select(&g_drawTool, kToolOff, 0);
    DrawObj_SyncTrackers();
    const CtrlHandle ctrl = CtrlData_HandleOf(obj);
    for (SelTracker& t : g_trackers) {
        if (t.ctrl != ctrl || t.view != g_view) continue;
        View_OverlaySetState(t.overlay, kOverlayHidden);
        t.mode = kTrackPoints;
        View_OverlaySetState(t.overlay, kOverlayShown);
        return 1;
    }
    return 0;
}

int DrawObj_SetVertices(FloatObj* obj, std::vector<DrawPoint> vertices,
                        std::vector<std::uint8_t> kinds) {
    DrawShape* s = pointShape(obj);
    if (!s || vertices.size() < 2) return 0;
    // The frame shrinks or grows to the points; the control moves by what
    // the frame's corner moved, so that the untouched points stay put.
    const DrawRect box = DrawGeom_Bounds(vertices);
    for (DrawPoint& p : vertices) p = {p.x - box.x, p.y - box.y};
    kinds.resize(vertices.size(), 0);
    const std::int32_t w = std::max(box.w, 1), h = std::max(box.h, 1);
    const std::int32_t dx = s->posX + box.x, dy = s->posY + box.y;
    s->data.vertices = std::move(vertices);
    s->data.kinds = std::move(kinds);
    s->posX = s->posY = 0;
    DrawObj_ResetFrame(s, w, h);
    s->attrs.centre = {w / 2, h / 2};
    DrawTree* tree = DrawObj_TreeOf(obj);
    DrawObj_SetAbsolute(tree->root, 0, 0);
    DrawObj_ComputeTreeBounds(tree);
    obj->geom.innerWidth = w;
    obj->geom.innerHeight = h;
    Ctrl_ObjUpdateOuterSize(obj);
    shiftOrRelayout(obj, dx, dy);
    return 1;
}

int DrawObj_CycleSelection(bool backwards) {
    if (!g_pageState) return 0;
    std::vector<FloatObj*> floating;
    for (FloatObj* obj = g_pageState->objects; obj; obj = obj->link2)
        if (obj->anchor != kAnchorChar) floating.push_back(obj);
    const std::vector<FloatObj*> sel = DrawObj_Selected();
    int first = -1;
    if (!sel.empty()) {
        const auto it = std::find(floating.begin(), floating.end(), sel.front());
        if (it != floating.end()) first = static_cast<int>(it - floating.begin());
    }
    const int next = DrawOrder_CycleIndex(static_cast<int>(floating.size()), first, backwards);
    if (next < 0) return 0;
    selectOnly(floating[static_cast<std::size_t>(next)]);
    return 1;
}

namespace {

// Where an object may stand on its page: the paper for objects placed on
// the paper, the text area for the others (page coordinates, whose origin
// is the text area's top-left corner).
TrackFrame clampAreaFor(std::int32_t anchor) {
    const PageSetup& ps = g_docInfo->pageSetup;
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    const std::int32_t paperW = landscape ? ps[kPsLength] : ps[kPsWidth];
    const std::int32_t paperH = landscape ? ps[kPsWidth] : ps[kPsLength];
    const PaperOrigin origin = PageSetup_TextOrigin(ps);
    const std::int32_t top = origin.y;
    TrackFrame a;
    if (anchor == kAnchorPaper) {
        a.left = -origin.x;
        a.top = -top;
        a.right = paperW - origin.x;
        a.bottom = paperH - top;
    } else {
        a.right = paperW - ps[kPsLeftMargin] - ps[kPsRightMargin] - ps[kPsGutter];
        a.bottom = paperH - top - ps[kPsBottomMargin] - ps[kPsFooterHeight];
    }
    return a;
}

TrackFrame clampArea(const FloatObj* obj) {
    return clampAreaFor(obj->anchor);
}

}  // namespace

int DrawObj_NudgeSelection(std::int32_t dx, std::int32_t dy) {
    if (!g_curDoc || (g_edit->flags & kEditReadOnly)) return 0;
    std::vector<FloatObj*> movable;
    for (FloatObj* obj : DrawObj_Selected()) {
        TrackFrame f;
        if (!DrawObj_PageFrame(obj, &f)) continue;
        // One that would leave its area stays; the others still move.
        const TrackFrame a = clampArea(obj);
        if (f.left + dx < a.left || f.top + dy < a.top || f.right + dx > a.right ||
            f.bottom + dy > a.bottom)
            continue;
        movable.push_back(obj);
    }
    if (movable.empty()) return 0;
    showTrackers(false);
    int moved = 0;
    for (auto it = movable.rbegin(); it != movable.rend(); ++it)
        moved += DrawObj_ShiftControl(*it, dx, dy);
    if (moved) redrawAll();
    showTrackers(true);
    return moved;
}

int DrawObj_CaptureToBitmap(std::int32_t page, const TrackFrame& area) {
    HDC dc = surface();
    std::string path = "noname01.bmp";
    if (!dc || !g_captureDialog->askBitmapFile(&path)) return 0;
    // The page renderer draws the area afresh at the window's resolution
    // (its zoom included), without handles or screen-only marks.
    const int rendered = g_captureOutput->renderArea(
        page, area.left, area.top, area.right + 1, area.bottom + 1, L20_DcLogToPixW(dc, 1800), path);
    if (rendered >= 0) return rendered;
    // The area as the window shows it, drawn afresh, without the handles:
    // the window keeps its own picture, so no dialog covers it.
    showTrackers(false);
    redrawAll();
    const DrawPoint o = pageOrigin(page);
    const int saved = L20_DcSaveBitmap(
        dc, {area.left + o.x, area.top + o.y, area.width() + 1, area.height() + 1}, path);
    showTrackers(true);
    return saved;
}
