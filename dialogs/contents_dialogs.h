// The dialogs of the generated lists: which of the contents lists and the
// index to generate and into which documents (action 180, template 507),
// and which notes to save into which document (action 434, template 648).
// Both edit their record; the output paths are checked on OK.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kGenPathBytes = 260;

// Kind flags of the generation record.
enum GenKind : std::int32_t {
    kGenHeadings = 1,
    kGenTables = 2,
    kGenFigures = 4,
    kGenIndex = 8,
};
// Kind flags of the notes record.
enum GenNotes : std::int32_t {
    kGenFootnotes = 1,
    kGenEndnotes = 2,
};

struct IndexGenRecord {
    std::int32_t flags = 0;
    char contentsPath[kGenPathBytes] = {};
    char indexPath[kGenPathBytes] = {};
};
static_assert(sizeof(IndexGenRecord) == 524);

struct GenOutputRecord {
    std::int32_t flags = 0;
    char path[kGenPathBytes] = {};
};

// A refused output name: the previous path stays and this error is
// pending after the dialog.
inline constexpr std::uint32_t kErrBadOutputName = 0x200000ca;

// 1 when the dialog ended with OK (also when a path was refused), else 0.
int DlgIndexGen_Run(IndexGenRecord* record);
int DlgGenOutputFile_Run(GenOutputRecord* record);

// The output path a typed name stands for, "" when it is refused: without
// a folder the current document's (or the documents folder when that one
// does not exist), without an extension ".jwd"; wildcards and a missing
// file name are refused.
std::string DlgGen_CheckPath(const std::string& typed, const std::string& documentPath);
// The name offered when none is stored: "noname01.jwd" in the current
// document's folder.
std::string DlgGen_DefaultName(const std::string& documentPath);
