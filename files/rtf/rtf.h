// The RTF reader and writer, as plain text and the clipboard call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/text/text_file.h"

class ByteInput;
struct CodeCursor;

// Source kinds of Rtf_Import.
inline constexpr int kRtfFromMemory = 0;

// What an import met that its caller tells the user: the text ended
// inside a picture (what came before it was read, the picture left out)
// or with groups still open, and how many of its characters the internal
// code lacks.
struct RtfImportReport {
    bool cutShort = false;
    bool unclosed = false;
    bool ended = false;  // the whole input was read (a failure there is a cut)
    std::int64_t unheld = 0;  // characters the internal code lacks, shown as 〓
    // Styles the document had no room for: their paragraphs take the
    // normal style, and the error waits again once the text is in.
    bool stylesRefused = false;
};

// Reads RTF into the current document at the cursor from data (size
// bytes). keepPage 1 leaves the page set-up alone. 1 on success; what the
// import met goes to *report when given. Each call reads with a reader of
// its own.
int Rtf_Import(CodeCursor* cursor, int sourceKind, const void* data, std::size_t size, int keepPage,
               RtfImportReport* report = nullptr);
// The same from a stream the caller opened for this import (a file).
int Rtf_Import(CodeCursor* cursor, ByteInput& stream, int keepPage,
               RtfImportReport* report = nullptr);
// Writes a range of the current document as RTF in a text code. 1 when no
// error is pending.
int RtfW_WriteFile(const WriteRange& range, const std::string& path, int code);
