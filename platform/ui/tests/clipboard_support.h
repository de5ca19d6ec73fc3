// For tests of the layers above: the clipboard as another program would
// leave it, behind a header without Qt.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Puts data of these MIME types on the clipboard as another program's, so
// that this program holds no offer of its own.
void UiTest_SetForeignClipboard(const std::vector<std::pair<std::string, std::string>>& data);
// The bytes of a MIME type as another program reads the clipboard.
std::string UiTest_ReadClipboard(const std::string& mime);
// The MIME types the clipboard offers.
std::vector<std::string> UiTest_ClipboardTypes();
