/*
 * Runs a modal chooser that answers with one folder, reached by typing a path or by
 * double-clicking down and up through a list of sub-folders. Dlg20_BrowseDir puts the request in a
 * BrowseState on its own stack and publishes it through g_browse, which the dialog procedure and
 * its helpers read and change while the dialog runs. Every move to another folder goes through
 * showFolder, so the stored folder, the text field and the list stay in step. The caller's
 * variables are written only when the dialog ends with 1.
 */
#include "dialogs/folder_dialog.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBrowseTemplate = RES_DIALOG(1001);
constexpr int kPromptText = RES_TEXT(5756);
constexpr const char* kUp = "..";

struct BrowseState {
    std::string title;
    std::string name;
    std::string folder;
    const char* helpKey = nullptr;
    int changeLink = 0;
};
// Points into the frame of the running Dlg20_BrowseDir and is null otherwise, so the helpers below
// may be called only while the dialog is up.
BrowseState* g_browse = nullptr;

// The trailing slash matters to showFolder and enterPicked: with it, the first parent_path() only
// strips the slash. An empty string stays empty rather than turning into the root.
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::vector<std::string> subFolders(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list through the error code instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::error_code kindError;
        if (e.is_directory(kindError)) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void showFolder(HWND d, const std::string& folder) {
    g_browse->folder = withSlash(folder);
    SetDlgItemText(d, kBrowseFolder, g_browse->folder.c_str());
    SendDlgItemMessage(d, kBrowseList, kListReset, 0, 0);
    // The root gets no ".." row. For "/" both sides are "/"; for "/home/" the parent path is
    // "/home", which differs, so the row appears.
    if (fs::path(g_browse->folder).parent_path() != fs::path(g_browse->folder).root_path())
        SendDlgItemMessage(d, kBrowseList, kListAddText, 0, reinterpret_cast<LPARAM>(kUp));
    for (const std::string& n : subFolders(g_browse->folder))
        SendDlgItemMessage(d, kBrowseList, kListAddText, 0, reinterpret_cast<LPARAM>(n.c_str()));
}

void enterPicked(HWND d) {
    const int index = static_cast<int>(SendDlgItemMessage(d, kBrowseList, kListGetSel, 0, 0));
    if (index < 0) return;
    std::string picked(1024, '\0');
    CtlTextOut out{picked.data(), picked.size()};
    SendDlgItemMessage(d, kBrowseList, kListGetText, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&out));
    // The buffer is cut at its terminator; otherwise the padding zeros would become part of the
    // path.
    picked.resize(std::char_traits<char>::length(picked.c_str()));
    fs::path next = fs::path(g_browse->folder);
    // Going up takes two steps because the stored folder ends with a slash: "/a/b/" becomes
    // "/a/b", then "/a".
    next = picked == kUp ? next.parent_path().parent_path() : next / picked;
    showFolder(d, next.string());
}

std::string prompt(const std::string& name) {
    std::string text = L20_LoadResString(L20_CurrentResModule(), kPromptText);
    const std::size_t at = text.find("%s");
    // Plain replacement of the first "%s", not printf formatting, so a percent sign in the file
    // name is kept as it is.
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

LRESULT browseProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        SetWindowText(d, g_browse->title.c_str());
        SetDlgItemText(d, kBrowsePrompt, prompt(g_browse->name).c_str());
        showFolder(d, g_browse->folder);
        SetFocus(GetDlgItem(d, kBrowseFolder));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    switch (id) {
        case kBrowseList:
            if (HIWORD(w) == LBN_DBLCLK) enterPicked(d);
            return 1;
        case IDOK: {
            const std::string typed = Dlg_ItemText(d, kBrowseFolder);
            std::error_code ec;
            if (!fs::is_directory(typed, ec)) {
                // Not a folder: show the one it was.
                showFolder(d, g_browse->folder);
                return 1;
            }
            g_browse->folder = withSlash(typed);
            g_browse->changeLink = IsDlgButtonChecked(d, kBrowseChangeLink) == 1 ? 1 : 0;
            L20_EndDialog(d, 1);
            return 1;
        }
        case kBrowseSkip:
        case kBrowseSkipAll:
            L20_EndDialog(d, id);
            return 1;
        case IDCANCEL:
            L20_EndDialog(d, 2);
            return 1;
        case IDHELP:
            Dlg_ShowHelp(d, g_browse->helpKey);
            return 1;
        default:
            return 0;
    }
}

}  // namespace

int Dlg20_BrowseDir(const std::string& title, const std::string& name, std::string* folder,
                    const char* helpKey, int* changeLink) {
    BrowseState state{title, name, folder->empty() ? fs::current_path().string() : *folder, helpKey,
                      0};
    // Must be set before the dialog runs, since WM_INITDIALOG already reads it.
    g_browse = &state;
    const int result = Dlg_RunModal(kBrowseTemplate, nullptr, &browseProc, nullptr);
    g_browse = nullptr;
    if (result == 1) {
        *folder = state.folder;
        if (changeLink) *changeLink = state.changeLink;
    }
    return result < 0 ? 0 : result;
}
