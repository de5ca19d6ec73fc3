/*
 * Runs the Open and Save As dialogs on top of the common-dialog library and turns the user's
 * choice into a path, a format tag and open options. Each run function resets its own state, fills
 * a record with tables, buffers and a hook, and calls the library; the hook answers the dialog's
 * messages and leaves its results in g_open or g_save, which the run function reads once the call
 * returns. Both dialogs share one folder buffer, so a folder reached in one is where the other
 * starts unless the document brings its own. The kind and code numbers are positions in the tables
 * here, and the code-list helpers, the tag builder and the hooks all rely on them.
 * Dlg_InstallFileDialogs connects these dialogs to the file actions and gives the library its
 * previews.
 */
#include "dialogs/file_dialogs.h"
#include "dialogs/worksheet_dialog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <vector>

#include "commands/dispatcher.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/password_dialogs.h"
#include "dialogs/style_file_dialogs.h"
#include "dialogs/template_gallery.h"
#include "files/actions/dialogs_link.h"
#include "files/actions/file_actions.h"
#include "files/actions/shell_link.h"
#include "files/native/dialogs_link.h"
#include "files/native/file_names.h"
#include "files/preview/file_summary.h"
#include "files/preview/preview_lookup.h"
#include "model/document.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "platform/utf8_cut.h"

namespace {

constexpr const char* kIni = "JWDW.INI";
constexpr const char* kExtendSection = "Dialog Extend";
constexpr int kOpenKinds = 13;
constexpr std::size_t kKindTextBytes = 31;
constexpr int kSaveKinds = 11;
constexpr int kRecentTitle = RES_TEXT(9830);
constexpr int kColumnTitles[3] = {RES_TEXT(9831), RES_TEXT(9832), RES_TEXT(9833)};
constexpr int kSaveBlockTitle = RES_TEXT(5860);
constexpr int kSaveTitle = RES_TEXT(5861);
constexpr int kDefaultColumnWidth = 220;
constexpr int kRecentMenu = RES_MENU(433);
constexpr UINT kRemoveRecentCommand = 6001;
constexpr int kEndFindDocuments = 8;
constexpr int kEndPrint = 128;
// The open and save dialogs come from one template, so each hides the controls that serve only the
// other.
constexpr int kHiddenInOpen[] = {12000, kFdPassword, 11008, kFdCodeList, kFdLineBreak};
constexpr int kHiddenInSave[] = {12000, kFdLoadToCurrent, kFdFindDocuments};

struct OpenKind {
    int nameId;
    const char* pattern;
    // Copied into the format tag of the open parameters when this kind is chosen; an empty tag
    // leaves the parameter empty. "JWT" is an exception that DlgFileOpen_Run does not pass on.
    const char* tag;
};
constexpr OpenKind kOpenKindRows[kOpenKinds] = {
    {RES_TEXT(6535), "*.jwd;*.frm", ""},
    {RES_TEXT(6536), "*.jwt", "JWT"},
    {RES_TEXT(6546), "*.jml", "JML"},
    {RES_TEXT(6531), "*.txt", "ASC"},
    {RES_TEXT(6532), "*.2b", "ASC/2B"},
    {RES_TEXT(6530), "*.rtf", "RTF"},
    {RES_TEXT(6533), "*.htm;*.html", "HTM/KS"},
    {RES_TEXT(6534), "*.wk?", "WKS/KS"},
    {RES_TEXT(6543), "*.doc", ""},
    {RES_TEXT(6542), "*.gul", ""},
    {RES_TEXT(6545), "*.j?w", ""},
    {RES_TEXT(6547), "*.wps", ""},
    {RES_TEXT(6537), "*.*", ""},
};
constexpr int kSaveKindTexts[kSaveKinds] = {
    RES_TEXT(6550), RES_TEXT(6551), RES_TEXT(6552), RES_TEXT(6553), RES_TEXT(6554), RES_TEXT(6555),
    RES_TEXT(6556), RES_TEXT(6557), RES_TEXT(6558), RES_TEXT(6559), RES_TEXT(6560)};
// The code lists: each entry's name, the code set it stands for and its
// name in a format tag. Text adds UTF-8, the system's one-byte code here;
// the markup keeps the five codes its writer takes (it has no form in
// UTF-16 that its reader would read back), RTF and HTML the middle four.
struct CodeEntry {
    int nameId;
    // Compared with the saveAscCodeType setting to find the entry selected by default.
    int codeSet;
    const char* tagName;
};
// The order matters: the lists below are cut out of this array by position, and g_codeNames is
// filled in the same order. Moving or inserting an entry changes which codes a kind offers.
constexpr CodeEntry kCodeEntries[] = {{RES_TEXT(9570), 0, "KSSM"}, {RES_TEXT(9571), 1, "KS"},
                                      {RES_TEXT(9573), 6, "SJIS"}, {RES_TEXT(9574), 8, "GB"},
                                      {RES_TEXT(9575), 9, "BF"},   {RES_TEXT(9577), 4, "UCS"},
                                      {RES_TEXT(9576), 3, "ENG"}};
constexpr std::span<const CodeEntry> kTextCodeList(kCodeEntries, 7);
constexpr std::span<const CodeEntry> kMarkupCodeList(kCodeEntries, 5);
// Starts at the second entry, so index 0 here is KS, while index 0 of the text and markup lists is
// KSSM. A code index therefore means something only together with its kind.
constexpr std::span<const CodeEntry> kShortCodeList(kCodeEntries + 1, 4);

// Kept for the whole run: the kinds chosen and the folder shown last (as
// long as a path can be, so that no folder is cut).
constexpr std::size_t kDirPatternBytes = 4096;
char g_dirPattern[kDirPatternBytes] = {};
std::uint32_t g_openKind = 0;
std::uint32_t g_saveKind = 0;
std::vector<std::string> g_openNames, g_saveNames, g_savePatterns, g_codeNames;
// The rows hold bare pointers into the name and pattern strings above, so those vectors must be
// complete before a table is built and must not change while a dialog uses it.
std::vector<FileTypeRow> g_openTable, g_saveTable;

// What openHook works on during one run of the open dialog. It is kept at file level because the
// hook is a plain function, so only one open dialog can use it at a time.
struct OpenState {
    // Belongs to the caller of DlgFileOpen_Run; the hook writes the chosen path straight into it.
    FileOpenParams* params = nullptr;
    int loadToCurrent = 0;
    int insertMode = 0;
    int widths[3] = {kDefaultColumnWidth, kDefaultColumnWidth, kDefaultColumnWidth};
    // Path and description of each recent file, in the order of g_recentFiles and of the rows on
    // the page. The three must stay in step, because one index is used for all of them.
    std::vector<std::pair<std::string, std::string>> recent;
};
// Filled by saveHook when the dialog closes, because the controls can no longer be asked once the
// library call has returned.
struct SaveState {
    int codeIndex = 0;
    int lineBreak = 0;
};
OpenState g_open;
SaveState g_save;

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

bool loadOpenKinds() {
    // The names are read from the resources once in a run, while the table is rebuilt at each
    // call.
    if (g_openNames.empty())
        for (const OpenKind& k : kOpenKindRows) g_openNames.push_back(text(k.nameId));
    g_openTable.clear();
    for (int i = 0; i < kOpenKinds; ++i) {
        // A missing name means the resources do not fit this table; the caller then reports an
        // error instead of showing the dialog.
        if (g_openNames[static_cast<std::size_t>(i)].empty()) return false;
        g_openTable.push_back(
            {g_openNames[static_cast<std::size_t>(i)].c_str(), kOpenKindRows[i].pattern});
    }
    return true;
}

void loadSaveKinds() {
    // This one test also guards the patterns and the code names, so the three vectors must be
    // filled together.
    if (g_saveNames.empty()) {
        for (int id : kSaveKindTexts) {
            const std::string t = text(id);
            const auto tab = t.find('\t');
            // Name and pattern are kept to 31 bytes each, cut between
            // characters.
            const std::string name = t.substr(0, tab);
            // A text without a tab is all name and gets the pattern for every file.
            const std::string pattern = tab == std::string::npos ? "*.*" : t.substr(tab + 1);
            g_saveNames.push_back(name.substr(0, Utf8_CutLength(name, kKindTextBytes)));
            g_savePatterns.push_back(pattern.substr(0, Utf8_CutLength(pattern, kKindTextBytes)));
        }
        for (const CodeEntry& entry : kCodeEntries) g_codeNames.push_back(text(entry.nameId));
    }
    g_saveTable.clear();
    for (int i = 0; i < kSaveKinds; ++i)
        g_saveTable.push_back({g_saveNames[static_cast<std::size_t>(i)].c_str(),
                               g_savePatterns[static_cast<std::size_t>(i)].c_str()});
}

std::string lower(std::string s) {
    // The unsigned parameter keeps bytes above 0x7F from reaching tolower as negative values, for
    // which its behaviour is undefined.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The shared buffer: when empty, the folder the dialog named `name` ended
// in last time, else the documents folder; the kind's pattern as its file
// part.
void preparePattern(const std::string& pattern, const char* name) {
    std::string folder = Path_Folder(g_dirPattern);
    if (folder.empty()) folder = Dlg20_StartFolder(name, L20_GetDir(kDirDocuments));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::snprintf(g_dirPattern, sizeof g_dirPattern, "%s%s", folder.c_str(), pattern.c_str());
}

void hideAll(HWND dialog, std::initializer_list<int> ids) {
    for (int id : ids) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
}

// Runs a button's dialog and gives the focus back to where it was (the OK
// button when nothing had it).
template <typename Run>
void keepingFocus(HWND dialog, Run run) {
    HWND focus = GetFocus();
    if (!focus) focus = GetDlgItem(dialog, IDOK);
    run();
    // The dialog just run may have led to the old focus window being destroyed, so it is checked
    // before use.
    if (IsWindow(focus)) SetFocus(focus);
}

// ---- The open dialog's hook -------------------------------------------------------------

void hideOpenControls(HWND dialog) {
    for (int id : kHiddenInOpen) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    // When inserting into a document, there is no choice of window to load into and no document
    // search.
    if (g_open.insertMode) hideAll(dialog, {kFdLoadToCurrent, kFdFindDocuments});
}

void fillRecentList(HWND dialog) {
    // The count is read once and column 0 is deleted that many times, as the remaining columns
    // move down after each deletion. Without this, showing the page again would add three more
    // columns.
    for (int i = static_cast<int>(SendMessage(dialog, kFdColumnCount, 0, 0)); i > 0; --i)
        SendMessage(dialog, kFdDeleteColumn, 0, 0);
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) titles.push_back(text(kColumnTitles[i]));
    for (int i = 0; i < 3; ++i)
        SendMessage(dialog, kFdInsertColumn, static_cast<WPARAM>(i),
                    reinterpret_cast<LPARAM>(titles[static_cast<std::size_t>(i)].c_str()));
    SendDlgItemMessage(dialog, kFdRecentList, kListReset, 0, 0);
    for (const auto& [path, description] : g_open.recent) {
        // Tabs separate the three columns: the file /a/b.jwd gives "b.jwd", its description, then
        // "/a/b.jwd".
        const std::string item = Path_Leaf(path) + "\t" + description + "\t" + path;
        if (SendDlgItemMessage(dialog, kFdRecentList, kListAddText, 0,
                               reinterpret_cast<LPARAM>(item.c_str())) < 0)
            break;
    }
}

int selectedRecent(HWND dialog) {
    // Gives -1 both when nothing is selected and when the row has no entry in g_open.recent, so
    // callers need only test for a negative value before indexing.
    const auto sel = SendDlgItemMessage(dialog, kFdRecentList, kListGetSel, 0, 0);
    return sel >= 0 && static_cast<std::size_t>(sel) < g_open.recent.size() ? static_cast<int>(sel)
                                                                            : -1;
}

void chooseRecent(HWND dialog) {
    const int n = selectedRecent(dialog);
    if (n < 0) return;
    FileOpenParams* p = g_open.params;
    // The whole buffer is cleared because a multiple selection is laid out in it as several
    // zero-ended parts; old bytes behind the new path could otherwise be read as further names.
    std::memset(p->fileName, 0, sizeof p->fileName);
    Params_SetText(p->fileName, g_open.recent[static_cast<std::size_t>(n)].first);
    // Sent last, after the path has been copied, because openClosing empties the recent list.
    // Result 1 makes this count as an ordinary OK.
    SendMessage(dialog, kFdEndDialog, 1, 0);
}

void openSummary(HWND dialog) {
    std::string path;
    // On the recent page the path comes from the list, on the files page from the library's
    // current selection.
    if (SendMessage(dialog, kFdCurrentPage, 0, 0) == 1) {
        const int n = selectedRecent(dialog);
        if (n < 0) return;
        path = g_open.recent[static_cast<std::size_t>(n)].first;
        if (DocFile_SummaryDialog(path)) {
            // Removing the entry and adding it again makes g_recentFiles take the file in anew
            // after its summary was changed. Its place in the list may differ afterwards, so the
            // copy and the rows are both reloaded. The path is a copy of its own, as the vector it
            // came from is replaced.
            g_recentFiles->removeFile(n);
            g_recentFiles->addFile(path, nullptr);
            g_open.recent = g_recentFiles->files();
            fillRecentList(dialog);
        }
        return;
    }
    char buffer[kPathBytes] = {};
    if (SendMessage(dialog, kFdGetSelection, sizeof buffer, reinterpret_cast<LPARAM>(buffer)))
        DocFile_SummaryDialog(buffer);
}

// Removes entry n from the recent files, the File menu and the page.
void deleteRecent(HWND dialog, int n) {
    // Accepts the -1 of selectedRecent and does nothing. The same index is then removed from the
    // stored list, the copy and the control, which keeps later rows matched to their entries.
    if (n < 0 || static_cast<std::size_t>(n) >= g_open.recent.size()) return;
    g_recentFiles->removeFile(n);
    g_open.recent.erase(g_open.recent.begin() + n);
    SendDlgItemMessage(dialog, kFdRecentList, kListDelete, static_cast<WPARAM>(n), 0);
}

void recentContextMenu(HWND dialog) {
    const int n = selectedRecent(dialog);
    if (n < 0) return;
    HMENU menu = L20_LoadMenu(L20_CurrentResModule(), kRecentMenu);
    if (!menu) return;
    POINT at{};
    GetCursorPos(&at);
    // With TPM_RETURNCMD the chosen command is returned here instead of being sent to the dialog
    // as WM_COMMAND; 0 means the menu was left without a choice.
    const UINT chosen = TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x,
                                       at.y, 0, dialog, nullptr);
    // The popup belongs to the loaded menu, so destroying the outer menu releases both, and this
    // must wait until tracking has ended.
    DestroyMenu(menu);
    if (chosen == kRemoveRecentCommand) deleteRecent(dialog, n);
}

void openClosing(HWND dialog) {
    for (int i = 0; i < 3; ++i)
        L20_WriteIniInt("Open", "MRUColumn" + std::to_string(i), g_open.widths[i], kIni);
    const std::string title = text(kRecentTitle);
    // The page is looked up by its title because its presence is what gets remembered: if it is
    // gone by the time of closing, MRUTab becomes 0 and openInit does not add it next time unless
    // it is asked for.
    const LRESULT page =
        SendMessage(dialog, kFdFindPage, 0, reinterpret_cast<LPARAM>(title.c_str()));
    if (page >= 0) SendMessage(dialog, kFdRemovePage, static_cast<WPARAM>(page), 0);
    L20_WriteIniInt("Open", "MRUTab", page >= 0 ? 1 : 0, kIni);
    L20_WriteIniInt("Open", "LoadToCurDoc", g_open.loadToCurrent, kIni);
    g_open.recent.clear();
}

void openInit(HWND dialog) {
    hideOpenControls(dialog);
    if (!g_open.insertMode) CheckDlgButton(dialog, kFdLoadToCurrent, g_open.loadToCurrent);
    for (int i = 0; i < 3; ++i) {
        const int w =
            L20_GetIniInt("Open", "MRUColumn" + std::to_string(i), kDefaultColumnWidth, kIni);
        // A stored width of zero or less would make a column invisible, so it falls back to the
        // default of 220.
        g_open.widths[i] = w > 0 ? w : kDefaultColumnWidth;
    }
    g_open.recent = g_recentFiles->files();
    // A caller asking for the recent page overrides the stored flag that would leave it out.
    const bool asked = g_open.params->recentTab != 0;
    if (!asked && L20_GetIniInt("Open", "MRUTab", 1, kIni) == 0) return;
    const std::string title = text(kRecentTitle);
    if (!SendMessage(dialog, kFdAddPage, 0, reinterpret_cast<LPARAM>(title.c_str()))) return;
    if (asked) SendMessage(dialog, kFdSelectPage, 0, 0);
}

// Returns 1 for what it has dealt with and 0 to leave the message to the library.
LRESULT openHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            openInit(dialog);
            return 1;
        case kDlgExtendChanged:
            // Expanding the dialog can bring its controls back into view, so the unwanted ones are
            // hidden again.
            if (wParam) hideOpenControls(dialog);
            return 0;
        case kFdListKey:
            if (wParam == VK_DELETE) deleteRecent(dialog, selectedRecent(dialog));
            return 0;
        case WM_COMMAND:
            switch (LOWORD(static_cast<std::uint64_t>(wParam))) {
                case kFdLoadToCurrent:
                    g_open.loadToCurrent = IsDlgButtonChecked(dialog, kFdLoadToCurrent);
                    return 1;
                case kFdSummary:
                    keepingFocus(dialog, [dialog] { openSummary(dialog); });
                    return 1;
                case kFdFindDocuments:
                    SendMessage(dialog, kFdEndDialog, kEndFindDocuments, 0);
                    return 1;
                default:
                    return 0;
            }
        case kWmNotify: {
            const auto* n = reinterpret_cast<const FileDialogNotify*>(lParam);
            switch (n->code) {
                case kFdnPageShown:
                    fillRecentList(dialog);
                    return 1;
                case kFdnSelChange:
                    // The recent list is not the library's own file list, so the preview and the
                    // file name field have to be updated from here.
                    if (const int i = selectedRecent(dialog); i >= 0) {
                        const std::string& path = g_open.recent[static_cast<std::size_t>(i)].first;
                        Dlg20_ShowPreview(dialog, path);
                        SetDlgItemText(dialog, kFdFileName, path.c_str());
                    }
                    return 1;
                case kFdnItemChosen:
                case kFdnItemEnter:
                    chooseRecent(dialog);
                    return 1;
                case kFdnPrint:
                    // The selection is written directly into the caller's buffer. The dialog ends
                    // with the print result only if there was one; DlgFileOpen_Run then returns
                    // 128 with the path already in place.
                    if (SendMessage(dialog, kFdGetSelection, sizeof g_open.params->fileName,
                                    reinterpret_cast<LPARAM>(g_open.params->fileName)))
                        SendMessage(dialog, kFdEndDialog, kEndPrint, 0);
                    return 1;
                case kFdnClosing:
                    openClosing(dialog);
                    return 1;
                case kFdnRightClick:
                    recentContextMenu(dialog);
                    return 1;
                default:
                    return 0;
            }
        }
        default:
            return 0;
    }
}

// ---- The save-as dialog's hook ----------------------------------------------------------

// The code list of a save kind; empty for the kinds without a code.
std::span<const CodeEntry> codeListOf(int kind) {
    // The kinds listed here must be the ones for which DlgFile_CodeForIndex looks up a code, since
    // it takes entry 0 even for a bad index and so needs a list that is not empty.
    switch (kind) {
        case 2:
            return kTextCodeList;
        case 5:
            return kMarkupCodeList;
        case 3:
        case 6:
            return kShortCodeList;
        default:
            return {};
    }
}

void fillCodeList(HWND dialog, int kind) {
    DlgFile_FillCodeList(GetDlgItem(dialog, kFdCodeList), GetDlgItem(dialog, kFdLineBreak), kind);
    // DlgFile_FillCodeList has just selected the first entry; this replaces it with the preferred
    // code. A code picked by hand is thus lost when the kind changes.
    if (!codeListOf(kind).empty())
        SendDlgItemMessage(dialog, kFdCodeList, kListSetSel,
                           static_cast<WPARAM>(DlgFile_DefaultCodeIndex(kind)), 0);
}

void hideSaveControls(HWND dialog) {
    for (int id : kHiddenInSave) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
}

LRESULT saveHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            fillCodeList(dialog, static_cast<int>(g_saveKind));
            CheckDlgButton(dialog, kFdLineBreak, g_save.lineBreak);
            hideSaveControls(dialog);
            return 1;
        case kDlgExtendChanged:
            if (wParam) hideSaveControls(dialog);
            return 0;
        case WM_COMMAND:
            switch (LOWORD(static_cast<std::uint64_t>(wParam))) {
                case kFdSummary:
                    keepingFocus(dialog,
                                 [] { Cmd_Execute(kActDocSummary, kRunWithDialog, nullptr, 0); });
                    return 1;
                case kFdPassword:
                    Cmd_Execute(kActChangePassword, kRunWithDialog, nullptr, 0);
                    return 1;
                default:
                    return 0;
            }
        case kWmNotify: {
            const auto* n = reinterpret_cast<const FileDialogNotify*>(lParam);
            // The record already carries the new kind here, while g_saveKind is updated only after
            // the dialog has ended.
            if (n->code == kFdnKindChange)
                fillCodeList(dialog, static_cast<int>(n->record->kindIndex));
            if (n->code == kFdnClosing) {
                const auto sel = SendDlgItemMessage(dialog, kFdCodeList, kListGetSel, 0, 0);
                // No selection is stored as index 0, the first code of the kind.
                g_save.codeIndex = sel < 0 ? 0 : static_cast<int>(sel);
                g_save.lineBreak = IsDlgButtonChecked(dialog, kFdLineBreak);
                L20_WriteIniInt("SaveAs", "LineBreak", g_save.lineBreak, kIni);
            }
            return 1;
        }
        default:
            return 0;
    }
}

FileDialogRecord baseRecord(HWND owner) {
    FileDialogRecord r;
    r.owner = owner;
    r.module = L20_CurrentResModule();
    r.dirPattern = g_dirPattern;
    r.dirPatternSize = sizeof g_dirPattern;
    r.defaultExt = "jwd";
    r.templateId = kFdTemplate;
    r.helpFile = "ROVI20.ZHP";
    return r;
}

}  // namespace

// Builds the format tag from the kind, the position in that kind's code list and the line break
// box. Kind 3 with index 1 gives "RTF/SJIS", because the short list starts at KS; kind 2 with
// index 3 gives "ASC/GB" with line breaks and "TYP/GB" without. The kinds without a list ignore
// the code index, and an unknown kind counts as "JWD".
std::string DlgFile_CodeForIndex(int kind, int c, int b) {
    // An index outside the kind's list stands for its first entry.
    const auto at = [kind](int i) {
        const auto list = codeListOf(kind);
        return std::string(
            list[i >= 0 && static_cast<std::size_t>(i) < list.size() ? static_cast<std::size_t>(i)
                                                                     : 0]
                .tagName);
    };
    switch (kind) {
        case 0:
            return "JWD";
        case 1:
            return "JWT";
        case 2:
            return std::string(b ? "ASC/" : "TYP/") + at(c);
        case 3:
            return std::string("RTF/") + at(c);
        case 4:
            return "DOC/KS";
        case 5:
            return std::string("JML/") + at(c);
        case 6:
            return std::string("HTM/") + at(c);
        case 7:
            return "QWP";
        case 8:
            return "JWD20";
        case 9:
            return "JWD21";
        case 10:
            return b ? "ASC/2B" : "TYP/2B";
        default:
            return "JWD";
    }
}

void DlgFile_FillCodeList(HWND codeList, HWND lineBreakBox, int kind) {
    // The code names are loaded together with the save kinds, so this makes the function usable
    // before any save dialog has run.
    loadSaveKinds();
    if (codeListOf(kind).empty()) {
        // The kind has no code: the list keeps its entries, greyed.
        EnableWindow(codeList, FALSE);
        // Line breaks matter only for kinds 2 and 10, whose tags switch between "ASC/" and "TYP/".
        EnableWindow(lineBreakBox, kind == 10);
        return;
    }
    EnableWindow(codeList, TRUE);
    EnableWindow(lineBreakBox, kind == 2);
    SendMessage(codeList, kListReset, 0, 0);
    for (const CodeEntry& entry : codeListOf(kind)) {
        // Each span points into kCodeEntries, so the distance from its start is the entry's index
        // in g_codeNames. GB is third in the short list, yet gives 3 here and so finds its own
        // name.
        const auto at = static_cast<std::size_t>(&entry - kCodeEntries);
        SendMessage(codeList, kListAddText, 0, reinterpret_cast<LPARAM>(g_codeNames[at].c_str()));
    }
    SendMessage(codeList, kListSetSel, 0, 0);
}

int DlgFile_DefaultCodeIndex(int kind) {
    // "SaveAscCodeType", else the system's one-byte code (UTF-8 here, which
    // only the text kind's list holds), else the first entry.
    const auto list = codeListOf(kind);
    // The setting is tried against the whole list before the fallback. With code set 1, the text
    // list gives index 1 and the RTF list index 0, because KS stands at different places in them.
    for (const int wanted : {g_fileSettings->saveAscCodeType(), 3})
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].codeSet == wanted) return static_cast<int>(i);
    return 0;
}

void DlgFile_FillSaveKindList(HWND list) {
    loadSaveKinds();
    // Rows do not equal kind numbers: in an empty list row 0 is kind 2 and row 6 is kind 10, so a
    // caller has to map a selection back. The list is not emptied first.
    for (int kind : {2, 3, 4, 5, 6, 7, 10}) {
        const std::string& name = g_saveNames[static_cast<std::size_t>(kind)];
        // A leading '@' in the resource text is not shown in this list.
        const std::string shown = !name.empty() && name[0] == '@' ? name.substr(1) : name;
        SendMessage(list, kListAddText, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
}

// Returns 1 when the parameters are ready for opening. Otherwise it passes on the dialog's other
// results: 0 for cancelled, 8 for the document search and 128 for printing. It also returns 0 when
// the user refuses to give up the current document.
int DlgFileOpen_Run(HWND owner, FileOpenParams* params, const std::string& title, int insertMode) {
    if (!loadOpenKinds()) {
        L20_SetErrorStr(kErrMessageText,
                        "Please reinstall jwd. the resource file version is invalid.");
        return 0;
    }
    // Starts from clean state, so nothing from an earlier run, such as its parameter pointer,
    // reaches the hook.
    g_open = OpenState{};
    g_open.params = params;
    g_open.loadToCurrent = L20_GetIniInt("Open", "LoadToCurDoc", 0, kIni);
    g_open.insertMode = insertMode;
    FileDialogRecord r = baseRecord(owner);
    r.kinds = g_openTable.data();
    r.kindCount = kOpenKinds;
    // The index is used on kOpenKindRows below, so it has to be in range before the pattern is
    // prepared.
    if (g_openKind >= kOpenKinds) g_openKind = 0;
    r.kindIndex = g_openKind;
    r.fileBuffer = params->fileName;
    r.fileBufferSize = sizeof params->fileName;
    r.title = title.c_str();
    // Both forms demand an existing file. Inserting hides the read-only box, while opening allows
    // several files to be selected.
    r.options = insertMode ? 0x2401074u : (0x2401070u | 0x1800200u);
    if (params->openWord & kOpenReadOnly) r.options |= kFdReadOnly;
    r.hook = &openHook;
    r.helpKey = insertMode ? "M_RETRIEVE_FILE" : "FILE_BOX_HELP";
    r.name = "Open";
    preparePattern(kOpenKindRows[g_openKind].pattern, "Open");
    // The library changes this local through the pointer while the dialog runs, and the value is
    // stored afterwards even if the user cancelled.
    int expand = L20_GetIniInt(kExtendSection, "Open", 0, kIni);
    r.expandState = &expand;
    const int result = Dlg20_GetOpenFileName(owner, &r);
    Cmd_SetResult(result);
    L20_WriteIniInt(kExtendSection, "Open", expand, kIni);
    // Kept before the result is tested, so a cancelled dialog also remembers the kind last shown.
    g_openKind = r.kindIndex;
    if (result != 1) return result;
    std::memset(params->formatTag, 0, sizeof params->formatTag);
    params->openWord = (r.options & kFdReadOnly) ? 1 : 0;
    if (insertMode)
        params->options &= ~kOpenFromDialog;
    else
        params->options |= kOpenFromDialog;
    // The first kind and templates leave the tag empty; choosing the fourth kind, for instance,
    // sets "ASC".
    if (r.kindIndex != 0 && std::strcmp(kOpenKindRows[r.kindIndex].tag, "JWT") != 0)
        Params_SetText(params->formatTag, kOpenKindRows[r.kindIndex].tag);
    if (!insertMode && g_open.loadToCurrent) {
        // Loading into the current window replaces its document, so the user is asked about saving
        // first, and a refusal cancels the opening.
        if (!FileCmd_QuerySave(nullptr)) return 0;
        params->options = (params->options & ~kOpenNewWindow) | kOpenCurrentWindow;
    }
    return 1;
}

// `name` supplies the suggestion and receives the path, so it needs room for kPathBytes, and `tag`
// for kTagBytes. Both stay untouched when the dialog is cancelled.
int DlgFileSaveAs_Run(HWND owner, char* name, char* tag, int block) {
    loadSaveKinds();
    g_save = SaveState{};
    g_save.lineBreak = L20_GetIniInt("SaveAs", "LineBreak", 0, kIni);
    const std::string title = text(block ? kSaveBlockTitle : kSaveTitle);
    FileDialogRecord r = baseRecord(owner);
    r.kinds = g_saveTable.data();
    r.kindCount = kSaveKinds;
    // A kind whose writer is not built yet is not offered again: the
    // dialog comes back on the document's own kind. So does a document
    // bound to no native file yet (never saved, or only exported): the
    // kind a Save As chose for another document would drop its formatting.
    const bool unnamed = !block && g_docInfo && !g_docInfo->hasFile;
    // The test concerns the kind alone, so code index 0 stands in for any code: kind 5 is asked
    // about as "JML/KSSM".
    if (g_saveKind > 10 || unnamed ||
        !DocFile_CanSaveTag(
            DlgFile_CodeForIndex(static_cast<int>(g_saveKind), 0, g_save.lineBreak)))
        g_saveKind = 0;
    r.kindIndex = g_saveKind;
    std::string suggested = name;
    // The buffer must hold a pattern before the next step, which keeps its file part and changes
    // only the folder.
    if (g_dirPattern[0] == 0) preparePattern("*.jwd", "SaveAs");
    const std::string folder = Path_Folder(suggested);
    // A document that has a folder is offered there, even if the dialogs were last used elsewhere.
    // Letter case is ignored in the comparison.
    if (!folder.empty() && lower(folder) != lower(Path_Folder(g_dirPattern)))
        std::snprintf(g_dirPattern, sizeof g_dirPattern, "%s%s", folder.c_str(),
                      Path_Leaf(g_dirPattern).c_str());
    const std::string pattern = g_savePatterns[g_saveKind];
    // The suggested name takes the first extension of the kind's pattern; a pattern such as "*.*"
    // has none and leaves the name as it is.
    if (const std::string ext = Dlg20_GetFilterExt(pattern); !ext.empty())
        DocFile_ReplaceExt(suggested, &suggested, nullptr, ext.c_str());
    preparePattern(pattern, "SaveAs");
    char buffer[kPathBytes] = {};
    // Only the leaf is offered, since the folder already travels in the pattern buffer.
    std::snprintf(buffer, sizeof buffer, "%s", Path_Leaf(suggested).c_str());
    r.fileBuffer = buffer;
    r.fileBufferSize = sizeof buffer;
    r.title = title.c_str();
    // Includes asking before an existing file is overwritten and hiding the read-only box.
    r.options = 0x400076;
    r.hook = &saveHook;
    r.helpKey = "SAVEAS";
    r.name = "SaveAs";
    int expand = L20_GetIniInt(kExtendSection, "SaveAs", 0, kIni);
    r.expandState = &expand;
    const int result = Dlg20_GetSaveFileName(owner, &r);
    L20_WriteIniInt(kExtendSection, "SaveAs", expand, kIni);
    g_saveKind = r.kindIndex;
    if (!result) return 0;
    std::snprintf(name, kPathBytes, "%s", buffer);
    // g_save was filled by the hook's closing notification. Kind 6 with code index 2 gives
    // "HTM/GB".
    std::string chosen =
        DlgFile_CodeForIndex(static_cast<int>(r.kindIndex), g_save.codeIndex, g_save.lineBreak);
    // These two kinds are passed on under another tag: a template as "JWD" and "DOC/KS" as "RTF",
    // so callers never see the first form.
    if (chosen == "JWT") chosen = "JWD";
    if (chosen == "DOC/KS") chosen = "RTF";
    std::snprintf(tag, kTagBytes, "%s", chosen.c_str());
    return result;
}

namespace {

// The file actions' dialogs and the loader's password question.
class DialogsForFiles final : public FileDialogs, public FileQuestions {
  public:
    int open(FileOpenParams* params, const std::string& title, int insert) override {
        // The interface has no owner parameter, so the window active at the time of the call
        // becomes the owner.
        return DlgFileOpen_Run(GetActiveWindow(), params, title, insert);
    }
    int saveAs(char* name, char* tag, int block) override {
        return DlgFileSaveAs_Run(GetActiveWindow(), name, tag, block);
    }
    int templateGallery(TemplatePick* pick) override { return DlgTemplateGallery_Run(pick); }
    int styleFileToLoad(char* path) override {
        return DlgUtil_AskStyleFileOpen(GetActiveWindow(), path);
    }
    int styleFileToSave(StyleSaveParams* params) override {
        return DlgStyleFile_Run(GetActiveWindow(), params);
    }
    bool currentPassword(PasswordText& password) override {
        return DlgPasswordAsk_Run({&password, PasswordPrompt::kCurrentPassword}) == 1;
    }
    bool newPassword(PasswordText& password) override { return DlgPasswordSet_Run(password) == 1; }
    // The path is not used; the question differs from currentPassword only in its prompt.
    bool askPassword(const std::string&, PasswordText& password) override {
        return DlgPasswordAsk_Run({&password, PasswordPrompt::kProtectedFile}) == 1;
    }
};
// Lives as long as the program, because its address is handed out at installation.
DialogsForFiles g_dialogsForFiles;

}  // namespace

void Dlg_InstallFileDialogs() {
    g_fileDialogs.install(&g_dialogsForFiles);
    Dlg_InstallWorksheetDialogs();
    g_fileQuestions.install(&g_dialogsForFiles);
    Dlg20Callback callback;
    callback.describe = [](const std::string& path, std::string* out) {
        return DocFile_Describe(path, out);
    };
    // Without a preview the dialog shows why.
    callback.previewText = [](const std::string& path, std::string* out) {
        // Selecting a file without a preview must not disturb an error already pending, so the
        // failure is kept between push and pop. The text has to be fetched before the pop.
        L20_ErrorPush();
        const int ok = DocFile_FetchPreviewText(path, out);
        if (!ok) *out = L20_GetErrorStr();
        L20_ErrorPop();
        return ok;
    };
    // A missing picture stays silent, as the preview text already carries the reason.
    callback.previewPicture = [](const std::string& path, std::vector<std::uint8_t>* out) {
        L20_ErrorPush();
        const int ok = DocFile_FetchPreviewPicture(path, out);
        L20_ErrorPop();
        return ok;
    };
    Dlg20_SetCallback(std::move(callback));
}
