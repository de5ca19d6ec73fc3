// The windows that hold the bars: one floating host per bar (floating on
// the desktop with a caption and a close box, or docked across the top of
// the screen) and a docked copy in every document window. A bar is named
// by its bar bit; its ToolbarState (frame_settings.h) says where it is.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/window.h"
#include "shell/frame_settings.h"

struct DocWndRec;

// Window longs of a host: the document window's record (docked copies) and
// the bar's state (floating hosts). They sit apart so that neither reads
// the other's bytes.
inline constexpr int kHostLongRecord = 0;
inline constexpr int kHostLongState = 8;
inline constexpr int kHostExtraBytes = 16;

// Geometry of the hosts.
inline constexpr int kCaptionHeight = 18;  // a floating host's caption band
inline constexpr int kCaptionExtra = 21;   // a floating host is this much taller than its bar
inline constexpr int kGripWidth = 18;      // a top-docked host's grip band
inline constexpr int kFirstFloatX = 0;
inline constexpr int kFirstFloatY = 50;
inline constexpr int kTopDockedWidthUnplaced = 238;

// What Toolbar_GetBarBit answers for a window that holds no bar: no bit,
// so that a caller testing bits takes no branch.
inline constexpr std::uint32_t kNoBarBit = 0;

// The caption of the automation client's bar when it floats.
void Toolbar_SetExternalCaption(const std::string& caption);
// A bar by its bit; Bar::Menu for an unknown bit is never answered: false.
bool Toolbar_BarOfBit(std::uint32_t bit, Bar* out);
std::uint32_t Toolbar_BitOf(Bar bar);

// The floating host of a bar (the frame's menu-bar host for the menu bar).
HWND Toolbar_FloatingHost(Bar bar);
void Toolbar_SetFloatingHost(Bar bar, HWND host);
// A document window's docked copy of a bar; null when it has none.
HWND Toolbar_DockedCopy(const DocWndRec& rec, Bar bar);
// The "not shown in this window" byte of a bar in a document window.
std::uint8_t* Toolbar_ShownByte(DocWndRec& rec, Bar bar);

HWND Toolbar_GetControl(HWND host);
std::uint32_t Toolbar_GetBarBit(HWND window);
ToolbarState* Toolbar_GetBarState(std::uint32_t barBit);
HWND Toolbar_HostOf(std::uint32_t barBit, std::uint32_t state);
int Toolbar_PlaceHost(HWND host, ToolbarState& state, int x, int y);
void Toolbar_SizeHost(HWND host, std::uint32_t barBit, std::uint32_t state, int* width, int* height,
                      bool moveControl);
void Toolbar_LayoutTopDocked();
int Toolbar_TopDockedOffset(std::uint32_t barBit);
int Toolbar_ToggleVisible(HWND floatingHost, HWND dockedCopy);
// Shows or hides a bar only when its visibility differs from `show`.
int Toolbar_SetBarVisible(HWND floatingHost, HWND dockedCopy, bool show);
void Toolbar_ShowFloating(Bar bar, int x, int y);
// The bar control's size after it sized itself; (0, 0) for no control.
SIZE Toolbar_MeasureBar(HWND control, bool autoSize = true);
// The toggle a bar's menu item and check button stand for.
int Toolbar_ToggleBar(Bar bar);
// Every document window laid out again, the last in the list first.
void Toolbar_RelayoutDocWindows();
// A bar whose buttons changed takes the size they need where it stands
// (floating, at the top of the screen, or in the document windows).
void Toolbar_RefitBar(Bar bar);

LRESULT Toolbar_HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void Toolbar_PaintCaption(HWND host);
void Toolbar_OnCloseBox(HWND host);
void Toolbar_ShowContextMenu(HWND host, POINT screen);
