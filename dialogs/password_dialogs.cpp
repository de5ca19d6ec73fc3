/*
 * Runs both password dialogs on one template, with a procedure for each and a set of labels for
 * each use. Setting a password takes the same edit twice: the first OK keeps the entry in g_set
 * and turns the dialog to confirmation, the second compares and hands the password out. Asking
 * reads the edit once, through g_ask. Both globals are filled before the modal run and cleared
 * after it, because the procedures reach the caller's data through them.
 */
#include "dialogs/password_dialogs.h"

#include <array>

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"

namespace {

constexpr int kTemplate = RES_DIALOG(596);
constexpr const char* kHelpKey = "PASSWORD";

// The three labels of each use of the template.
using Labels = std::array<int, 3>;
constexpr Labels kNewLabels = {RES_TEXT(5100), RES_TEXT(5104), RES_TEXT(5105)};
constexpr Labels kConfirmLabels = {RES_TEXT(5101), RES_TEXT(5106), RES_TEXT(5107)};
constexpr Labels kCurrentLabels = {RES_TEXT(5734), RES_TEXT(5102), RES_TEXT(5103)};
constexpr Labels kFileLabels = {RES_TEXT(9590), RES_TEXT(5102), RES_TEXT(5103)};

constexpr int kEntriesDiffer = RES_TEXT(5731);
constexpr int kTooShort = RES_TEXT(5732);
constexpr int kWarningTitle = RES_TEXT(5733);

// The edit reads at most this many units, so that a longer text cannot
// pass as a cut one.
constexpr int kReadUnits = kPasswordTypedMax + 2;

// Pairs labels with controls by index, so the ids here must stay in the order of the Labels
// arrays: top, middle, bottom.
void showLabels(HWND dialog, const Labels& labels) {
    const int ids[] = {kPwdLabelTop, kPwdLabelMiddle, kPwdLabelBottom};
    for (std::size_t i = 0; i < labels.size(); ++i)
        SetDlgItemText(dialog, ids[i],
                       L20_LoadResString(L20_CurrentResModule(), labels[i]).c_str());
}

void prepareEdit(HWND dialog) {
    SendDlgItemMessage(dialog, kPwdEdit, kEditLimitText, kPasswordTypedMax, 0);
    SetFocus(GetDlgItem(dialog, kPwdEdit));
}

// What the edit holds, through a buffer that is wiped.
PasswordText typed(HWND dialog) {
    // Holds 43 units, the 40 that may be typed and three to spare; zero-filled, so the view below
    // finds an end even when nothing is written.
    std::array<HChar, kReadUnits + 1> units{};
    SendDlgItemMessage(dialog, kPwdEdit, kEditGetHText, units.size(),
                       reinterpret_cast<LPARAM>(units.data()));
    // The text has to be built before the wipe, which clears the units it is built from.
    PasswordText text(HStringView(units.data()));
    L20_WipeSecret(units.data(), sizeof units);
    return text;
}

void clearEdit(HWND dialog) {
    SetDlgItemText(dialog, kPwdEdit, "");
}

void showHelp(HWND dialog) {
    Dlg_ShowHelp(dialog, kHelpKey);
}

// The warning box: one OK button and Help, which shows the password topic.
void warn(HWND dialog, int textId) {
    MessageBoxRequest request;
    request.helpRoutine = [](HWND owner, const char* file, UINT, int) {
        return L20_WinHelp(owner, file, HELP_KEY, kHelpKey);
    };
    request.helpFile = kDlgHelpFile;
    // Named strings keep the characters behind both c_str pointers alive while the box is open.
    const std::string text = L20_LoadResString(L20_CurrentResModule(), textId);
    const std::string title = L20_LoadResString(L20_CurrentResModule(), kWarningTitle);
    L20_MessageBox(dialog, text.c_str(), title.c_str(), MB_ICONWARNING, &request);
}

// ---- Setting a new password ------------------------------------------------------------

struct SetState {
    PasswordText* result = nullptr;
    int phase = 0;  // 0 the first entry, 1 its confirmation
    // Carries the first entry from one OK to the next; DlgPasswordSet_Run resets it after the
    // dialog.
    PasswordText first;
};
SetState g_set;

// Serves both the opening of the dialog and a failed confirmation, so each round starts with no
// kept entry and an empty edit.
void backToFirstEntry(HWND dialog) {
    g_set.phase = 0;
    g_set.first.clear();
    clearEdit(dialog);
    showLabels(dialog, kNewLabels);
}

// Handles OK in both phases. "abcd" is refused as too short and phase 0 stays; "abcde" or an empty
// entry moves on to phase 1, where the same text must come again.
void setOk(HWND dialog) {
    PasswordText entry = typed(dialog);
    // Cleared before any branch, so that the confirmation, or a new try after a warning, starts
    // from an empty edit.
    clearEdit(dialog);
    if (g_set.phase == 0) {
        // Only the first entry is measured: the second must equal it, so it needs no length check
        // of its own.
        if (!entry.empty() && entry.size() < static_cast<std::size_t>(kPasswordNewMin)) {
            warn(dialog, kTooShort);
            SetFocus(GetDlgItem(dialog, kPwdEdit));
            return;
        }
        g_set.first = entry;
        g_set.phase = 1;
        showLabels(dialog, kConfirmLabels);
        SetFocus(GetDlgItem(dialog, kPwdEdit));
        return;
    }
    if (!(entry == g_set.first)) {
        // A mismatch drops both entries and starts over from phase 0, since either of the two may
        // hold the typing error.
        warn(dialog, kEntriesDiffer);
        backToFirstEntry(dialog);
        SetFocus(GetDlgItem(dialog, kPwdEdit));
        return;
    }
    *g_set.result = g_set.first;
    // The caller's password is written only just before this end, so Cancel in either phase leaves
    // it as it was.
    L20_EndDialog(dialog, 1);
}

LRESULT setProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            backToFirstEntry(dialog);
            prepareEdit(dialog);
            return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    setOk(dialog);
                    return 1;
                case IDCANCEL:
                    L20_EndDialog(dialog, 0);
                    return 1;
                case IDHELP:
                    showHelp(dialog);
                    return 1;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

// ---- Asking for a password -------------------------------------------------------------

const PasswordAsk* g_ask = nullptr;

LRESULT askProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            showLabels(dialog, g_ask->prompt == PasswordPrompt::kCurrentPassword ? kCurrentLabels
                                                                                 : kFileLabels);
            prepareEdit(dialog);
            return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    *g_ask->password = typed(dialog);
                    // Follows the reading above, which needs the edit still filled. No minimum
                    // length applies here: an empty entry also ends with 1.
                    clearEdit(dialog);
                    L20_EndDialog(dialog, 1);
                    return 1;
                case IDCANCEL:
                    L20_EndDialog(dialog, 0);
                    return 1;
                case IDHELP:
                    showHelp(dialog);
                    return 1;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

}  // namespace

int DlgPasswordSet_Run(PasswordText& password) {
    // A fresh state puts the dialog in phase 0; the result pointer must be set before the run,
    // because setOk writes through it.
    g_set = SetState{};
    g_set.result = &password;
    const int result = Dlg_RunModal(kTemplate, nullptr, &setProc, nullptr);
    g_set = SetState{};  // wipes the first entry
    return result == 1 ? 1 : 0;
}

int DlgPasswordAsk_Run(const PasswordAsk& ask) {
    // Without a place for the text nothing is shown, and the answer is the same as for Cancel.
    if (!ask.password) return 0;
    g_ask = &ask;
    const int result = Dlg_RunModal(kTemplate, nullptr, &askProc, nullptr);
    g_ask = nullptr;
    // Any answer but 1 from the run counts as cancelled.
    return result == 1 ? 1 : 0;
}
