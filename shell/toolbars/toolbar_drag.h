// Moving a bar with the mouse: while the button is held a frame shows where
// the bar would go (thin where it would dock into the document windows,
// thick where it would float); the release docks or floats it. Dragging a
// floating bar's border wraps its buttons to the new width or height; a
// double click toggles between docked and floating. The tracking runs its
// own loop with the mouse captured.
#pragma once

#include "platform/ui/window.h"
#include "shell/frame_settings.h"

inline constexpr int kDockFlags = 0x2000;
inline constexpr int kDropDocks = 0x2000;

// The tracking state of one bar; it outlives a drag (the last rectangles).
struct ToolbarDrag {
    Bar bar = Bar::Standard;
    HWND host = nullptr;
    HWND control = nullptr;
    POINT last{};
    // The four candidates: A and B the docked shapes, C the floating shape
    // with its caption, D the float alternative (during a resize, the size
    // the host adds around the bar).
    RECT a{}, b{}, c{}, d{};
    int dockFlags = kDockFlags;
    int dropResult = 0;
    int floatStyleFlags = kDockFlags;
    bool shift = false;
    bool ctrl = false;  // docking forbidden while held
    int kind = 1;       // 1 move, 0 resize
    int hit = 0;        // the sizing border
    RECT drawn{};       // the frame shown, empty when none
};

ToolbarDrag* Drag_RecordOf(Bar bar);
void Drag_Init(ToolbarDrag& drag, Bar bar, HWND control, int flags);
// Binds the record to a host and its bar control.
void Drag_Bind(ToolbarDrag& drag, HWND host);
// 1 on a drop, 0 when cancelled or refused.
int Drag_Begin(ToolbarDrag& drag, int x, int y);
int Drag_BeginResize(ToolbarDrag& drag, int hit, int x, int y);
int Drag_BeginForHost(HWND host, Bar bar, int x, int y);
int Drag_BeginResizeForHost(HWND host, Bar bar, int hit, int x, int y);
void Drag_ToggleDock(ToolbarDrag& drag);
int Drag_DockTarget(const ToolbarDrag& drag);
// The bar's size for a wrap length (message 2088); 4 is added to both
// unless the flags have 0x08 or 0x10.
SIZE Drag_BarSize(HWND bar, int length, int flags);

// The pure parts, for their tests.
// The band of the active document window where a bar docks (screen); empty
// when there is no document window.
RECT Drag_DockBand();
// Whether a rectangle's top-left or bottom-right corner lies in the band.
bool Drag_InBand(const RECT& band, const RECT& r);
// The rectangle moved just enough that the point lies inside it.
RECT Drag_ShiftToContain(RECT r, POINT p);
// The floating shape at the start of a move: shifted to contain the
// pointer, or, when the pointer lies right of its end, placed with the
// pointer on its caption near the left end.
RECT Drag_FloatUnderPointer(RECT r, POINT p);
// The resize step: the edge of A given by `hit` follows the pointer, and B
// and C follow the bar's answer (w, h).
void Drag_ApplyResize(ToolbarDrag& drag, SIZE answer);

// The two outcomes of a drop.
int Toolbar_DockAtDrop(ToolbarDrag& drag);
int Toolbar_FloatAtDrop(ToolbarDrag& drag, int x, int y, int floatStyle);
// Docks a floating bar into the document windows (automation).
int Toolbar_Dock(HWND host);
