// The common-dialog library's open and save-as dialogs: a folder's files
// filtered by the chosen kind, a file name, and room for the program's own
// controls, which a hook procedure drives (the recent-files page, the code
// list, the preview, the expandable part). Built from dialog template 1000
// of the resource bundle, which holds the library's controls and the
// program's together.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"

// One file kind of the list: its name and its patterns ("*.jwd;*.frm").
struct FileTypeRow {
    const char* name = nullptr;
    const char* pattern = nullptr;
};

// What the program hands to the library (its memory form).
struct FileDialogRecord {
    std::uint32_t size = 96;
    HWND owner = nullptr;
    const ResModule* module = nullptr;
    const FileTypeRow* kinds = nullptr;
    std::uint32_t kindCount = 0;
    char* dirPattern = nullptr;  // the folder and the current kind's pattern
    std::uint32_t dirPatternSize = 0;
    std::uint32_t kindIndex = 0;  // in and out
    char* fileBuffer = nullptr;   // in: a suggested name; out: the chosen path
    std::uint32_t fileBufferSize = 0;
    const char* title = nullptr;
    std::uint32_t options = 0;
    const char* defaultExt = nullptr;
    void* state = nullptr;  // the hook's own
    DLGPROC hook = nullptr;
    std::int32_t templateId = 0;
    int* expandState = nullptr;
    const char* helpFile = nullptr;
    const char* helpKey = nullptr;
    const char* name = nullptr;
};

// Option bits.
enum FileDialogOption : std::uint32_t {
    kFdReadOnly = 0x1,
    kFdConfirmOverwrite = 0x2,
    kFdHideReadOnly = 0x4,
    kFdMultiSelect = 0x200,
    kFdMustExist = 0x1000,
};

// 0 cancelled, else the result the dialog ended with (1 OK). A dialog with
// a name keeps the folder it ended in with OK under that name in the
// settings, from run to run; one started without a folder starts there.
int Dlg20_GetOpenFileName(HWND owner, FileDialogRecord* record);
int Dlg20_GetSaveFileName(HWND owner, FileDialogRecord* record);
// The folder kept under a dialog's name ("/a/b/"); empty when none is kept
// or it is no folder any more.
std::string Dlg20_RememberedFolder(const char* name);
// Where a chooser with that name starts when its caller has no folder of
// its own yet: the kept folder, else `fallback`.
std::string Dlg20_StartFolder(const char* name, const std::string& fallback);

// A file of one kind asked for with the open or save dialog: the chosen
// path, or empty when none was chosen. The dialog starts in `dirPattern`
// (the folder and the kind's pattern) and writes back the folder it ended
// in, so a caller that keeps the buffer starts there next time.
struct OneKindFileQuestion {
    HWND owner = nullptr;
    std::string kind;            // the kind's name as the list shows it
    const char* pattern = nullptr;
    std::span<char> dirPattern;
    std::string suggested;       // a name to offer, when saving
    std::string title;           // empty: the dialog's own
    const char* defaultExt = nullptr;
    std::uint32_t options = 0;
    bool save = false;
    const char* name = nullptr;  // the dialog's saved-state name
};
std::string Dlg20_AskOneKindFile(const OneKindFileQuestion& question);

// A native document chosen with the open dialog, which starts in the
// current document's folder and shows only what choosing a file needs;
// false when none was chosen.
bool Dlg_AskDocumentFile(HWND owner, const char* helpKey, std::string* path);
// Native documents to print, several of one folder at once, chosen with
// the open dialog showing only what choosing needs. The selection goes
// into `buffer` as the open dialog gives it (one path, or the folder and
// then each name, each ended by a zero); false when none was chosen. The
// dialog starts where it ended last in the run, at first in the current
// document's folder.
bool DlgUtil_AskPrintDocFile(HWND owner, char* buffer, std::size_t size);

// The extension of a kind's pattern ("*.jwd;*.frm" gives ".jwd"); empty
// for "*.*" and the like.
std::string Dlg20_GetFilterExt(const std::string& pattern);
// Whether a file name matches one of the ';'-separated patterns (letter
// case ignored, '*' and '?').
bool Dlg20_MatchesPattern(const std::string& name, const std::string& patterns);

// Shows a file's description, preview text and preview picture in the
// dialog's preview.
void Dlg20_ShowPreview(HWND dialog, const std::string& path);

// The program's answers about files (descriptions, preview texts).
struct Dlg20Callback {
    std::function<int(const std::string& path, std::string* text)> describe;
    std::function<int(const std::string& path, std::string* text)> previewText;
    // The bytes of a picture file; 0 when there is no picture.
    std::function<int(const std::string& path, std::vector<std::uint8_t>* picture)> previewPicture;
};
void Dlg20_SetCallback(Dlg20Callback callback);
// The library's end: the program's answers are dropped.
void Dlg20_Shutdown();

// Control ids of template 1000.
inline constexpr int kFdTemplate = 1000;
inline constexpr int kFdFilesTab = 1030;
inline constexpr int kFdProgramTab = 1031;
inline constexpr int kFdCloseTab = 1032;
inline constexpr int kFdFolder = 1040;
inline constexpr int kFdFolderLabel = 1048;
inline constexpr int kFdUp = 1041;
inline constexpr int kFdFileList = 1042;
inline constexpr int kFdKinds = 1043;
inline constexpr int kFdDescription = 1044;
// The titles over the program's page list's columns.
inline constexpr int kFdColumnTitles[] = {1045, 1049, 1050};
inline constexpr int kFdPrint = 1046;
inline constexpr int kFdReadOnlyBox = 1047;
inline constexpr int kFdRecentList = 1009;
inline constexpr int kFdPreview = 1011;
inline constexpr int kFdPreviewPicture = 1013;
inline constexpr int kFdFileName = 1012;

// Messages the hook sends to the dialog.
inline constexpr UINT kFdGetSelection = 41025;  // (size, buffer): the current path
inline constexpr UINT kFdAddPage = 41032;       // (0, title): 1, 0 when it cannot
inline constexpr UINT kFdRemovePage = 41033;    // (index)
inline constexpr UINT kFdFindPage = 41034;      // (0, title): index or -1
inline constexpr UINT kFdColumnCount = 41035;
inline constexpr UINT kFdDeleteColumn = 41036;
inline constexpr UINT kFdInsertColumn = 41037;  // (index, const char* title)
inline constexpr UINT kFdEndDialog = 41038;     // (result)
inline constexpr UINT kFdSelectPage = 41039;
inline constexpr UINT kFdCurrentPage = 41040;
inline constexpr UINT kFdPageTitle = 41041;    // (index, std::string*)
inline constexpr UINT kFdPageIsAdded = 41042;  // (index)
inline constexpr UINT kFdColumnWidth = 41049;  // (index): dialog units
// To the hook: a key pressed in the program's page list (virtual key).
inline constexpr UINT kFdListKey = 2074;

// Notifications the hook gets: WM_NOTIFY with a FileDialogNotify.
inline constexpr UINT kWmNotify = 0x004E;
inline constexpr int kFdnSelChange = -602;
inline constexpr int kFdnKindChange = -607;
inline constexpr int kFdnClosing = -608;
inline constexpr int kFdnPageShown = -609;
inline constexpr int kFdnPrint = -610;
inline constexpr int kFdnItemChosen = -611;
inline constexpr int kFdnItemEnter = -612;
inline constexpr int kFdnRightClick = -614;  // the right button in the program's page list
struct FileDialogNotify {
    HWND from = nullptr;
    int id = 0;
    int code = 0;
    FileDialogRecord* record = nullptr;
};
