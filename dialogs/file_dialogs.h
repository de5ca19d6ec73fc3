// The program's open and save-as dialogs on the library's file dialog:
// the file kinds, the text codes and line breaks of a save, the
// recent-files page, the preview and the expandable part. They fill the
// file actions' records and derive the format tag from the kind.
#pragma once

#include <string>

#include "files/actions/file_params.h"
#include "platform/ui/window.h"

// 0 cancelled (or the kind names are missing, or the save question was
// answered with stop), 1 OK, 8 find documents, 128 print the selection.
int DlgFileOpen_Run(HWND owner, FileOpenParams* params, const std::string& title, int insertMode);
// Non-zero on OK; the name (260 bytes) and the format tag (20 bytes).
int DlgFileSaveAs_Run(HWND owner, char* name, char* tag, int block);

// The format tag of save kind `kind` with code index c and the line-break
// flag b, before "JWT" and "DOC/KS" are handed on as "JWD" and "RTF".
std::string DlgFile_CodeForIndex(int kind, int codeIndex, int lineBreak);
// The code list of a save kind: text (kind 2) its six codes and UTF-8,
// the markup (5) the six, RTF and HTML (3 and 6) the middle four, the
// others greyed; the line-break box is open to kinds 2 and 10.
void DlgFile_FillCodeList(HWND codeList, HWND lineBreakBox, int kind);
// The entry of a kind's code list that stands for the code set of
// "SaveAscCodeType", else for the system's code (UTF-8); 0 when none does.
int DlgFile_DefaultCodeIndex(int kind);
// The names of the save kinds a text export can take (2 to 7 and 10).
void DlgFile_FillSaveKindList(HWND list);

// Installs the dialogs as the file actions' open and save-as dialogs, and
// the program's answers to the library's questions (descriptions and
// previews).
void Dlg_InstallFileDialogs();

// Control ids of the program's part of template 1000.
inline constexpr int kFdLoadToCurrent = 11001;
inline constexpr int kFdSummary = 11002;
inline constexpr int kFdPassword = 11003;
inline constexpr int kFdFindDocuments = 11005;
inline constexpr int kFdCodeList = 11006;
inline constexpr int kFdLineBreak = 11007;
