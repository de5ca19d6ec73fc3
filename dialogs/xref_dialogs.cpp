/*
 * Runs the dialogs of cross references: one names a target, one chooses the target of a reference,
 * and a progress window shows how far a generation has come. The two modal dialogs find the
 * caller's record and helpers in state at file level, which is set just before the run and put
 * back after it, and they change the record only when OK is accepted. The progress window is
 * modeless. It is created, fed and destroyed through DlgGenProgress_Control, and messages must be
 * pumped between the steps of a generation for its Cancel to be noticed.
 */
#include "dialogs/xref_dialogs.h"

#include <algorithm>
#include <cctype>

#include "dialogs/dialog_conventions.h"
#include "model/marks/bookmarks.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

using dlg::selection;

constexpr int kTargetTemplate = RES_DIALOG(565);
constexpr int kReferenceTemplate = RES_DIALOG(566);

constexpr int kNameEdit = 1004;
constexpr int kDocList = 1005;
constexpr int kTargetList = 1007;
constexpr int kKindList = 1008;
constexpr int kLinkButton = 1006;

constexpr int kFirstKindText = RES_TEXT(5070);
constexpr int kThisDocument = RES_TEXT(5721);
constexpr int kNameMissing = RES_TEXT(5727);
constexpr int kBoxCaption = RES_TEXT(5728);
constexpr int kOkButton = RES_TEXT(5943);
constexpr int kNoButton = RES_TEXT(5946);
constexpr int kReplaceButton = RES_TEXT(5955);
constexpr int kLinkCaption = RES_TEXT(9941);
constexpr int kLinkRefused = RES_TEXT(9942);
constexpr int kLinkReplace = RES_TEXT(9943);
constexpr int kFirstQuickMark = RES_TEXT(7190);
constexpr int kFirstButton = 101;
// Bytes of a path shown in the documents' list. Whoever searches that list must cut the path in
// the same way.
constexpr std::size_t kDocShown = 30;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// The quick bookmarks (Ctrl+K Ctrl+1 to Ctrl+4) keep fixed names in the
// document; the list shows them in the interface's language.
std::string shownName(const std::string& name) {
    // The names count from 1 and their texts from kFirstQuickMark, hence n - 1 below. If the text
    // is missing, the stored name is shown.
    for (int n = 1; n <= 4; ++n) {
        if (name != Code_HStrToUtf8(Mark_PredefinedName(n).text())) continue;
        std::string shown = resText(kFirstQuickMark + n - 1);
        return shown.empty() ? name : shown;
    }
    return name;
}

void askForName(HWND d) {
    const int buttons[] = {kOkButton};
    const MessageBoxRequest request = Dlg_BoxRequest(buttons);
    L20_MessageBox(d, resText(kNameMissing).c_str(), resText(kBoxCaption).c_str(), MB_ICONQUESTION,
                   &request);
}

std::string itemText(HWND d, int id, int index) {
    // Starts zeroed, so a message that writes nothing gives an empty string.
    char buf[128] = {};
    CtlTextOut out{buf, sizeof buf};
    SendDlgItemMessage(d, id, kListGetText, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&out));
    return buf;
}

// Cuts UTF-8 text to at most `max` bytes of whole characters.
std::string cutText(std::string text, std::size_t max) {
    if (text.size() <= max) return text;
    // text[n] is the first byte to go. If it is a continuation byte (10xxxxxx), the cut would
    // split a character, so n steps back to where that character starts. For two characters of
    // three bytes each and a max of 4, text[4] lies inside the second one; n goes back to 3 and
    // one whole character is kept.
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
    return text;
}

// ---- Naming a target ------------------------------------------------------------------

struct TargetState {
    XrefDialogRec* rec = nullptr;
    // Points at the caller's argument, not at a copy, so it holds only while DlgXrefTarget_Run is
    // running.
    const XrefTargetSource* targets = nullptr;
};
TargetState g_target;

void initTarget(HWND d) {
    // In this template control 1005 lists the targets already there, not documents. The empty path
    // asks for those of the current document.
    std::vector<XrefTarget> listed;
    if ((*g_target.targets)({}, &listed))
        for (const XrefTarget& t : listed)
            SendDlgItemMessage(d, kDocList, kListAddText, 0,
                               reinterpret_cast<LPARAM>(t.name.c_str()));
    // The length in bytes is checked apart from this, in targetProc at each change of the text.
    SendDlgItemMessage(d, kNameEdit, kEditLimitText, kXrefNameMax, 0);
    SetDlgItemText(d, kNameEdit, cutText(g_target.rec->name, kXrefNameMax).c_str());
    // The whole name is selected, so that typing replaces it.
    SendDlgItemMessage(d, kNameEdit, kEditSetSel, 0, -1);
    SendDlgItemMessage(d, kDocList, kListSelectText, 0,
                       reinterpret_cast<LPARAM>(g_target.rec->name.c_str()));
    SetFocus(GetDlgItem(d, kNameEdit));
}

// Cuts once more, so that the name stored on OK fits in kXrefNameMax bytes whatever the edit
// holds.
std::string editText(HWND d, int id) {
    char buf[160] = {};
    GetWindowText(GetDlgItem(d, id), buf, sizeof buf);
    return cutText(buf, kXrefNameMax);
}

LRESULT targetProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        (void)l;
        initTarget(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == kNameEdit && HIWORD(w) == EN_CHANGE) {
        // The name is kept in 36 bytes: what does not fit cannot be typed,
        // so that the name kept is the one shown.
        char buf[160] = {};
        GetWindowText(GetDlgItem(d, kNameEdit), buf, sizeof buf);
        if (std::string(buf).size() > kXrefNameMax) {
            const std::string fits = cutText(buf, kXrefNameMax);
            // Should setting the text raise EN_CHANGE again, the text already fits by then and
            // this branch is not entered a second time.
            SetDlgItemText(d, kNameEdit, fits.c_str());
            // The caret's place is counted in the HStr form, not in UTF-8 bytes, so the length is
            // taken after converting. Equal start and end put the caret behind the last character
            // with nothing selected.
            const auto end = static_cast<WPARAM>(Code_Utf8ToHStr(fits).size());
            SendDlgItemMessage(d, kNameEdit, kEditSetSel, end, static_cast<LPARAM>(end));
        }
        return 1;
    }
    if (id == kDocList && HIWORD(w) == LBN_SELCHANGE) {
        const int row = selection(d, kDocList);
        // This list holds the names as stored, without shownName, so the text of a row can serve
        // as the name itself.
        if (row >= 0) SetDlgItemText(d, kNameEdit, itemText(d, kDocList, row).c_str());
        return 1;
    }
    if (id == IDOK) {
        const std::string name = editText(d, kNameEdit);
        // Without a name the dialog stays open and the record is not touched.
        if (name.empty()) {
            askForName(d);
            SetFocus(GetDlgItem(d, kNameEdit));
            return 1;
        }
        g_target.rec->name = name;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "obj_generate", 0);
}

// ---- Choosing a reference's target ----------------------------------------------------

struct ReferenceState {
    XrefDialogRec* rec = nullptr;
    // Paths in the order of the rows in the documents' list. The row after the last of them stands
    // for the current document.
    std::vector<std::string> linked;
    const XrefTargetSource* targets = nullptr;
    // May be null; the link button then does nothing.
    const XrefLinker* linker = nullptr;
    std::vector<XrefTarget> listed;  // the targets list 1007 shows
};
ReferenceState g_ref;

// A kind beyond either end is shown as the nearest one: -1 as 0, 9 as 6.
void showKind(HWND d, int what) {
    SendDlgItemMessage(d, kKindList, kListSetSel, static_cast<WPARAM>(std::clamp(what, 0, 6)), 0);
}

// Lists the targets of the document on row `row` of the documents' list
// (the last row is the current document); a file that cannot be read
// leaves the list as it was.
void listTargets(HWND d, int row) {
    // With two linked documents, rows 0 and 1 are theirs; row 2 and also -1, no row at all, mean
    // the current document, which the source knows by an empty path.
    const bool current = row < 0 || row >= static_cast<int>(g_ref.linked.size());
    std::vector<XrefTarget> targets;
    if (!(*g_ref.targets)(current ? std::string() : g_ref.linked[static_cast<std::size_t>(row)],
                          &targets))
        return;
    // Must change together with the rows of the list: a row number is used as an index into
    // `listed` when a target is selected or committed.
    g_ref.listed = std::move(targets);
    SendDlgItemMessage(d, kTargetList, kListReset, 0, 0);
    for (const XrefTarget& t : g_ref.listed) {
        const std::string shown = shownName(t.name);
        SendDlgItemMessage(d, kTargetList, kListAddText, 0,
                           reinterpret_cast<LPARAM>(shown.c_str()));
    }
    if (!g_ref.listed.empty()) {
        SendDlgItemMessage(d, kTargetList, kListSetSel, 0, 0);
        showKind(d, g_ref.listed.front().what);
    }
}

void initReference(HWND d) {
    // linkDocument calls this again in an open dialog, so the lists have to be emptied before they
    // are filled.
    for (int id : {kKindList, kDocList, kTargetList}) SendDlgItemMessage(d, id, kListReset, 0, 0);
    // listTargets keeps the old targets when it cannot read the document, so they are dropped here
    // first.
    g_ref.listed.clear();
    for (int i = 0; i < kXrefWhatCount; ++i) {
        const std::string kind = resText(kFirstKindText + i);
        SendDlgItemMessage(d, kKindList, kListAddText, 0, reinterpret_cast<LPARAM>(kind.c_str()));
    }
    for (const std::string& doc : g_ref.linked) {
        const std::string shown = cutText(doc, kDocShown);
        SendDlgItemMessage(d, kDocList, kListAddText, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    const std::string self = resText(kThisDocument);
    SendDlgItemMessage(d, kDocList, kListAddText, 0, reinterpret_cast<LPARAM>(self.c_str()));
    // Rows count from 0, so the number of linked documents is the row of the current one, which
    // was added last.
    SendDlgItemMessage(d, kDocList, kListSetSel, g_ref.linked.size(), 0);
    listTargets(d, -1);
    if (!g_ref.rec->name.empty()) {
        // Editing: the reference's target stays chosen, its kind shown.
        const std::string shown = shownName(g_ref.rec->name);
        // The rows hold shown names, so a quick bookmark has to be looked for by its translated
        // name, not by the stored one.
        SendDlgItemMessage(d, kTargetList, kListSelectText, 0,
                           reinterpret_cast<LPARAM>(shown.c_str()));
        // Has to come after listTargets, which shows the kind of the first target; the reference's
        // own kind replaces it.
        showKind(d, g_ref.rec->what);
        SetFocus(GetDlgItem(d, kKindList));
        return;
    }
    SetFocus(GetDlgItem(d, kTargetList));
}

// Paths compared without regard to case, as the file dialog may give a
// name in another case than the link holds.
bool samePath(const std::string& a, const std::string& b) {
    // An empty path equals nothing, so an untitled document or a missing link is not taken for the
    // chosen file.
    if (a.empty() || a.size() != b.size()) return false;
    return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        // The casts keep bytes from 0x80 up from reaching tolower as negative values, for which it
        // is not defined.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

void refuseLink(HWND d) {
    const int buttons[] = {kOkButton};
    const MessageBoxRequest request = Dlg_BoxRequest(buttons);
    L20_MessageBox(d, resText(kLinkRefused).c_str(), resText(kLinkCaption).c_str(), MB_ICONWARNING,
                   &request);
}

// Another document becomes the one linked after the current one; the
// dialog then lists the documents again and that one's targets.
void linkDocument(HWND d) {
    const XrefLinker* linker = g_ref.linker;
    if (!linker) return;
    std::string chosen;
    if (!linker->askFile(d, &chosen) || chosen.empty()) return;
    const std::string linked = linker->linkedPath();
    // A document can be linked neither to itself nor a second time to the one that already follows
    // it.
    if (samePath(chosen, linker->currentPath()) || samePath(chosen, linked)) {
        refuseLink(d);
        return;
    }
    if (!linked.empty()) {
        const int buttons[] = {kReplaceButton, kNoButton};
        const MessageBoxRequest request = Dlg_BoxRequest(buttons);
        // The answer is the number of the button, counted from kFirstButton in the order of
        // `buttons`: here the first one is Replace. Any other answer leaves the link as it was.
        if (L20_MessageBox(d, resText(kLinkReplace).c_str(), resText(kLinkCaption).c_str(),
                           MB_ICONQUESTION, &request) != kFirstButton)
            return;
    }
    linker->link(chosen);
    // The whole list is asked for again, since the new link changes which documents follow, and
    // then the dialog is filled from the start.
    g_ref.linked = linker->linkedDocuments();
    initReference(d);
    const std::string shown = cutText(chosen, kDocShown);
    const int row = static_cast<int>(SendDlgItemMessage(d, kDocList, kListFindExact, 0,
                                                        reinterpret_cast<LPARAM>(shown.c_str())));
    // Without a matching row the dialog stays on the current document, which initReference has
    // just selected.
    if (row < 0) return;
    SendDlgItemMessage(d, kDocList, kListSetSel, static_cast<WPARAM>(row), 0);
    listTargets(d, row);
}

void commitReference(HWND d) {
    const int row = selection(d, kTargetList);
    // The target's own name, not the name the list shows.
    const bool listed = row >= 0 && row < static_cast<int>(g_ref.listed.size());
    const std::string name = listed     ? g_ref.listed[static_cast<std::size_t>(row)].name
                             : row >= 0 ? itemText(d, kTargetList, row)
                                        : std::string();
    // No row selected, or one without a name: the user is told, and the dialog stays open.
    if (name.empty()) {
        askForName(d);
        return;
    }
    g_ref.rec->name = cutText(name, kXrefNameMax);
    // The kind comes from the list, not from the target, so the user may change the one proposed.
    // With no kind selected, selection's negative answer becomes kind 0.
    g_ref.rec->what = static_cast<std::int16_t>(std::max(0, selection(d, kKindList)));
    L20_EndDialog(d, 1);
}

LRESULT referenceProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        (void)l;
        initReference(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
        case kDocList:
            if (code == LBN_SELCHANGE) listTargets(d, selection(d, kDocList));
            return 1;
        case kTargetList:
            if (code == LBN_SELCHANGE) {
                const int row = selection(d, kTargetList);
                // The row is checked against `listed` before it is used as an index; selection
                // gives a negative number when no row is chosen.
                if (row >= 0 && row < static_cast<int>(g_ref.listed.size()))
                    showKind(d, g_ref.listed[row].what);
            } else if (code == LBN_DBLCLK) {
                commitReference(d);
            }
            return 1;
        case kLinkButton:
            linkDocument(d);
            return 1;
        case IDOK:
            commitReference(d);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "cr_generate", 0);
    }
}

}  // namespace

int DlgXrefTarget_Run(XrefDialogRec* rec, const XrefTargetSource& targets) {
    if (!rec || !targets) return 0;
    // The state is put back afterwards, so that a run started from within another leaves the outer
    // dialog with its own record.
    const TargetState kept = g_target;
    g_target = TargetState{rec, &targets};
    const int answer = Dlg_RunModal(kTargetTemplate, nullptr, targetProc, rec);
    g_target = kept;
    return answer == 1 ? 1 : 0;
}

int DlgCrossRefGen_Run(XrefDialogRec* rec, const std::vector<std::string>& linked,
                       const XrefTargetSource& targets, const XrefLinker* linker) {
    if (!rec || !targets) return 0;
    ReferenceState kept = g_ref;
    // `linked` is copied, because linkDocument replaces it while the dialog runs. The source and
    // the linker are only pointed at and must outlive the run.
    g_ref = ReferenceState{rec, linked, &targets, linker, {}};
    const int answer = Dlg_RunModal(kReferenceTemplate, nullptr, referenceProc, rec);
    g_ref = std::move(kept);
    return answer == 1 ? 1 : 0;
}

// ---- The progress window of a generation ---------------------------------------------

namespace {

constexpr int kProgressTemplate = RES_DIALOG(567);
constexpr int kPassStatic = 1009;
constexpr int kCountStatic = 1011;
constexpr int kPathStatic = 1012;
constexpr int kFirstPassText = RES_TEXT(5873);
constexpr int kLaterPassText = RES_TEXT(5874);
constexpr UINT kMsgProgress = 1334;

struct ProgressState {
    HWND window = nullptr;
    // Set by the Cancel button and also handed to Ui_PumpWhileBusy. It stays set until the next
    // window is created.
    bool cancelled = false;
    bool shown = false;  // something has been shown
    XrefProgressRecord last;
};
ProgressState g_progress;

void showStatic(HWND d, int id, const std::string& text) {
    SetDlgItemText(d, id, text.c_str());
    // Painted at once, as the generation may run on for a while before messages are handled again.
    if (HWND item = GetDlgItem(d, id)) UpdateWindow(item);
}

// Each static changes only when what it shows does.
void showProgress(HWND d, const XrefProgressRecord& rec) {
    // The first record is shown whole, because `last` does not yet hold anything that is on the
    // screen.
    const bool all = !g_progress.shown;
    if (all || rec.pass != g_progress.last.pass) showStatic(d, kPassStatic, rec.pass);
    if (all || rec.path != g_progress.last.path) showStatic(d, kPathStatic, rec.path);
    if (all || rec.doc != g_progress.last.doc) {
        // Without a total the number stands alone: doc 2 gives "2" when docs is 0 and "2 / 5" when
        // docs is 5.
        const std::string count = rec.docs < 1
                                      ? std::to_string(rec.doc)
                                      : std::to_string(rec.doc) + " / " + std::to_string(rec.docs);
        showStatic(d, kCountStatic, count);
    }
    g_progress.last = rec;
    g_progress.shown = true;
}

LRESULT progressProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG:
            g_progress.cancelled = false;
            g_progress.shown = false;
            return 1;
        case WM_COMMAND:
            // Cancel only leaves a mark. The window stays until kDestroy, and the generation
            // learns of the mark from DlgGenProgress_PumpMessages.
            if (LOWORD(w) == IDCANCEL) g_progress.cancelled = true;
            return 1;
        case kMsgProgress:
            if (l) showProgress(d, *reinterpret_cast<const XrefProgressRecord*>(l));
            return 1;
        case WM_DESTROY:
            // Covers a window that is destroyed in another way than by kDestroy, which takes it
            // off the list itself.
            L20_ModelessRemove(d);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

HWND DlgGenProgress_Control(XrefProgressOp op, const XrefProgressRecord* rec) {
    switch (op) {
        case XrefProgressOp::kCreate:
            // A second create answers the window already open and leaves its state alone.
            if (!g_progress.window) {
                // Reset before the window is made, since progressProc already writes to this state
                // during WM_INITDIALOG, and `window` is filled in only afterwards.
                g_progress = ProgressState{};
                g_progress.window = L20_CreateDialogParam(L20_CurrentResModule(), kProgressTemplate,
                                                          GetActiveWindow(), progressProc, 0);
                if (g_progress.window) L20_ModelessAdd(1, g_progress.window);
            }
            return g_progress.window;
        case XrefProgressOp::kDestroy:
            if (g_progress.window) {
                L20_ModelessRemove(g_progress.window);
                DestroyWindow(g_progress.window);
            }
            // Cleared so that a later kShow does nothing and a later kCreate makes a new window.
            g_progress.window = nullptr;
            return nullptr;
        case XrefProgressOp::kShow:
            // SendMessage returns only after the record has been shown, so the caller's record
            // need not live longer than this call.
            if (g_progress.window && rec)
                SendMessage(g_progress.window, kMsgProgress, 0, reinterpret_cast<LPARAM>(rec));
            return g_progress.window;
    }
    return nullptr;
}

// Lets waiting messages through, so that a click on Cancel can reach progressProc. True means that
// the generation is to stop.
bool DlgGenProgress_PumpMessages() {
    // A quit stops the generation first.
    Ui_PumpWhileBusy(g_progress.window, &g_progress.cancelled);
    return g_progress.cancelled;
}

std::string DlgGenProgress_PassText(int pass) {
    // The first pass has a text of its own. Later ones are numbered from 1 again, so pass 3 puts 2
    // in the place of "%d"; a text without that mark is used as it is.
    if (pass <= 1) return resText(kFirstPassText);
    std::string text = resText(kLaterPassText);
    if (const auto at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(pass - 1));
    return text;
}
