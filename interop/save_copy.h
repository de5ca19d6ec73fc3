// A copy of a document saved for another program (a mail message, an
// external application, the browser): written in a format, while the
// document keeps its own file, title and modified state.
#pragma once

#include <string>

struct Document;

// Saves `doc` (the current document: the writers save the current one).
// 1, or 0 with the pending error.
int Interop_SaveCopy(Document& doc, const std::string& path, const std::string& tag);
