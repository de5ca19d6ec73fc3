/*
 * Edits one hypertext link: either a document with a bookmark in it, or a URL, plus the look of
 * the link. DlgHyperText_Run places a working copy of the record in a HyperDialog that the helpers
 * share through g_dlg. Choosing a document file moves it to the front of the file history and
 * reloads the bookmark list from it. OK rebuilds the copy from the controls and hands it to the
 * caller, while Cancel leaves the caller's record alone. Both save the two histories. The URL
 * browser is optional and is plugged in from outside.
 */
#include "dialogs/hypertext_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "dialogs/dialog_history.h"
#include "dialogs/file_dialog_library.h"
#include "files/native/mark_files.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"
#include "objects/tables/hypertext_box.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

using dlg::addItem;
using dlg::check;
using dlg::checked;
using dlg::enable;
using dlg::enableRange;
using dlg::select;
using dlg::selection;

constexpr int kTemplate = RES_DIALOG(516);
constexpr const char* kHelpKey = "hyper_text_help";
constexpr int kDocRadio = 1000, kUrlRadio = 1001;
constexpr int kDocGroup = 1010, kDocFile = 1012, kDocBrowse = 1013, kBookmarks = 1015;
constexpr int kUrlGroup = 1020, kUrl = 1022, kUrlBrowse = 1023;
constexpr int kLookGroup = 1030, kLookText = 1031, kLookButton = 1032;
constexpr const char* kFileHistory = "HyperText File History";
constexpr const char* kUrlHistory = "HyperText URL History";
constexpr int kThisDocumentText = RES_TEXT(5721);
constexpr int kNoNameText = RES_TEXT(6040);
constexpr int kBoxTitle = RES_TEXT(5901);
constexpr int kUrlMissingText = RES_TEXT(5903);

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

struct HyperDialog {
    HyperTextRecord copy{};
    HyperTextRecord* out = nullptr;
    int hide = 0;
    StrListPtr files;
    StrListPtr urls;
    std::vector<HString> names;  // the bookmarks listed, in the list's order
};
// The innermost running dialog's state; the helpers dereference it without a test, so they work
// only inside DlgHyperText_Run.
HyperDialog* g_dlg = nullptr;

// A function-local static is built on first use, so a chooser can be set even during the start-up
// of other static objects.
UrlChooser& urlChooser() {
    static UrlChooser chooser;
    return chooser;
}

int count(HWND d, int id) {
    return static_cast<int>(SendDlgItemMessage(d, id, kListCount, 0, 0));
}

// The row for this document is appended after the history, so it is the last one. With three files
// in the history the combo has four rows, and row 3 means this document.
bool thisDocumentChosen(HWND d) {
    return selection(d, kDocFile) == count(d, kDocFile) - 1;
}

// Entry i of the file history (the combo's item i).
std::string fileAt(int i) {
    // The combo has one row more than the history, so its last row, like a missing selection,
    // gives an empty path here.
    if (!g_dlg->files || i < 0 || i >= L20_StrListCount(g_dlg->files.get())) return {};
    const char* s = L20_StrListGet(g_dlg->files.get(), i);
    return s ? s : "";
}

void enableGroups(HWND d) {
    const bool doc = checked(d, kDocRadio);
    enableRange(d, kDocGroup, kBookmarks, doc);
    enableRange(d, kUrlGroup, kUrlBrowse, !doc);
    // Comes after the range call, which would otherwise enable the browse button even with no
    // chooser installed.
    enable(d, kUrlBrowse, !doc && DlgHyperText_HasUrlChooser());
}

// The bookmarks of the file (empty: this document), the first selected.
void listBookmarks(HWND d, const std::string& file) {
    SendDlgItemMessage(d, kBookmarks, kListReset, 0, 0);
    g_dlg->names.clear();
    // A file whose bookmarks cannot be read shows an empty list with no selection; OK then stores
    // the link without a bookmark.
    if (!DlgHyperText_Bookmarks(file, &g_dlg->names)) g_dlg->names.clear();
    for (const HString& name : g_dlg->names)
        addItem(d, kBookmarks,
                Mark_IsEmptyName(MarkName(name)) ? text(kNoNameText) : Code_HStrToUtf8(name));
    select(d, kBookmarks, g_dlg->names.empty() ? -1 : 0);
}

// Leaves the chosen file as entry 0 of the history and row 0 of the combo. apply relies on this
// when it takes the target from entry 0.
void chooseFile(HWND d, const std::string& path) {
    Util_FileListPromote(GetDlgItem(d, kDocFile), g_dlg->files.get(), path);
    select(d, kDocFile, 0);
    listBookmarks(d, path);
}

// A document file: the open dialog on native documents, in the current
// document's folder.
bool askDocumentFile(HWND owner, std::string* path) {
    return Dlg_AskDocumentFile(owner, kHelpKey, path);
}

void init(HWND d) {
    const HyperTextRecord& r = g_dlg->copy;
    g_dlg->files = Util_FileListLoad(GetDlgItem(d, kDocFile), kFileHistory, true);
    g_dlg->urls = Util_FileListLoad(GetDlgItem(d, kUrl), kUrlHistory, false);
    // Must follow the loading of the history, since thisDocumentChosen expects this row to be
    // last.
    addItem(d, kDocFile, text(kThisDocumentText));
    select(d, kDocFile, count(d, kDocFile) - 1);
    // The length is bounded by the array because the stored target may fill it without a
    // terminator.
    const std::string target(r.target, strnlen(r.target, sizeof r.target));
    const bool url = r.kind == 2;
    check(d, url ? kUrlRadio : kDocRadio, true);
    // A link being edited shows where it leads.
    if (url && !target.empty()) {
        Util_FileListPromote(GetDlgItem(d, kUrl), g_dlg->urls.get(), target);
        // A URL link still gets this document's bookmarks, so the list is ready if the user
        // switches to the document radio.
        listBookmarks(d, "");
    } else if (!target.empty()) {
        chooseFile(d, target);
    } else {
        listBookmarks(d, "");
    }
    // The saved bookmark can be looked up only after the list has been filled. If the name is no
    // longer there, the first row stays selected.
    if (!url && r.bookmark[0]) {
        const HString mark(r.bookmark, std::find(r.bookmark, r.bookmark + kHyperBookmarkUnits,
                                                 HChar{0}));
        const auto at = std::find(g_dlg->names.begin(), g_dlg->names.end(), mark);
        if (at != g_dlg->names.end())
            select(d, kBookmarks, static_cast<int>(at - g_dlg->names.begin()));
    }
    check(d, r.look == 1 ? kLookButton : kLookText, true);
    if (g_dlg->hide)
        for (int id = kLookGroup; id <= kLookButton; ++id) ShowWindow(GetDlgItem(d, id), SW_HIDE);
    enableGroups(d);
    L20_DialogInitDone(d);
}

void saveHistories() {
    Util_FileListSave(g_dlg->files, kFileHistory);
    Util_FileListSave(g_dlg->urls, kUrlHistory);
}

// OK: false keeps the dialog open.
bool apply(HWND d) {
    HyperTextRecord& r = g_dlg->copy;
    // Clearing both fields removes what the old link left behind: a URL link ends up with no
    // bookmark, and a link within this document with an empty target. The copies below stop one
    // unit short of the array, so these zeros also terminate them.
    std::memset(r.target, 0, sizeof r.target);
    std::memset(r.bookmark, 0, sizeof r.bookmark);
    if (checked(d, kUrlRadio)) {
        const std::string url = Dlg_ItemText(d, kUrl);
        if (url.empty()) {
            MessageBox(d, text(kUrlMissingText).c_str(), text(kBoxTitle).c_str(),
                       MB_OK | MB_ICONINFORMATION);
            SetFocus(GetDlgItem(d, kUrl));
            // Returning here leaves the working copy partly cleared, which does no harm to the
            // caller's record because it is written only after apply succeeds.
            return false;
        }
        r.kind = 2;
        url.copy(r.target, sizeof r.target - 1);
        Util_FileListPromote(GetDlgItem(d, kUrl), g_dlg->urls.get(), url);
    } else {
        r.kind = 0;
        // Entry 0 is the chosen file because chooseFile promoted it. For this document the target
        // stays empty.
        if (!thisDocumentChosen(d)) fileAt(0).copy(r.target, sizeof r.target - 1);
        const int sel = selection(d, kBookmarks);
        if (sel >= 0 && sel < static_cast<int>(g_dlg->names.size())) {
            const HString& name = g_dlg->names[static_cast<std::size_t>(sel)];
            std::copy_n(name.begin(), std::min<std::size_t>(name.size(), kHyperBookmarkUnits - 1),
                        r.bookmark);
        }
    }
    r.look = checked(d, kLookButton) ? 1 : 0;
    return true;
}

LRESULT proc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        init(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    switch (LOWORD(w)) {
        case kDocRadio:
        case kUrlRadio:
            enableGroups(d);
            return 1;
        case kDocFile:
            // The combo sends other notifications too; only a changed selection may reload the
            // bookmarks.
            if (HIWORD(w) != CBN_SELCHANGE) return 1;
            if (thisDocumentChosen(d))
                listBookmarks(d, "");
            else
                chooseFile(d, fileAt(selection(d, kDocFile)));
            return 1;
        case kDocBrowse: {
            std::string path;
            if (askDocumentFile(d, &path)) chooseFile(d, path);
            return 1;
        }
        case kUrlBrowse:
            DlgHyperText_ChooseUrl(d, kUrl);
            return 1;
        case IDOK:
            // A refused OK ends here, before the record or the histories are touched.
            if (!apply(d)) return 1;
            *g_dlg->out = g_dlg->copy;
            saveHistories();
            L20_EndDialog(d, 1);
            return 1;
        case IDCANCEL:
            // Files promoted while browsing are remembered even when the link itself is cancelled.
            saveHistories();
            L20_EndDialog(d, 0);
            return 1;
        default:
            return Dlg_EndOrHelp(d, LOWORD(w), kHelpKey, 0);
    }
}

}  // namespace

void DlgHyperText_SetUrlChooser(UrlChooser chooser) {
    urlChooser() = std::move(chooser);
}

bool DlgHyperText_HasUrlChooser() {
    return static_cast<bool>(urlChooser());
}

void DlgHyperText_ChooseUrl(HWND dialog, int urlId) {
    std::string address;
    // Without a chooser, with an answer other than 1, or with an empty address, the URL field
    // keeps its text.
    if (!urlChooser() || urlChooser()(&address) != 1 || address.empty()) return;
    SetDlgItemText(dialog, urlId, address.c_str());
    SetFocus(GetDlgItem(dialog, urlId));
}

int DlgHyperText_Run(HyperTextRecord* record, int hide) {
    // With a null record the dialog edits this blank one, preset to the button look, and the
    // result is dropped on return.
    HyperTextRecord scratch{};
    scratch.look = 1;
    HyperDialog state;
    state.out = record ? record : &scratch;
    state.copy = *state.out;
    state.hide = hide;
    // The previous state is put back afterwards, so a dialog opened from within another one does
    // not leave the outer one without its state.
    HyperDialog* outer = g_dlg;
    g_dlg = &state;
    const int result = Dlg_RunModal(kTemplate, nullptr, &proc, state.out);
    g_dlg = outer;
    return result == 1 ? 1 : 0;
}

bool DlgHyperText_Bookmarks(const std::string& path, std::vector<HString>* names) {
    names->clear();
    // For the open document the names come from the marks in memory, so bookmarks not yet saved to
    // disk are listed as well.
    if (path.empty() || (g_docInfo && path == g_docInfo->path)) {
        for (std::int32_t i = 0; i < Mark_Count(); ++i)
            if (const MarkEntry* e = Mark_Entry(i)) names->push_back(MarkName(e->name).text());
    } else {
        DocMarkInfo info;
        ErrorScope unreadable;
        // On failure names is left empty, without even the document-start row that a successful
        // call adds last.
        if (!DocFile_ReadMarkInfo(path, &info)) return false;
        for (const MarkEntry& e : Mark_EntriesFromRecords(info.bookmarks))
            names->push_back(MarkName(e.name).text());
    }
    // The last row leads to the document's start: a link of that name opens
    // the document (or stays in this one) at its first line.
    names->push_back(Mark_DocStartName().text());
    return true;
}
