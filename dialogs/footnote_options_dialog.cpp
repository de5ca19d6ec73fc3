// The footnote options dialog (573, expandable): the separator's length,
// where the notes stand and, in the expanded part, the three distances
// around the notes.
#include <algorithm>

#include "dialogs/dialog_conventions.h"
#include "dialogs/page_dialogs.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(573);
constexpr const char* kExtendKey = "GetFnoteOpt";
constexpr int kFirstSpacingSpin = 10005;
constexpr int kSeparatorList = 1001;
constexpr int kOptionOff = 1002, kOptionOn = 1003;
constexpr int kFirstSeparatorName = RES_TEXT(9431);
// The first length is the program's own text in every language.
constexpr const char* kFiveCentimetres = "5 cm";

FootnoteOptionsRecord g_work;

LRESULT proc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        // All edits go to this copy. The caller's record keeps its old values until OK, so Cancel
        // has nothing to undo.
        if (auto* rec = reinterpret_cast<FootnoteOptionsRecord*>(l)) g_work = *rec;
        // Keeps the caller's record with the window, because the later WM_COMMAND messages do not
        // carry it and OK must write there.
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        for (int i = 0; i < 3; ++i) {
            // The three distances sit on consecutive control ids, 10005 to 10007, in the order of
            // spacing[0] to spacing[2].
            const int id = kFirstSpacingSpin + i;
            SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, kSpinModeLength);
            SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kUnitMm),
                               MAKELPARAM(0, kMaxNoteSpacing));
            setSpin(d, id, std::clamp(g_work.spacing[i], 0, kMaxNoteSpacing));
        }
        addItem(d, kSeparatorList, kFiveCentimetres);
        // With "5 cm" already at row 0, the named lengths fill rows 1 to kNoteSeparatorKinds - 1.
        // Row number and separator value are therefore the same, and selection and OK need no
        // conversion.
        for (int t = 0; t < kNoteSeparatorKinds - 1; ++t)
            addItem(d, kSeparatorList,
                    L20_LoadResString(L20_CurrentResModule(), kFirstSeparatorName + t));
        select(d, kSeparatorList, std::clamp(g_work.separator, 0, kNoteSeparatorKinds - 1));
        check(d, g_work.option != 0 ? kOptionOn : kOptionOff, true);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    // The radio choice is recorded on each click, while the spins and the list are read only at
    // OK.
    if (id == kOptionOff || id == kOptionOn) {
        g_work.option = id == kOptionOn ? 1 : 0;
        return 1;
    }
    if (id == IDOK) {
        for (int i = 0; i < 3; ++i) g_work.spacing[i] = spinValue(d, kFirstSpacingSpin + i);
        // With no row selected the selection is negative, and the separator falls back to 0, the
        // "5 cm" row.
        g_work.separator = std::max(selection(d, kSeparatorList), 0);
        if (auto* rec = reinterpret_cast<FootnoteOptionsRecord*>(GetWindowLongPtr(d, GWLP_USERDATA)))
            *rec = g_work;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "M_FOOTNOTE_OPT", 0);
}

}  // namespace

int DlgFootnoteOpt_Run(FootnoteOptionsRecord* record) {
    if (!record) return 0;
    const int answer = Dlg_RunExpandable(kTemplate, kExtendKey, 0, nullptr, &proc, record);
    return answer == 1 ? 1 : 0;
}
