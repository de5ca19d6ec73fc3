// The preview text of a file for the open dialog: from the file's plain
// tail when it has one, else from the document loaded into a temporary
// document (at most its first lines).
#pragma once

#include <string>

// 1 with the text as UTF-8; 0 with a pending error (a protected document,
// an older form, a file that cannot be read).
int DocFile_FetchPreviewText(const std::string& path, std::string* text);
