// The lists that outlive a run in "JWDW.INI": the recently used files, the
// recently used templates (newest first, at most sixteen each) and the
// template folders of the template gallery, kept per language edition.
// Each list is read on first use, changed in memory and written back once,
// at shutdown (Mru_SaveAll). An entry is one text, "path\tdescription".
#pragma once

#include <string>

#include "platform/string_list.h"

class TemplateLists;

inline constexpr int kRecentCapacity = 16;
inline constexpr std::size_t kRecentPathBytes = 260;
inline constexpr std::size_t kRecentEntryBytes = 380;  // with its ending zero

// Puts the path first with its description; without one, the file's
// summary title (cut to 24 characters). A path already listed (letter case
// ignored) moves up instead of being listed twice.
void Mru_AddFile(const std::string& path, const char* description);
void Mru_AddTemplate(const std::string& path, const char* description);
// Removes entry n when it exists.
void Mru_RemoveFile(int n);
void Mru_RemoveTemplate(int n);
// A copy of the list (null when it is unavailable); the list itself.
StrListPtr Mru_CopyFileList();
StrListPtr Mru_CopyTemplateList();
const StrList* Mru_GetFileList();
const StrList* Mru_GetTemplateList();
// 1 with the path of entry n, else 0 with an empty path.
int Mru_GetFile(int n, std::string* path);
int Mru_GetTemplate(int n, std::string* path);
// Writes the three lists and forgets them (shutdown).
void Mru_SaveAll();

// Template folders. The language type: 0 Korean, 1 English, 2 Japanese,
// 3 Chinese, 4 Taiwanese, 5 the generic section; -1 until determined.
void Config_TemplateLangInit();
int Config_TemplateLangType();
// 1 when the folders of that language could be loaded.
int Config_TemplateLangSet(int type);
std::string Config_TemplateDirSection();
StrListPtr Config_TemplateDirCopyList();
const StrList* Config_TemplateDirList();
// Appends "folder\tdescription" for each entry, the folder being the
// entry's path without its file pattern, ending in '/'. 1, 0 on failure.
int Config_TemplateDirDisplayList(StrList* list);
// n 0..count for an insertion, 0..count-1 for the others; 1, or 0 when n
// is out of range or the list cannot be loaded.
int Config_TemplateDirInsert(int n, const std::string& path, const std::string& description);
int Config_TemplateDirReplace(int n, const std::string& path, const std::string& description);
int Config_TemplateDirRemove(int n);
void Config_TemplateDirSave(const StrList* list);

// Installs the lists as the file actions' and file dialogs' recent lists
// and as the template gallery's lists; the File menu follows them.
void Mru_InstallRecentFiles();
// The template gallery's view of the lists (what the install gives it).
TemplateLists& Mru_TemplateLists();
