/*
 * Builds the character and paragraph shapes of the numbered web styles from one constant table,
 * and maps style numbers to resource names and back. Lookups by number go through templateOf,
 * which turns the 1-based number into a row or null, so a number out of range yields an empty name
 * or a default shape. Font faces are resolved afresh on each call from resource texts, so the
 * results follow the current resource module and the installed fonts. The list helpers work on the
 * style numbers alone.
 */
#include "files/html/web_styles.h"

#include <algorithm>
#include <array>

#include "platform/font_table.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

// Style n's name is text 9850 + n.
constexpr int kNameFirst = RES_TEXT(9851);
constexpr int kFallbackFont = RES_TEXT(9423);

// One row per style, filled by position, so the field order here must match the columns of
// kTemplates. The two faces are resource text ids, not font indexes; faceOf resolves them.
struct Template {
    std::int32_t size;
    int body;   // face of groups 0 and 2 to 5
    int latin;  // face of group 1
    std::int32_t attrs;
    std::int32_t leftMargin;
    std::int32_t spaceAfter;
};

// Serif body text and headings; code in a fixed-pitch face. Bit 0x80 has
// blanks measured in the face, as a web page sets them.
constexpr int kSerif = RES_TEXT(9423), kSerifLatin = RES_TEXT(9880);
constexpr int kFixed = RES_TEXT(9424), kFixedLatin = RES_TEXT(9881);
constexpr int kSymbols = RES_TEXT(9421);
// clang-format off
constexpr std::array<Template, kWebStyleCount> kTemplates = {{
    {500, kSerif, kSerifLatin, 0x82, 0, 125},   // heading 1
    {375, kSerif, kSerifLatin, 0x82, 0, 125},   // heading 2
    {300, kSerif, kSerifLatin, 0x82, 0, 125},   // heading 3
    {250, kSerif, kSerifLatin, 0x82, 0, 125},   // heading 4
    {200, kSerif, kSerifLatin, 0x82, 0, 125},   // heading 5
    {150, kSerif, kSerifLatin, 0x82, 0, 125},   // heading 6
    {250, kSerif, kSerifLatin, 0x80, 0, 0},     // normal
    {250, kSerif, kSerifLatin, 0x80, 625, 0},   // definition term
    {250, kSerif, kSerifLatin, 0x80, 1250, 0},  // definition
    {250, kSerif, kSerifLatin, 0x80, 625, 0},   // lists
    {250, kSerif, kSerifLatin, 0x80, 1250, 0},
    {250, kSerif, kSerifLatin, 0x80, 1875, 0},
    {250, kSerif, kSerifLatin, 0x80, 625, 0},   // numbered lists
    {250, kSerif, kSerifLatin, 0x80, 1250, 0},
    {250, kSerif, kSerifLatin, 0x80, 1875, 0},
    {250, kFixed, kFixedLatin, 0x80, 0, 0},     // preformatted
    {250, kFixed, kFixedLatin, 0x80, 0, 0},     // code
    {150, kFixed, kFixedLatin, 0x80, 0, 0},     // small code
    {250, kSerif, kSerifLatin, 0x81, 0, 0},     // address
    {250, kSerif, kSerifLatin, 0x80, 625, 0},   // block quote
}};
// clang-format on

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

const Template* templateOf(int n) {
    if (n < 1 || n > kWebStyleCount) return nullptr;
    return &kTemplates[static_cast<std::size_t>(n - 1)];
}

// Never answers a negative index, so the result can go straight into a shape. A font is looked up
// per group, so one name may resolve in one group and fall back in another.
std::int32_t faceOf(int textId, int group) {
    const std::string name = resText(textId);
    if (const int f = L20_FindFont(name, group); f >= 0) return f;
    // Only names longer than two bytes are shortened, so the second lookup never gets an empty
    // name.
    if (name.size() > 2)
        if (const int f = L20_FindFont(name.substr(0, name.size() - 2), group); f >= 0) return f;
    if (const int f = L20_FindFont(resText(kFallbackFont), group); f >= 0) return f;
    return 0;
}

}  // namespace

std::string WebStyle_Name(int n) {
    if (!templateOf(n)) return {};
    return resText(kNameFirst + n - 1);
}

// Compares exactly, case included, against the names in the current module's language.
int WebStyle_OfName(const std::string& name) {
    // Without this test an empty name would match any style whose text came back empty.
    if (name.empty()) return kWebNone;
    for (int n = 1; n <= kWebStyleCount; ++n)
        if (WebStyle_Name(n) == name) return n;
    return kWebNone;
}

CharShape WebStyle_CharShape(int n) {
    CharShape c;
    const Template* t = templateOf(n);
    if (!t) return c;
    c.size = t->size;
    for (int g = 0; g < kFontGroups; ++g) {
        // The last group takes the symbol face whatever the style, so Template needs no column for
        // it.
        const int text = g == kGroupEng ? t->latin : g == kFontGroups - 1 ? kSymbols : t->body;
        c.face[g] = faceOf(text, g);
    }
    c.attrs = t->attrs;
    return c;
}

ParaShape WebStyle_ParaShape(int n) {
    ParaShape p;
    const Template* t = templateOf(n);
    if (!t) return p;
    p.leftMargin = t->leftMargin;
    p.lineSpacing = 130;
    p.spaceAfter = t->spaceAfter;
    p.align = kAlignLeft;
    p.blankBorrow = 0;
    return p;
}

// The depth is clamped first, so a numbered item at depth 5 gets 13 + 3 - 1 = 15, and a bullet at
// depth 0 gets 10.
int WebStyle_ListItem(bool numbered, int depth) {
    const int level = std::clamp(depth, 1, kWebListLevels);
    return (numbered ? kWebNumbered1 : kWebList1) + level - 1;
}

// Undoes WebStyle_ListItem for both ranges: 12 gives 12 - 10 + 1 = 3, and 14 gives 14 - 13 + 1 =
// 2.
int WebStyle_ListDepth(int n) {
    if (n >= kWebList1 && n < kWebList1 + kWebListLevels) return n - kWebList1 + 1;
    if (WebStyle_IsNumbered(n)) return n - kWebNumbered1 + 1;
    return 0;
}
