// The texts of key codes: a long form for dialogs and lists ("Ctrl+K,
// Ctrl+D") and the short menu form ("^KD") that menu items show beside
// their text.
#pragma once

#include <cstdint>
#include <string>

enum class KeyNameForm { kLong, kMenu };

// The name of one stroke with its modifier prefixes; empty (long form) or
// only the prefixes (menu form) for a key without a name.
std::string HotKey_KeyName(std::uint32_t code, KeyNameForm form);
// "Ctrl+K, Ctrl+D": the second stroke only when there is one and the first
// has a name.
std::string HotKey_FormatKeyPair(std::uint32_t first, std::uint32_t second);
// "^KD": both strokes in menu form without a separator; with dropCtrl the
// Ctrl of a second Ctrl-only key after a Ctrl-only first stroke is left out.
std::string HotKey_FormatShortcut(bool dropCtrl, std::uint32_t first, std::uint32_t second);
// A captured stroke as a key: a shifted symbol becomes Shift with its
// unshifted key, a letter its upper case, and a printable character the
// key (0x100 and its scan code on the US layout). Keys pass unchanged.
std::uint32_t HotKey_NormaliseKey(std::uint32_t code);
