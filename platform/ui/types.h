// Basic types of the window layer, named as the program's original platform
// named them so that every subsystem can be written against them. Handles
// are pointers to our own objects; parameters are 64-bit.
#pragma once

#include <cstdint>

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using BOOL = int;
using LONG = std::int32_t;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;
using LONG_PTR = std::int64_t;
using UINT_PTR = std::uint64_t;
using ATOM = std::uint16_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using HANDLE = void*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// A window: our window object (platform/ui/window.h).
struct UiWindow;
using HWND = UiWindow*;

// A drawing context. The drawing layer defines DeviceContext; the window
// layer only passes the pointer along (BeginPaint, WM_ERASEBKGND).
class DeviceContext;
using HDC = DeviceContext*;

// A menu; for child windows, CreateWindowEx's menu argument carries the
// child id instead (see ChildIdMenu).
struct UiMenu;
using HMENU = UiMenu*;

// Files dropped on a window (WM_DROPFILES).
struct UiDropFiles;
using HDROP = UiDropFiles*;

// The program's instance; kept for the signatures, never used.
using HINSTANCE = void*;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

inline constexpr WORD LOWORD(std::uint64_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
inline constexpr WORD HIWORD(std::uint64_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
inline constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Signed client coordinates packed in a mouse message's lParam.
inline constexpr int GET_X_LPARAM(LPARAM lp) {
    return static_cast<std::int16_t>(lp & 0xFFFF);
}
inline constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<std::int16_t>((lp >> 16) & 0xFFFF);
}
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}

// One message of the queue. lPrivate belongs to the window layer: for a
// key-down made from a keyboard event it holds the UTF-16 units that the key
// types (first unit in the low half, a second one of a surrogate pair in the
// high half), which TranslateMessage turns into WM_CHAR.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    DWORD lPrivate = 0;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
