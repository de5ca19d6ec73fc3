// The document loader: reads a native file into the current document, as a
// new document, inserted at the caret, or only its style table.
#pragma once

#include <cstdint>
#include <string>

#include "files/native/native_state.h"

// How a load runs, beyond its kind and flags.
struct LoadOptions {
    // A silent load shows and asks nothing: a protected file reads nothing
    // (no password is asked), missing faces are neither substituted nor
    // reported, and the stored lines are kept rather than broken again.
    bool silent = false;
};

// 1, or 0 with a pending error. A file of length 0 succeeds and changes
// nothing. Flags: the load kind in the low byte plus LoadFlag bits.
int DocFile_Load(const std::string& path, std::int32_t flags, const LoadOptions& options = {});

// The steps, also used by the preview reader and the tests.
int DocFile_ReadHeaderSetup(NativeFile& file, std::int32_t flags);
int DocFile_ReadSummaryBlock(NativeFile& file, int kind);
int DocFile_ReadExtraInfo(NativeFile& file, int kind, std::int32_t length);
int DocFile_ReadTables(NativeFile& file, int kind);
