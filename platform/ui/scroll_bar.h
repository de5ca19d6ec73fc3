// The document windows' scroll bars and page buttons, as the UI library
// offered them: a scroll bar control ("_ZAM_SCROLLBAR") over a Qt scroll
// bar, and a small picture button ("_ZAM_MARKBTN").
//
// The scroll bar moves nothing by itself: each action of the user (an
// arrow, a click in the trough, the thumb dragged or let go, the toolkit's
// own menu of the bar) becomes WM_VSCROLL or WM_HSCROLL to the parent, with
// the SB_* code in the low word of wParam (high word 0) and the bar in
// lParam, and the program sets the new position. While the thumb is
// dragged the bar follows the mouse, and L20_GetScrollPos answers the
// dragged place (SB_THUMBTRACK, then SB_THUMBPOSITION when it is let go).
// Several drag moves that wait in the queue become one SB_THUMBTRACK.
//
// Ranges are 64-bit: a range beyond what the toolkit's bar holds is
// scaled down inside the control, so the positions the program sets and
// reads stay in its own units.
#pragma once

#include <cstdint>
#include <span>

#include "platform/ui/window.h"

inline constexpr const char* kScrollBarClass = "_ZAM_SCROLLBAR";
inline constexpr const char* kMarkButtonClass = "_ZAM_MARKBTN";
// Style bit of a vertical scroll bar.
inline constexpr DWORD kScrollBarVertical = 0x1;
// The kind of bar the L20 scroll calls address: the control itself.
inline constexpr int kScrollCtl = 2;

// Registers both classes once; CreateWindowEx then makes them.
bool Ui_RegisterScrollClasses();

// The range 0 .. maximum (the last unit a page can show), the page (the
// units one view shows) and the position (the first unit shown). A
// position beyond maximum - page + 1 shows the thumb at the end.
int L20_SetScrollRange(HWND bar, int kind, std::int64_t minimum, std::int64_t maximum,
                       BOOL redraw);
int L20_SetScrollPage(HWND bar, int kind, std::int64_t page, BOOL redraw);
// Answers the previous position.
std::int64_t L20_SetScrollPos(HWND bar, int kind, std::int64_t position, BOOL redraw);
// The position, or while the thumb is dragged the place it is dragged to.
std::int64_t L20_GetScrollPos(HWND bar, int kind);
std::int64_t L20_GetScrollMax(HWND bar, int kind);
std::int64_t L20_GetScrollPage(HWND bar, int kind);
// Whether the user holds the thumb now.
bool Ui_ScrollBarDragging(HWND bar);

// A page button shows the picture (PNG bytes) and, clicked, posts
// `notifyMessage` to its parent with wParam 1 and the button's id in the
// high word of lParam.
void Ui_MarkButtonSetImage(HWND button, std::span<const std::byte> png);
void Ui_MarkButtonSetNotify(HWND button, UINT notifyMessage);
