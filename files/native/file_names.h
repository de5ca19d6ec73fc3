// File names: extensions, finding files a document refers to, autosave
// names, and creating a file for writing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

struct NativeFile;

// Replaces the extension of path (new extension with its dot). With a
// wanted extension that the path's own one differs from (any case), the
// path is kept and 0 answered.
int DocFile_ReplaceExt(const std::string& path, std::string* out, const char* wanted,
                       const char* newExt);

// The name as given when it exists; else the name tried in the current
// document's folder, that folder with the name's own relative folder, the
// current directory and `extraFolder`. 1 and the path, or 0 (no error).
int DocFile_FindFile(const std::string& name, std::string* out, const std::string& extraFolder);

// A linked picture's size in length units (its pixels times 15, 120
// pixels to the inch), its file found as DocFile_FindFile finds one. 1, or
// 0 with no error when the file is not found or is no picture.
int DocFile_GetPictureSize(const std::string& name, std::int32_t* width, std::int32_t* height);

// The per-user folder of autosave copies ($XDG_STATE_HOME/jwdw/autosave/).
std::string DocFile_AutosaveDir();
// The autosave copy of a document path: the file's name without its
// extension, a key of its full folder path (so that documents of the same
// name in different folders never share a copy), ".ASV".
std::string DocFile_AutosaveName(const std::string& docPath);
// Deletes the autosave copy of a document path, with its note, when this
// process wrote it (or recovered it); 1 when it could not be deleted. A
// copy that a killed run left is kept until the user chose what to do.
int DocFile_DeleteAutosave(const std::string& docPath);
// Deletes an autosave copy by its own name, with its note.
void DocFile_DeleteAutosaveCopy(const std::string& copyPath);
// Makes the copy this process's own, locked as long as it runs; false when
// another running copy of the program keeps it.
bool DocFile_ClaimAutosaveCopy(const std::string& copyPath);
// True when this process wrote or recovered the copy.
bool DocFile_AutosaveCopyIsOwn(const std::string& copyPath);

// The note beside an autosave copy ("<copy>.info"): the document it was
// written for, so that a copy recovered after a crash takes its
// document's name again.
struct AutosaveNote {
    std::string document;  // full path, or an untitled name
};
// Written by the writer before each autosave copy of `docPath` takes its name.
void DocFile_WriteAutosaveNote(const std::string& copyPath, const std::string& docPath);
// The note of a copy; false when it has none (a copy of an older run).
bool DocFile_ReadAutosaveNote(const std::string& copyPath, AutosaveNote* note);
// True when another program running now keeps the copy (it holds its lock).
bool DocFile_AutosaveKeptElsewhere(const std::string& copyPath);
// True when the path is in the autosave folder.
bool DocFile_IsAutosaveCopy(const std::string& path);

// "noname01.jwd" .. "noname10.jwd": the first that no document window's
// path ends with (letter case ignored); "noname99.jwd" when all are taken.
std::string Native_UntitledName();
// 1 when a name is untitled: "NONAME" at its start (any case) and exactly
// 12 characters long.
bool DocFile_IsUntitled(const std::string& name);
// Closing work of the current document: its autosave copy goes. 1.
int Native_CloseCleanup();

// Kinds a document is saved in, by format tag: the native forms are
// written here, text in every code by files/text; the others (RTF, markup,
// HTML, QWP) come with their own writers. Saving in one not built yet raises "not available yet"
// with the kind's name as the save dialog shows it.
bool DocFile_CanSaveTag(const std::string& tag);
// The tag a save goes by: a web page's kind written "HTM" or "HTML" in any
// case (a script's format word) is "HTM", its code upper-cased; other tags
// stay as they are.
std::string DocFile_SaveTagOf(const std::string& given);
std::string DocFile_KindName(const std::string& tag);
void DocFile_RaiseKindNotBuilt(const std::string& tag);

// Why a file failed, naming the file the user chose: the pending error of
// the library (a folder that does not exist, no permission, a full disk)
// is replaced by a message that says so.
void DocFile_ExplainSaveFailure(const std::string& path);
// Opening something that is no document: a folder, or a file of no kind
// this program reads. Raise the message naming it.
void DocFile_RaiseIsFolder(const std::string& path);
void DocFile_RaiseUnknownKind(const std::string& path);
// Opening a pipe, a device or a socket, which could hold the program
// waiting or never end.
void DocFile_RaiseNotAFile(const std::string& path);
// A file that could not be opened or read for reading: the pending error
// of the library (no permission, a read error, not a file) is replaced by
// a message naming the file and the reason.
void DocFile_ExplainReadFailure(const std::string& path);
// A resource text with its "%s" markers filled in order.
std::string DocFile_FormatText(int id, const char* fallback,
                               std::initializer_list<std::string> args);
// The start of a temporary file's name beside `target` ("." + the name +
// ".$$$"), cut so that a unique name made from it fits in a folder entry.
std::string DocFile_TempPrefix(const std::string& target);

// Overwrite modes of creating a file.
enum class Overwrite { kNoQuestion = 0, kAsk = 1, kRefuse = 2 };
// Asks about `askPath` as the mode says ("... already exists. Replace
// it?"), then opens `createPath` as the output. 1, or 0 (refused,
// declined or failed).
int DocFile_OpenForWrite(NativeFile& file, const std::string& askPath,
                         const std::string& createPath, Overwrite mode);
// The question alone, for writers that make their files themselves: 1 when
// path may be written (it does not exist, or the mode or the user allows).
int DocFile_MayReplace(const std::string& path, Overwrite mode);

// Shortened path for questions: at most 40 characters, the end kept.
std::string File_ShortenPath(const std::string& path);
// A resource text, or the fallback when the bundle lacks it.
std::string File_Text(int id, const char* fallback);
// A message box with the texts by number and up to four buttons; answers
// 101 + the index of the button chosen (Escape chooses the last).
int File_Ask(const std::string& text, int titleId, const int* buttons, int count, unsigned icon);

// The folder part of a path, with its final '/'; empty when it has none.
std::string Path_Folder(const std::string& path);
std::string Path_Leaf(const std::string& path);
