// Mouse input of the edit window: every mouse message becomes a
// MouseEvent in document units with its click count, and goes to the one
// mouse handler installed. A mode (selecting by dragging, drag and drop,
// the middle-button auto-scroll) installs its own handler while it runs
// and puts the previous one back when it ends; the default handler
// decides from a hit test which mode a press starts. Here also: the mouse
// cursor for the pointer's place, and the timer that keeps a drag going
// while the pointer stays outside the window.
#pragma once

#include <cstdint>

#include "model/paragraph.h"
#include "platform/ui/window.h"

// MouseEvent::type.
enum MouseEventType : int {
    kMouseLeftDown = 0,
    kMouseLeftUp = 1,
    kMouseDrag = 2,  // a move with the left button held
    kMouseRightDown = 3,
    kMouseRightUp = 4,
    kMouseMove = 6,       // a move with no button held (or in auto-scroll)
    kMouseSynthMove = 7,  // a modifier key changed, or the drag timer
    kMouseCancel = 8,     // the mode is ended from outside
    kMouseMiddleDown = 9,
    kMouseMiddleUp = 10,
};

// MouseEvent::keys.
enum MouseKeys : int { kMouseShift = 1, kMouseCtrl = 2, kMouseAlt = 4 };

struct MouseEvent {
    int type = kMouseMove;
    std::int32_t x = 0, y = 0;  // document units, the view's origin included
    int clicks = 0;             // 0 a single click, 1 double, 2 triple...
    int keys = 0;
    int synthesised = 0;  // 1 for events the drag timer made
};

using MouseHandler = void (*)(MouseEvent*);

// Installs a handler; answers the previous one, which the new mode puts
// back when it ends. A mode that gets kMouseCancel reinstalls the previous
// handler and passes the same event on to it.
MouseHandler Mouse_SetHandler(MouseHandler handler);
MouseHandler Mouse_CurrentHandler();

// The edit window's mouse messages (WM_MOUSEMOVE, buttons down and up).
void Mouse_OnMessage(HWND hwnd, UINT message, WPARAM keyFlags, LPARAM lParam);
// Timer kMouseDragTimer: a drag that left the window goes on.
void Mouse_OnDragTimer();
// A modifier key went down or up: the mode sees the new keys at once.
void Mouse_OnModifierKey();
void Mouse_ReleaseCapture();
// Ends the mode that owns the mouse (a cancel event to its handler).
void Mouse_EndMode();
void Mouse_AbortTracking();
// A mode owns the mouse: a button is held.
bool Mouse_ModeActive();
// The next press starts a new count (the window lost the focus between).
void Mouse_ForgetClicks();
void Mouse_LastDownPointDoc(std::int32_t* x, std::int32_t* y);
// The last press in the window's pixels.
void Mouse_LastDownPixels(std::int32_t* x, std::int32_t* y);
// The text position under the mouse pointer; 0 when it is not over text.
int Mouse_TextPosUnderCursor(Paragraph** para, std::int32_t* index);
// A click on the text at a point of the view in pixels, as a client
// points at the screen: 1 when the point hit text and the caret went there.
int Mouse_ClickTextAtPixel(std::int32_t px, std::int32_t py);

void Mouse_DefaultHandler(MouseEvent* ev);

inline constexpr UINT_PTR kMouseDragTimer = 31;
inline constexpr UINT kMouseDragTimerMs = 50;

// ---- Click counting --------------------------------------------------------------------

// A press near the previous one (its coordinates in [x - 2, x + 2)) and
// sooner than the double-click time counts one more click.
struct ClickCounter {
    std::int32_t lastX = -100000, lastY = -100000;
    DWORD lastTime = 0;
    int count = 0;
    // The count of a press at (x, y) in pixels at `time`; false when a
    // handler vetoed counting (count below 0) and the press is to be dropped.
    bool press(std::int32_t x, std::int32_t y, DWORD time, DWORD doubleClickTime);
};

// ---- The cursor ------------------------------------------------------------------------

// Cursor kinds: indexes of the cursor tables.
enum CursorKind : int {
    kCursorText = 0,
    kCursorVertBorder = 1,
    kCursorHorzBorder = 2,
    kCursorCellSelect = 3,
    kCursorArrow = 4,
    kCursorSelectionBar = 5,
    kCursorWait = 6,
    kCursorDrawTool = 12,
    kCursorDropMove = 13,
    kCursorNoDrop = 14,
    kCursorDropCopy = 15,
    kCursorHyperlink = 16,
    kCursorMove = 17,
    kCursorTablePen = 27,
    kCursorTableEraser = 28,
    kCursorBoxSelected = 29,
    kCursorProtectedCell = 30,
    kCursorKinds = 31,
};
// The cursor identifier of a kind: cursors of the resource bundle up to
// 32511, system cursors above, 0 none; the read-only set when readOnly.
int Mouse_CursorName(int kind, bool readOnly);

void Mouse_SetCursorForHit(std::int32_t x, std::int32_t y, int keys, int force, int needButtonsUp);
void Mouse_UpdateCursor();
void Mouse_SetCursorByIndex(int kind);
// The kind shown last (-1 none yet).
int Mouse_CursorShown();

// The middle-button auto-scroll: one step from the idle work.
void Mouse_AutoScrollTick();
// The auto-scroll marker's radius in pixels, and its centre (document
// units of the window) while auto-scroll runs.
inline constexpr int kAutoScrollMarkerRadius = 14;
bool Mouse_AutoScrollMarkerAt(std::int32_t* x, std::int32_t* y);
// A mode's drag event outside the view scrolls towards it; the event is
// moved to the view's edge.
void Mouse_AutoScrollEdges(MouseEvent* ev);

// Clicks on hyperlinked objects follow their links.
bool Edit_HyperlinkMode();
