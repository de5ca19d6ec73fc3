// Small option dialogs, each on a short record for one command: what turns
// into its Korean reading, what a format copy takes, which fields of a
// dBASE file are read, how new drawings and frames are anchored, and what
// the rulers measure in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Template 560: bits 1 Hanja, 2 and 4 the two kana sets, 8 special codes.
// 1 OK, 0 Cancel.
int DlgHanjaConv_Run(std::int32_t* bits);

// Template 571: 0 the characters' format, 1 the paragraphs', 2 both. 1 OK,
// 0 Cancel.
int DlgFormatCopy_Run(std::int32_t* kind);

// Template 514: the fields of a dBASE file and which of them to read, and
// the reading option (0 or 1).
struct DbfField {
    char name[16] = {};  // zero-ended
    std::int32_t selected = 0;
};
struct DbfBrowseRecord {
    std::string fileName;
    std::vector<DbfField> fields;
    std::int32_t option = 0;
};
// 1 OK (no field chosen reads them all), 0 Cancel.
int DlgDbfBrowse_Run(DbfBrowseRecord* record);

// Template 574 on the drawing options record (36 bytes): the anchor of new
// drawings, whether a frame is drawn to place a new object, and the anchor
// of new frames; anchors 1-3.
struct DrawOptRecord {
    std::int32_t reserved[3] = {};
    std::int32_t drawingAnchor = 3;
    std::int32_t dragToCreateFrame = 0;
    std::int32_t frameAnchor = 3;
    std::int32_t rest[3] = {};
};
static_assert(sizeof(DrawOptRecord) == 36);
// 1 OK, 0 Cancel.
int DlgDrawOpt_Run(DrawOptRecord* record);

// Template 556 on the ruler record (8 bytes): the position unit of the
// rulers and the status line (0 millimetres, 1 inches, 2-4 lines and
// columns at 15, 12 and 10 characters an inch) and whether the status line
// counts lines and columns whatever the unit.
struct RulerRecord {
    std::int32_t unit = 0;
    std::int32_t lineColumn = 0;
};
static_assert(sizeof(RulerRecord) == 8);
// 1 OK, 0 Cancel.
int DlgRuler_Run(RulerRecord* record);
