/*
 * Runs the open and save dialogs described by a caller's FileDialogRecord and returns the chosen
 * path or paths in its buffer. openProc and saveProc both lead to libraryProc, which builds a
 * LibraryState when the dialog starts, finds it through a window property and deletes it on
 * WM_DESTROY. OK and double clicks go through accept, then giveSelection fills the buffer and
 * endWithSelection stores the folder and ends the dialog. The record's hook hears of events
 * through notifyHook and may drive a second page with messages that handleHookMessage answers. The
 * last functions are ready-made questions built on the same dialogs.
 */
#include "dialogs/file_dialog_library.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "files/native/file_names.h"
#include "model/document.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNotFoundText = RES_TEXT(5883);
constexpr int kTooLongText = RES_TEXT(9834);
constexpr int kReplaceText = RES_TEXT(5865);
constexpr int kReplaceTitle = RES_TEXT(9409);
constexpr int kReplaceButton = RES_TEXT(5955);
constexpr int kNoButton = RES_TEXT(5946);
constexpr const char* kStateProp = "Dlg20State";
// The folder each named dialog ended in, kept from run to run.
constexpr const char* kFolderSection = "File Dialog Folders";
constexpr const char* kIni = "JWDW.INI";
constexpr int kHelpButton = 3;

// The library's controls of the files page and of the program's page.
constexpr int kFilesPage[] = {kFdFolderLabel, kFdFolder, kFdUp, kFdFileList};
// Of these two lists one is shown while the other is hidden; a control in neither stays as it is
// when the page changes.
constexpr int kProgramPage[] = {kFdRecentList, kFdColumnTitles[0], kFdColumnTitles[1],
                                kFdColumnTitles[2]};
// Where the page list's columns start (dialog units), under their titles.
constexpr int kColumnStops[] = {70, 150};

// Supplies the description, text and picture of the preview; each of its functions may be empty.
Dlg20Callback g_callback;

// The state of one open dialog. `record` is the caller's and must live until the dialog ends.
// `entries` matches the rows of the file list one for one, so a row number is an index into it.
// `page` is 0 for the files page and 1 for the program's page, which can be shown only while
// pageAdded is set.
struct LibraryState {
    FileDialogRecord* record = nullptr;
    bool save = false;
    std::string folder;                // ends with '/'
    std::vector<std::string> entries;  // the file list: folders end with '/'
    std::string pageTitle;             // the program's page, empty when none
    bool pageAdded = false;
    int page = 0;
    std::vector<std::string> columns;
};

LibraryState* stateOf(HWND dialog) {
    return static_cast<LibraryState*>(GetProp(dialog, kStateProp));
}

std::string lower(std::string s) {
    // tolower is defined only for unsigned char values and EOF, and a byte of a UTF-8 name may be
    // negative as a plain char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Matches a whole name against one pattern, where `*` stands for any run of characters, even none,
// and `?` for exactly one. It compares case as it stands; Dlg20_MatchesPattern lowers both sides
// first.
bool globMatch(const char* p, const char* s) {
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            // The rest of the pattern is tried at every tail of the name, the empty one included.
            // For `*.jwd` and a.jwd the first try, at the letter a, fails and the second, at the
            // dot, succeeds.
            for (const char* t = s;; ++t) {
                if (globMatch(p + 1, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*s || (*p != '?' && *p != *s)) return false;
    }
    return *s == 0;
}

std::string resText(const ResModule* module, int id, const char* fallback) {
    std::string text = L20_LoadResString(module, id);
    return text.empty() ? fallback : text;
}

// An index outside the table or a kind without a pattern means all files.
std::string kindPattern(const FileDialogRecord& r) {
    if (r.kindIndex < r.kindCount && r.kinds[r.kindIndex].pattern)
        return r.kinds[r.kindIndex].pattern;
    return "*.*";
}

// Does nothing when the dialog has no state or the record no hook. The notice lives on this stack
// frame, so the hook may use its pointer during the call only.
void notifyHook(HWND dialog, int code, int id) {
    LibraryState* s = stateOf(dialog);
    if (!s || !s->record->hook) return;
    FileDialogNotify n{GetDlgItem(dialog, id), id, code, s->record};
    s->record->hook(dialog, kWmNotify, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&n));
}

// Rebuilds the list from the folder and the chosen kind: the way up, then folders, then files,
// each group sorted by itself. `entries` and the rows are filled in the same order to stay
// parallel.
void fillFiles(HWND dialog) {
    LibraryState* s = stateOf(dialog);
    s->entries.clear();
    std::vector<std::string> folders, files;
    std::error_code ec;
    // A folder that cannot be opened sets `ec` and yields no entries, so the list then holds at
    // most the way up.
    for (const auto& e : fs::directory_iterator(s->folder, ec)) {
        const std::string name = e.path().filename().string();
        // Names starting with a dot are left out, folders as well as files.
        if (name.empty() || name[0] == '.') continue;
        if (e.is_directory(ec))
            folders.push_back(name + "/");
        else if (Dlg20_MatchesPattern(name, kindPattern(*s->record)))
            files.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    if (s->folder != "/") s->entries.push_back("../");
    s->entries.insert(s->entries.end(), folders.begin(), folders.end());
    s->entries.insert(s->entries.end(), files.begin(), files.end());
    SendDlgItemMessage(dialog, kFdFileList, kListReset, 0, 0);
    for (const std::string& e : s->entries)
        SendDlgItemMessage(dialog, kFdFileList, kListAddText, 0,
                           reinterpret_cast<LPARAM>(e.c_str()));
    SetDlgItemText(dialog, kFdFolder, s->folder.c_str());
}

// Asking for the program's page while it is not added shows the files page instead. The hook is
// told last, when the page's controls are already visible and can be filled.
void showPage(HWND dialog, int page) {
    LibraryState* s = stateOf(dialog);
    if (page == 1 && !s->pageAdded) page = 0;
    s->page = page;
    for (int id : kFilesPage) ShowWindow(GetDlgItem(dialog, id), page == 0 ? SW_SHOW : SW_HIDE);
    for (int id : kProgramPage) ShowWindow(GetDlgItem(dialog, id), page == 1 ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, kFdCloseTab), page == 1 ? SW_SHOW : SW_HIDE);
    CheckDlgButton(dialog, kFdFilesTab, page == 0);
    CheckDlgButton(dialog, kFdProgramTab, page == 1);
    if (page == 1) notifyHook(dialog, kFdnPageShown, kFdRecentList);
}

void setPageAdded(HWND dialog, bool added) {
    LibraryState* s = stateOf(dialog);
    s->pageAdded = added;
    SetDlgItemText(dialog, kFdProgramTab, s->pageTitle.c_str());
    ShowWindow(GetDlgItem(dialog, kFdProgramTab), added ? SW_SHOW : SW_HIDE);
    // The page being removed may be the one on screen; its controls must then give way to the
    // files page.
    if (!added && s->page == 1) showPage(dialog, 0);
}

// Titles beyond the number of columns are blanked, so a deleted column leaves no text behind.
void showColumnTitles(HWND dialog) {
    const LibraryState* s = stateOf(dialog);
    for (std::size_t i = 0; i < std::size(kFdColumnTitles); ++i)
        SetDlgItemText(dialog, kFdColumnTitles[i],
                       i < s->columns.size() ? s->columns[i].c_str() : "");
}

// The names in the name field: several as "a.jwd" "b.jwd", else one.
std::vector<std::string> typedNames(const std::string& text) {
    // Text without a leading quote is one name, blanks included. An empty field gives one empty
    // name, which typedPath turns away.
    if (text.empty() || text.front() != '"') return {text};
    std::vector<std::string> names;
    std::size_t at = 0;
    // Each round takes one quoted name and goes on behind its closing quote, so that this quote is
    // not read as the next opening one. Empty pairs are skipped, and a name whose quote is not
    // closed is dropped.
    while ((at = text.find('"', at)) != std::string::npos) {
        const auto end = text.find('"', at + 1);
        if (end == std::string::npos) break;
        if (end > at + 1) names.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return names;
}

// The one path in the name field ("a.jwd" quoted or not); empty when
// there is none or several.
std::string typedPath(HWND dialog) {
    LibraryState* s = stateOf(dialog);
    const std::vector<std::string> names = typedNames(Dlg_ItemText(dialog, kFdFileName));
    if (names.size() != 1 || names[0].empty()) return {};
    // A name starting with a slash is a full path; others are taken from the shown folder, whose
    // closing slash makes the joining simple.
    return names[0][0] == '/' ? names[0] : s->folder + names[0];
}

// Resolves the parts going up, so /home/a/.. becomes /home/, and keeps the closing slash that the
// other functions count on. If resolving fails the path is used as given. `folder` must not be
// empty, as its last character is read.
void setFolder(HWND dialog, const std::string& folder) {
    LibraryState* s = stateOf(dialog);
    std::error_code ec;
    std::string f = fs::weakly_canonical(folder, ec).string();
    if (ec || f.empty()) f = folder;
    if (f.back() != '/') f += '/';
    s->folder = f;
    fillFiles(dialog);
}

// A save dialog takes one name, whatever the options say.
bool multiple(const LibraryState& s) {
    return !s.save && (s.record->options & kFdMultiSelect);
}

// Several names of the current folder as the caller's selection: the
// folder, then each name, each ended by a zero, and one more zero.
std::string selectionOf(const std::string& folder, const std::vector<std::string>& names) {
    // The folder loses its closing slash, except the root, which would become empty. /home/a/ with
    // x.jwd and y.jwd gives /home/a, zero, x.jwd, zero, y.jwd, zero, zero.
    std::string out =
        folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    out += '\0';
    for (const std::string& n : names) out += n + '\0';
    return out + '\0';
}

// Shows a message naming a file.
void tellAbout(HWND dialog, int textId, const char* fallback, const std::string& path) {
    const FileDialogRecord& r = *stateOf(dialog)->record;
    std::string text = resText(r.module, textId, fallback);
    // The name is put in by replacing text, not by formatting, so percent signs in a file name do
    // no harm.
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
    L20_MessageBox(dialog, text.c_str(), r.title ? r.title : "", MB_ICONSTOP, nullptr);
}

// Copies the selection into the caller's buffer, never cut: a selection
// that does not fit is refused with a message.
bool giveSelection(HWND dialog, const std::string& selection, const std::string& shown) {
    FileDialogRecord& r = *stateOf(dialog)->record;
    // The added one is for a closing zero. A single path arrives with a zero of its own, so a
    // buffer of 260 bytes takes a path of up to 258.
    if (!r.fileBuffer || selection.size() + 1 > r.fileBufferSize) {
        tellAbout(dialog, kTooLongText, "The name %s is too long.", shown);
        return false;
    }
    std::memset(r.fileBuffer, 0, r.fileBufferSize);
    std::memcpy(r.fileBuffer, selection.data(), selection.size());
    return true;
}

// Ends with OK; `folder` is the chosen files' folder, where the dialog
// starts next time.
void endWithSelection(HWND dialog, const std::string& chosenFolder) {
    LibraryState* s = stateOf(dialog);
    const std::string folder = fs::path(chosenFolder).lexically_normal().string();
    FileDialogRecord& r = *s->record;
    // An open dialog reports the read-only box back in every case, a save dialog only when the
    // option to hide the box is not set.
    if (!(r.options & kFdHideReadOnly) || !s->save)
        r.options =
            (r.options & ~kFdReadOnly) | (IsDlgButtonChecked(dialog, kFdReadOnlyBox) ? 1 : 0);
    const std::string keep = folder + kindPattern(r);
    // The folder and pattern are written back whole or not at all; when they do not fit, the
    // caller keeps its old start folder. A caller that passes the same buffer again starts where
    // this dialog ended.
    if (r.dirPattern && r.dirPatternSize > keep.size())
        std::snprintf(r.dirPattern, r.dirPatternSize, "%s", keep.c_str());
    // Only a dialog with a name has its folder kept in the settings, where Dlg20_RememberedFolder
    // looks for it.
    if (r.name && r.name[0]) L20_WriteIniString(kFolderSection, r.name, folder.c_str(), kIni);
    // The hook is told before the dialog ends, while the controls and the filled record are still
    // there to be read.
    notifyHook(dialog, kFdnClosing, 0);
    L20_EndDialog(dialog, 1);
}

// OK with several names: each must be a file of the current folder.
bool acceptSeveral(HWND dialog, const std::vector<std::string>& names) {
    LibraryState* s = stateOf(dialog);
    std::error_code ec;
    // All names are checked before the buffer is touched, so one bad name leaves the caller's data
    // alone and the dialog open. A name with a slash is refused, as the result has room for one
    // folder only.
    for (const std::string& n : names) {
        const std::string path = s->folder + n;
        if (n.find('/') != std::string::npos || !fs::is_regular_file(path, ec)) {
            tellAbout(dialog, kNotFoundText, "The file %s was not found.", path);
            return false;
        }
    }
    if (!giveSelection(dialog, selectionOf(s->folder, names), s->folder)) return false;
    endWithSelection(dialog, s->folder);
    return true;
}

// Enter on the file list or OK: a folder is entered, a pattern filters,
// a file ends the dialog. True when the dialog ended.
bool accept(HWND dialog) {
    LibraryState* s = stateOf(dialog);
    FileDialogRecord& r = *s->record;
    // The program's page opens its selected entry; a name in the name field
    // (typed, or the entry's own, which a click puts there) opens as on the
    // files page.
    if (s->page == 1 && typedPath(dialog).empty() &&
        SendDlgItemMessage(dialog, kFdRecentList, kListGetSel, 0, 0) >= 0) {
        // The hook may end the dialog during this call, which can free `s`; nothing of the state
        // may be used after it.
        notifyHook(dialog, kFdnItemEnter, kFdRecentList);
        return !IsWindow(dialog) || !Dlg_IsDialog(dialog);
    }
    // Where several names are not allowed, they fall through to typedPath, which answers empty for
    // them, and the user gets the beep.
    if (const std::vector<std::string> names = typedNames(Dlg_ItemText(dialog, kFdFileName));
        names.size() > 1 && multiple(*s))
        return acceptSeveral(dialog, names);
    std::string path = typedPath(dialog);
    if (path.empty()) {
        // Nothing chosen and nothing typed: the name field takes the keys.
        MessageBeep(0);
        SetFocus(GetDlgItem(dialog, kFdFileName));
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        setFolder(dialog, path);
        // The name is cleared because the next OK would look for it inside the folder just
        // entered.
        SetDlgItemText(dialog, kFdFileName, "");
        return false;
    }
    if (path.find_first_of("*?") != std::string::npos) {
        setFolder(dialog, Path_Folder(path));
        return false;
    }
    // Only a leaf without a dot gets the default extension: report becomes report.jwd, while
    // report.v2 stays. This comes before the test for an existing file, so that the question about
    // replacing is asked for the final name.
    if (s->save && r.defaultExt && Path_Leaf(path).find('.') == std::string::npos)
        path += std::string(".") + r.defaultExt;
    const bool exists = fs::exists(path, ec);
    // Without kFdMustExist an open dialog also returns the path of a file that does not exist, and
    // the caller has to deal with it.
    if (!s->save && (r.options & kFdMustExist) && !exists) {
        tellAbout(dialog, kNotFoundText, "The file %s was not found.", path);
        return false;
    }
    if (s->save && (r.options & kFdConfirmOverwrite) && exists) {
        MessageBoxRequest request;
        request.pairFlag = 1;
        request.buttonCount = 2;
        L20_LoadResString(r.module, kReplaceButton, request.buttons[0], sizeof request.buttons[0]);
        L20_LoadResString(r.module, kNoButton, request.buttons[1], sizeof request.buttons[1]);
        const std::string text = path + resText(r.module, kReplaceText, " already exists.");
        const std::string title = resText(r.module, kReplaceTitle, "Save As");
        // Any answer but the first button keeps the dialog open with the name still in the field.
        if (L20_MessageBox(dialog, text.c_str(), title.c_str(), MB_ICONQUESTION, &request) !=
            kMessageBoxFirst)
            return false;
    }
    // A name cut to the caller's buffer would be another file's: it is
    // refused instead.
    if (!giveSelection(dialog, path + '\0', path)) return false;
    endWithSelection(dialog, Path_Folder(path));
    return true;
}

// The files chosen in the file list, folders left out.
std::vector<std::string> chosenFiles(HWND dialog) {
    const LibraryState* s = stateOf(dialog);
    std::vector<int> rows(s->entries.size());
    // A negative answer counts as nothing chosen, and the count is held to the size of `rows`,
    // which has one place for each entry.
    const auto count = static_cast<std::size_t>(
        std::max<LRESULT>(0, SendDlgItemMessage(dialog, kFdFileList, kListGetSelItems, rows.size(),
                                                reinterpret_cast<LPARAM>(rows.data()))));
    std::vector<std::string> files;
    for (std::size_t i = 0; i < std::min(count, rows.size()); ++i) {
        const std::string& entry = s->entries[static_cast<std::size_t>(rows[i])];
        if (entry.back() != '/') files.push_back(entry);
    }
    return files;
}

// `open` is set for a double click. A single click on a folder does nothing; on a file it fills
// the name field and the preview.
void chooseListItem(HWND dialog, bool open) {
    LibraryState* s = stateOf(dialog);
    const auto sel = SendDlgItemMessage(dialog, kFdFileList, kListGetSel, 0, 0);
    if (sel < 0 || static_cast<std::size_t>(sel) >= s->entries.size()) return;
    const std::string entry = s->entries[static_cast<std::size_t>(sel)];
    if (entry.back() == '/') {
        if (open) setFolder(dialog, s->folder + entry);
        return;
    }
    std::string shown = entry;
    // With several files marked, a single click lists them all in quotes, the form typedNames
    // takes apart again. A double click means the one entry, whatever else is marked.
    if (const std::vector<std::string> files = chosenFiles(dialog);
        !open && multiple(*s) && files.size() > 1) {
        shown.clear();
        for (const std::string& f : files) shown += (shown.empty() ? "\"" : " \"") + f + "\"";
    }
    SetDlgItemText(dialog, kFdFileName, shown.c_str());
    Dlg20_ShowPreview(dialog, s->folder + entry);
    // Has to stay last: accept may end the dialog, and the state goes with it.
    if (open) accept(dialog);
}

// Stores the new kind in the caller's record first, since kindPattern and the refilled list read
// it from there.
void kindChanged(HWND dialog) {
    LibraryState* s = stateOf(dialog);
    const auto sel = SendDlgItemMessage(dialog, kFdKinds, kListGetSel, 0, 0);
    if (sel < 0) return;
    s->record->kindIndex = static_cast<std::uint32_t>(sel);
    if (s->save) {
        std::string name = Dlg_ItemText(dialog, kFdFileName);
        const std::string ext = Dlg20_GetFilterExt(kindPattern(*s->record));
        const auto dot = name.rfind('.');
        // A proposed name follows the kind: report.txt becomes report.jwd when the pattern is
        // `*.jwd`. A kind for all files has no extension to give and leaves the name alone.
        if (!name.empty() && !ext.empty()) {
            name = (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
            SetDlgItemText(dialog, kFdFileName, name.c_str());
        }
        notifyHook(dialog, kFdnKindChange, kFdKinds);
    }
    fillFiles(dialog);
}

// Sets up controls and state from the record. The property must be set before setFolder and
// showPage, which find the state through it.
void initialise(HWND dialog, FileDialogRecord* r, bool save) {
    auto* s = new LibraryState;
    s->record = r;
    s->save = save;
    SetProp(dialog, kStateProp, s);
    if (r->title) SetWindowText(dialog, r->title);
    const std::string dirPattern = r->dirPattern ? r->dirPattern : "";
    for (std::uint32_t i = 0; i < r->kindCount; ++i)
        SendDlgItemMessage(dialog, kFdKinds, kListAddText, 0,
                           reinterpret_cast<LPARAM>(r->kinds[i].name ? r->kinds[i].name : ""));
    SendDlgItemMessage(dialog, kFdKinds, kListSetSel, r->kindIndex, 0);
    const std::string suggested = r->fileBuffer ? r->fileBuffer : "";
    // A save dialog proposes the file name from the caller's buffer without its folder; an open
    // dialog starts with an empty field.
    SetDlgItemText(dialog, kFdFileName, save ? Path_Leaf(suggested).c_str() : "");
    SendDlgItemMessage(dialog, kFdFileName, kEditSetInputMode, 0, L20_ImeFileNameMode());
    CheckDlgButton(dialog, kFdReadOnlyBox, (r->options & kFdReadOnly) ? 1 : 0);
    if (save || (r->options & kFdHideReadOnly))
        ShowWindow(GetDlgItem(dialog, kFdReadOnlyBox), SW_HIDE);
    if (!(r->options & kFdMultiSelect)) ShowWindow(GetDlgItem(dialog, kFdPrint), SW_HIDE);
    if (multiple(*s)) SendDlgItemMessage(dialog, kFdFileList, kListSetMultiple, 1, 0);
    // The tab stays hidden until the hook adds a page with kFdAddPage.
    ShowWindow(GetDlgItem(dialog, kFdProgramTab), SW_HIDE);
    SendDlgItemMessage(dialog, kFdRecentList, kListSetTabStops, std::size(kColumnStops),
                       reinterpret_cast<LPARAM>(kColumnStops));
    std::string folder = Path_Folder(dirPattern);
    std::error_code ec;
    // The start folder is the one in dirPattern, else the one remembered under the record's name.
    // If what was found is missing or no folder, the current directory is used.
    if (folder.empty()) folder = Dlg20_RememberedFolder(r->name);
    if (folder.empty() || !fs::is_directory(folder, ec)) folder = fs::current_path(ec).string();
    setFolder(dialog, folder);
    showPage(dialog, 0);
}

// Without the property libraryProc finds no state and answers 0 to whatever still arrives after
// WM_DESTROY.
void finish(HWND dialog) {
    delete stateOf(dialog);
    RemoveProp(dialog, kStateProp);
}

// Answers the messages by which a hook questions and steers the dialog. Texts passed in lParam are
// copied into the state, so the sender may release them at once.
LRESULT handleHookMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LibraryState* s = stateOf(dialog);
    switch (message) {
        case kFdGetSelection: {
            // The names belong to the files page; while the program's page is shown there is no
            // selection to report.
            if (s->page == 1) return 0;
            const std::vector<std::string> names = typedNames(Dlg_ItemText(dialog, kFdFileName));
            const std::string path = typedPath(dialog);
            const std::string selection = names.size() > 1 && multiple(*s)
                                              ? selectionOf(s->folder, names)
                                          : path.empty() ? std::string()
                                                         : path + '\0';
            // wParam is the size of the buffer in lParam. An empty selection or one that does not
            // fit gives 0 and leaves the buffer untouched.
            if (selection.empty() || selection.size() + 1 > wParam) return 0;  // never cut
            char* out = reinterpret_cast<char*>(lParam);
            std::memset(out, 0, wParam);
            std::memcpy(out, selection.data(), selection.size());
            return 1;
        }
        case kFdAddPage:
            s->pageTitle = reinterpret_cast<const char*>(lParam);
            setPageAdded(dialog, true);
            return 1;
        case kFdRemovePage:
            if (wParam == 1) setPageAdded(dialog, false);
            return 0;
        case kFdFindPage:
            // Answers 1, the number of the program's page, or -1 when no page with this title is
            // added.
            return s->pageAdded && s->pageTitle == reinterpret_cast<const char*>(lParam) ? 1 : -1;
        case kFdColumnCount:
            return static_cast<LRESULT>(s->columns.size());
        case kFdDeleteColumn:
            // The first column goes, whatever wParam says; a hook clears them all by repeating
            // this until kFdColumnCount gives 0.
            if (!s->columns.empty()) s->columns.erase(s->columns.begin());
            showColumnTitles(dialog);
            return 1;
        case kFdInsertColumn: {
            // A position past the end appends.
            const auto at = std::min<std::size_t>(wParam, s->columns.size());
            s->columns.insert(s->columns.begin() + static_cast<std::ptrdiff_t>(at),
                              reinterpret_cast<const char*>(lParam));
            showColumnTitles(dialog);
            return 1;
        }
        case kFdEndDialog:
            // A file chosen on the program's page: its folder is where the
            // dialog starts next, as for a file chosen in the files list.
            if (wParam == 1 && s->record->fileBuffer && s->record->fileBuffer[0] == '/') {
                endWithSelection(dialog, Path_Folder(s->record->fileBuffer));
                return 1;
            }
            notifyHook(dialog, kFdnClosing, 0);
            // Without a full path in the caller's buffer no folder is stored; the hook still gets
            // its closing notice and wParam becomes the dialog's result.
            L20_EndDialog(dialog, static_cast<int>(wParam));
            return 1;
        case kFdSelectPage:
            showPage(dialog, 1);
            return 1;
        case kFdCurrentPage:
            return s->page;
        case kFdPageTitle:
            if (auto* out = reinterpret_cast<std::string*>(lParam))
                *out = wParam == 1 ? s->pageTitle : std::string();
            return 1;
        case kFdPageIsAdded:
            return wParam == 1 && s->pageAdded ? 1 : 0;
        default:
            return 0;
    }
}

// The procedure behind both kinds of dialog. It handles the library's own messages and controls
// and passes the rest to the record's hook, whose answer it returns.
LRESULT libraryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool save) {
    if (message == WM_INITDIALOG) {
        auto* r = reinterpret_cast<FileDialogRecord*>(lParam);
        initialise(dialog, r, save);
        // The hook comes after initialise, so it finds the state ready and can add its page and
        // columns at once. It may also end the dialog, which is why the state is fetched and
        // tested anew below.
        if (r->hook) r->hook(dialog, WM_INITDIALOG, wParam, lParam);
        // The recent page starts on its first entry; otherwise typing
        // replaces the proposed name at once, as in every file dialog.
        const LibraryState* s = stateOf(dialog);
        HWND recent = GetDlgItem(dialog, kFdRecentList);
        if (s && s->page == 1 && SendMessage(recent, kListCount, 0, 0) > 0) {
            // A row that the hook has already selected is kept.
            if (SendMessage(recent, kListGetSel, 0, 0) < 0) SendMessage(recent, kListSetSel, 0, 0);
            SetFocus(recent);
            return 0;
        }
        if (HWND name = GetDlgItem(dialog, kFdFileName)) {
            SetFocus(name);
            SendMessage(name, kEditSetSel, 0, -1);
            return 0;
        }
        return 1;
    }
    // Messages that come before WM_INITDIALOG or after WM_DESTROY have no state to work on.
    LibraryState* s = stateOf(dialog);
    if (!s) return 0;
    // Needs the message numbers from kFdGetSelection to kFdColumnWidth to be one unbroken block.
    // The hook does not see them, and one without a case in handleHookMessage is answered with 0.
    if (message >= kFdGetSelection && message <= kFdColumnWidth)
        return handleHookMessage(dialog, message, wParam, lParam);
    if (message == kDlgContextHelpKey && s->record->helpKey)
        return Dlg_AnswerContextHelp(wParam, lParam, s->record->helpKey);
    if (message == WM_DESTROY) {
        finish(dialog);
        return 0;
    }
    HWND recent = GetDlgItem(dialog, kFdRecentList);
    // A key pressed in the recent list reaches the hook as kFdListKey, with the virtual key code
    // alone in wParam.
    if (message == WM_VKEYTOITEM && reinterpret_cast<HWND>(lParam) == recent)
        return s->record->hook ? s->record->hook(dialog, kFdListKey, LOWORD(wParam), 0) : 0;
    if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == recent) {
        notifyHook(dialog, kFdnRightClick, kFdRecentList);
        return 1;
    }
    if (message != WM_COMMAND)
        return s->record->hook ? s->record->hook(dialog, message, wParam, lParam) : 0;
    const int id = LOWORD(static_cast<std::uint64_t>(wParam));
    const int code = HIWORD(static_cast<std::uint64_t>(wParam));
    switch (id) {
        case IDOK:
            accept(dialog);
            return 1;
        case IDCANCEL:
            notifyHook(dialog, kFdnClosing, 0);
            // Cancel leaves the caller's file buffer as the dialog found it, apart from what a
            // hook has put there.
            L20_EndDialog(dialog, 0);
            return 1;
        case kHelpButton:
            if (s->record->helpKey)
                L20_WinHelp(dialog, s->record->helpFile, HELP_KEY, s->record->helpKey);
            return 1;
        case kFdFilesTab:
            showPage(dialog, 0);
            return 1;
        case kFdProgramTab:
            showPage(dialog, 1);
            return 1;
        case kFdCloseTab:
            // Closing the tab removes the page, and setPageAdded then returns to the files page if
            // needed.
            setPageAdded(dialog, false);
            return 1;
        case kFdUp:
            // setFolder resolves the two dots; at the root this leads to the root again.
            setFolder(dialog, s->folder + "..");
            return 1;
        case kFdFileList:
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK)
                chooseListItem(dialog, code == LBN_DBLCLK);
            return 1;
        case kFdKinds:
            if (code == CBN_SELCHANGE) kindChanged(dialog);
            return 1;
        case kFdRecentList:
            if (code == LBN_SELCHANGE) notifyHook(dialog, kFdnSelChange, id);
            if (code == LBN_DBLCLK) notifyHook(dialog, kFdnItemChosen, id);
            return 1;
        case kFdPrint:
            notifyHook(dialog, kFdnPrint, id);
            return 1;
        default:
            // Controls that a caller's own template adds are the hook's business.
            return s->record->hook ? s->record->hook(dialog, message, wParam, lParam) : 0;
    }
}

LRESULT openProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    return libraryProc(d, m, w, l, false);
}
LRESULT saveProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    return libraryProc(d, m, w, l, true);
}

// Opens the dialog with the record as its init parameter, so the record and all it points to must
// live until this returns. Without a template or module of the caller's the library's template and
// the current module serve.
int run(HWND owner, FileDialogRecord* r, DLGPROC proc) {
    if (!r) return 0;
    r->owner = owner;
    const int templateId = r->templateId ? r->templateId : kFdTemplate;
    int collapsed = 0;
    // A caller that does not keep the expanded state gets a local one, which starts collapsed each
    // time.
    int* state = r->expandState ? r->expandState : &collapsed;
    const int result = L20_DialogBoxExt(r->module ? r->module : L20_CurrentResModule(), templateId,
                                        owner, proc, reinterpret_cast<LPARAM>(r), state);
    // A failure to open looks like a cancel to the caller.
    return result < 0 ? 0 : result;
}

}  // namespace

int Dlg20_GetOpenFileName(HWND owner, FileDialogRecord* record) {
    return run(owner, record, &openProc);
}

int Dlg20_GetSaveFileName(HWND owner, FileDialogRecord* record) {
    return run(owner, record, &saveProc);
}

// Returns the folder that endWithSelection stored under `name`, but only if it is a full path and
// still a folder; otherwise, and for a missing name, the result is empty.
std::string Dlg20_RememberedFolder(const char* name) {
    if (!name || !name[0]) return {};
    const std::string folder = L20_GetIniString(kFolderSection, name, "", kIni);
    std::error_code ec;
    return !folder.empty() && folder.front() == '/' && fs::is_directory(folder, ec) ? folder
                                                                                    : std::string();
}

// The fallback is returned as given, without a test that it exists.
std::string Dlg20_StartFolder(const char* name, const std::string& fallback) {
    const std::string remembered = Dlg20_RememberedFolder(name);
    return remembered.empty() ? fallback : remembered;
}

// Takes the extension, dot included, from the first pattern of a list: `*.jwd;*.txt` gives .jwd. A
// pattern without a dot, or with a wildcard after it as in `*.*`, gives an empty text.
std::string Dlg20_GetFilterExt(const std::string& pattern) {
    const std::string first = pattern.substr(0, pattern.find(';'));
    const auto dot = first.rfind('.');
    if (dot == std::string::npos) return {};
    const std::string ext = first.substr(dot);
    return ext.find_first_of("*?") == std::string::npos ? ext : std::string();
}

// Tests a name against patterns separated by semicolons, ignoring case. One match is enough, and
// an empty pattern matches nothing.
bool Dlg20_MatchesPattern(const std::string& name, const std::string& patterns) {
    const std::string n = lower(name);
    std::size_t from = 0;
    // For `*.jwd;*.txt`, 11 characters long, the pieces start at 0 and 6; the next start would be
    // 12, past the end, and the loop stops.
    while (from <= patterns.size()) {
        const auto end = std::min(patterns.find(';', from), patterns.size());
        const std::string p = lower(patterns.substr(from, end - from));
        // `*.*` is taken as all files, so it also accepts names without a dot, which globMatch
        // would refuse.
        if (p == "*.*" || (!p.empty() && globMatch(p.c_str(), n.c_str()))) return true;
        from = end + 1;
    }
    return false;
}

// Sets description, text and picture on every call, so what a callback does not supply is blanked
// instead of left over from the file shown before.
void Dlg20_ShowPreview(HWND dialog, const std::string& path) {
    std::string description, text;
    if (g_callback.describe) g_callback.describe(path, &description);
    if (g_callback.previewText) g_callback.previewText(path, &text);
    SetDlgItemText(dialog, kFdDescription, description.c_str());
    std::string shown = description;
    if (!text.empty()) shown += (shown.empty() ? "" : "\n\n") + text;
    SetDlgItemText(dialog, kFdPreview, shown.c_str());
    std::vector<std::uint8_t> picture;
    // Bytes left by a callback that reports failure are not shown.
    if (!g_callback.previewPicture || !g_callback.previewPicture(path, &picture)) picture.clear();
    // wParam carries the number of bytes and lParam their address; the bytes are gone when this
    // function returns.
    SendDlgItemMessage(dialog, kFdPreviewPicture, STM_SETIMAGE, picture.size(),
                       reinterpret_cast<LPARAM>(picture.data()));
}

void Dlg20_SetCallback(Dlg20Callback callback) {
    g_callback = std::move(callback);
}

// Releases the functions given to Dlg20_SetCallback together with whatever they hold; previews
// opened afterwards stay blank.
void Dlg20_Shutdown() {
    g_callback = {};
}

namespace {

// The open dialog's controls that only the file commands use (finding,
// summary, password, embedding and the like).
constexpr int kFileCommandControls[] = {11001, 11002, 11003, 11005, 11006, 11007, 11008, 12000};

LRESULT documentFileHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // The hiding is repeated when the dialog is expanded, so that these controls stay out of sight
    // in the larger form too.
    if (message == WM_INITDIALOG || (message == kDlgExtendChanged && wParam))
        for (const int id : kFileCommandControls) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    return message == WM_INITDIALOG ? 1 : 0;
}

// The native document kind's name, as the file dialogs list it.
std::string nativeKindName() {
    const std::string kind = L20_LoadResString(L20_CurrentResModule(), RES_TEXT(6550));
    // The resource text goes on after a tab; without a tab the whole text is the name.
    return kind.substr(0, kind.find('\t'));
}

}  // namespace

// Asks for one existing native document. `path` must not be null; it is written only after OK and
// keeps its value on cancel.
bool Dlg_AskDocumentFile(HWND owner, const char* helpKey, std::string* path) {
    char chosen[260] = {};
    char start[260] = {};
    // An open document that has been saved, shown by a slash in its path, gives its folder as the
    // starting point.
    if (g_docInfo && g_docInfo->path.find('/') != std::string::npos) {
        const std::string folder =
            (std::filesystem::path(g_docInfo->path).parent_path() / "*.jwd").string();
        folder.copy(start, sizeof start - 1);
    }
    const std::string name = nativeKindName();
    const FileTypeRow kinds[] = {{name.c_str(), "*.jwd"}};
    FileDialogRecord r;
    r.owner = owner;
    r.module = L20_CurrentResModule();
    r.kinds = kinds;
    r.kindCount = 1;
    r.fileBuffer = chosen;
    r.fileBufferSize = sizeof chosen;
    r.options = kFdMustExist | kFdHideReadOnly;
    r.helpFile = kDlgHelpFile;
    r.helpKey = helpKey;
    r.hook = &documentFileHook;
    // With no such folder dirPattern is left alone, and initialise looks for a start folder
    // itself.
    if (start[0]) {
        r.dirPattern = start;
        r.dirPatternSize = sizeof start;
    }
    if (Dlg20_GetOpenFileName(owner, &r) == 0) return false;
    *path = chosen;
    return !path->empty();
}

// Asks for one or more documents to print and returns them in `buffer`: a single file as its full
// path followed by zeros, several in the form selectionOf builds. False means cancelled or
// unusable arguments.
bool DlgUtil_AskPrintDocFile(HWND owner, char* buffer, std::size_t size) {
    if (!buffer || size < 2) return false;
    // The folder and pattern, kept for the run: long enough for any folder.
    static char start[4096] = {};
    // Worked out while `start` is empty. After an OK endWithSelection has written the last folder
    // back through dirPattern, so later calls begin there.
    if (!start[0]) {
        const bool saved = g_docInfo && g_docInfo->path.find('/') != std::string::npos;
        const std::string folder =
            saved ? std::filesystem::path(g_docInfo->path).parent_path().string() + "/"
                  : L20_GetDir(kDirDocuments);
        const std::string pattern = folder + "*.jwd";
        // A pattern that does not fit is left out whole, and the next call tries again. The array
        // is zeroed, so the copied text is terminated.
        if (pattern.size() < sizeof start) pattern.copy(start, sizeof start - 1);
    }
    const std::string name = nativeKindName();
    const std::string title = L20_LoadResString(L20_CurrentResModule(), RES_TEXT(40432));
    const FileTypeRow kinds[] = {{name.c_str(), "*.jwd"}};
    std::memset(buffer, 0, size);
    FileDialogRecord r;
    r.owner = owner;
    r.module = L20_CurrentResModule();
    r.kinds = kinds;
    r.kindCount = 1;
    r.dirPattern = start;
    r.dirPatternSize = sizeof start;
    r.fileBuffer = buffer;
    r.fileBufferSize = static_cast<std::uint32_t>(size);
    r.title = title.empty() ? nullptr : title.c_str();
    r.defaultExt = "jwd";
    r.options = kFdMultiSelect | kFdMustExist | kFdHideReadOnly;
    r.helpFile = kDlgHelpFile;
    r.helpKey = "MULTI_PRT_HELP";
    // Several files may be chosen, but printing them is the list's own work.
    r.hook = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // initialise leaves this button visible in a multiple-choice dialog; the hook runs after
        // it and so has the last word.
        if (message == WM_INITDIALOG || (message == kDlgExtendChanged && wParam))
            ShowWindow(GetDlgItem(dialog, kFdPrint), SW_HIDE);
        return documentFileHook(dialog, message, wParam, lParam);
    };
    return Dlg20_GetOpenFileName(owner, &r) != 0 && buffer[0] != 0;
}

// Builds the record for a question about one kind of file and runs the open or save dialog. The
// result is the chosen path, or empty on cancel.
std::string Dlg20_AskOneKindFile(const OneKindFileQuestion& question) {
    const FileTypeRow kinds[] = {{question.kind.c_str(), question.pattern}};
    char file[1024] = {};
    // A suggestion longer than the buffer is cut here and still terminated; initialise shows its
    // last part in a save dialog.
    std::snprintf(file, sizeof file, "%s", question.suggested.c_str());
    FileDialogRecord r;
    r.owner = question.owner;
    r.module = L20_CurrentResModule();
    r.kinds = kinds;
    r.kindCount = 1;
    // The dialog writes the confirmed folder and pattern back into this storage, so the asker can
    // pass it again to start there.
    r.dirPattern = question.dirPattern.data();
    r.dirPatternSize = static_cast<std::uint32_t>(question.dirPattern.size());
    r.fileBuffer = file;
    r.fileBufferSize = sizeof file;
    r.title = question.title.empty() ? nullptr : question.title.c_str();
    r.defaultExt = question.defaultExt;
    r.options = question.options;
    r.name = question.name;
    // Finding, summaries, passwords and embedding are the file commands'
    // own; a file asked for by anything else shows none of them.
    r.hook = &documentFileHook;
    const int ok = question.save ? Dlg20_GetSaveFileName(question.owner, &r)
                                 : Dlg20_GetOpenFileName(question.owner, &r);
    return ok ? std::string(file) : std::string();
}
