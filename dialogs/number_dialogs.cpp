/*
 * Runs a modal dialog with six radio buttons and hands back the index of the chosen one. The
 * caller's pointer comes in as the dialog parameter; WM_INITDIALOG keeps it in g_insertNum with a
 * copy of its value, clicks change the copy, and OK writes it back. NumberQuestions offers the
 * same call to the command system once it is installed.
 */
#include "dialogs/number_dialogs.h"

#include "commands/dialogs_link.h"
#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/window.h"

namespace {

constexpr int kInsertNumTemplate = RES_DIALOG(519);
constexpr int kFirstRadio = 1001;
constexpr int kKinds = 6;

struct InsertNumState {
    std::int32_t* out = nullptr;
    std::int32_t kind = 0;
};
InsertNumState g_insertNum;

LRESULT insertNumProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        g_insertNum.out = reinterpret_cast<std::int32_t*>(l);
        g_insertNum.kind = *g_insertNum.out;
        if (g_insertNum.kind >= 0 && g_insertNum.kind < kKinds) {
            CheckDlgButton(d, kFirstRadio + g_insertNum.kind, 1);
            SetFocus(GetDlgItem(d, kFirstRadio + g_insertNum.kind));
        }
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id >= kFirstRadio && id < kFirstRadio + kKinds) {
        // The radio ids are consecutive, so id 1003 gives kind 2.
        g_insertNum.kind = id - kFirstRadio;
        return 1;
    }
    if (id == IDOK) {
        // Nothing chosen: there is nothing to insert.
        if (g_insertNum.kind < 0 || g_insertNum.kind >= kKinds) return 1;
        *g_insertNum.out = g_insertNum.kind;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "INSERT_NUM", 0);
}

class NumberQuestions final : public NumberDialogs {
  public:
    int askNumberKind(std::int32_t* kind) override { return DlgInsertNum_Run(kind); }
};

}  // namespace

int DlgInsertNum_Run(std::int32_t* kind) {
    if (!kind) return 0;
    // Saved and put back around the modal run, so a run started inside another leaves the outer
    // one's pointer and kind intact.
    const InsertNumState kept = g_insertNum;
    const int answer = Dlg_RunModal(kInsertNumTemplate, nullptr, insertNumProc, kind);
    g_insertNum = kept;
    return answer == 1 ? 1 : 0;
}

void Dlg_InstallNumberDialogs() {
    // Static, so the installed pointer stays valid after this function returns.
    static NumberQuestions questions;
    g_numberDialogs.install(&questions);
}
