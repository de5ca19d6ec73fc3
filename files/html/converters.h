// HTML and the other formats of the converter libraries. Not built yet:
// converters_stubs.cpp.
#pragma once

#include <string>

// 1 when a converter library recognises the file, with its description
// and format number.
int Conv_Detect(const std::string& path, std::string* description, int* kind);
// Deletes the files that saving as HTML made beside the document (pictures).
void TextFile_HtmlFreeCreatedFiles();
// Exports the current document through the converter libraries: HTML
// (htmlFlag 1) or the markup, in a text code. 1 on success.
int TextFile_ExportByConverter(const std::string& path, int code, int htmlFlag);
