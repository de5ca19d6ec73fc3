/*
 * Offers the clipboard's formats for the user to choose from and reports the choice.
 * Ole_PasteSpecialEntries builds the list from a fixed table, keeping the formats that the given
 * test finds available. Ole_PasteSpecialDialog runs a modal dialog over that list, sharing a
 * DialogState on its stack with dialogProc, and translates the chosen row into a format number and
 * an icon flag. Rows in the list box match positions in the entries, so the list must keep the
 * order in which it was filled.
 */
#include "interop/ole/ole_paste_special.h"

#include "files/clipboard/clipboard.h"
#include "interop/ole/ole_clipboard.h"
#include "platform/country.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"

namespace {

constexpr int kDialog = RES_DIALOG(6220);
constexpr int kIdPaste = 1002;
constexpr int kIdLink = 1003;
constexpr int kIdList = 1004;
constexpr int kIdIcon = 1005;
constexpr int kIdResult = 1006;
constexpr int kCountryKorea = 82;
constexpr std::size_t kTextRoom = 1024;
constexpr int kEntries = 8;

// The table's formats in its order; 0 for the metafile, which nothing
// here pastes (a bitmap is the desktop's picture, pasted as a picture).
UINT formatOf(int index) {
    switch (index) {
        // This is 0 until the object clipboard is installed, and the entry is then skipped like
        // the metafile's.
        case 0: return Ole_EmbeddedObjectFormat();
        case 2: return CF_BITMAP;
        case 3: return g_clipFormats.zam2Byte;
        case 4: return g_clipFormats.zamKssm;
        case 5: return CF_TEXT;
        case 6: return CF_OEMTEXT;
        case 7: return g_clipFormats.rtf;
        default: return 0;
    }
}

// Resource numbers, checked by the build: both sets, name then result.
constexpr int kKoreaBase = RES_TEXT(6220);
constexpr int kOtherBase = RES_TEXT(6240);
// Names sit at base + 0 to 7 and results at base + 10 to 17. The entries are loaded by that
// arithmetic, so renumbering the texts must fail here rather than show the wrong ones.
static_assert(RES_TEXT(6227) - kKoreaBase == 7 && RES_TEXT(6237) - kKoreaBase == 17);
static_assert(RES_TEXT(6247) - kOtherBase == 7 && RES_TEXT(6257) - kOtherBase == 17);

// The bytes a text takes in the 2-byte code the texts' buffer was made
// for: one for ASCII, two for any other character.
std::size_t codeBytes(const std::string& utf8) {
    std::size_t n = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            n += 1;
        else if ((b & 0xC0) != 0x80)
            n += 2;
    }
    return n;
}

struct DialogState {
    std::vector<PasteSpecialEntry> entries;
    // Position in entries, not the table index; -1 until the user confirms.
    int chosen = -1;
    int asIcon = 0;
};

void showChoice(HWND dialog, const DialogState& s) {
    const int sel = static_cast<int>(SendDlgItemMessage(dialog, kIdList, kListGetSel, 0, 0));
    const bool valid = sel >= 0 && sel < static_cast<int>(s.entries.size());
    SetDlgItemText(dialog, kIdResult, valid ? s.entries[static_cast<std::size_t>(sel)].result.c_str() : "");
    // Only the object can show as an icon.
    const bool object = valid && s.entries[static_cast<std::size_t>(sel)].index == 0;
    EnableWindow(GetDlgItem(dialog, kIdIcon), object ? TRUE : FALSE);
    // Clears the mark as well as disabling the box, so a mark set for the object does not linger
    // when another row is selected.
    if (!object) CheckDlgButton(dialog, kIdIcon, 0);
}

LRESULT dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the pointer; that case therefore takes the state from
    // lParam.
    auto* s = reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    switch (message) {
        case WM_INITDIALOG:
            s = reinterpret_cast<DialogState*>(lParam);
            SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
            for (const PasteSpecialEntry& e : s->entries)
                SendDlgItemMessage(dialog, kIdList, kListAddText, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
            // Selecting the first row must come before showChoice, which reads the selection to
            // fill in the result text and the icon box.
            SendDlgItemMessage(dialog, kIdList, kListSetSel, 0, 0);
            CheckDlgButton(dialog, kIdPaste, 1);
            // Nothing offers a link source here.
            EnableWindow(GetDlgItem(dialog, kIdLink), FALSE);
            showChoice(dialog, *s);
            return 1;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id == kIdList && HIWORD(wParam) == LBN_SELCHANGE) {
                showChoice(dialog, *s);
                return 1;
            }
            if (id == IDOK || (id == kIdList && HIWORD(wParam) == LBN_DBLCLK)) {
                // The choice is read before the dialog ends, while its controls still exist. A
                // double-click on a row confirms just as OK does.
                s->chosen = static_cast<int>(SendDlgItemMessage(dialog, kIdList, kListGetSel, 0, 0));
                s->asIcon = IsDlgButtonChecked(dialog, kIdIcon) ? 1 : 0;
                L20_EndDialog(dialog, IDOK);
                return 1;
            }
            if (id == IDCANCEL) {
                L20_EndDialog(dialog, IDCANCEL);
                return 1;
            }
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

std::vector<PasteSpecialEntry> Ole_PasteSpecialEntries(const std::function<bool(UINT)>& available) {
    const int base = L20_GetCountryCode() == kCountryKorea ? kKoreaBase : kOtherBase;
    std::vector<PasteSpecialEntry> entries;
    std::size_t used = 0;
    for (int i = 0; i < kEntries; ++i) {
        PasteSpecialEntry e;
        e.index = i;
        e.name = L20_LoadResString(L20_CurrentResModule(), base + i);
        e.result = L20_LoadResString(L20_CurrentResModule(), base + 10 + i);
        // Each text counts with its closing zero, and entries that are not available use up room
        // too, so the cut does not depend on the clipboard. A name of 20 and a result of 60 ASCII
        // characters take 21 + 61 = 82 bytes, and eight such entries use 656 of the 1024.
        used += codeBytes(e.name) + 1 + codeBytes(e.result) + 1;
        if (used > kTextRoom) break;
        const UINT format = formatOf(i);
        if (format == 0 || !available(format)) continue;
        // The object gets the model's own number instead of the registered one, since
        // pasteClipboard compares with kClipOleObject to choose the object path.
        e.format = i == 0 ? kClipOleObject : static_cast<int>(format);
        entries.push_back(std::move(e));
    }
    return entries;
}

int Ole_PasteSpecialDialog(int* format, int* link, int* asIcon) {
    DialogState state;
    state.entries = Ole_PasteSpecialEntries([](UINT f) { return IsClipboardFormatAvailable(f) != 0; });
    if (state.entries.empty()) return 0;
    const int answer =
        L20_DialogBoxParam(L20_CurrentResModule(), kDialog, nullptr, &dialogProc, reinterpret_cast<LPARAM>(&state));
    // With no row selected the list gives a negative position, so OK alone is not enough. On a 0
    // return the caller's three outputs are left untouched.
    if (answer != IDOK || state.chosen < 0 || state.chosen >= static_cast<int>(state.entries.size())) return 0;
    const PasteSpecialEntry& e = state.entries[static_cast<std::size_t>(state.chosen)];
    *format = e.format;
    *link = 0;
    *asIcon = e.index == 0 ? state.asIcon : 0;
    return 1;
}
