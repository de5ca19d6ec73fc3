// File names: extensions, finding files a document refers to, autosave
// names, and creating a file for writing.
#pragma once

#include <string>

// Replaces the extension of path (new extension with its dot). With a
// wanted extension that the path's own one differs from (any case), the
// path is kept and 0 answered.
int DocFile_ReplaceExt(const std::string& path, std::string* out, const char* wanted,
                       const char* newExt);

// The name as given when it exists; else the name tried in the current
// document's folder, that folder with the name's own relative folder, the
// current directory and `extraFolder`. 1 and the path, or 0 (no error).
int DocFile_FindFile(const std::string& name, std::string* out, const std::string& extraFolder);

// The per-user folder of autosave copies ($XDG_STATE_HOME/jwdw/autosave/).
std::string DocFile_AutosaveDir();
// The autosave copy of a document path: the file's name without its
// extension, a key of its full folder path (so that documents of the same
// name in different folders never share a copy), ".ASV".
std::string DocFile_AutosaveName(const std::string& docPath);
// Deletes the autosave copy of a document path unless it is the path
// itself; 1 when an existing copy could not be deleted.
int DocFile_DeleteAutosave(const std::string& docPath);

// "noname01.jwd" .. "noname10.jwd": the first that no document window's
// path ends with (letter case ignored); "noname99.jwd" when all are taken.
std::string Native_UntitledName();
// 1 when a name is untitled: "NONAME" at its start (any case) and exactly
// 12 characters long.
bool DocFile_IsUntitled(const std::string& name);
// Closing work of the current document: its autosave copy goes. 1.
int Native_CloseCleanup();

// Overwrite modes of creating a file.
enum class Overwrite { kNoQuestion = 0, kAsk = 1, kRefuse = 2 };
// Asks about `askPath` as the mode says, then opens `createPath` as the
// output. 1, or 0 (refused, declined or failed).
int DocFile_OpenForWrite(const std::string& askPath, const std::string& createPath, Overwrite mode);

// The folder part of a path, with its final '/'; empty when it has none.
std::string Path_Folder(const std::string& path);
std::string Path_Leaf(const std::string& path);
