/*
 * Puts the current document on a server by FTP as a web page, together with its pictures and
 * further files the user picks. The action handler runs up to three phases on one UploadJob:
 * defaults come from the settings file and the password store, the dialog edits them, and the
 * perform phase exports, transfers and saves the settings. The export goes into a fresh temporary
 * folder whose contents become the upload list, page first, and the folder is removed afterwards.
 * The dialog procedures and the transfer window share state through file-level globals and
 * Ftp_ExtraFiles, so one upload runs at a time. The handler wipes the job's password when the
 * dialog is cancelled and after performing.
 */
#include "interop/web_upload.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/help_boxes.h"
#include "files/actions/file_params.h"
#include "files/html/html_export.h"
#include "interop/web_download.h"
#include "interop/web_pages.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/password_text.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/secret_store.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/web_transfer.h"

namespace {

constexpr std::uint32_t kErrLogin = 0x20000104;
constexpr std::uint32_t kErrTransfer = 0x20000105;
constexpr std::uint32_t kErrMakeFolder = 0x20000108;
constexpr std::uint32_t kErrLocalMissing = 0x20000109;
constexpr std::uint32_t kErrBlankInName = 0x20000135;
constexpr std::uint32_t kErrEmptyField = 0x20000136;
constexpr int kCodeKs = 1;

constexpr int kSettingsTemplate = RES_DIALOG(633);
constexpr int kFileListTemplate = RES_DIALOG(656);
constexpr int kTransferTemplate = RES_DIALOG(634);
constexpr int kServerEdit = 100, kUserEdit = 101, kPasswordEdit = 102, kFolderEdit = 104, kNameEdit = 105,
              kUrlEdit = 106, kHomeCheck = 107, kIndexCheck = 108, kViewCheck = 109, kTlsCheck = 110,
              kNameLabel = 116, kUrlLabel = 117, kFilesButton = 10001, kPicturesCheck = 10002;
// Control ids count only within their own dialog: 10001 is the files button in the settings dialog
// and the add button here, and 10002 is likewise used twice.
constexpr int kFileList = 1002, kAddButton = 10001, kRemoveButton = 10002, kCheckAllButton = 10003,
              kUncheckAllButton = 10004;
constexpr int kStatusLine = 110;
constexpr const char* kHomeFolder = "public_html";
constexpr const char* kIndexPage = "index.html";

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// Fills the job from the settings file. With no stored values the home folder, index page and
// picture options start on, while viewing afterwards and TLS start off. The remote page name is
// not a stored setting; the handler derives it from the document.
void readSettings(UploadJob* job) {
    const auto text = [](const char* key) { return L20_GetIniString(kUploadSection, key, "", kDlgConfigFile); };
    Params_SetText(job->server, text("Server"));
    Params_SetText(job->user, text("ID"));
    Params_SetText(job->directory, text("Directory"));
    Params_SetText(job->url, text("URL"));
    // The password is looked up by the stored server and user together, the same pair
    // writeSettings stores it under.
    Params_SetText(job->password, Secret_LookupFtpPassword(text("Server"), text("ID")));
    job->homeDirectory = L20_GetIniInt(kUploadSection, "IsHomeDirec", 1, kDlgConfigFile);
    job->indexPage = L20_GetIniInt(kUploadSection, "IsIndexHtml", 1, kDlgConfigFile);
    job->withPictures = L20_GetIniInt(kUploadSection, "WithPicture", 1, kDlgConfigFile);
    job->viewAfterUpload = L20_GetIniInt(kUploadSection, "ViewAfterUpload", 0, kDlgConfigFile);
    job->useTls = L20_GetIniInt(kUploadSection, "UseFTPS", 0, kDlgConfigFile);
}

void writeSettings(const UploadJob& job) {
    IniBatch batch;
    const auto text = [](const char* key, const char* value) {
        L20_WriteIniString(kUploadSection, key, value, kDlgConfigFile);
    };
    text("Server", job.server);
    text("ID", job.user);
    // The password never goes into the file; one left by an older version
    // is taken out.
    L20_DeleteIniKey(kUploadSection, "Password", kDlgConfigFile);
    text("Directory", job.directory);
    text("URL", job.url);
    L20_WriteIniInt(kUploadSection, "IsHomeDirec", job.homeDirectory, kDlgConfigFile);
    L20_WriteIniInt(kUploadSection, "IsIndexHtml", job.indexPage, kDlgConfigFile);
    L20_WriteIniInt(kUploadSection, "WithPicture", job.withPictures, kDlgConfigFile);
    L20_WriteIniInt(kUploadSection, "ViewAfterUpload", job.viewAfterUpload, kDlgConfigFile);
    L20_WriteIniInt(kUploadSection, "UseFTPS", job.useTls, kDlgConfigFile);
    // An empty password is not stored, so it cannot replace one kept earlier for this server and
    // user.
    if (job.password[0]) Secret_StoreFtpPassword(job.server, job.user, job.password);
}

std::string leafOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// A fresh folder of this run for one upload's page and pictures.
std::string makeUploadFolder() {
    // Tries upload1, upload2 and so on. create_directory returns false for a folder that already
    // exists, so a leftover is never reused: with upload1 and upload2 present the result is
    // upload3. That matters because perform uploads whatever it finds in the folder. The result
    // ends in a slash, and is empty when no folder could be made.
    const std::string temp = L20_GetDir(kDirTemp);
    if (temp.empty()) return {};
    for (int n = 1; n < 10000; ++n) {
        const std::string folder = temp + "upload" + std::to_string(n) + "/";
        std::error_code ec;
        if (std::filesystem::create_directory(folder, ec)) return folder;
    }
    return {};
}

// ---- The transfer window -------------------------------------------------------------

struct TransferWindow {
    HWND window = nullptr;
    // Set by the Cancel button or by WM_QUIT and read by pumpTransfer. Ftp_RunTransfer resets it
    // before each run, or an earlier cancel would stop the next upload at once.
    bool cancelled = false;
};
TransferWindow g_transfer;

// Cancel only raises the flag. The window stays up until Ftp_RunTransfer, which owns it, has left
// its loop and destroys it.
LRESULT transferProc(HWND, UINT m, WPARAM w, LPARAM) {
    if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
        g_transfer.cancelled = true;
        return 1;
    }
    return m == WM_INITDIALOG ? 1 : 0;
}

// Does nothing without a window, so a transfer can run even if the window could not be created.
// UpdateWindow paints the line at once instead of waiting for the next round of messages.
void showStatus(const std::string& text) {
    if (!g_transfer.window) return;
    SetDlgItemText(g_transfer.window, kStatusLine, text.c_str());
    if (HWND item = GetDlgItem(g_transfer.window, kStatusLine)) UpdateWindow(item);
}

// Handed to Web_Run to keep the program's windows alive during a transfer; returns false once the
// user has cancelled. A call handles at most 1000 messages, so a steady stream of them cannot hold
// up the transfer.
bool pumpTransfer() {
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) {
            // WM_QUIT has been taken off the queue here, so it is posted again for the main loop
            // to find; without that the program would not end. The transfer is cancelled as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            g_transfer.cancelled = true;
            break;
        }
        // The transfer window is modeless, so its keyboard handling, such as Tab and Esc, needs
        // this call.
        if (g_transfer.window && IsDialogMessage(g_transfer.window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return !g_transfer.cancelled;
}

// Maps a transfer failure to the program's error codes. A failed connection and a refused login
// share one code. A server error whose message contains "MKD" or "dir" counts as a folder error
// for the first file, but as a plain transfer error for a later one.
std::uint32_t errorOf(const WebTransfer& t, bool firstFile) {
    switch (t.error()) {
        case WebError::kLogin:
        case WebError::kNoConnection:
            return kErrLogin;
        case WebError::kServer:
            // Only the first file makes the folders: a refusal there is the
            // folder's.
            return firstFile && (t.message().find("MKD") != std::string::npos || t.message().find("dir") != std::string::npos) ? kErrMakeFolder : kErrTransfer;
        default:
            return kErrTransfer;
    }
}

// ---- Dialogs ---------------------------------------------------------------------------

struct SettingsState {
    UploadJob* job = nullptr;
    // What the folder and name edits held before their check boxes put fixed texts there; clearing
    // a box brings the text back.
    std::string keptFolder;
    std::string keptName;
};
SettingsState g_settings;

// Reads the state of the check box, so the box must be set before the call. Ticking it saves the
// typed folder before overwriting it with public_html: "docs" gives way to public_html and returns
// when the box is cleared.
void applyHomeCheck(HWND d) {
    if (dlg::checked(d, kHomeCheck)) {
        g_settings.keptFolder = Dlg_ItemText(d, kFolderEdit);
        SetDlgItemText(d, kFolderEdit, kHomeFolder);
        dlg::enable(d, kFolderEdit, false);
    } else {
        dlg::enable(d, kFolderEdit, true);
        SetDlgItemText(d, kFolderEdit, g_settings.keptFolder.c_str());
    }
}

// Works as applyHomeCheck does, for the page name and index.html, and also greys the label. The
// edit keeps its text while disabled, so settingsOk still reads index.html from it.
void applyIndexCheck(HWND d) {
    if (dlg::checked(d, kIndexCheck)) {
        g_settings.keptName = Dlg_ItemText(d, kNameEdit);
        SetDlgItemText(d, kNameEdit, kIndexPage);
        dlg::enable(d, kNameEdit, false);
        dlg::enable(d, kNameLabel, false);
    } else {
        dlg::enable(d, kNameLabel, true);
        dlg::enable(d, kNameEdit, true);
        SetDlgItemText(d, kNameEdit, g_settings.keptName.c_str());
    }
}

// Checks every input before writing to the job, so a refused OK leaves the job as it was. On
// failure it sets the pending error, moves the focus to the field at fault and returns false,
// which keeps the dialog open.
bool settingsOk(HWND d) {
    UploadJob& job = *g_settings.job;
    // Folder and web address are not required: an empty folder uploads under the bare file name,
    // and an empty address means no page is shown afterwards.
    for (const int id : {kServerEdit, kUserEdit, kPasswordEdit, kNameEdit}) {
        if (Dlg_ItemText(d, id).empty()) {
            L20_SetError(kErrEmptyField);
            SetFocus(GetDlgItem(d, id));
            return false;
        }
    }
    const std::string name = Dlg_ItemText(d, kNameEdit);
    if (name.find(' ') != std::string::npos) {
        L20_SetError(kErrBlankInName);
        SetFocus(GetDlgItem(d, kNameEdit));
        return false;
    }
    Params_SetText(job.server, Dlg_ItemText(d, kServerEdit));
    Params_SetText(job.user, Dlg_ItemText(d, kUserEdit));
    std::string password = Dlg_ItemText(d, kPasswordEdit);
    Params_SetText(job.password, password);
    // Params_SetText has already filled the job by now, so this local copy can be cleared.
    L20_WipeSecret(password.data(), password.size());
    Params_SetText(job.directory, Dlg_ItemText(d, kFolderEdit));
    Params_SetText(job.url, Dlg_ItemText(d, kUrlEdit));
    Params_SetText(job.remoteName, name);
    job.homeDirectory = dlg::checked(d, kHomeCheck);
    job.indexPage = dlg::checked(d, kIndexCheck);
    job.viewAfterUpload = dlg::checked(d, kViewCheck);
    job.withPictures = dlg::checked(d, kPicturesCheck);
    job.useTls = dlg::checked(d, kTlsCheck);
    return true;
}

LRESULT settingsProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG: {
            // The dialog borrows the job of the caller, which must keep it alive until the modal
            // dialog ends. The other messages reach it through g_settings.
            g_settings.job = reinterpret_cast<UploadJob*>(l);
            const UploadJob& job = *g_settings.job;
            SetDlgItemText(d, kServerEdit, job.server);
            SetDlgItemText(d, kUserEdit, job.user);
            SetDlgItemText(d, kPasswordEdit, job.password);
            SetDlgItemText(d, kFolderEdit, job.directory);
            SetDlgItemText(d, kNameEdit, job.remoteName);
            SetDlgItemText(d, kUrlEdit, job.url);
            // The kept texts and the edits are filled before the boxes are applied, because
            // applyHomeCheck and applyIndexCheck save what the edits hold at that moment.
            g_settings.keptFolder = job.directory;
            g_settings.keptName = job.remoteName;
            dlg::check(d, kHomeCheck, job.homeDirectory != 0);
            if (job.homeDirectory) applyHomeCheck(d);
            dlg::check(d, kIndexCheck, job.indexPage != 0);
            if (job.indexPage) applyIndexCheck(d);
            dlg::check(d, kViewCheck, job.viewAfterUpload != 0);
            dlg::enable(d, kUrlEdit, job.viewAfterUpload != 0);
            dlg::enable(d, kUrlLabel, true);
            dlg::check(d, kPicturesCheck, job.withPictures != 0);
            dlg::check(d, kTlsCheck, job.useTls != 0);
            SetFocus(GetDlgItem(d, kServerEdit));
            // Returning 0 tells the dialog manager that the focus has been set here; 1 would let
            // it move the focus to its own default control.
            return 0;
        }
        case WM_COMMAND:
            switch (LOWORD(w)) {
                case kHomeCheck:
                    applyHomeCheck(d);
                    return 1;
                case kIndexCheck:
                    applyIndexCheck(d);
                    return 1;
                case kViewCheck:
                    dlg::enable(d, kUrlEdit, dlg::checked(d, kViewCheck));
                    return 1;
                case kFilesButton:
                    // Opens a second modal dialog over this one. Its picks go to Ftp_ExtraFiles
                    // rather than into the job, so they stay even if further settings are changed.
                    Ftp_RunFileListDialog(g_settings.job);
                    return 1;
                case IDOK:
                    if (settingsOk(d)) L20_EndDialog(d, 1);
                    return 1;
                default:
                    return Dlg_EndOrHelp(d, LOWORD(w), "upload_web", 0);
            }
        default:
            return 0;
    }
}

// Reads the list's entries in display order, so index i here is also index i in the control; the
// OK branch of fileListProc relies on that. The buffer is zeroed for each entry, so an entry that
// yields no text gives an empty string and not the one before.
std::vector<std::string> listTexts(HWND d) {
    std::vector<std::string> out;
    const auto count = SendDlgItemMessage(d, kFileList, kListCount, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char buffer[1024] = {};
        CtlTextOut text{buffer, sizeof buffer};
        SendDlgItemMessage(d, kFileList, kListGetText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text));
        out.emplace_back(buffer);
    }
    return out;
}

void updateListButtons(HWND d) {
    const bool any = SendDlgItemMessage(d, kFileList, kListCount, 0, 0) > 0;
    dlg::enable(d, kRemoveButton, any);
    dlg::enable(d, kCheckAllButton, any);
    dlg::enable(d, kUncheckAllButton, any);
}

// The two buttons take turns: after checking all only the uncheck button shows, and the reverse.
// An empty list is left alone, so the buttons do not swap for nothing.
void checkAll(HWND d, bool on) {
    if (SendDlgItemMessage(d, kFileList, kListCount, 0, 0) <= 0) return;
    SendDlgItemMessage(d, kFileList, kCheckListCheckAll, on ? 1 : 0, -1);
    ShowWindow(GetDlgItem(d, kCheckAllButton), on ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(d, kUncheckAllButton), on ? SW_SHOW : SW_HIDE);
}

// Edits Ftp_ExtraFiles. The control holds the working state and the shared lists change only on
// OK, so Cancel discards additions and removals.
LRESULT fileListProc(HWND d, UINT m, WPARAM w, LPARAM) {
    ExtraFiles& extra = Ftp_ExtraFiles();
    switch (m) {
        case WM_INITDIALOG:
            for (const std::string& f : extra.listed) {
                // The entry just added is taken to be the last, hence the count minus 1 below:
                // with three entries in the list, index 2 is selected.
                dlg::addItem(d, kFileList, f);
                if (std::find(extra.checked.begin(), extra.checked.end(), f) != extra.checked.end())
                    dlg::select(d, kFileList, static_cast<int>(SendDlgItemMessage(d, kFileList, kListCount, 0, 0)) - 1);
            }
            ShowWindow(GetDlgItem(d, kUncheckAllButton), SW_HIDE);
            updateListButtons(d);
            return 1;
        case WM_COMMAND:
            switch (LOWORD(w)) {
                case kAddButton: {
                    char folder[260] = {};
                    OneKindFileQuestion q;
                    q.owner = d;
                    q.kind = "*.*";
                    q.pattern = "*.*";
                    q.dirPattern = std::span<char>(folder, sizeof folder);
                    const std::string path = Dlg20_AskOneKindFile(q);
                    // An empty path means no file was chosen, and the list stays as it is.
                    if (!path.empty()) {
                        dlg::addItem(d, kFileList, path);
                        dlg::select(d, kFileList, static_cast<int>(SendDlgItemMessage(d, kFileList, kListCount, 0, 0)) - 1);
                    }
                    updateListButtons(d);
                    return 1;
                }
                case kRemoveButton:
                    // Runs from the end because deleting an entry moves the later ones down. With
                    // entries 1 and 2 ticked, 2 goes first and 1 keeps its index; counting
                    // upwards, deleting 1 would turn 2 into 1 and the loop would skip it.
                    for (auto i = SendDlgItemMessage(d, kFileList, kListCount, 0, 0) - 1; i >= 0; --i)
                        if (SendDlgItemMessage(d, kFileList, kCheckListGetCheck, static_cast<WPARAM>(i), 0))
                            SendDlgItemMessage(d, kFileList, kListDelete, static_cast<WPARAM>(i), 0);
                    updateListButtons(d);
                    return 1;
                case kCheckAllButton:
                    checkAll(d, true);
                    return 1;
                case kUncheckAllButton:
                    checkAll(d, false);
                    return 1;
                case IDOK: {
                    // Unticked files stay in the listed set, so reopening the dialog shows them
                    // again, while perform uploads the checked ones alone.
                    extra.listed = listTexts(d);
                    extra.checked.clear();
                    for (std::size_t i = 0; i < extra.listed.size(); ++i)
                        if (SendDlgItemMessage(d, kFileList, kCheckListGetCheck, static_cast<WPARAM>(i), 0))
                            extra.checked.push_back(extra.listed[i]);
                    L20_EndDialog(d, 1);
                    return 1;
                }
                default:
                    return Dlg_EndOrHelp(d, LOWORD(w), "toweb_file_help", 0);
            }
        default:
            return 0;
    }
}

// ---- The action ------------------------------------------------------------------------

void wipe(UploadJob* job) {
    L20_WipeSecret(job->password, sizeof job->password);
}

// `doc` is the current document, which the page export writes.
void perform(DocInfo& doc, UploadJob& job) {
    const std::string folder = makeUploadFolder();
    if (folder.empty()) return;
    // The local file gets a five-letter name made from the remote one, so whatever the user typed
    // as the page name does not have to be valid as a local file name. The server still sees
    // job.remoteName.
    const std::string stem = Ftp_HashName5(job.remoteName);
    const std::string page = folder + stem + ".htm";
    // Exporting a copy for upload must not alter the document's saved state, so the value from
    // before is put back.
    const int keptSaved = doc.saved;
    const int ok = Html_ExportDocument(page, kCodeKs, job.withPictures ? 0 : 3);
    doc.saved = keptSaved;
    int result = 0;
    if (ok) {
        // The page must stay first in the list: Ftp_RunTransfer treats index 0 as the file for
        // which folders are made, and errorOf depends on it.
        std::vector<UploadFile> files{{page, job.remoteName}};
        std::error_code ec;
        // Everything else the export left in the folder goes up under its own name. The folder
        // text ends in a slash, so the entry for the page spells the same path as `page` and is
        // skipped. If the folder cannot be opened, the loop has no entries.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().string() != page) files.push_back({entry.path().string(), entry.path().filename().string()});
        // Picked files are read from where they are, and only the last part of the path is used on
        // the server: "pics/logo.png" goes up as "logo.png".
        for (const std::string& extra : Ftp_ExtraFiles().checked) files.push_back({extra, leafOf(extra)});
        result = Ftp_RunTransfer(job, files);
        // With an error pending, that error tells the user what went wrong and no box is shown. A
        // cancelled transfer sets no error in Ftp_RunTransfer, so it ends in the box for failure.
        if (L20_GetError() == 0)
            Util_MessageBoxHelp(result ? RES_TEXT(6137) : RES_TEXT(6138), RES_TEXT(6130),
                                result ? MB_ICONINFORMATION : MB_ICONSTOP, 1);
        if (result && job.viewAfterUpload && job.url[0])
            Inet_OpenInBrowser(Inet_NormalizeUrl(job.url));
    }
    // Settings are kept whether or not the upload worked, so a failed attempt need not be typed
    // again. This has to come before the handler wipes the password, which is stored from the job.
    writeSettings(job);
    std::error_code ec;
    // The transfer reads its files from this folder, so it can go only once Ftp_RunTransfer has
    // returned.
    std::filesystem::remove_all(folder, ec);
    Cmd_SetResult(result);
}

// Several phases may be asked for in one call and then run in the order defaults, dialog, perform.
// Without a job record or a current document nothing happens.
void uploadHandler() {
    auto* job = static_cast<UploadJob*>(Cmd_GetParam());
    if (!job || !Doc_RequireCurrent()) return;
    DocInfo& doc = g_curDoc->info;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        // Clearing the whole record first leaves no old text or flag behind; readSettings and the
        // page name then fill it in.
        std::memset(job, 0, sizeof *job);
        readSettings(job);
        // A document that has no file yet passes an empty path, which gives the page name ".html".
        Params_SetText(job->remoteName, Ftp_RemotePageName(doc.hasFile ? doc.path : std::string()));
    }
    if (flags & kPhaseDialog) {
        // Each upload's further files are picked for it alone: files picked
        // for an earlier one never go up unseen with this one.
        Ftp_ExtraFiles() = {};
        // Anything but OK returns here, so the perform phase is not reached even if the same call
        // asked for it.
        if (Ftp_RunUploadSettingsDialog(job) != 1) {
            Ftp_ExtraFiles() = {};
            wipe(job);
            Cmd_SetResult(0);
            return;
        }
        Cmd_SetResult(1);
    }
    if (flags & kPhasePerform) {
        perform(doc, *job);
        Ftp_ExtraFiles() = {};
        wipe(job);
    }
}

}  // namespace

// One set of lists for the whole run, created at first use. It is handed out by reference, so
// assigning {} to the result empties it for everyone.
ExtraFiles& Ftp_ExtraFiles() {
    static ExtraFiles files;
    return files;
}

// Takes the file name without folder or extension and turns blanks into underscores, since
// settingsOk refuses a name with a blank: "my page.doc" becomes "my_page.html".
std::string Ftp_RemotePageName(const std::string& documentPath) {
    std::string stem = std::filesystem::path(documentPath).stem().string();
    for (char& c : stem)
        if (c == ' ') c = '_';
    return stem + ".html";
}

// Turns a name into five letters A to Z; the same name gives the same letters, but different names
// can share a result. For "a", code 97, h becomes 17 * 104 + 5 = 1773, whose base-26 digits,
// lowest first, are 5, 16, 2, 0, 0: "FQCAA". An empty name gives "RAAAA".
std::string Ftp_HashName5(std::string_view name) {
    constexpr std::uint32_t kFiveLetters = 11881376;  // 26^5
    // Unsigned arithmetic: a signed hash could go negative and give
    // characters below 'A' ('/' among them) in a file name.
    std::uint32_t h = 17;
    for (const char ch : name) {
        const std::uint32_t c = static_cast<unsigned char>(ch);
        h = h * (c + 7) + c / 19;
        // Keeps h at 26^5 or below before the next round. The largest factor is 255 + 7 = 262, and
        // 11881376 * 262 is about 3.1 billion, so the product still fits in 32 bits.
        if (h > kFiveLetters) h %= kFiveLetters;
    }
    std::string out;
    for (int i = 0; i < 5; ++i) {
        out += static_cast<char>('A' + h % 26);
        h /= 26;
    }
    return out;
}

// The home option wins over the typed folder, whatever job.directory holds.
std::string Ftp_RemoteFolder(const UploadJob& job) {
    return job.homeDirectory ? std::string(kHomeFolder) : std::string(job.directory);
}

// Uploads the files in order and stops at the first failure or cancel; files already sent stay on
// the server. Returns 1 when all went up, also for an empty list, and otherwise 0. A failure
// leaves the pending error set, a cancel does not.
int Ftp_RunTransfer(const UploadJob& job, const std::vector<UploadFile>& files) {
    FtpLogin login{job.server, job.user, job.password, job.useTls != 0};
    // Slashes at the end are dropped because one is added when the path is joined: "www/" and
    // "index.html" give "www/index.html", not "www//index.html".
    std::string folder = Ftp_RemoteFolder(job);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    g_transfer = TransferWindow{};
    g_transfer.window = L20_CreateDialogParam(L20_CurrentResModule(), kTransferTemplate, nullptr, transferProc, 0);
    if (g_transfer.window) {
        // Registered while it is open as a modeless window; the entry is taken out again below
        // before the window is destroyed, so the list never holds a dead handle.
        L20_ModelessAdd(1, g_transfer.window);
        ShowWindow(g_transfer.window, SW_SHOW);
    }
    showStatus(resText(RES_TEXT(6131)));
    int ok = 1;
    for (std::size_t i = 0; i < files.size() && ok; ++i) {
        const UploadFile& f = files[i];
        if (!std::filesystem::is_regular_file(f.local)) {
            L20_SetErrorStr(kErrLocalMissing, f.local);
            ok = 0;
            break;
        }
        std::string status = resText(RES_TEXT(6135));
        // The name is put in as plain text rather than through a format call, so a percent sign in
        // a file name does no harm. A status text without "%s" is shown unchanged.
        if (const auto at = status.find("%s"); at != std::string::npos) status.replace(at, 2, f.remote);
        showStatus(status);
        const std::string remote = folder.empty() ? f.remote : folder + "/" + f.remote;
        auto t = Web_StartFtpUpload(login, remote, f.local);
        // Runs the transfer to its end, with pumpTransfer keeping the window responsive and
        // reporting a cancel.
        const WebError e = Web_Run(*t, pumpTransfer);
        if (e == WebError::kCancelled) {
            ok = 0;
        } else if (e != WebError::kNone) {
            L20_SetErrorStr(errorOf(*t, i == 0), t->message());
            ok = 0;
        }
    }
    showStatus(resText(RES_TEXT(6136)));
    // The login holds its own copy of the password, apart from the one in the job that the handler
    // wipes.
    L20_WipeSecret(login.password.data(), login.password.size());
    if (g_transfer.window) {
        L20_ModelessRemove(g_transfer.window);
        DestroyWindow(g_transfer.window);
    }
    g_transfer = TransferWindow{};
    return ok;
}

// Returns 1 for OK, and the handler treats any other result as cancelled. The job is changed only
// on OK.
int Ftp_RunUploadSettingsDialog(UploadJob* job) {
    return Dlg_RunModal(kSettingsTemplate, nullptr, settingsProc, job);
}

int Ftp_RunFileListDialog(UploadJob* job) {
    return Dlg_RunModal(kFileListTemplate, nullptr, fileListProc, job);
}

void Ftp_InstallActions() {
    // The size given here must match the record that uploadHandler clears and fills, which it
    // takes to be a whole UploadJob.
    Cmd_InstallHandler(kActUploadWeb, &uploadHandler, sizeof(UploadJob));
}
