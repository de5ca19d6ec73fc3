// Key codes, as key maps, macros and the shortcut lookup store them:
//   bits 0x00FF  for a key, its PC scan code (set 1): Esc 0x01, digits
//                0x02-0x0B, Back 0x0E, Tab 0x0F, Enter 0x1C, Space 0x39,
//                F1-F10 0x3B-0x44, Home 0x47, Up 0x48, PgUp 0x49, Left
//                0x4B, Center 0x4C, Right 0x4D, End 0x4F, Down 0x50, PgDn
//                0x51, Ins 0x52, Del 0x53, F11 0x57, F12 0x58, Apps 0x5D;
//                for a typed character, its code
//   bit  0x0080  the keypad's own keys: Num1-Num0 0x82-0x8B (the scan code
//                of the digit on the main row), Num/ 0xB5, Num* 0xB7, Num-
//                0xCA, Num+ 0xCE, Num. 0xD3. The Hanja key is 0xF1 and the
//                Korean/English key 0xF2. A Shift key's release as a stroke
//                of its own is its scan code plus 0x80 (0xAA, 0xB6).
//   bit  0x0100  the code is a key, not a typed character
//   bits 0x0200, 0x0400, 0x0800  Shift, Ctrl, Alt held
// Examples: Left 0x14B, Ctrl+Left 0x54B, Shift+F10 0x344, Alt+Shift+B
// 0xB30, Ctrl+Alt+F5 0xD3F, Ctrl+K 0x525, Ctrl+Num- 0x5CA, typed L 0x4C.
//
// The gray cursor keys and the keypad's keys with Num Lock off share scan
// codes, so Home is 0x147 from either. Characters follow the standard US
// layout, which Korean keyboards share.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kKeyKeypad = 0x080;
inline constexpr std::uint32_t kKeyFlag = 0x100;
inline constexpr std::uint32_t kKeyShift = 0x200;
inline constexpr std::uint32_t kKeyCtrl = 0x400;
inline constexpr std::uint32_t kKeyAlt = 0x800;
inline constexpr std::uint32_t kKeyModifiers = kKeyShift | kKeyCtrl | kKeyAlt;

inline constexpr std::uint32_t kScanHanja = 0xF1;
inline constexpr std::uint32_t kScanKoreanEnglish = 0xF2;
inline constexpr std::uint32_t kScanBackspace = 0x0E;
inline constexpr std::uint32_t kScanDelete = 0x53;
inline constexpr std::uint32_t kScanLeftShift = 0x2A;
inline constexpr std::uint32_t kScanRightShift = 0x36;

// The key code of a key-down with the given modifier bits; the scan code
// comes from the key data, or from the virtual key's place on the US
// layout when the data has none.
// 0 when the key has no code.
std::uint32_t Key_CodeOf(std::uint32_t vkey, std::int64_t keyData, std::uint32_t modifiers);

// The character a key types on the US layout, or 0 when it types none:
// letters (upper-case with Shift or Caps Lock, not both), the digit row
// and the punctuation keys with their shifted signs, the space bar, and the
// keypad's digits and signs.
char Key_TypedChar(std::uint32_t vkey, bool shift, bool capsLock);

// Whether the key is one of the keypad's own keys (digits, signs and
// decimal point; not its cursor keys).
bool Key_IsKeypad(std::uint32_t vkey);

// Whether the key is Shift, Ctrl, Alt, a Windows key or a lock key, which
// alone make no stroke.
bool Key_IsModifier(std::uint32_t vkey);
