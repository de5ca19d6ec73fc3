// A mail merge's new document: the current document written once for
// every record, its merge fields filled by the merge.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Paragraph;

// The current document's header, then its body once for every record,
// each paragraph handed to `writePara` (which writes it, filled, with
// Native_WritePara and its ordinal in the file), as long as `nextRecord`
// steps to another record; then the end record and the trailing blocks.
// The file is made beside `path` and takes its name only when whole: a
// failure makes no file and leaves a file of that name as it was. 1 when
// no error is pending at the end.
int DocFile_WriteRecords(const std::string& path, int sig,
                         const std::function<int(Paragraph*, std::int32_t)>& writePara,
                         const std::function<bool()>& nextRecord);

// A new document of these paragraphs (generated lists, exported notes):
// the current document's header and font map, each paragraph in turn, the
// end record and the trailing blocks, made beside `path` and given its name
// once whole. 1 when no error is pending at the end.
int DocFile_WriteParagraphList(const std::string& path, const std::vector<Paragraph*>& paras);
