// Shortcut keys: the edit window hands every stroke that is not plain
// typing to Key_Dispatch, which finds the action through the active key
// table (the built-in default table, or a user key map) and runs it with
// flags 15. One key serves several actions by the editor's state: the
// first enabled row wins. A stroke may start a two-stroke shortcut
// (Ctrl+K, then D), whose pending state the input library keeps.
//
// Key codes are those of platform/input/key_codes.h: a key's scan code with
// 0x100, or a typed character's code, plus 0x200 Shift, 0x400 Ctrl, 0x800
// Alt.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/hstring.h"

// One binding; also the 12-byte row of key-map files.
struct KeyBinding {
    std::uint32_t first = 0;
    std::uint32_t second = 0;  // 0: a one-stroke shortcut
    std::uint32_t action = 0;
};

inline constexpr int kDefaultKeyRows = 347;
extern const KeyBinding g_defaultKeyTable[kDefaultKeyRows];

// What Key_Translate answers.
enum KeyResult : int {
    kKeyNotBound = 0,
    kKeyBound = 1,
    kKeyPrefixPending = 2,  // a first stroke now waits for its second
};

// Translates a stroke and runs its action: 0 not a shortcut (the edit
// window handles the key itself), 1 an action was found and run, 2 a first
// stroke is now pending (the edit window swallows the stroke).
int Key_Dispatch(std::uint32_t code);
int Key_Translate(std::uint32_t code, int* action);

// The first and second key of the active table's first row bound to the
// action: 1, or 0 when no row is.
int Key_FindActionKey(int action, std::uint32_t out[2]);

// The menu form of the action's first binding in the active table ("^KD"
// for Ctrl+K, Ctrl+D): 1, or 0 with an empty text when it has none.
int Key_ActionKeyText(int action, std::string* out);

// The key texts of the macro and style dialogs and of the idioms, in the
// long form ("Alt+1", "Ctrl+K, Ctrl+D") from the active table. Macro slot n
// (1-11) is played by action 446 + n, style slot n (1-10) applied by action
// 457 + n. A slot outside its range gives resource text 9612, a slot whose
// action has no key text 6073; the idiom key of action 112 is empty when it
// has none. Each writes its text cut to fit `length` units with the ending
// 0 (never a character cut in two) and answers the units written; a null
// buffer or a length below 1 writes nothing and answers 0.
// The macro dialogs take 16-bit text, the style dialog and the idioms bytes.
std::int32_t Key_MacroSlotKeyText(int slot, HChar* buffer, std::int32_t length);
std::int32_t Key_StyleSlotKeyText(int slot, char* buffer, std::int32_t length);
std::int32_t Key_IdiomKeyText(char* buffer, std::int32_t length);

// The user key map as loaded from its file (null/empty: none loaded).
void Key_SetUserTable(std::span<const KeyBinding> table);
// Makes the user key map active when one is loaded and the map type is not
// 0; type 1, the user's own map, only when its file was read and found
// valid (flag 1). Otherwise the default table.
void Key_SelectTable(int mapType, int flag);
// The active table and the type of map it is (0 the default table).
std::span<const KeyBinding> Key_ActiveTable();
int Key_ActiveMapType();

// The scan code (set 1) of a letter (upper case), digit, '-' or '=' key of
// the keyboard's main rows; 0 for any other character.
constexpr std::uint32_t Key_MainRowScan(char c) {
    constexpr std::string_view rows[] = {"1234567890-=", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr std::uint32_t rowStart[] = {0x02, 0x10, 0x1E, 0x2C};
    for (int r = 0; r < 4; ++r)
        if (const auto at = rows[r].find(c); at != std::string_view::npos)
            return rowStart[r] + static_cast<std::uint32_t>(at);
    return 0;
}

// A second stroke typed as a character: letters and digits become Ctrl
// with their key (A 0x51E, 1 0x502); every other code stays as it is.
std::uint32_t Key_MapPrefixChar(std::uint32_t code);
