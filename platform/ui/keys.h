// Virtual-key numbers of keyboard messages. Key messages carry the virtual
// key in wParam and, in lParam, the repeat count (bits 0-15), the key's scan
// code in the PC scan-code set 1 (bits 16-23), the extended-key flag (bit
// 24), the previous key state (bit 30) and the transition state (bit 31).
// Key maps and macros store scan codes, so these numbers never change.
#pragma once

#include <cstdint>

enum VirtualKey : std::uint32_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,  // Alt
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_HANGUL = 0x15,  // Korean/English
    VK_HANJA = 0x19,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,  // Page Up
    VK_NEXT = 0x22,   // Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_0 = 0x30,  // through VK_0 + 9; letters are their upper-case ASCII codes
    VK_A = 0x41,  // through VK_A + 25
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,  // through VK_NUMPAD0 + 9
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,  // through VK_F1 + 23
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA,       // ; :
    VK_OEM_PLUS = 0xBB,    // = +
    VK_OEM_COMMA = 0xBC,   // , <
    VK_OEM_MINUS = 0xBD,   // - _
    VK_OEM_PERIOD = 0xBE,  // . >
    VK_OEM_2 = 0xBF,       // / ?
    VK_OEM_3 = 0xC0,       // ` ~
    VK_OEM_4 = 0xDB,       // [ {
    VK_OEM_5 = 0xDC,       // \ |
    VK_OEM_6 = 0xDD,       // ] }
    VK_OEM_7 = 0xDE,       // ' "
};

// Fields of a key message's lParam.
inline constexpr std::uint32_t KeyData_ScanCode(std::int64_t lParam) {
    return static_cast<std::uint32_t>((lParam >> 16) & 0xFF);
}
inline constexpr bool KeyData_Extended(std::int64_t lParam) {
    return ((lParam >> 24) & 1) != 0;
}
// Set on an auto-repeated key-down (the key was already down).
inline constexpr bool KeyData_WasDown(std::int64_t lParam) {
    return ((lParam >> 30) & 1) != 0;
}
// Set on a key-up.
inline constexpr bool KeyData_Released(std::int64_t lParam) {
    return ((lParam >> 31) & 1) != 0;
}
inline constexpr std::int64_t KeyData_Make(std::uint32_t scanCode, bool extended, bool wasDown,
                                           bool released) {
    return 1 | (std::int64_t{scanCode & 0xFF} << 16) | (std::int64_t{extended} << 24) |
           (std::int64_t{wasDown} << 30) | (std::int64_t{released} << 31);
}

// The set-1 scan code of a virtual key on the US layout; 0 when it has
// none. `extended` is set for the keys that carry the extended flag.
std::uint32_t Ui_ScanCodeOfVirtualKey(std::uint32_t virtualKey, bool* extended);
