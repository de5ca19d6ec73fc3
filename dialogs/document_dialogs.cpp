/*
 * Runs two modal dialogs that edit a record owned by the caller: the document's summary texts, and
 * the name and two check-box options of the document that continues it. The record's pointer goes
 * through Dlg_RunModal to WM_INITDIALOG, is kept in the window's user data and is read back on
 * IDOK, so the record must outlive the dialog. The fields are written on IDOK alone, so a
 * cancelled dialog leaves them as they were. Dlg_InstallDocumentDialogs makes both dialogs
 * reachable through g_documentDialogs.
 */
#include "dialogs/document_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/window.h"

namespace {

using namespace dlg;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// ---- Summary ---------------------------------------------------------------------------

constexpr int kSummaryTemplate = RES_DIALOG(594);
// The summary edits have consecutive ids: text 0 is control 101 and text i is control 101 + i.
constexpr int kFirstText = 101;
constexpr int kCaptionText = RES_TEXT(5730);
constexpr int kCloseText = RES_TEXT(9699);
// Limits the loaded caption alone; the file name is added after the cut and keeps its length.
constexpr std::size_t kCaptionMax = 275;

void initSummary(HWND d, const SummaryRecord& rec) {
    std::string caption = resText(kCaptionText).substr(0, kCaptionMax);
    // strnlen stops at the field's end, so a name that fills the whole field without a zero is
    // still read within bounds.
    const std::size_t nameLength = strnlen(rec.fileName, sizeof rec.fileName);
    if (nameLength > 0) caption += std::string(rec.fileName, nameLength);
    SetWindowText(d, caption.c_str());
    for (int i = 0; i < kSummaryTexts; ++i) {
        const int id = kFirstText + i;
        SendDlgItemMessage(d, id, kEditLimitText, kSummaryChars, 0);
        // The buffer starts as zeros, so the units that the copy of kSummaryChars does not reach
        // stay zero.
        HChar text[kSummaryUnits] = {};
        std::copy_n(rec.texts[i], kSummaryChars, text);
        SendDlgItemMessage(d, id, kEditSetHText, 0, reinterpret_cast<LPARAM>(text));
    }
    SendDlgItemMessage(d, kFirstText, kEditSetSel, 0, -1);
    // The record says whether its document is open read-only: it may be
    // another file's, from the open dialog.
    if (rec.readOnly != 0) {
        SetWindowText(GetDlgItem(d, IDOK), resText(kCloseText).c_str());
        ShowWindow(GetDlgItem(d, IDCANCEL), SW_HIDE);
        for (int i = 0; i < kSummaryTexts; ++i)
            SendDlgItemMessage(d, kFirstText + i, kEditSetReadOnly, 1, 0);
        SetFocus(GetDlgItem(d, IDOK));
    } else {
        SetFocus(GetDlgItem(d, kFirstText));
    }
}

// With a null record the dialog still opens, unfilled, and IDOK ends it with 0.
LRESULT summaryProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        if (auto* rec = reinterpret_cast<SummaryRecord*>(l)) initSummary(d, *rec);
        return 0;
    }
    // The shared answers come first; a message they settle does not reach the command handling
    // below.
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {{}, "JWDW_CHELP_DOCINFO"}))
        return *answer;
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        auto* rec = reinterpret_cast<SummaryRecord*>(GetWindowLongPtr(d, GWLP_USERDATA));
        // A document opened read-only keeps its summary.
        if (!rec || rec->readOnly != 0) {
            L20_EndDialog(d, 0);
            return 1;
        }
        for (int i = 0; i < kSummaryTexts; ++i) {
            const HString text = editHText(d, kFirstText + i, kSummaryChars);
            // The whole field is cleared before the copy, or a shorter text would keep the old
            // tail: "Memo" written over "Report 2" would read "Memort 2".
            std::fill(std::begin(rec->texts[i]), std::end(rec->texts[i]), HChar{0});
            std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kSummaryChars),
                        rec->texts[i]);
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "SUMMARY_HELP", 0);
}

// ---- The document that continues this one --------------------------------------------------

constexpr int kLinkTemplate = RES_DIALOG(698);
constexpr int kNameEdit = 1002, kBrowse = 1003, kPagesBox = 1011, kNotesBox = 1012;
constexpr int kTooLongText = RES_TEXT(9698);
// Counts the terminating zero, so a name of 79 bytes fits and one of 80 does not.
constexpr std::size_t kNameBytes = sizeof(DocLinkRecord::name);

void tooLong(HWND d, const std::string& name) {
    const std::string text = resText(kTooLongText) + "\n" + name;
    MessageBox(d, text.c_str(), "", MB_ICONWARNING);
}

// A chosen file goes into the edit whole when its field can hold it,
// else as the name the document would keep of it.
void browse(HWND d) {
    std::string path;
    if (Dlg_AskDocumentFile(d, "CONNECT_MUNSU_HELP", &path) && !path.empty()) {
        // An empty result means there is no name to show: the user is warned and the edit keeps
        // its text.
        const std::string shown = path.size() < kNameBytes ? path : DocLink_KeptName(path);
        if (shown.empty())
            tooLong(d, path);
        else
            SetWindowText(GetDlgItem(d, kNameEdit), shown.c_str());
    }
    SetFocus(GetDlgItem(d, kNameEdit));
}

LRESULT linkProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        SendDlgItemMessage(d, kBrowse, kBtnSetImage, 0, 0);
        // Leaves room for the zero; the IDOK branch checks the length again before it copies.
        SendDlgItemMessage(d, kNameEdit, kEditLimitText, kNameBytes - 1, 0);
        if (auto* rec = reinterpret_cast<DocLinkRecord*>(l)) {
            check(d, kPagesBox, rec->continuePages != 0);
            check(d, kNotesBox, rec->continueNotes != 0);
            const std::string name(rec->name, strnlen(rec->name, kNameBytes));
            SetWindowText(GetDlgItem(d, kNameEdit), name.c_str());
        }
        SetFocus(GetDlgItem(d, kNameEdit));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kBrowse) {
        browse(d);
        return 1;
    }
    if (id == IDOK) {
        auto* rec = reinterpret_cast<DocLinkRecord*>(GetWindowLongPtr(d, GWLP_USERDATA));
        const std::string name = Dlg_ItemText(d, kNameEdit);
        // The record's field holds 79 bytes and its zero: a longer name is
        // refused, never cut.
        if (name.size() >= kNameBytes) {
            tooLong(d, name);
            SetFocus(GetDlgItem(d, kNameEdit));
            return 1;
        }
        if (rec) {
            // Clearing first supplies the terminator, since at most kNameBytes - 1 bytes are
            // copied over it.
            std::memset(rec->name, 0, kNameBytes);
            std::memcpy(rec->name, name.data(), name.size());
            rec->continuePages = checked(d, kPagesBox) ? 1 : 0;
            rec->continueNotes = checked(d, kNotesBox) ? 1 : 0;
        }
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "CONNECT_MUNSU_HELP", 0);
}

// Adapts the DocumentDialogs interface to the two functions below.
class DocumentQuestions final : public DocumentDialogs {
  public:
    int askSummary(SummaryRecord* rec) override { return DlgSummary_Run(rec); }
    int askDocLink(DocLinkRecord* rec) override { return DlgDocLink_Run(rec); }
};

}  // namespace

int DlgSummary_Run(SummaryRecord* record) {
    // Reduces the dialog's result to 1 or 0, so a result other than 1 counts as not accepted.
    return Dlg_RunModal(kSummaryTemplate, nullptr, &summaryProc, record) == 1 ? 1 : 0;
}

int DlgDocLink_Run(DocLinkRecord* record) {
    // Unlike the summary, this dialog is not opened without a record.
    if (!record) return 0;
    return Dlg_RunModal(kLinkTemplate, nullptr, &linkProc, record) == 1 ? 1 : 0;
}

void Dlg_InstallDocumentDialogs() {
    // Static, so the pointer handed to install stays good after this function returns.
    static DocumentQuestions questions;
    g_documentDialogs.install(&questions);
}
