#include "platform/input/key_codes.h"

#include <array>
#include <string_view>

#include "platform/input/keys.h"

namespace {

// Scan codes of the letter keys, A to Z.
constexpr std::array<std::uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct KeyRow {
    std::uint32_t vkey;
    std::uint8_t scan;
    char plain;    // what it types, 0 for none
    char shifted;  // with Shift
};

// The keys other than letters and the function-key run.
constexpr KeyRow kKeys[] = {
    {VK_ESCAPE, 0x01, 0, 0},       {VK_BACK, 0x0E, 0, 0},          {VK_TAB, 0x0F, 0, 0},
    {VK_RETURN, 0x1C, 0, 0},       {VK_SPACE, 0x39, ' ', ' '},     {VK_OEM_MINUS, 0x0C, '-', '_'},
    {VK_OEM_PLUS, 0x0D, '=', '+'}, {VK_OEM_4, 0x1A, '[', '{'},     {VK_OEM_6, 0x1B, ']', '}'},
    {VK_OEM_1, 0x27, ';', ':'},    {VK_OEM_7, 0x28, '\'', '"'},    {VK_OEM_3, 0x29, '`', '~'},
    {VK_OEM_5, 0x2B, '\\', '|'},   {VK_OEM_COMMA, 0x33, ',', '<'}, {VK_OEM_PERIOD, 0x34, '.', '>'},
    {VK_OEM_2, 0x35, '/', '?'},    {VK_HOME, 0x47, 0, 0},          {VK_UP, 0x48, 0, 0},
    {VK_PRIOR, 0x49, 0, 0},        {VK_LEFT, 0x4B, 0, 0},          {VK_CLEAR, 0x4C, 0, 0},
    {VK_RIGHT, 0x4D, 0, 0},        {VK_END, 0x4F, 0, 0},           {VK_DOWN, 0x50, 0, 0},
    {VK_NEXT, 0x51, 0, 0},         {VK_INSERT, 0x52, 0, 0},        {VK_DELETE, 0x53, 0, 0},
    {VK_F1 + 10, 0x57, 0, 0},      {VK_F1 + 11, 0x58, 0, 0},       {VK_APPS, 0x5D, 0, 0},
    {VK_SNAPSHOT, 0x37, 0, 0},     {VK_PAUSE, 0x45, 0, 0},         {VK_LSHIFT, 0x2A, 0, 0},
    {VK_RSHIFT, 0x36, 0, 0},       {VK_SHIFT, 0x2A, 0, 0},         {VK_CONTROL, 0x1D, 0, 0},
    {VK_LCONTROL, 0x1D, 0, 0},     {VK_RCONTROL, 0x1D, 0, 0},      {VK_MENU, 0x38, 0, 0},
    {VK_LMENU, 0x38, 0, 0},        {VK_RMENU, 0x38, 0, 0},         {VK_CAPITAL, 0x3A, 0, 0},
    {VK_NUMLOCK, 0x45, 0, 0},      {VK_SCROLL, 0x46, 0, 0},        {VK_LWIN, 0x5B, 0, 0},
    {VK_RWIN, 0x5C, 0, 0},
};

// The keypad's own keys: the low byte of their key code, and what they type.
struct KeypadRow {
    std::uint32_t vkey;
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

std::uint32_t Key_ScanCodeOf(std::uint32_t vkey) {
    if (isLetter(vkey)) return kLetterScan[vkey - VK_A];
    if (isDigit(vkey)) return vkey == VK_0 ? 0x0B : 0x02 + (vkey - VK_0 - 1);
    if (vkey >= VK_F1 && vkey < VK_F1 + 10) return 0x3B + (vkey - VK_F1);
    if (const KeyRow* row = findKey(vkey)) return row->scan;
    return 0;
}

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
        if (low == 0) low = Key_ScanCodeOf(vkey);
    }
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
    if (const KeypadRow* pad = findKeypad(vkey)) return pad->typed;
    if (const KeyRow* row = findKey(vkey)) return shift ? row->shifted : row->plain;
    return 0;
}

bool Key_IsKeypad(std::uint32_t vkey) {
    return findKeypad(vkey) != nullptr;
}

bool Key_IsModifier(std::uint32_t vkey) {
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
