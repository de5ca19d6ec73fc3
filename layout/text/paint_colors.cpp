/*
 * Turns a text colour index into either a plain RGB word or a palette word for a drawing context.
 * Both routes go through slotOf and g_palMap, so an index picks the same slot either way. Index 0
 * is settled before the lookup where a variant treats it specially; automaticColor then tests the
 * paper mode first, so white wins even while drawing on the window.
 */
#include "layout/text/paint_colors.h"

#include "layout/text/shell_link.h"
#include "model/document.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

// Entries 9..15 repeat the slots of 1..7, so the two halves differ just in their first entry, slot
// 0 against slot 8.
const std::array<std::uint8_t, 16> g_palMap = {0, 9, 2, 11, 12, 13, 14, 15,
                                               8, 9, 2, 11, 12, 13, 14, 15};
const std::array<COLORREF, 16> g_palRGB = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

namespace {

bool g_paperMode = false;
constexpr int kFirstColorName = RES_TEXT(9413);

std::uint8_t slotOf(std::int32_t n) {
    // The mask keeps any index, negative too, inside the table: 17 reads entry 1 and gives slot 9.
    return g_palMap[static_cast<std::size_t>(n & 0x0F)];
}

COLORREF automaticColor() {
    if (g_paperMode) return 0xFFFFFF;
    return Paint_OnWindow() ? g_viewColours->systemColour(SysColor::WindowText) : 0x000000;
}

}  // namespace

int Paint_OnWindow() {
    return g_edit && g_edit->outputTarget == 0 && g_edit->mode != 3 ? 1 : 0;
}

COLORREF Paint_ColorToRGB(std::int32_t n) {
    return g_palRGB[slotOf(n)];
}

COLORREF Paint_TextRGB(std::int32_t n) {
    return n == 0 ? automaticColor() : Paint_ColorToRGB(n);
}

COLORREF Paint_ColorToRGBOrNone(std::int32_t n) {
    return n == 0 ? 0 : Paint_ColorToRGB(n);
}

COLORREF Paint_IndexedColor(std::int32_t n) {
    return Dc_PaletteColor(slotOf(n));
}

COLORREF Paint_TextIndexedColor(std::int32_t n) {
    return n == 0 ? automaticColor() : Paint_IndexedColor(n);
}

COLORREF Paint_IndexedColorOrNone(std::int32_t n) {
    return n == 0 ? Dc_PaletteColor(0) : Paint_IndexedColor(n);
}

COLORREF Paint_TextIndexedColorOrNone(std::int32_t n) {
    return Paint_IndexedColorOrNone(n);
}

std::string Paint_ColorName(std::int32_t n) {
    if (n < 0 || n > 7) return "????";
    std::string name = L20_LoadResString(L20_CurrentResModule(), kFirstColorName + n);
    return name.empty() ? "????" : name;
}

void Paint_SetPaperMode(int on) {
    g_paperMode = on != 0;
}
