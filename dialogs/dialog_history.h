// The histories of dialog combos, kept in "JWDW.INI":
// - combo histories: keys prefix0, prefix1... of a section, the newest
//   first ("FindString"/"Find0"...);
// - file histories: keys "FileList0".."FileList9" of a section named after
//   the history, kept in a string list while the dialog runs.
// Values are the texts with a backslash before a backslash and \n, \r, \t
// for line breaks and tabs, so that any text survives the INI file.
#pragma once

#include <string>
#include <string_view>

#include "platform/string_list.h"
#include "platform/ui/window.h"

inline constexpr int kFileHistoryMax = 10;
inline constexpr int kFileHistoryShownChars = 80;

// Appends the texts of keys prefix0..prefix(count-1) to the combo, stopping
// at the first empty one; answers the number of items the combo then has.
int Util_ComboLoadHistory(HWND combo, std::string_view file, std::string_view section,
                          std::string_view prefix, int count, int reserved = 0);
// Writes item i of the combo (an empty text past its last item) to key
// prefix+i for every i below count; answers 1, or 0 when a write failed.
int Util_ComboSaveHistory(HWND combo, std::string_view file, std::string_view section,
                          std::string_view prefix, int count, int reserved = 0);

// Reads "FileList0".. of the section (up to the first missing key); with
// `existingOnly`, files that do not exist are left out. Each path goes into
// the combo (its first 80 characters) and the first line is selected.
StrListPtr Util_FileListLoad(HWND combo, std::string_view section, bool existingOnly);
// Moves the path to the top of the list and the combo, or puts it there,
// keeping at most ten.
void Util_FileListPromote(HWND combo, StrList* list, std::string_view path);
// Writes the list as "FileList%d" keys (removing keys past its end) and
// frees it.
void Util_FileListSave(StrListPtr& list, std::string_view section);

// The escapes of history values.
std::string Util_HistoryEscape(std::string_view text);
std::string Util_HistoryUnescape(std::string_view value);
