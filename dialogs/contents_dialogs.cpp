// The generation dialog (507) and the notes output dialog (648): kind
// boxes that enable the paths they need, each path typed or chosen with
// the document save dialog, and checked on OK.
#include "dialogs/contents_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "model/document.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"

namespace {

using namespace dlg;

constexpr int kGenTemplate = RES_DIALOG(507);
constexpr int kOutputTemplate = RES_DIALOG(648);
// 507: kind boxes 1001-1003 (contents lists) and 1006 (index); the two paths.
constexpr int kKindBoxes[4] = {1001, 1002, 1003, 1006};
constexpr int kContentsLabel = 5001, kContentsEdit = 1004, kContentsBrowse = 1005;
constexpr int kIndexLabel = 5003, kIndexEdit = 1007, kIndexBrowse = 1008;
constexpr int kContentsTitle = 5890, kIndexTitle = 5891, kNotesTitle = 5708;
constexpr int kBadNameText = 9630;
constexpr int kDocumentsKindText = 6535;
constexpr std::int32_t kContentsKinds = kGenHeadings | kGenTables | kGenFigures;

std::string resText(int id, const char* fallback) {
    std::string text = L20_LoadResString(L20_CurrentResModule(), id);
    return text.empty() ? fallback : text;
}

std::string itemText(HWND d, int id) {
    char buffer[kGenPathBytes] = {};
    GetWindowText(GetDlgItem(d, id), buffer, sizeof buffer);
    return buffer;
}

// strnlen stops at the array's end, so a field filled to its last byte without a terminator can
// still be read.
std::string fieldText(const char (&field)[kGenPathBytes]) {
    return std::string(field, strnlen(field, kGenPathBytes));
}

// Clears the whole field first so that nothing of a longer old path remains, then copies at most
// 259 bytes, which leaves a terminator. Longer text is cut.
void setField(char (&field)[kGenPathBytes], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

std::string documentPath() {
    return g_curDoc && g_docInfo ? g_docInfo->path : std::string();
}

// Keeps the closing slash, so a file name can be appended directly: "/docs/a.jwd" gives "/docs/",
// and a bare name gives "".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string askSave(HWND d, int title, const std::string& start) {
    char dir[1024] = {};
    std::snprintf(dir, sizeof dir, "%s", (folderOf(start) + "*.jwd").c_str());
    OneKindFileQuestion q;
    q.owner = d;
    q.title = resText(title, "Save As");
    q.kind = resText(kDocumentsKindText, "Jwdw documents");
    q.pattern = "*.jwd";
    q.dirPattern = dir;
    // A list not named yet is offered as the first new name.
    q.suggested = start.empty() ? "noname01.jwd" : start;
    q.defaultExt = "jwd";
    q.options = kFdHideReadOnly;
    q.save = true;
    q.name = "GeneratedList";
    return Dlg20_AskOneKindFile(q);
}

// The path of an edit, checked; false (with the error pending) when refused.
bool takePath(HWND d, int edit, char (&field)[kGenPathBytes]) {
    // The edit's text is resolved to a path before it is stored. A refusal leaves the field
    // untouched, and the callers then put the earlier path back.
    const std::string checked = DlgGen_CheckPath(itemText(d, edit), documentPath());
    if (checked.empty()) {
        // The message error is the code the dialog's caller expects.
        static_assert(kErrBadOutputName == kErrMessageText);
        L20_SetErrorText(resText(kBadNameText, "This name cannot be used for a document."));
        return false;
    }
    setField(field, checked);
    return true;
}

// A path field: its text, and the input mode of file names.
void showPath(HWND d, int edit, const char (&field)[kGenPathBytes]) {
    const std::string stored = fieldText(field);
    // The default name is for display until OK reads it back from the edit.
    const std::string shown = stored.empty() ? DlgGen_DefaultName(documentPath()) : stored;
    SetDlgItemText(d, edit, shown.c_str());
    SendDlgItemMessage(d, edit, kEditSetInputMode, 0, L20_ImeFileNameMode());
}

// --- 507 ---------------------------------------------------------------------------

struct GenState {
    // Edits collect in work, while record points at the caller's data, which is written on OK
    // alone.
    IndexGenRecord work;
    IndexGenRecord* record = nullptr;
};

GenState* genOf(HWND d) {
    return reinterpret_cast<GenState*>(GetWindowLongPtr(d, GWLP_USERDATA));
}

void genEnable(HWND d, std::int32_t flags) {
    for (const int id : {kContentsLabel, kContentsEdit, kContentsBrowse})
        enable(d, id, (flags & kContentsKinds) != 0);
    for (const int id : {kIndexLabel, kIndexEdit, kIndexBrowse}) enable(d, id, (flags & kGenIndex) != 0);
    // With no kind ticked there is nothing to generate, so OK is disabled too.
    enable(d, IDOK, flags != 0);
}

LRESULT genProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        auto* s = reinterpret_cast<GenState*>(l);
        // The pointer is stored before the controls are set, so a WM_COMMAND they cause finds its
        // state. Until then genOf gives null, which the code below tests for.
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        // A record with no kind starts with all three contents lists, flags 7, and the index off.
        if ((s->work.flags & (kContentsKinds | kGenIndex)) == 0) s->work.flags |= kContentsKinds;
        // Box k stands for bit 1 << k, so the order of kKindBoxes must follow GenKind: the fourth
        // box, 1006, is bit 8, the index.
        for (int k = 0; k < 4; ++k) check(d, kKindBoxes[k], (s->work.flags & (1 << k)) != 0);
        genEnable(d, s->work.flags);
        showPath(d, kContentsEdit, s->work.contentsPath);
        showPath(d, kIndexEdit, s->work.indexPath);
        SetFocus(GetDlgItem(d, kContentsEdit));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    GenState* s = genOf(d);
    const int id = LOWORD(w);
    for (int k = 0; k < 4; ++k) {
        if (id != kKindBoxes[k] || !s) continue;
        // The bit follows the box's present state rather than being flipped: with flags 7,
        // clearing 1002 gives 7 & ~2 = 5.
        s->work.flags = checked(d, id) ? s->work.flags | (1 << k) : s->work.flags & ~(1 << k);
        genEnable(d, s->work.flags);
        return 1;
    }
    if (id == kContentsBrowse || id == kIndexBrowse) {
        const int edit = id == kContentsBrowse ? kContentsEdit : kIndexEdit;
        const std::string path =
            askSave(d, id == kContentsBrowse ? kContentsTitle : kIndexTitle, itemText(d, edit));
        // An empty answer keeps the text already in the edit.
        if (!path.empty()) SetDlgItemText(d, edit, path.c_str());
        return 1;
    }
    if (id == IDOK && s) {
        // A refused path keeps the one stored before; the error waits.
        IndexGenRecord out = s->work;
        // A list that is not wanted loses its stored path, whatever its disabled edit shows.
        // Checking that edit could raise an error over a path that is not going to be used.
        if (!(out.flags & kContentsKinds))
            setField(out.contentsPath, "");
        else if (!takePath(d, kContentsEdit, out.contentsPath))
            std::memcpy(out.contentsPath, s->record->contentsPath, kGenPathBytes);
        if (!(out.flags & kGenIndex))
            setField(out.indexPath, "");
        else if (!takePath(d, kIndexEdit, out.indexPath))
            std::memcpy(out.indexPath, s->record->indexPath, kGenPathBytes);
        *s->record = out;
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "GEN_IDX_HELP", 0);
}

// --- 648 ---------------------------------------------------------------------------

struct OutputState {
    // As in GenState, edits stay in this copy until OK.
    GenOutputRecord work;
    GenOutputRecord* record = nullptr;
};

// The order is that of the GenNotes bits: box k sets 1 << k.
constexpr int kNoteBoxes[2] = {1001, 1002};
constexpr std::int32_t kBothNotes = kGenFootnotes | kGenEndnotes;

void outputEnable(HWND d, std::int32_t flags) {
    for (const int id : {kContentsLabel, kContentsEdit, kContentsBrowse}) enable(d, id, flags != 0);
    enable(d, IDOK, flags != 0);
}

LRESULT outputProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        auto* s = reinterpret_cast<OutputState*>(l);
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        // A record without either kind starts with both.
        if ((s->work.flags & kBothNotes) == 0) s->work.flags |= kBothNotes;
        for (int k = 0; k < 2; ++k) check(d, kNoteBoxes[k], (s->work.flags & (1 << k)) != 0);
        // The mask keeps other bits in flags from enabling the path and OK.
        outputEnable(d, s->work.flags & kBothNotes);
        showPath(d, kContentsEdit, s->work.path);
        SetFocus(GetDlgItem(d, kContentsEdit));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    auto* s = reinterpret_cast<OutputState*>(GetWindowLongPtr(d, GWLP_USERDATA));
    const int id = LOWORD(w);
    for (int k = 0; k < 2; ++k) {
        if (id != kNoteBoxes[k] || !s) continue;
        s->work.flags = checked(d, id) ? s->work.flags | (1 << k) : s->work.flags & ~(1 << k);
        outputEnable(d, s->work.flags & kBothNotes);
        return 1;
    }
    if (id == kContentsBrowse) {
        const std::string path = askSave(d, kNotesTitle, itemText(d, kContentsEdit));
        if (!path.empty()) SetDlgItemText(d, kContentsEdit, path.c_str());
        return 1;
    }
    if (id == IDOK && s) {
        // There is no branch for an unused path: OK is enabled while a kind is ticked, and both
        // kinds share the one path.
        GenOutputRecord out = s->work;
        if (!takePath(d, kContentsEdit, out.path))
            std::memcpy(out.path, s->record->path, kGenPathBytes);
        *s->record = out;
        L20_EndDialog(d, 1);
        return 1;
    }
    if (id == IDCANCEL) {
        // Answers 2, which DlgGenOutputFile_Run turns into 0 like any answer but 1.
        L20_EndDialog(d, 2);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "fn_save_help", 0);
}

}  // namespace

std::string DlgGen_DefaultName(const std::string& docPath) {
    const std::string folder = folderOf(docPath);
    return (folder.empty() ? L20_GetDir(kDirDocuments) : folder) + "noname01.jwd";
}

std::string DlgGen_CheckPath(const std::string& typed, const std::string& docPath) {
    // Wildcards are refused anywhere in the text, the folder part included.
    if (typed.find_first_of("*?") != std::string::npos) return {};
    std::string path = typed;
    std::size_t slash = path.find_last_of('/');
    // A bare name gets a folder: with the document at "/docs/a.jwd", "list" becomes "/docs/list".
    // The documents folder steps in when the document has no path or its folder is gone. A name
    // typed with a folder keeps it, without a test that the folder exists.
    if (slash == std::string::npos) {
        std::string folder = folderOf(docPath);
        if (folder.empty() || L20_DirExists(folder.c_str()) != 1) folder = L20_GetDir(kDirDocuments);
        if (!folder.empty() && folder.back() != '/') folder += '/';
        path = folder + path;
        slash = path.find_last_of('/');
    }
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    // Text that ends in a slash, or no text at all, leaves an empty name here, while "." and ".."
    // name folders.
    if (leaf.empty() || leaf == "." || leaf == "..") return {};
    // The dot is looked for in the file name alone, since one in a folder name is no extension.
    // "list" and "list." both become "list.jwd", while "list.txt" stays.
    if (leaf.find('.') == std::string::npos || leaf.back() == '.') {
        if (leaf.back() == '.') path.pop_back();
        path += ".jwd";
    }
    return path;
}

int DlgIndexGen_Run(IndexGenRecord* record) {
    if (!record) return 0;
    // The state lives on this stack frame, which outlasts the modal run; genProc works through its
    // address.
    GenState s;
    s.work = *record;
    s.record = record;
    return Dlg_RunModal(kGenTemplate, nullptr, genProc, &s) == 1 ? 1 : 0;
}

int DlgGenOutputFile_Run(GenOutputRecord* record) {
    // A null record opens no dialog and gives the same answer as Cancel.
    if (!record) return 0;
    OutputState s;
    s.work = *record;
    s.record = record;
    return Dlg_RunModal(kOutputTemplate, nullptr, outputProc, &s) == 1 ? 1 : 0;
}
