/*
 * Puts one character from the character map into an edit: it notes the selection, runs the map,
 * rebuilds the whole text with the character in place of the selection and sets the caret behind
 * it.
 */
#include "dialogs/symbol_into_edit.h"

#include <algorithm>
#include <cstdint>

#include "dialogs/char_map_dialog.h"
#include "platform/hstring.h"
#include "platform/ui/dialogs/dialog_messages.h"

int DlgUtil_PickSymbolIntoEdit(HWND dialog, HWND edit) {
    if (!edit) edit = GetFocus();
    if (!edit || GetParent(edit) != dialog) return 0;
    // Where it goes is taken before the map moves the focus.
    const auto sel = static_cast<std::uint64_t>(SendMessage(edit, kEditGetSel, 0, 0));
    HChar chosen = 0;
    if (DlgCharMap_Run(&chosen) != 1 || chosen == 0) {
        SetFocus(edit);
        return 0;
    }
    HChar buffer[1024] = {};
    const auto length = static_cast<std::size_t>(std::max<LRESULT>(
        SendMessage(edit, kEditGetHText, std::size(buffer), reinterpret_cast<LPARAM>(buffer)), 0));
    HString text(buffer, std::min(length, std::size(buffer) - 1));
    // Both ends are put in order and held within the text. For "abcd" with ends 3 and 1, a is 1
    // and b is 3, so the result is "aXd" with the caret at 2.
    const std::size_t a = std::min<std::size_t>(std::min(LOWORD(sel), HIWORD(sel)), text.size());
    const std::size_t b = std::min<std::size_t>(std::max(LOWORD(sel), HIWORD(sel)), text.size());
    text.replace(a, b - a, 1, chosen);
    SendMessage(edit, kEditSetHText, 0, reinterpret_cast<LPARAM>(text.c_str()));
    const auto caret = static_cast<WPARAM>(a + 1);
    SetFocus(edit);
    SendMessage(edit, kEditSetSel, caret, static_cast<LPARAM>(caret));
    return 1;
}
