// The hot-key capture control (window class "JWDWHotKeyCtl"): the user
// presses the one or two strokes of a shortcut and the control shows them
// in the long form ("Ctrl+K, Ctrl+D"). Dialog templates name it with the
// control class "hotkey"; the key-definition and macro dialogs use it.
//
// Keys: Backspace takes the last stroke back, Space is ignored, a key
// beyond the strokes the mode allows beeps. The parent hears WM_COMMAND
// with the control's id and code 5 when the strokes changed, 1 and 2 when
// the focus comes and goes (and private messages 2081 and 2080); it is
// offered Tab first (2074 on key-down, 2075 on key-up: -3 means handled).
#pragma once

#include <cstdint>

#include "platform/ui/window.h"

inline constexpr const char* kHotKeyClass = "JWDWHotKeyCtl";

// Messages to the control.
inline constexpr UINT kHotKeyGet = 1525;      // lParam HotKeyRecord*: filled; answers the count
inline constexpr UINT kHotKeySet = 1526;      // lParam HotKeyRecord*: -1 for a bad count
inline constexpr UINT kHotKeySetMode = 1527;  // wParam the mode word
// Notifications and the owner's private messages.
inline constexpr WORD kHotKeyChanged = 5;
inline constexpr WORD kHotKeyFocusIn = 1;
inline constexpr WORD kHotKeyFocusOut = 2;
inline constexpr UINT kHotKeyOwnerFocusIn = 2081;
inline constexpr UINT kHotKeyOwnerFocusOut = 2080;
inline constexpr UINT kHotKeyTabDown = 2074;
inline constexpr UINT kHotKeyTabUp = 2075;
inline constexpr LRESULT kHotKeyHandled = -3;

// Mode bits: one stroke only; a first stroke without Ctrl or Alt accepted.
inline constexpr WPARAM kHotKeyOneStroke = 0x1;
inline constexpr WPARAM kHotKeyPlainFirst = 0x2;

struct HotKeyRecord {
    std::int32_t count = 0;  // 0..2
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

// Registers the class once (1, also when it exists) and takes it away.
int HotKey_RegisterClass(HINSTANCE instance);
void HotKey_UnregisterClass(HINSTANCE instance);

// For tests: the text the control shows and how often it beeped.
std::string HotKey_ShownText(HWND control);
int HotKey_BeepCount(HWND control);
