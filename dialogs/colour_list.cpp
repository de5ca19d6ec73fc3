/*
 * Fills a dialog's list with named colours and keeps their values in a vector beside it, so that
 * one index means the same colour in both. setUp must run first, since the other methods use the
 * dialog and id it stores.
 */
#include "dialogs/colour_list.h"

#include <algorithm>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"

namespace {

struct PaletteEntry {
    std::int32_t value;
    int name;
};
constexpr PaletteEntry kPalette[] = {
    {kNoColourValue, 9750}, {0x000000, 9751}, {0xFFFFFF, 9752}, {0x0000FF, 9753},
    {0x00FF00, 9754},       {0xFF0000, 9755}, {0x00FFFF, 9756}, {0xFFFF00, 9757},
    {0xFF00FF, 9758},       {0x808080, 9759}, {0xC0C0C0, 9760}, {0x000080, 9761},
    {0x008000, 9762},       {0x800000, 9763}, {0x008080, 9764}, {0x808000, 9765},
    {0x800080, 9766},       {0x0080FF, 9767},
};
constexpr int kOtherColour = RES_TEXT(9768);

}  // namespace

void ColourList::setUp(HWND d, int id, std::int32_t value, bool showNothing) {
    d_ = d;
    id_ = id;
    values_.clear();
    SendDlgItemMessage(d, id, kListReset, 0, 0);
    for (const PaletteEntry& e : kPalette) add(e.value, e.name);
    if (showNothing)
        dlg::select(d_, id_, -1);
    else
        set(value);
}

// Selects the entry for a colour, adding one if needed. 0x123456 is not among the 18 palette
// entries, so it is appended at index 18 and selected; asking for it again finds it there.
void ColourList::set(std::int32_t value) {
    const std::int32_t shown = (value & kNoColourValue) ? kNoColourValue : value & 0xFFFFFF;
    auto at = std::find(values_.begin(), values_.end(), shown);
    if (at == values_.end()) {
        add(shown, kOtherColour);
        at = values_.end() - 1;
    }
    dlg::select(d_, id_, static_cast<int>(at - values_.begin()));
}

// Gives back `none` when nothing is selected, as after setUp with showNothing.
std::int32_t ColourList::value(std::int32_t none) const {
    const int sel = dlg::selection(d_, id_);
    if (sel < 0 || sel >= static_cast<int>(values_.size())) return none;
    return values_[static_cast<std::size_t>(sel)];
}

void ColourList::add(std::int32_t value, int nameText) {
    const std::string label = L20_LoadResString(L20_CurrentResModule(), nameText);
    ListItemRecord item;
    item.kind = value == kNoColourValue ? ListItemRecord::Text : ListItemRecord::Color;
    item.color = static_cast<COLORREF>(value) & 0xFFFFFFu;
    item.text = label.c_str();
    SendDlgItemMessage(d_, id_, kListSetItem, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(&item));
    // Each item added needs its value here, or later indexes would no longer match.
    values_.push_back(value);
}
