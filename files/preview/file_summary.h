// Summaries of native files read from their plain header, without loading
// them: the one-line description the open dialog shows, the summary
// record of the summary dialog, and writing an edited summary back into a
// closed file in place.
#pragma once

#include <cstdint>
#include <string>

#include "model/document.h"
#include "platform/hstring.h"

inline constexpr int kHeaderBytes = 1166;  // signature, information block, summary
inline constexpr int kCommentBytes = 24;

// The record of DocSummary (89): nine texts, whether they are only shown
// (a document open read-only), then the file's path.
struct FileSummaryRecord {
    HChar texts[kSummaryTexts][kSummaryUnits];
    std::int32_t readOnly;
    char path[316];
};
static_assert(sizeof(FileSummaryRecord) == 1328);

// The summary and the comment of a file: 1 when its first 1166 bytes hold
// a native signature (0..8). Version 1.20 has no summary and its comment
// elsewhere.
struct FileSummary {
    HChar texts[kSummaryTexts][kSummaryUnits] = {};
    std::uint8_t comment[kCommentBytes] = {};
    int signature = -1;
};
int DocFile_ReadSummary(const std::string& path, FileSummary* out);

// One line for the open dialog: a drawing template's description, or the
// summary title (else the comment) of a native file. 1 when made.
int DocFile_Describe(const std::string& path, std::string* text);
// The summary title of a native file as UTF-8; empty when it has none.
std::string DocFile_SummaryTitleText(const std::string& path);

// The summary of the open document of that path, else of the file; an
// empty title takes the comment.
int DocFile_GetSummary(const std::string& path, FileSummaryRecord* out);
// Runs DocSummary (89) on the file's summary; an edit is stored into the
// open document (marked changed) or written into the file. 1 when changed.
int DocFile_SummaryDialog(const std::string& path);
// Writes summary and comment into a closed file in place, under a probe of
// its lock. 1/0.
int DocFile_WriteSummaryInPlace(const std::string& path, const FileSummaryRecord& rec);
