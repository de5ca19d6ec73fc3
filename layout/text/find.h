// Find, replace and go to. One engine serves the find and replace dialogs,
// the repeat keys, go-to and the search for a bookmark by name: it walks
// the current text from the caret forward or backward, looks into the
// inner texts it passes (tables and text boxes, drawing texts, captions,
// notes, hidden comments, field texts, and on request headers and
// footers), matches text with case folding, a "?" wildcard, whole words
// and character-shape conditions, and replaces with an optional shape and
// the fix of a Korean particle that follows the replaced word. The
// dialogs only edit a FindState.
#pragma once

#include <cstdint>

#include "model/paragraph.h"
#include "model/shape_format.h"
#include "platform/hstring.h"

inline constexpr std::int32_t kFindTextUnits = 80;  // a text field with its ending 0
inline constexpr std::uint32_t kErrNotFound = 0x20000034;
inline constexpr std::uint32_t kErrBookmarkNotFound = 0x200000F1;

enum FindKind : std::int32_t {
    kFindText = 0,
    kFindControl = 1,
    kFindStyle = 2,
    kFindBookmark = 3,
};

enum FindFlag : std::uint32_t {
    kFindWholeWord = 0x2,
    kFindMatchCase = 0x4,
    kFindWildcard = 0x8,  // "?" matches any character
    kFindHeaders = 0x10,  // also headers and footers
    kFindFixParticle = 0x20,
    kFindInBlock = 0x100,  // the search was started with a block on
};

enum FindDirection : std::int32_t {
    kFindForward = 0,
    kFindBackward = 1,
    kFindWholeText = 2,  // from the top of the text
};

enum FindOp : int { kOpFind = 0, kOpReplace = 1, kOpReplaceAll = 2 };

struct FindState {
    std::int32_t kind = kFindText;
    HChar pattern[kFindTextUnits] = {};
    CharShapeDlgData findShape;
    char styleName[20] = {};
    std::uint16_t ctrlCode = 0;
    HChar replacement[kFindTextUnits] = {};
    CharShapeDlgData replaceShape;
    std::uint32_t flags = kFindFixParticle;
    std::int32_t occurrence = 0;  // 0 or 1: the first match
    std::int32_t direction = kFindForward;
    std::uint16_t extra = 0;
};

// The current search, shared by every document.
extern FindState g_find;

// Copies a text into a field, cut to the field: at most 79 units and the
// ending 0. A source without an ending 0 is read no further than `max`.
void Find_SetField(HChar (&field)[kFindTextUnits], const HChar* text, std::int32_t max);
void Find_SetField(HChar (&field)[kFindTextUnits], HStringView text);
// The units of a field before its ending 0 (never past the field).
std::int32_t Find_FieldLength(const HChar (&field)[kFindTextUnits]);

// Makes `state` the current search and compiles it.
void Find_Compile(const FindState& state);
// Decides where the search starts: continuing after the last match, or
// afresh (the top of the text for direction 2, the block as the region).
void Find_Prepare();
// 1 when found (op 0: selected; op 1: the next match selected after the
// replacement; op 2: at least one replacement).
int Find_Run(int op);
// Replaces every match from the caret; answers the count. `quiet` shows no
// message box.
std::int32_t Find_ReplaceAll(bool quiet);
// The number of replacements of the latest replace-all.
std::int32_t Find_LastReplaceCount();
// The last operation: -1 none, else a FindOp.
int Find_LastOp();
// Whether the caret stands on the last match.
bool Find_CaretOnLastMatch();

// The matching rule at a position of a paragraph's text: the units the
// match takes (a soft hyphen inside it included), 0 when it does not match.
std::int32_t Find_MatchAt(const Paragraph* para, std::int32_t index);
// Case folding of the comparison: Latin and full-width Latin letters.
HChar Find_FoldCase(HChar unit);
// Whether a character ends in a vowel for the particle fix: 1 vowel, 0
// consonant, -1 not known (no fix).
int Find_EndsInVowel(HChar unit);
// Fixes the particle after [index, index + length) of a paragraph to the
// replaced word's last character; 1 when a unit changed.
int Find_FixParticle(Paragraph* para, std::int32_t index, std::int32_t length);

// A search of a text from the top of the current text, for the quick-find
// tools; a not-found error is cleared and 0 answered.
int Find_StartText(HStringView text, bool withHeaders);
// Searches a bookmark by name from the top (body, then headers and
// footers); 1 with the caret on it, else error kErrBookmarkNotFound.
int Find_ObjectRef(HStringView name, std::int32_t number);

// ---- Find and highlight ---------------------------------------------------------------------

// The record of action 596: every match of a text from the top is given a
// highlight (by default white on black), or the given colours, or has its
// highlight taken off.
struct HighlightRecord {
    std::int32_t kind = kFindText;
    HChar text[kFindTextUnits] = {};
    std::uint32_t flags = kFindHeaders;
    std::int32_t defaultHighlight = 1;
    std::int32_t remove = 0;
    std::int32_t shadeColor = 0;  // with the default off: the three values
    std::int32_t color = 0;
    std::int32_t shade = 0;  // percent; 0 means 100
    std::int32_t count = 0;  // filled: the matches highlighted
};
// Highlights every match from the top of the current text; answers the
// count (also in the record). The caret returns to the top and the
// document's saved state stays what it was.
std::int32_t Find_Highlight(HighlightRecord* record);

// ---- Go to --------------------------------------------------------------------------------

enum GotoKind : std::int32_t {
    kGotoPage = 0,
    kGotoLine = 1,
    kGotoControl = 2,
    kGotoAnyControl = 3,
    kGotoStyle = 4,
    kGotoBookmark = 5,
};

inline constexpr int kGotoMarkUnits = 16;

struct GotoRecord {
    std::int32_t kind = kGotoPage;
    std::int32_t page = 1;
    std::int32_t line = 1;
    std::uint16_t ctrlKey = 0;
    char styleName[20] = {};
    HChar bookmarkName[kGotoMarkUnits] = {};  // zero-ended
    std::int32_t bookmarkIndex = 0;
    std::int32_t flags = 0;
    std::int32_t firstPage = 1, lastPage = 1;
    std::int32_t firstLine = 1, lastLine = 1;
};

// The caret on the first line of page index n (0-based), paginating as far
// as needed; nothing beyond the last page. 1 when it moved.
int Caret_GoToPage(std::int32_t n);
// The first laid-out page carrying number `number`; 1 when the caret went.
int Find_GoToPageNumber(std::int32_t number);
// The n-th line (from 1) over the paragraphs of the body text, leaving an
// inner text for it; 0 with the caret kept when the body has no such line.
int Find_GoToLine(std::int32_t n);
// The lowest and highest page numbers and the caret page's number, after
// completing pagination.
void Find_PageRange(std::int32_t* lowest, std::int32_t* highest, std::int32_t* current);
// The number of lines of the current text and the caret's line (from 1).
void Find_LineInfo(std::int32_t* total, std::int32_t* current);
// Performs a go-to record; 1 when the caret moved.
int Find_GoTo(const GotoRecord& record);
