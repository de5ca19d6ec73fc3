// The document's statistics: characters, words, lines, paragraphs, pages
// and objects, and the sheets of Korean manuscript paper (10 lines of 20
// cells) its text would fill. The statistics action shows them; the
// automation's document information asks for the plain counts.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

struct Paragraph;

// Action 90's record.
struct DocStatRecord {
    std::int32_t characters = 0;  // every character and control, paragraph ends apart
    std::int32_t words = 0;       // runs of units above the blank
    std::int32_t lines = 0;
    std::int32_t paragraphs = 0;
    std::int32_t pages = 0;
    std::int32_t sheets = 0;       // whole manuscript sheets
    std::int32_t sheetLines = 0;   // manuscript lines beyond the last whole sheet
    std::int32_t objects = 0;      // boxes and pictures
};
static_assert(sizeof(DocStatRecord) == 32);

// A manuscript line holds 40 half cells.
inline constexpr std::int32_t kManuscriptHalfCells = 40;
inline constexpr std::int32_t kManuscriptSheetLines = 10;

// The half cells a character takes on manuscript paper (full stops, blanks
// and controls aside, which depend on their neighbours).
int DocStat_CellWidth(HChar c);

// Counts the ring at `head` as the body: characters, words, lines,
// paragraphs and objects, with the manuscript lines when `manuscript`
// (sheets and remaining lines filled). Pages are left to the caller.
DocStatRecord DocStat_CountText(Paragraph* head, bool manuscript);

// The current document's statistics, the whole document paginated first;
// 0 without a document text (or when the user cancels the count).
int DocStat_CountManuscriptSheets(DocStatRecord* out);
