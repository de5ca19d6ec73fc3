/*
 * Turns key codes into the text shown to the user and captured characters into key codes. A code
 * with the keypad bit or the key flag is looked up in one of two name tables, and any other code
 * is taken as a typed character in its low byte. The pair and menu forms are built on the
 * single-stroke name, so an unnamed first stroke makes the whole text empty. Normalising uses the
 * same shifted and unshifted symbol strings as naming, and nothing here keeps state between calls.
 */
#include "commands/key_names.h"

#include <span>
#include <string_view>

#include <utility>
#include "commands/shortcut_keys.h"
#include "platform/input/key_codes.h"

namespace {

using Name = std::pair<std::uint32_t, std::string_view>;

// Keypad and language keys, by the code's low byte.
constexpr Name kKeypadNames[] = {
    {0x82, "Num1"},  {0x83, "Num2"},   {0x84, "Num3"}, {0x85, "Num4"}, {0x86, "Num5"},
    {0x87, "Num6"},  {0x88, "Num7"},   {0x89, "Num8"}, {0x8a, "Num9"}, {0x8b, "Num0"},
    {0xb5, "Num/"},  {0xb7, "Num*"},   {0xca, "Num-"}, {0xce, "Num+"}, {0xd3, "Num."},
    {0xf1, "Hanja"}, {0xf2, "Tarvon"},
};

// The other keys, by scan code with 0x100.
constexpr Name kKeyNames[] = {
    {0x101, "Esc"},  {0x102, "1"},      {0x103, "2"},     {0x104, "3"},    {0x105, "4"},
    {0x106, "5"},    {0x107, "6"},      {0x108, "7"},     {0x109, "8"},    {0x10a, "9"},
    {0x10b, "0"},    {0x10c, "-"},      {0x10d, "="},     {0x10e, "Back"}, {0x10f, "Tab"},
    {0x110, "Q"},    {0x111, "W"},      {0x112, "E"},     {0x113, "R"},    {0x114, "T"},
    {0x115, "Y"},    {0x116, "U"},      {0x117, "I"},     {0x118, "O"},    {0x119, "P"},
    {0x11a, "["},    {0x11b, "]"},      {0x11c, "Enter"}, {0x11e, "A"},    {0x11f, "S"},
    {0x120, "D"},    {0x121, "F"},      {0x122, "G"},     {0x123, "H"},    {0x124, "J"},
    {0x125, "K"},    {0x126, "L"},      {0x127, ";"},     {0x128, "'"},    {0x129, "`"},
    {0x12b, "\\"},   {0x12c, "Z"},      {0x12d, "X"},     {0x12e, "C"},    {0x12f, "V"},
    {0x130, "B"},    {0x131, "N"},      {0x132, "M"},     {0x133, ","},    {0x134, "."},
    {0x135, "/"},    {0x139, "Space"},  {0x13b, "F1"},    {0x13c, "F2"},   {0x13d, "F3"},
    {0x13e, "F4"},   {0x13f, "F5"},     {0x140, "F6"},    {0x141, "F7"},   {0x142, "F8"},
    {0x143, "F9"},   {0x144, "F10"},    {0x147, "Home"},  {0x148, "Up"},   {0x149, "PgUp"},
    {0x14b, "Left"}, {0x14c, "Center"}, {0x14d, "Right"}, {0x14f, "End"},  {0x150, "Down"},
    {0x151, "PgDn"}, {0x152, "Ins"},    {0x153, "Del"},   {0x157, "F11"},  {0x158, "F12"},
};

// The shifted symbols of the US layout and the keys they are typed on.
constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"~<>?";
// Paired with kShifted by position, so both strings must keep the same length and order: ':' is at
// index 15 there and ';' at index 15 here.
constexpr std::string_view kUnshifted = "1234567890-=[]\\;'`,./";

std::string_view lookup(std::span<const Name> names, std::uint32_t key) {
    for (const auto& [code, name] : names)
        if (code == key) return name;
    return {};
}

// The keypad bit decides the table, and the masks drop the modifier bits. The second table's codes
// include 0x100, so nine bits are kept there, against eight for the keypad.
std::string_view keyName(std::uint32_t code) {
    if (code & kKeyKeypad) {
        const std::uint32_t key = code & 0xff;
        // The keypad names the same with the key bit or without; the two
        // language keys only without it.
        if ((code & kKeyFlag) && (key == 0xf1 || key == 0xf2)) return {};
        return lookup(kKeypadNames, key);
    }
    return lookup(kKeyNames, code & 0x1ff);
}

// Modifier bits are ignored here; Shift is named only when the symbol itself implies it, so '!'
// gives "Shift+1". Letters show in upper case without Shift, and control characters or codes from
// 0x7f up give an empty name.
std::string typedName(std::uint32_t code) {
    const std::uint32_t c = code & 0xff;
    if (c == ' ') return "Space";
    if (const auto at = kShifted.find(static_cast<char>(c)); at != std::string_view::npos)
        return "Shift+" + std::string(1, kUnshifted[at]);
    if (c > ' ' && c < 0x7f) {
        const char ch = static_cast<char>(c);
        return std::string(1, ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
    }
    return {};
}

bool ctrlOnly(std::uint32_t code) {
    return (code & kKeyCtrl) && !(code & (kKeyAlt | kKeyShift));
}

}  // namespace

std::string HotKey_KeyName(std::uint32_t code) {
    if (!(code & (kKeyKeypad | kKeyFlag))) return typedName(code);
    const std::string_view name = keyName(code);
    if (name.empty()) return {};
    std::string out;
    if (code & kKeyCtrl) out += "Ctrl+";
    if (code & kKeyAlt) out += "Alt+";
    if (code & kKeyShift) out += "Shift+";
    return out + std::string(name);
}

std::string HotKey_FormatKeyPair(std::uint32_t first, std::uint32_t second) {
    std::string out = HotKey_KeyName(first);
    if (second != 0 && !out.empty()) out += ", " + HotKey_KeyName(second);
    return out;
}

std::string HotKey_FormatShortcut(bool dropCtrl, std::uint32_t first, std::uint32_t second) {
    // Both strokes must hold Ctrl without Alt or Shift. Ctrl+K, Ctrl+D becomes "Ctrl+K, D", while
    // Ctrl+K, Ctrl+Shift+D keeps its full text.
    if (dropCtrl && (second & kKeyFlag) && ctrlOnly(first) && ctrlOnly(second)) second &= ~kKeyCtrl;
    return HotKey_FormatKeyPair(first, second);
}

std::uint32_t HotKey_NormaliseKey(std::uint32_t code) {
    if (code & (kKeyKeypad | kKeyFlag)) return code;
    std::uint32_t mods = code & kKeyModifiers;
    char c = static_cast<char>(code & 0xff);
    // The shifted symbol is replaced before the scan code is sought, since the lookups below work
    // on unshifted keys: ':' becomes ';' with Shift, then 0x127 with the Shift bit.
    if (const auto at = kShifted.find(c); at != std::string_view::npos) {
        c = kUnshifted[at];
        mods |= kKeyShift;
    }
    // Case alone does not add Shift, so 'a' and 'A' give the same key.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == ' ') return mods | kKeyFlag | 0x39;
    if (const std::uint32_t scan = Key_MainRowScan(c)) return mods | kKeyFlag | scan;
    constexpr std::string_view kPunctuation = "[]\\;'`,./";
    constexpr std::uint8_t kPunctuationScan[] = {0x1a, 0x1b, 0x2b, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35};
    if (const auto at = kPunctuation.find(c); at != std::string_view::npos)
        return mods | kKeyFlag | kPunctuationScan[at];
    // A character with no key here comes back exactly as it was passed.
    return code;
}
