/*
 * Translates a virtual key in two separate ways: into the key code that shortcuts are looked up
 * by, and into the character it types. Both ways consult the keypad table, which also decides what
 * counts as a keypad key. Nothing is remembered between calls, so the caller passes in the
 * modifier bits, Shift and Caps Lock each time.
 */
#include "platform/input/key_codes.h"

#include <array>
#include <string_view>

#include "platform/ui/keys.h"

namespace {

struct KeyRow {
    std::uint32_t vkey;
    char plain;    // what it types
    char shifted;  // with Shift
};

// The keys that type something besides the letters, digits and keypad.
constexpr KeyRow kKeys[] = {
    {VK_SPACE, ' ', ' '},     {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_4, '[', '{'},     {VK_OEM_6, ']', '}'},      {VK_OEM_1, ';', ':'},
    {VK_OEM_7, '\'', '"'},    {VK_OEM_3, '`', '~'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_COMMA, ',', '<'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
};

// The keypad's own keys: the low byte of their key code, and what they type.
struct KeypadRow {
    std::uint32_t vkey;
    // Has bit 0x80 set, which a masked scan code cannot have, so Num1 (0x82) stays apart from the
    // main row's 1 (0x02).
    std::uint8_t code;
    char typed;
};
constexpr KeypadRow kKeypad[] = {
    {VK_NUMPAD0, 0x8B, '0'},     {VK_NUMPAD0 + 1, 0x82, '1'}, {VK_NUMPAD0 + 2, 0x83, '2'},
    {VK_NUMPAD0 + 3, 0x84, '3'}, {VK_NUMPAD0 + 4, 0x85, '4'}, {VK_NUMPAD0 + 5, 0x86, '5'},
    {VK_NUMPAD0 + 6, 0x87, '6'}, {VK_NUMPAD0 + 7, 0x88, '7'}, {VK_NUMPAD0 + 8, 0x89, '8'},
    {VK_NUMPAD0 + 9, 0x8A, '9'}, {VK_DIVIDE, 0xB5, '/'},      {VK_MULTIPLY, 0xB7, '*'},
    {VK_SUBTRACT, 0xCA, '-'},    {VK_ADD, 0xCE, '+'},         {VK_DECIMAL, 0xD3, '.'},
};

// Indexed by the digit itself, so it begins with the sign of 0: Shift+2 takes index 2, '@'.
constexpr std::string_view kDigitsShifted = ")!@#$%^&*(";

const KeyRow* findKey(std::uint32_t vkey) {
    for (const KeyRow& row : kKeys)
        if (row.vkey == vkey) return &row;
    return nullptr;
}

const KeypadRow* findKeypad(std::uint32_t vkey) {
    for (const KeypadRow& row : kKeypad)
        if (row.vkey == vkey) return &row;
    return nullptr;
}

bool isLetter(std::uint32_t vkey) {
    return vkey >= VK_A && vkey < VK_A + 26;
}
bool isDigit(std::uint32_t vkey) {
    return vkey >= VK_0 && vkey < VK_0 + 10;
}

}  // namespace

// Keys with a fixed code are settled before the key data is looked at; Shift+Num5 gives 0x100 |
// 0x86 | 0x200 = 0x386.
std::uint32_t Key_CodeOf(std::uint32_t vkey, std::int64_t keyData, std::uint32_t modifiers) {
    std::uint32_t low = 0;
    if (vkey == VK_HANGUL)
        low = kScanKoreanEnglish;
    else if (vkey == VK_HANJA)
        low = kScanHanja;
    else if (const KeypadRow* pad = findKeypad(vkey))
        low = pad->code;
    else {
        // Scan codes of set 1 are below 0x80; the bit above is the keypad's.
        low = KeyData_ScanCode(keyData) & 0x7F;
        if (low == 0) low = Ui_ScanCodeOfVirtualKey(vkey, nullptr) & 0x7F;
    }
    // Tested before the flag goes in, or a key without a code would come out as 0x100 plus its
    // modifiers instead of 0.
    if (low == 0) return 0;
    return kKeyFlag | low | (modifiers & kKeyModifiers);
}

char Key_TypedChar(std::uint32_t vkey, bool shift, bool capsLock) {
    if (isLetter(vkey)) {
        const char upper = static_cast<char>('A' + (vkey - VK_A));
        return shift != capsLock ? upper : static_cast<char>(upper - 'A' + 'a');
    }
    if (isDigit(vkey)) {
        const auto digit = static_cast<std::size_t>(vkey - VK_0);
        return shift ? kDigitsShifted[digit] : static_cast<char>('0' + digit);
    }
    // A keypad key types the same with or without Shift, and Caps Lock matters to letters alone.
    if (const KeypadRow* pad = findKeypad(vkey)) return pad->typed;
    if (const KeyRow* row = findKey(vkey)) return shift ? row->shifted : row->plain;
    return 0;
}

bool Key_IsKeypad(std::uint32_t vkey) {
    return findKeypad(vkey) != nullptr;
}

bool Key_IsModifier(std::uint32_t vkey) {
    // Generic and sided codes are both listed, so either form of a modifier is recognised.
    switch (vkey) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return true;
        default:
            return false;
    }
}
