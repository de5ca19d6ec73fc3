/*
 * Runs the bookmark dialog and the small name dialog, and answers what the bookmark and cross
 * reference commands ask through MarkDialogs. The bookmark dialog keeps its start index,
 * operations and mode in g_bookmark; its changes go to the bookmark list at once through op(), and
 * the mode, set by whichever of the name field and the list was used last, decides what OK does.
 * The cross reference part gathers targets from the current document or a linked file and follows
 * the chain of next documents. Dlg_InstallMarkDialogs puts the answering object in place.
 */
#include "dialogs/bookmark_dialogs.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "commands/mark_dialogs_link.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/xref_chain.h"
#include "dialogs/xref_dialogs.h"
#include "files/native/mark_files.h"
#include "files/native/native_state.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"
#include "model/marks/xref_generate.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

constexpr int kBookmarkTemplate = RES_DIALOG(509);
constexpr int kNameTemplate = RES_DIALOG(510);

constexpr int kNameEdit = 1001;
constexpr int kMarkList = 1002;
constexpr int kDeleteButton = 10001;
constexpr int kRenameButton = 10002;

constexpr int kEditTitle = RES_TEXT(9493);
constexpr int kBlockSuffix = RES_TEXT(5947);
constexpr int kOkInsert = RES_TEXT(5968);
constexpr int kOkRename = RES_TEXT(5969);
constexpr int kOkGoTo = RES_TEXT(5840);
constexpr int kBoxCaption = RES_TEXT(5773);
constexpr int kNameTaken = RES_TEXT(5774);
constexpr int kNameEmpty = RES_TEXT(5775);
constexpr int kOkButton = RES_TEXT(5943);

// The list's pop-up menu: rename and delete, greyed while the list is empty.
constexpr int kMenuRename = 20002;
constexpr int kMenuDelete = 20003;
// Each menu entry is paired with the button that does the same work; bookmarkProc handles both ids
// in one case.
constexpr DlgListMenuItem kListMenu[] = {{kMenuRename, kRenameButton, true},
                                         {kMenuDelete, kDeleteButton, true}};

constexpr DlgTooltip kTooltips[] = {{kDeleteButton, RES_TEXT(9793)},
                                    {kRenameButton, RES_TEXT(9792)}};

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

void setEditName(HWND d, int id, const MarkName& name) {
    const HString text = name.text();
    SendDlgItemMessage(d, id, kEditSetHText, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Selecting the whole text lets the first key typed replace the name.
    SendDlgItemMessage(d, id, kEditSetSel, 0, -1);
}

MarkName editName(HWND d, int id) {
    // One unit more than the longest name, and zeroed, so that the text read back has room for its
    // terminator.
    HChar buf[kBookmarkNameUnits + 1] = {};
    SendDlgItemMessage(d, id, kEditGetHText, kBookmarkNameUnits + 1, reinterpret_cast<LPARAM>(buf));
    return MarkName(buf);
}

void showBox(HWND d, int text, UINT icon) {
    const int buttons[] = {kOkButton};
    const MessageBoxRequest request = Dlg_BoxRequest(buttons);
    L20_MessageBox(d, resText(text).c_str(), resText(kBoxCaption).c_str(), icon, &request);
}

// ---- Bookmark dialog ------------------------------------------------------------------

enum class Mode { kName, kList };

// State of the bookmark dialog that is open. The ops pointer refers to the caller's function
// object and is good only while DlgBookmark_Run is on the stack; start is -1 when the dialog adds
// a bookmark.
struct BookmarkState {
    std::int32_t start = -1;
    const BookmarkOps* ops = nullptr;
    Mode mode = Mode::kName;
};
BookmarkState g_bookmark;

int op(MarkOp which, std::int32_t index, MarkName* name, int* block) {
    return (*g_bookmark.ops)(which, index, name, block);
}

// The text of a list row: the name, and for a block bookmark a tab and the suffix, which lands on
// the tab stop that initBookmark sets. Both fillList and renameSelected build rows here, so a
// renamed row keeps its suffix.
HString rowText(const MarkName& name, int block) {
    HString row = name.text();
    if (block) row += u'\t' + Code_Utf8ToHStr(resText(kBlockSuffix));
    return row;
}

int rowCount(HWND d) {
    return static_cast<int>(SendDlgItemMessage(d, kMarkList, kListCount, 0, 0));
}

void enableListButtons(HWND d, bool on) {
    EnableWindow(GetDlgItem(d, kDeleteButton), on ? TRUE : FALSE);
    EnableWindow(GetDlgItem(d, kRenameButton), on ? TRUE : FALSE);
}

void setOkText(HWND d, int text) {
    SetDlgItemText(d, IDOK, resText(text).c_str());
}

// Adds the rows in rising index order. The rest of the dialog passes a row number to the
// operations as the bookmark's index, so the list must not be sorted or filtered on its own.
void fillList(HWND d) {
    const int count = op(MarkOp::kCount, 0, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        MarkName name;
        int block = 0;
        if (op(MarkOp::kName, i, &name, &block) != 1) continue;
        const HString row = rowText(name, block);
        SendDlgItemMessage(d, kMarkList, kListAddHText, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
}

void initBookmark(HWND d) {
    if (g_bookmark.start != -1) SetWindowText(d, resText(kEditTitle).c_str());
    enableListButtons(d, false);
    const int stops[] = {110};
    SendDlgItemMessage(d, kMarkList, kListSetTabStops, 1, reinterpret_cast<LPARAM>(stops));
    fillList(d);
    // When adding, start is -1 and row 0 is selected; otherwise the bookmark the dialog was opened
    // on is.
    if (rowCount(d) > 0)
        SendDlgItemMessage(d, kMarkList, kListSetSel,
                           static_cast<WPARAM>(std::max(g_bookmark.start, 0)), 0);
    SendDlgItemMessage(d, kNameEdit, kEditLimitText, kMarkNameMax, 0);
    MarkName name;
    // When adding, the index passed is -1. The result is not checked, so the field shows whatever
    // name the operation leaves, or an empty one.
    op(MarkOp::kName, g_bookmark.start, &name, nullptr);
    setEditName(d, kNameEdit, name);
    setOkText(d, g_bookmark.start == -1 ? kOkInsert : kOkRename);
    // Set after the list and the name field have been filled, so the dialog opens in name mode
    // whatever notifications the filling caused.
    g_bookmark.mode = Mode::kName;
    SetFocus(GetDlgItem(d, kNameEdit));
    L20_DialogInitDone(d);
}

int selectedRow(HWND d) {
    return static_cast<int>(SendDlgItemMessage(d, kMarkList, kListGetSel, 0, 0));
}

// OK while the name field is in use: inserts or renames, then closes with -1 because there is no
// bookmark to go to. An empty or taken name shows a message and keeps the dialog open.
void okInNameMode(HWND d) {
    MarkName name = editName(d, kNameEdit);
    if (name.text().empty()) {
        showBox(d, kNameEmpty, MB_ICONQUESTION);
        SetFocus(GetDlgItem(d, kNameEdit));
        return;
    }
    int answer;
    if (g_bookmark.start == -1) {
        // The row count is passed as the index, which is the place after the last row: 3 with rows
        // 0 to 2.
        answer = op(MarkOp::kInsert, rowCount(d), &name, nullptr);
    } else {
        const int row = selectedRow(d);
        // The rename goes to the row selected now, which may no longer be the one the dialog was
        // opened on. With no row selected nothing is renamed and the dialog closes.
        answer = row < 0 ? 0 : op(MarkOp::kRename, row, &name, nullptr);
    }
    if (answer == -1) {
        // The name stays for the user to change.
        showBox(d, kNameTaken, MB_ICONWARNING);
        SetFocus(GetDlgItem(d, kNameEdit));
        return;
    }
    L20_EndDialog(d, -1);
}

// Deletes through the operations first and removes the row only when they answer 1, so a refused
// delete leaves the list as it was.
void deleteSelected(HWND d) {
    const int row = selectedRow(d);
    if (row < 0) return;
    if (op(MarkOp::kDelete, row, nullptr, nullptr) == 1) {
        SendDlgItemMessage(d, kMarkList, kListDelete, static_cast<WPARAM>(row), 0);
        // The selection stays at the same position, on the row that followed, or moves to the new
        // last row: of 5 rows, deleting row 1 selects row 1, and deleting row 4 selects min(4, 3)
        // = 3.
        if (rowCount(d) > 0)
            SendDlgItemMessage(d, kMarkList, kListSetSel,
                               static_cast<WPARAM>(std::min(row, rowCount(d) - 1)), 0);
    }
    enableListButtons(d, rowCount(d) > 0);
    // The focus leaves the Delete button, which has just been greyed if the list is now empty.
    SetFocus(GetDlgItem(d, kMarkList));
}

// Asks for the new name in a second modal dialog and changes the bookmark before the row, so that
// a taken name leaves the row's text alone. The block flag read with the old name is kept to
// rebuild the row.
void renameSelected(HWND d) {
    const int row = selectedRow(d);
    if (row < 0) return;
    MarkName name;
    int block = 0;
    if (op(MarkOp::kName, row, &name, &block) != 1) return;
    if (DlgBookmarkName_Run(d, &name) != 1) return;
    if (name.text().empty()) {
        showBox(d, kNameEmpty, MB_ICONQUESTION);
        return;
    }
    if (op(MarkOp::kRename, row, &name, nullptr) == -1) {
        showBox(d, kNameTaken, MB_ICONWARNING);
        return;
    }
    // This list message is given UTF-8 text, unlike kListAddHText in fillList, hence the
    // conversion.
    const std::string text = Code_HStrToUtf8(rowText(name, block));
    SendDlgItemMessage(d, kMarkList, kListReplaceText, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(text.c_str()));
}

// Runs on each notification of the list, focus and selection changes included: OK now means going
// to the selected bookmark. A double click on a row does that at once and closes with the row as
// the answer.
void listActivity(HWND d, WORD code) {
    enableListButtons(d, rowCount(d) > 0);
    setOkText(d, kOkGoTo);
    g_bookmark.mode = Mode::kList;
    if (code == LBN_DBLCLK && selectedRow(d) >= 0) L20_EndDialog(d, selectedRow(d));
}

LRESULT bookmarkProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {kTooltips, nullptr, true}))
        return *answer;
    switch (m) {
        case WM_INITDIALOG:
            initBookmark(d);
            // Zero tells the dialog manager to leave the focus where initBookmark put it, in the
            // name field.
            return 0;
        case WM_CONTEXTMENU:
            return Dlg_ListContextMenu(d, kMarkList, w, l, kListMenu) ? 1 : 0;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    (void)l;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
        case kNameEdit:
            // Entering the field is enough to leave list mode; the text need not change. Delete
            // and Rename are greyed because they act on the list's row, and OK gets its insert or
            // rename text back.
            if (code == EN_CHANGE || code == EN_SETFOCUS) {
                enableListButtons(d, false);
                setOkText(d, g_bookmark.start == -1 ? kOkInsert : kOkRename);
                g_bookmark.mode = Mode::kName;
            }
            return 1;
        case kMarkList:
            listActivity(d, code);
            return 1;
        case kDeleteButton:
        case kMenuDelete:
            deleteSelected(d);
            return 1;
        case kRenameButton:
        case kMenuRename:
            renameSelected(d);
            return 1;
        case IDOK:
            if (g_bookmark.mode == Mode::kName) {
                okInNameMode(d);
            } else if (selectedRow(d) >= 0) {
                L20_EndDialog(d, selectedRow(d));
            } else {
                // With no row selected there is nothing to go to, so OK only moves the focus to
                // the list and the dialog stays open.
                SetFocus(GetDlgItem(d, kMarkList));
            }
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "book_mark_help", -1);
    }
}

// ---- Name dialog ----------------------------------------------------------------------

LRESULT nameProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        SendDlgItemMessage(d, kNameEdit, kEditLimitText, kMarkNameMax, 0);
        setEditName(d, kNameEdit, *reinterpret_cast<MarkName*>(l));
        SetFocus(GetDlgItem(d, kNameEdit));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    if (LOWORD(w) == IDOK) {
        *reinterpret_cast<MarkName*>(GetWindowLongPtr(d, GWLP_USERDATA)) = editName(d, kNameEdit);
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, LOWORD(w), "bookmark_name_help", 0);
}

}  // namespace

int DlgBookmark_Run(std::int32_t startIndex, const BookmarkOps& ops) {
    if (!ops) return -1;
    // The previous state is put back after the run, so a bookmark dialog opened while another is
    // open does not spoil the outer one.
    const BookmarkState kept = g_bookmark;
    g_bookmark = BookmarkState{startIndex, &ops, Mode::kName};
    const int answer =
        Dlg_RunExpandable(kBookmarkTemplate, "Bookmark", 0, nullptr, bookmarkProc, nullptr);
    g_bookmark = kept;
    // Row numbers pass through; any negative answer, from Cancel, from an insert or from a dialog
    // that did not run, becomes -1.
    return answer >= 0 ? answer : -1;
}

int DlgBookmarkName_Run(HWND owner, MarkName* name) {
    if (!name) return 0;
    // The dialog edits a copy, so the caller's name changes only after OK.
    MarkName edited = *name;
    if (Dlg_RunModal(kNameTemplate, owner, nameProc, &edited) != 1) return 0;
    *name = edited;
    return 1;
}

namespace {

// The targets named in the current document, for the dialog that names
// one.
bool namedTargets(const std::string& file, std::vector<XrefTarget>* out) {
    // Only an empty file name, meaning the current document, is served. For any other the loop
    // does not start, the list comes back empty and the answer is false.
    out->clear();
    for (std::int32_t i = 0; file.empty() && i < Xref_Count(); ++i) out->push_back(Xref_Target(i));
    return file.empty();
}

// What a reference may show: the targets of the current document, or
// those a linked file lists, and after them the bookmarks, whose page
// references show.
bool targetsOf(const std::string& file, std::vector<XrefTarget>* out) {
    // The current document is read from memory and any other from its file. Targets go in first
    // and bookmarks after them in both branches. An unreadable file gives false with the list
    // already emptied.
    if (file.empty()) {
        namedTargets(file, out);
        std::vector<MarkEntry> marks;
        for (std::int32_t i = 0; i < Mark_Count(); ++i)
            if (const MarkEntry* mark = Mark_Entry(i)) marks.push_back(*mark);
        Xref_AddBookmarkTargets(out, marks);
        return true;
    }
    out->clear();
    DocMarkInfo info;
    ErrorScope unreadable;
    if (!DocFile_ReadMarkInfo(file, &info)) return false;
    *out = Xref_TargetsFromRecords(info.targets);
    Xref_AddBookmarkTargets(out, Mark_EntriesFromRecords(info.bookmarks));
    return true;
}

// The documents linked after the current one. A chain that loops stops
// where it comes back, and the error says which document it met again.
std::vector<std::string> linkedDocuments() {
    std::vector<std::string> out;
    if (!g_docInfo || g_docInfo->path.empty()) return out;
    const auto nextOf = [](const std::string& path) {
        // For the current document the link is taken from the open document and not from its file.
        // A file that cannot be read gives an empty name, so no further document follows from it.
        if (path == g_docInfo->path) return DocFile_CurrentNextDocument();
        DocMarkInfo info;
        ErrorScope unreadable;
        return DocFile_ReadMarkInfo(path, &info) ? info.next : std::string();
    };
    // The result is not checked: after a loop the documents gathered so far are still offered.
    // xrefChain does refuse in that case.
    Xref_LinkedFiles(g_docInfo->path, nextOf, &out);
    return out;
}

// A document file for the link: the open dialog on native documents, in
// the current document's folder.
bool askDocumentFile(HWND owner, std::string* path) {
    return Dlg_AskDocumentFile(owner, "cr_generate", path);
}

// The linked document is kept by its name beside the current document
// when it stands in the same folder, so that the pair can move together.
void linkDocumentFile(const std::string& path) {
    if (!g_docInfo) return;
    std::string kept = path;
    if (!g_docInfo->path.empty()) {
        // The folders are compared as written, without resolving links or relative parts. With the
        // current document at /a/one, picking /a/two keeps "two", while /b/two keeps its full
        // path.
        const std::filesystem::path from = std::filesystem::path(g_docInfo->path).parent_path();
        if (std::filesystem::path(path).parent_path() == from)
            kept = std::filesystem::path(path).filename().string();
    }
    Info_SetContinuationName(g_docInfo->pageSetup, kept);
    Edit_SetModified();
}

const XrefLinker& linker() {
    // The members are filled by position, so their order must follow XrefLinker. The object is
    // static because callers get a reference and xrefReference passes its address on.
    static const XrefLinker l{
        askDocumentFile,
        [] { return g_docInfo ? g_docInfo->path : std::string(); },
        [] { return DocFile_CurrentNextDocument(); },
        linkDocumentFile,
        linkedDocuments,
    };
    return l;
}

class MarkQuestions final : public MarkDialogs {
  public:
    int xrefTarget(XrefDialogRec& rec) override { return DlgXrefTarget_Run(&rec, namedTargets); }
    int xrefReference(XrefDialogRec& rec) override {
        const std::vector<std::string> linked = linkedDocuments();
        return DlgCrossRefGen_Run(&rec, linked, targetsOf, &linker());
    }
    // A chain that comes back to one of its documents is refused with the
    // error that names it.
    std::unique_ptr<XrefChain> xrefChain() override {
        // The chain starts with the current document itself, and the linked ones follow. A
        // document with no path yet gives a chain of one empty path, and no link is followed.
        std::vector<std::string> paths{g_docInfo ? g_docInfo->path : std::string()};
        if (!paths.front().empty()) {
            const auto nextOf = [](const std::string& path) {
                if (path == g_docInfo->path) return DocFile_CurrentNextDocument();
                DocMarkInfo info;
                return DocFile_ReadMarkInfo(path, &info) ? info.next : std::string();
            };
            // A null chain tells the caller that the links loop, so nothing is to be generated.
            if (!Xref_LinkedFiles(g_docInfo->path, nextOf, &paths)) return nullptr;
        }
        return DlgXref_MakeChain(std::move(paths));
    }
    // Said as it is: references left showing "?" are counted, not claimed
    // to show their numbers.
    void xrefsGenerated(int unresolved) override {
        const int buttons[] = {kOkButton};
        const MessageBoxRequest request = Dlg_BoxRequest(buttons);
        std::string text = resText(RES_TEXT(5876)) + "\n";
        if (unresolved > 0) {
            std::string count = resText(RES_TEXT(9976));
            // The number replaces the text's "%d", so 3 unresolved references put "3" there. A
            // text without the mark is shown as it is and is never used as a format string.
            if (const auto at = count.find("%d"); at != std::string::npos)
                count.replace(at, 2, std::to_string(unresolved));
            text += count;
        } else {
            text += resText(RES_TEXT(5877));
        }
        L20_MessageBox(nullptr, text.c_str(), resText(RES_TEXT(5728)).c_str(), MB_ICONINFORMATION,
                       &request);
    }
    int bookmark(std::int32_t startIndex) override {
        return DlgBookmark_Run(startIndex,
                               [](MarkOp op, std::int32_t index, MarkName* name, int* block) {
                                   return Mark_DialogOp(op, index, name, block);
                               });
    }
};

}  // namespace

void Dlg_InstallMarkDialogs() {
    // Static, because the installed pointer is used long after this function has returned.
    static MarkQuestions questions;
    g_markDialogs.install(&questions);
}
