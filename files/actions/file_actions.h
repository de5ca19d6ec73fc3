// The file actions: new, open, insert, save, save as, close, quit, style
// files, templates and the recovery of autosaved copies. Each handler
// reads its phase flags and record from the dispatcher's call stack.
#pragma once

#include <string>

#include "files/actions/file_params.h"

struct Document;

// Installs every handler below with Cmd_InstallHandler; once at start-up.
void FileCmd_InstallHandlers();

void FileCmd_New();               // 84
void FileCmd_NewDocument();       // 437 new window, 438 replace the current document
void FileCmd_NewFromGallery();    // 559
void FileCmd_Open();              // 85
void FileCmd_InsertFile();        // 192
void FileCmd_PickList();          // 193
void FileCmd_RecoverAutosaved();  // 580
void FileCmd_Save();              // 87, 88
void FileCmd_Close();             // 86
void FileCmd_Quit();              // 94
void FileCmd_LoadStyleFile();     // 138
void FileCmd_SaveStyleFile();     // 139
void FileCmd_ChangePassword();    // 91

// Asks whether to save the current document. Non-zero to go on, 0 to stop.
// With `saveAnswer`, a "yes" only sets it to 1 (else 0) without saving.
int FileCmd_QuerySave(int* saveAnswer);

// The selection of an open dialog, one full path at a time. `state`: -1 a
// single complete path, 0 not started, n > 0 the offset of the next name
// after the folder, -2 finished. 1 while a path is produced.
int FileCmd_NextSelectedFile(int* state, const char* selection, std::size_t size,
                             std::string* path);

// Saves the current document under a name in the form of a format tag,
// keeping the document's lock valid across the save. 1/0.
int DocFile_SaveAs(const std::string& path, const std::string& tag, int overwriteMode);

// The closing work of the current document: automation clients are told,
// its lock released, its autosave copy deleted. 0 when a client refuses.
int FileCmd_CloseCleanup();

// The state on disk of a document's file as it was opened or last saved
// here, so that a save can tell that another program changed the file.
void FileCmd_RememberDiskState(const Document* doc, const std::string& path);
void FileCmd_ForgetDiskState(const Document* doc);

// The autosave copy a document was recovered from goes: the document was
// saved, or closed after the save question.
void FileCmd_DropRecoveredCopy(const Document* doc);
// Autosaves every changed document (DocFile_AutosaveAll). A recovered
// document autosaved under a name of its own then drops the copy it was
// recovered from: that copy holds nothing its own copy lacks, and left in
// place it would come back as a second document after the next crash.
void FileCmd_AutosaveAll();

// The extension a format tag saves with: ".2b", ".txt", ".qwp", ".jml",
// ".htm", ".rtf", ".frm" or ".jwd".
std::string DlgFile_ExtFromCodeType(const std::string& tag);

// A full, normalised path: a name without a folder goes into `folder`.
std::string File_FullPath(const std::string& name, const std::string& folder);
