// The texts of key codes: the long form for dialogs and lists ("Ctrl+K,
// Ctrl+D") and the menu form that menu items show beside their text
// ("Ctrl+K, D"), both written as the desktop writes keys.
#pragma once

#include <cstdint>
#include <string>

// The name of one stroke with its modifier prefixes ("Ctrl+Alt+F5");
// empty for a key without a name.
std::string HotKey_KeyName(std::uint32_t code);
// "Ctrl+K, Ctrl+D": the second stroke only when there is one and the first
// has a name.
std::string HotKey_FormatKeyPair(std::uint32_t first, std::uint32_t second);
// The menu's text of a shortcut: the long form, except that with dropCtrl
// the Ctrl of a second Ctrl-only key after a Ctrl-only first stroke is
// left out ("Ctrl+K, D"), since the built-in table takes that stroke with
// Ctrl held or not.
std::string HotKey_FormatShortcut(bool dropCtrl, std::uint32_t first, std::uint32_t second);
// A captured stroke as a key: a shifted symbol becomes Shift with its
// unshifted key, a letter its upper case, and a printable character the
// key (0x100 and its scan code on the US layout). Keys pass unchanged.
std::uint32_t HotKey_NormaliseKey(std::uint32_t code);
