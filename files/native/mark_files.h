// What another document's file tells of its marks without loading it: the
// document linked after it and the bookmark and cross-reference records of
// its extra block. The cross-reference dialogs and generation read the
// documents of a chain this way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DocMarkInfo {
    std::string next;                     // the linked document's path, empty for none
    std::vector<std::uint8_t> bookmarks;  // the records' data, without their head
    std::vector<std::uint8_t> targets;
};

// 1, or 0 with a pending error for a file that cannot be read or is no
// native document.
int DocFile_ReadMarkInfo(const std::string& path, DocMarkInfo* out);
// The document linked after the current one, against its folder; empty
// for none.
std::string DocFile_CurrentNextDocument();
