// The lists of documents saved since the quick-find index was last
// refreshed: "JWDJQF.LST" (and "JWDJDF.LST" when another tool keeps one),
// in the program's folder, one full path a line. A newline or a backslash
// in a name is written as "\n" or "\\", so that every line is one path.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kQuickFindListName = "JWDJQF.LST";
inline constexpr const char* kOtherListName = "JWDJDF.LST";

// The path of a list file in the program's folder.
std::string QuickFind_ListPath(const char* name);
// The line a path is written as (without its end), and back.
std::string QuickFind_EscapeLine(const std::string& path);
std::string QuickFind_UnescapeLine(const std::string& line);
// The paths of a list file; empty when it cannot be read.
std::vector<std::string> QuickFind_ReadList(const std::string& listPath);
// The remembered list files (empty paths for those not kept).
void QuickFind_ForgetLists();
// Appends the path of a saved document to each remembered list.
void QuickFind_AddToLists(const std::string& path);
// Installs the saved-documents wire of the native writer.
void Tools_InstallQuickFindLists();
