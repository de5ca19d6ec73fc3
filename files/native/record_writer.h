// A mail merge's new document: the current document written once for
// every record, its merge fields filled by the merge.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Paragraph;

// The current document's header, then its body once for every record,
// each paragraph handed to `writePara` (which writes it, filled, with
// Native_WritePara and its ordinal in the file), as long as `nextRecord`
// steps to another record; then the end record and the trailing blocks.
// What was written before a failure stays. 1 when no error is pending at
// the end.
int DocFile_WriteRecords(const std::string& path, int sig,
                         const std::function<int(Paragraph*, std::int32_t)>& writePara,
                         const std::function<bool()>& nextRecord);
