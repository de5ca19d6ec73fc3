/*
 * Turns window mouse messages into events in document coordinates and hands them to the current
 * handler, a function pointer that a mode swaps in and later puts back. Mouse_OnMessage looks
 * after the click count, capture and drag timer; the handler decides what the event means, the
 * default one by hit-testing a press and passing it to the tool, text, cell or object code. Both
 * sides share g_mouse. While a drag rests outside the client area, the timer repeats the move. A
 * middle press swaps in the auto-scroll handler, which only sets speeds; a separate tick moves the
 * view until another press or a cancel.
 */
#include <algorithm>
#include <cstdlib>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/commands_link.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/mouse_modes.h"
#include "layout/edit/object_track_link.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "layout/text/objects_link.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/hyperlinks.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/paged_array.h"
#include "model/subtext.h"
#include "model/view_link.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/keys.h"

namespace {

// A pointer this far outside the view scrolls at least this much a step.
constexpr std::int32_t kEdgeScrollMinimum = 375;
// In client pixels. The range it gives is half open; ClickCounter::press shows the bounds.
constexpr int kClickSlop = 2;

// Fields ending in Px, and autoScrollCentre, are client pixels; downDocX and downDocY are document
// units. The handler starts as the default one and Mouse_SetHandler turns null into the default,
// so callers invoke it without a check.
struct MouseState {
    MouseHandler handler = &Mouse_DefaultHandler;
    ClickCounter clicks;
    MouseEvent lastMove;
    POINT lastDownPx{};
    POINT lastEventPx{};
    // Written by leftDown alone, so a right or middle press, or a left press that another handler
    // takes, leaves the older point here. lastDownPx is set earlier, in Mouse_OnMessage, and for
    // all three buttons.
    std::int32_t downDocX = 0, downDocY = 0;
    // Set by an accepted left press only. Auto-scroll runs with this false, which is why
    // Mouse_EndMode looks at the handler as well.
    bool buttonHeld = false;
    bool timerRunning = false;
    bool movedSinceTick = false;
    HWND window = nullptr;
    int cursorShown = -1;
    // The middle-button auto-scroll.
    MouseHandler beforeAutoScroll = nullptr;
    POINT autoScrollCentre{};
    // The marker's centre relative to the view's origin, in units.
    DcPoint markerAt{};
    // Document units added to the scroll position at each Mouse_AutoScrollTick; the sign gives the
    // direction.
    std::int32_t speedX = 0, speedY = 0;
};
MouseState g_mouse;

HDC surface() {
    return g_screen ? static_cast<HDC>(g_screen->surface) : nullptr;
}

// With no drawing surface the pixel value passes through unscaled.
std::int32_t docX(std::int32_t px) {
    HDC dc = surface();
    return dc ? L20_DcPixToLogX(dc, px) : px;
}
std::int32_t docY(std::int32_t py) {
    HDC dc = surface();
    return dc ? L20_DcPixToLogY(dc, py) : py;
}

int keysOf(WPARAM flags) {
    int keys = 0;
    if (flags & MK_SHIFT) keys |= kMouseShift;
    if (flags & MK_CONTROL) keys |= kMouseCtrl;
    // The message flags carry Shift and Ctrl but not Alt, so Alt is read from the keyboard state.
    if (GetKeyState(VK_MENU) < 0) keys |= kMouseAlt;
    return keys;
}

// For events made without a mouse message, where there are no key flags to read.
int keysNow() {
    int keys = 0;
    if (GetKeyState(VK_SHIFT) < 0) keys |= kMouseShift;
    if (GetKeyState(VK_CONTROL) < 0) keys |= kMouseCtrl;
    if (GetKeyState(VK_MENU) < 0) keys |= kMouseAlt;
    return keys;
}

bool autoScrolling() {
    return g_screen && (g_screen->autoScrollMode & kAutoScrollActive) != 0;
}

void stopDragTimer() {
    if (g_mouse.timerRunning && g_mouse.window) KillTimer(g_mouse.window, kMouseDragTimer);
    g_mouse.timerRunning = false;
    g_mouse.movedSinceTick = false;
}

// The right and bottom edges are outside, as in any client rectangle: in a view 800 wide, x = 799
// is inside and x = 800 is not. Without a window the answer is false.
bool insideClient(POINT p) {
    RECT rc{};
    if (!g_mouse.window || !GetClientRect(g_mouse.window, &rc)) return false;
    return p.x >= rc.left && p.x < rc.right && p.y >= rc.top && p.y < rc.bottom;
}

void recomputeCaret() {
    Caret_ScrollIntoViewEx(1, 0);
    View_DoFlushRedraw(Interruptible::kNo);
}

// ---- The middle-button auto-scroll ------------------------------------------------------

void endAutoScroll(MouseEvent* ev) {
    // The mode is cleared before the redraw, so autoScrolling() is already false when the view is
    // painted without the marker.
    g_screen->autoScrollMode = 0;
    Mouse_ReleaseCapture();
    MouseHandler previous = Mouse_PutBack(&g_mouse.beforeAutoScroll);
    View_DoInvalidate(kRedrawView, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    // The press that ends auto-scroll is used up here. Only a cancel goes on to the handler
    // underneath, which may have a mode of its own to end.
    if (ev && ev->type == kMouseCancel) previous(ev);
}

// The auto-scroll marker: a disc at the press with an arrow for each way
// the view can scroll, drawn over the text after each scroll step.
void drawAutoScrollMarker() {
    HDC dc = surface();
    if (!dc || !autoScrolling()) return;
    // Bits 8 and 9 of the mode hold the directions beginAutoScroll chose: 1 for vertical, 2 for
    // horizontal.
    const int directions = (g_screen->autoScrollMode >> 8) & 3;
    const std::int32_t r = Edit_PixelsToUnits(kAutoScrollMarkerRadius);
    const std::int32_t a = r / 3;  // an arrow's half width
    // markerAt is relative to the view, so adding the current scroll position keeps the disc at
    // the same place on the screen while the text moves beneath it.
    const DcPoint c{g_view->scrollX + g_mouse.markerAt.x, g_view->scrollY + g_mouse.markerAt.y};
    L20_DcSetPen(dc, DcPenStyle::Solid, Edit_PixelsToUnits(1), 0x606060);
    L20_DcSetBrush(dc, 0xF4F4F4);
    L20_DcEllipse(dc, {c.x - r, c.y - r, 2 * r, 2 * r});
    L20_DcSetPen(dc, DcPenStyle::Null, 0, 0);
    L20_DcSetBrush(dc, 0x303030);
    // Distances from the centre to an arrow's point and to its flat side. With r = 60 the point is
    // at 50, the flat side at 20 and the half width is 20, so the arrows stay within the disc.
    const std::int32_t tip = r - r / 6, base = r / 3;
    auto arrow = [&](DcPoint p1, DcPoint p2, DcPoint p3) {
        const DcPoint points[] = {p1, p2, p3};
        L20_DcPolygon(dc, points);
    };
    if (directions & 1) {
        arrow({c.x, c.y - tip}, {c.x - a, c.y - base}, {c.x + a, c.y - base});
        arrow({c.x, c.y + tip}, {c.x - a, c.y + base}, {c.x + a, c.y + base});
    }
    if (directions & 2) {
        arrow({c.x - tip, c.y}, {c.x - base, c.y - a}, {c.x - base, c.y + a});
        arrow({c.x + tip, c.y}, {c.x + base, c.y - a}, {c.x + base, c.y + a});
    }
    const std::int32_t dot = std::max(r / 8, Edit_PixelsToUnits(1));
    L20_DcEllipse(dc, {c.x - dot, c.y - dot, 2 * dot, 2 * dot});
}

// Speed grows faster than the distance: each further tenth of the view adds one to the multiplier.
// At 90 pixels in a view of 600, a tenth is 60, the multiplier is 90 / 60 + 1 = 2 and the speed is
// 2 * 150 = 300; at -90 it is -300. At 0 the view stands still. The lower bound of 1 avoids a
// division by zero in a tiny view.
std::int32_t autoScrollSpeed(std::int32_t offset, std::int32_t screen) {
    const std::int32_t tenth = std::max(screen / 10, 1);
    return (std::abs(offset) / tenth + 1) * (offset * 25 / 15);
}

void autoScrollHandler(MouseEvent* ev) {
    switch (ev->type) {
        case kMouseMove: {
            // The offset is measured in client pixels from the real pointer, since the event's
            // document coordinates shift with every scroll step. The speeds stay in force between
            // moves, so a resting pointer keeps the view scrolling.
            POINT now{};
            GetCursorPos(&now);
            if (g_mouse.window) ScreenToClient(g_mouse.window, &now);
            const std::int32_t dx = now.x - g_mouse.autoScrollCentre.x;
            const std::int32_t dy = now.y - g_mouse.autoScrollCentre.y;
            const int directions = (g_screen->autoScrollMode >> 8) & 3;
            RECT rc{};
            GetClientRect(g_mouse.window, &rc);
            g_mouse.speedY = (directions & 1) ? autoScrollSpeed(dy, rc.bottom) : 0;
            g_mouse.speedX = (directions & 2) ? autoScrollSpeed(dx, rc.right) : 0;
            Mouse_SetCursorForHit(ev->x, ev->y, ev->keys, 0, 0);
            break;
        }
        case kMouseLeftDown:
        case kMouseRightDown:
        case kMouseMiddleDown:
        case kMouseCancel:
            endAutoScroll(ev);
            break;
        default:
            break;
    }
}

void beginAutoScroll() {
    // Vertical scrolling is always offered, horizontal only when the page reaches past the view's
    // width.
    int directions = 1;
    if (g_pageGeom && g_screen && g_pageGeom->screenRight > g_screen->width) directions |= 2;
    g_mouse.speedX = g_mouse.speedY = 0;
    g_mouse.autoScrollCentre = g_mouse.lastDownPx;
    g_mouse.markerAt = {Edit_PixelsToUnits(g_mouse.lastDownPx.x),
                        Edit_PixelsToUnits(g_mouse.lastDownPx.y)};
    // The directions sit above the active flag: both ways give 3 << 8, or 0x300, combined with the
    // flag. The flag must therefore stay clear of bits 8 and 9.
    g_screen->autoScrollMode = static_cast<std::uint16_t>(kAutoScrollActive | (directions << 8));
    g_mouse.beforeAutoScroll = Mouse_SetHandler(&autoScrollHandler);
    drawAutoScrollMarker();
}

// A press while the table pen or eraser is on: in a table it draws or
// erases (a double click there puts the tool away); elsewhere the pen
// draws a new table's frame, and the eraser goes off and the press does
// what it always does. True when taken.
bool tablePenPress(const HitInfo& hit, MouseEvent* ev) {
    const int tool = g_layoutObjects->tableDrawMode();
    if (tool == 0) return false;
    if (hit.kind == kHitTable) {
        // Counts start at 0 for a first click, so 1 is a double click, and so is 4 in a longer
        // run. This is tested before Alt, so a double click puts the tool away with Alt held too.
        if (ev->clicks % 3 == 1) {
            g_layoutObjects->cancelTableDrawModes();
            return true;
        }
        // A range test on the part values: the parts from kPartBorder to kPartCellMargin must stay
        // contiguous, here and in leftDown.
        if (!(ev->keys & kMouseAlt) && hit.part >= kPartBorder && hit.part <= kPartCellMargin)
            return Mouse_PenBegin(hit, ev);
        return false;
    }
    // Tool 2 is the eraser and tool 1 the pen. After the eraser goes off, the false at the end
    // lets leftDown treat the press as an ordinary click.
    if (tool == 2) g_layoutObjects->cancelTableDrawModes();
    // Outside a table the pen draws the frame of a new one.
    if (tool == 1 && !(ev->keys & kMouseAlt)) return g_objectTracking->pressTablePen(ev);
    return false;
}

// A click in the text area of a drawing places the caret in that text when
// a drawing's text is being edited, or when the drawing is already the one
// selected object: the first click on a drawing selects it.
bool clicksIntoDrawingText(const HitInfo& hit, const MouseEvent* ev) {
    if (hit.part != kPartContent || (ev->keys & (kMouseAlt | kMouseCtrl))) return false;
    if (g_edit->textKind == kTextDrawing) return true;
    // Shift reaches the text only through the test above, when a drawing's text is already being
    // edited; otherwise a Shift click goes to the object.
    if (ev->keys & kMouseShift) return false;
    return Block_ObjOnlySelected() == hit.object;
}

constexpr int kFollowLinkAction = 390;

// A plain first click on an object with a hyperlink follows the link while
// the link mode is on; the object being typed in or selected is left to
// the click. The caret goes to the object's anchor, where following looks.
bool followLink(const HitInfo& hit, const MouseEvent* ev) {
    if (ev->clicks != 0 || !Mouse_ClickFollowsLink(hit, ev->keys)) return false;
    FloatObj* obj = hit.object;
    Block_ClearAll(0);
    Doc_LeaveCellOrShapeText();
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    // The action works from the caret, so without an anchor to place it at there is nothing to
    // run, and false hands the press back to leftDown.
    if (!Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInBody, obj, &para, &index)) return false;
    Caret_DoSetPos(para, index);
    g_editCommands->runAction(kFollowLinkAction);
    return true;
}

constexpr int kCaptionEditAction = 303;

// A plain click on an object's caption edits the caption, as the caption
// key does from the object's anchor: without this the click went to the
// text under the object.
bool clickIntoCaption(const HitInfo& hit, const MouseEvent* ev) {
    // Any held key, a read-only document or a point found inside the object leaves the press to
    // the ordinary click.
    if (!hit.object || (hit.flags & kHitFoundInside) || ev->keys != 0 ||
        (g_edit->flags & kEditReadOnly) ||
        !g_layoutObjects->captionAt(hit.object, hit.objX, hit.objY))
        return false;
    Block_ClearAll(0);
    Doc_LeaveCellOrShapeText();
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    if (!Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInBody, hit.object, &para, &index))
        return false;
    Caret_DoSetPos(para, index);
    g_editCommands->runAction(kCaptionEditAction);
    return true;
}

// The order of the tests decides who gets the press: drawing tool, selection handles, table pen,
// hyperlink, caption, then whatever the hit names. Each taker returns true and stops the chain, so
// moving one changes which click wins where they overlap.
void leftDown(MouseEvent* ev) {
    g_mouse.downDocX = ev->x;
    g_mouse.downDocY = ev->y;
    recomputeCaret();
    // A drawing tool, then the handles of the selected objects, come
    // before what lies under the point.
    if (g_objectTracking->pressTool(ev) || g_objectTracking->pressHandle(ev)) return;
    HitInfo hit;
    // Exactly Alt, with no other key, steps through the objects at the point. In hyperlink mode
    // the plain test drops kLayerNoNested, so the link lookup can also meet nested objects.
    if (ev->keys == kMouseAlt && !Doc_InInnerText())
        Hit_CycleObjects(&hit, ev->x, ev->y, 0, 0, 0);
    else
        Hit_Test(&hit, ev->x, ev->y, 0, Edit_HyperlinkMode() ? 0 : kLayerNoNested);
    if (tablePenPress(hit, ev) || followLink(hit, ev) || clickIntoCaption(hit, ev)) return;
    switch (hit.kind) {
        case kHitBody:
        case kHitInner:
            if (hit.part == kPartContent || hit.part == kPartBeside)
                Mouse_TextClick(hit, ev, kClickText);
            break;
        case kHitColumnGap:
        case kHitMargin:
        case kHitOutside:
            Mouse_TextClick(hit, ev, kClickMargin);
            break;
        // A press in a header or footer, or on nothing, has no further effect here.
        case kHitHeader:
        case kHitFooter:
        case kHitNone:
            break;
        case kHitTable:
        case kHitTextBox:
        case kHitButton:
            // Alt turns a press in a cell into a press on the whole object.
            if (!(ev->keys & kMouseAlt) && hit.part >= kPartBorder && hit.part <= kPartCellMargin)
                Mouse_CellClick(hit, ev);
            else
                Mouse_ObjectPress(hit, ev);
            break;
        case kHitDrawing:
            if (clicksIntoDrawingText(hit, ev))
                Mouse_TextClick(hit, ev, kClickObjectText);
            else
                Mouse_ObjectPress(hit, ev);
            break;
        default:
            Mouse_ObjectPress(hit, ev);
            break;
    }
}

}  // namespace

// Returns false when the press should be dropped. count is 0 for a single click, 1 for a double, 2
// for a triple and so on; a press too far away or too late starts again at 0.
bool ClickCounter::press(std::int32_t x, std::int32_t y, DWORD time, DWORD doubleClickTime) {
    // The earlier press may lie from 2 pixels before to 1 pixel after the new one on each axis: x
    // = 100 then 102 is near, 100 then 98 is not.
    const bool near = lastX >= x - kClickSlop && lastX < x + kClickSlop &&
                      lastY >= y - kClickSlop && lastY < y + kClickSlop;
    // Unsigned subtraction gives the right interval even when the tick count wraps round to zero
    // between the presses.
    const bool soon = time - lastTime < doubleClickTime;
    if (near && soon) {
        // A handler can leave a negative count through ev.clicks. Quick presses nearby are then
        // refused, and since lastTime is not renewed here, the refusal ends once the double-click
        // time has passed since the last accepted press.
        if (count < 0) return false;
        ++count;
    } else {
        count = 0;
    }
    lastTime = time;
    lastX = x;
    lastY = y;
    return true;
}

MouseHandler Mouse_SetHandler(MouseHandler handler) {
    MouseHandler previous = g_mouse.handler;
    g_mouse.handler = handler ? handler : &Mouse_DefaultHandler;
    return previous;
}

MouseHandler Mouse_PutBack(MouseHandler* saved) {
    MouseHandler previous = *saved ? *saved : &Mouse_DefaultHandler;
    *saved = nullptr;
    Mouse_SetHandler(previous);
    return previous;
}

MouseHandler Mouse_CurrentHandler() {
    return g_mouse.handler;
}

void Mouse_OnMessage(HWND hwnd, UINT message, WPARAM keyFlags, LPARAM lParam) {
    g_mouse.window = hwnd;
    // The cast keeps the sign: with the mouse captured, a pointer left of or above the client area
    // gives negative coordinates, which would otherwise read as values near 65535.
    const auto px = static_cast<std::int16_t>(LOWORD(lParam));
    const auto py = static_cast<std::int16_t>(HIWORD(lParam));
    MouseEvent ev;
    const bool scrolling = autoScrolling();
    switch (message) {
        case WM_MOUSEMOVE:
            ev.type = scrolling ? kMouseMove : (g_mouse.buttonHeld ? kMouseDrag : kMouseMove);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            ev.type = kMouseLeftDown;
            // A left press during auto-scroll only ends it, so it is not counted as a click, takes
            // no capture and does not move lastDownPx.
            if (scrolling) break;
            g_mouse.lastDownPx = {px, py};
            if (g_mouse.buttonHeld) return;
            Ime_FlushComposition(0);
            Caret_Hide();
            // A refused press returns before buttonHeld and the capture are set, so no drag can
            // grow out of it.
            if (!g_mouse.clicks.press(px, py, GetMessageTime(), GetDoubleClickTime())) return;
            break;
        case WM_LBUTTONUP:
            ev.type = kMouseLeftUp;
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            g_mouse.lastDownPx = {px, py};
            if (g_mouse.buttonHeld) return;
            Ime_FlushComposition(0);
            Caret_Hide();
            ev.type = kMouseRightDown;
            break;
        case WM_RBUTTONUP:
            if (g_mouse.buttonHeld) return;
            ev.type = kMouseRightUp;
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            g_mouse.lastDownPx = {px, py};
            if (g_mouse.buttonHeld) return;
            ev.type = kMouseMiddleDown;
            if (!scrolling) {
                Ime_FlushComposition(0);
                Caret_Hide();
                g_mouse.clicks.count = 0;
            }
            break;
        case WM_MBUTTONUP:
            if (g_mouse.buttonHeld) return;
            ev.type = kMouseMiddleUp;
            break;
        default:
            return;
    }
    g_mouse.lastEventPx = {px, py};
    ev.x = docX(px);
    ev.y = docY(py);
    // Only a left press carries a click count; other events carry 0.
    ev.clicks = ev.type == kMouseLeftDown ? g_mouse.clicks.count : 0;
    ev.keys = keysOf(keyFlags);
    switch (ev.type) {
        case kMouseDrag:
            g_mouse.lastMove = ev;
            if (!g_mouse.timerRunning) {
                g_mouse.timerRunning =
                    SetTimer(hwnd, kMouseDragTimer, kMouseDragTimerMs, nullptr) != 0;
            } else {
                g_mouse.movedSinceTick = true;
            }
            break;
        case kMouseLeftDown:
            if (scrolling) break;
            g_mouse.buttonHeld = true;
            SetCapture(hwnd);
            break;
        case kMouseLeftUp:
        case kMouseRightUp:
        case kMouseMiddleUp:
            // A middle release keeps the capture, because auto-scroll goes on after the button
            // comes up. endAutoScroll gives it back.
            if (ev.type != kMouseMiddleUp && GetCapture() == hwnd) ReleaseCapture();
            g_mouse.buttonHeld = false;
            stopDragTimer();
            break;
        case kMouseMiddleDown:
            SetCapture(hwnd);
            break;
        default:
            break;
    }
    // Capture, buttonHeld and the timer are settled first, so a handler that ends its mode at once
    // through Mouse_ReleaseCapture is not overruled afterwards.
    g_mouse.handler(&ev);
    // Stores the count back because the handler may have changed it, which affects how the next
    // press is counted.
    if (ev.type == kMouseLeftDown) g_mouse.clicks.count = ev.clicks;
}

void Mouse_OnDragTimer() {
    if (!g_mouse.buttonHeld) {
        stopDragTimer();
        return;
    }
    // Inside the view, real moves drive the drag. Outside, a resting pointer sends no messages, so
    // the last one is repeated.
    if (insideClient(g_mouse.lastEventPx)) return;
    g_mouse.movedSinceTick = false;
    MouseEvent ev = g_mouse.lastMove;
    ev.type = kMouseSynthMove;
    ev.synthesised = 1;
    // The pixel is converted again because the view may have scrolled since the last move, putting
    // another part of the document under the same pixel.
    ev.x = docX(g_mouse.lastEventPx.x);
    ev.y = docY(g_mouse.lastEventPx.y);
    g_mouse.handler(&ev);
}

void Mouse_OnModifierKey() {
    if (!g_mouse.window || !g_curDoc) return;
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(g_mouse.window, &p);
    MouseEvent ev;
    ev.type = kMouseSynthMove;
    ev.x = docX(p.x);
    ev.y = docY(p.y);
    ev.keys = keysNow();
    // A running drag hears of the key at once, without waiting for the pointer to move. With no
    // button held, only the cursor is refreshed.
    if (g_mouse.buttonHeld) g_mouse.handler(&ev);
    g_screen->mouseCursorDirty = true;
}

void Mouse_ReleaseCapture() {
    if (g_mouse.window && GetCapture() == g_mouse.window) ReleaseCapture();
    g_mouse.buttonHeld = false;
    stopDragTimer();
}

void Mouse_EndMode() {
    // Auto-scroll holds no button but has its own handler, so both conditions are needed to tell
    // that nothing is running.
    if (g_mouse.handler == &Mouse_DefaultHandler && !g_mouse.buttonHeld) return;
    MouseEvent ev;
    ev.type = kMouseCancel;
    // The handler gets the cancel while the capture and buttonHeld still stand; they are cleared
    // after it returns.
    g_mouse.handler(&ev);
    Mouse_ReleaseCapture();
}

void Mouse_AbortTracking() {
    Mouse_EndMode();
}

// True only while the left button is held, so auto-scroll does not count.
bool Mouse_ModeActive() {
    return g_mouse.buttonHeld;
}

void Mouse_ForgetClicks() {
    g_mouse.clicks = ClickCounter{};
}

void Mouse_LastDownPixels(std::int32_t* x, std::int32_t* y) {
    *x = g_mouse.lastDownPx.x;
    *y = g_mouse.lastDownPx.y;
}

void Mouse_LastDownPointDoc(std::int32_t* x, std::int32_t* y) {
    *x = g_mouse.downDocX;
    *y = g_mouse.downDocY;
}

// Returns 1 with the position filled in, or 0 with both outputs untouched when the pointer is
// outside the view or not over text.
int Mouse_TextPosUnderCursor(Paragraph** para, std::int32_t* index) {
    if (!g_mouse.window || !g_curDoc) return 0;
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(g_mouse.window, &p);
    if (!insideClient(p)) return 0;
    HitInfo hit;
    Hit_Test(&hit, docX(p.x), docY(p.y), 0, 0);
    if (!Hit_IsText(&hit) || !hit.pos.para) return 0;
    *para = hit.pos.para;
    *index = hit.pos.index;
    return 1;
}

int Mouse_ClickTextAtPixel(std::int32_t px, std::int32_t py) {
    if (!g_curDoc) return 0;
    HitInfo hit;
    Hit_Test(&hit, docX(px), docY(py), kHitResolveAnchor, kLayerTextOnly | kLayerNoNested);
    if (!Hit_IsText(&hit)) return 0;
    Mouse_ClickText(hit);
    return 1;
}

void Mouse_DefaultHandler(MouseEvent* ev) {
    if (!g_curDoc || g_edit->mode == 1) return;
    switch (ev->type) {
        case kMouseLeftDown:
            leftDown(ev);
            break;
        case kMouseRightDown: {
            g_objectTracking->toolOff();
            recomputeCaret();
            HitInfo hit;
            Hit_Test(&hit, ev->x, ev->y, 0, kLayerNoNested);
            Mouse_ContextMenu(hit, ev);
            break;
        }
        case kMouseMiddleDown:
            Block_ClearByMask(6, 0);
            recomputeCaret();
            beginAutoScroll();
            break;
        default:
            break;
    }
}

// Scrolls when a drag leaves the view and rewrites the event so that its point lies on the edge
// just passed.
void Mouse_AutoScrollEdges(MouseEvent* ev) {
    if (!g_curDoc) return;
    const std::int32_t left = g_view->scrollX;
    const std::int32_t top = g_view->scrollY;
    const std::int32_t right = left + g_screen->width;
    const std::int32_t bottom = top + g_screen->height;
    std::int32_t x = left, y = top;
    // A quarter of the overshoot, with a floor: 2000 units outside scrolls 500, while 400 outside
    // would give 100 and so scrolls 375.
    auto step = [](std::int32_t distance) { return std::max(distance / 4, kEdgeScrollMinimum); };
    if (ev->x < left) {
        x = std::max(left - step(left - ev->x), 0);
        ev->x = left;
    } else if (ev->x >= right) {
        x = left + step(ev->x - right);
        // The right and bottom bounds are exclusive, so the last point in view is one unit less.
        ev->x = right - 1;
    }
    if (ev->y < top) {
        y = std::max(top - step(top - ev->y), 0);
        ev->y = top;
    } else if (ev->y >= bottom) {
        y = top + step(ev->y - bottom);
        ev->y = bottom - 1;
    }
    // At the very start of the document the target clamps to the current position; the event is
    // still pulled to the edge, but nothing scrolls.
    if (x == left && y == top) return;
    View_DoScrollTo(x, y, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    // The event stays at the edge of the view that moved.
    ev->x += g_view->scrollX - left;
    // The distance is read back from the view, not taken from the request, so it holds even if the
    // scroll came out shorter. From 1000 to 625, an event pinned at 1000 becomes 625.
    ev->y += g_view->scrollY - top;
}

void Mouse_AutoScrollTick() {
    if (!autoScrolling() || !g_curDoc) return;
    if (g_mouse.speedX == 0 && g_mouse.speedY == 0) return;
    const std::int32_t x = std::max(g_view->scrollX + g_mouse.speedX, 0);
    const std::int32_t y = std::max(g_view->scrollY + g_mouse.speedY, 0);
    View_DoScrollTo(x, y, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    // Drawn after the flush, since the redraw would paint over it.
    drawAutoScrollMarker();
}

// Gives the marker's centre in document units; the outputs are untouched when it returns false.
bool Mouse_AutoScrollMarkerAt(std::int32_t* x, std::int32_t* y) {
    if (!autoScrolling() || !g_curDoc) return false;
    *x = g_view->scrollX + g_mouse.markerAt.x;
    *y = g_view->scrollY + g_mouse.markerAt.y;
    return true;
}

bool Edit_HyperlinkMode() {
    return Mark_HyperlinkMode();
}
