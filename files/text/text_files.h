// Plain text in the program's codes: reading a file into the current
// document by its format tag. Not built yet: text_files_stubs.cpp.
#pragma once

#include <string>

// Reads the file into the current document: kind 1 inserts at the caret,
// any other kind reads into the document being opened. 1/0.
int TextFile_InsertByTag(const std::string& path, const std::string& tag, int kind);
