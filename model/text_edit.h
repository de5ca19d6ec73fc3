// The operations that change the text of paragraphs: opening gaps,
// inserting and removing units, deleting ranges with their controls,
// replacing, splitting and joining paragraphs, copying a range into a new
// paragraph, comparing positions, line metrics and plain-text export of a
// range. They keep the text, its shape array, the control bits, the line
// starts and the caret consistent and ask layout to reflow what changed.
// The ones whose names end in AtCaret work at the current document's caret.
//
// Bad input is refused with a pending error and changes nothing: an index
// outside the text, a range that would cut a control in two, a paragraph
// that would pass its unit limit.
#pragma once

#include <cstdint>
#include <string>

#include "model/paragraph.h"

enum class AnchorMode { kOff, kOn };
enum class Confirm { kNo, kYes };

// While set, deleted text is saved in the undelete ring.
extern int g_deleteToUndelete;

// Anchor mode handles ranges shorter than this.
inline constexpr std::int32_t kAnchorRangeLimit = 401;

// --- Inserting ---------------------------------------------------------------------

// Opens a gap of n blanks at index with the shape of the unit before it and
// shifts line starts: with line -1 every start at or after index, else the
// starts of the lines after `line`. n <= 0 does nothing.
[[nodiscard]] int Para_OpenGap(Paragraph* para, std::int32_t line, std::int32_t index,
                               std::int32_t n);
// index 0..length; units null inserts blanks.
[[nodiscard]] int Para_InsertUnits(Paragraph* para, std::int32_t index, const HChar* units,
                                   std::int32_t n);
[[nodiscard]] int Para_InsertChar(Paragraph* para, std::int32_t index, HChar ch);

struct TextRun {
    Paragraph* para = nullptr;  // null: the caret paragraph
    std::int32_t index = -1;    // -1: the caret index
    const HChar* units = nullptr;
    std::int32_t count = 0;                 // < 1: up to the first 0 unit
    std::int32_t shape = -1;                // -1: the shape of the unit before the index
    const std::uint16_t* shapes = nullptr;  // per unit; null: `shape`
};
[[nodiscard]] int Text_InsertRun(const TextRun& run);
// Inserts at the caret (replacing replaceCount units) and moves the caret
// behind the text. An empty text does nothing (0).
int Text_InsertString(HStringView text, std::int32_t replaceCount);
int Text_OverwriteString(HStringView text, const std::uint16_t* shapes, std::int32_t replaceCount);
int Text_PrepareTyping(std::int32_t n, int insert);

// --- Removing ---------------------------------------------------------------------------

int Para_RemoveUnits(Paragraph* para, std::int32_t index, std::int32_t n, AnchorMode anchor);
int Para_FreeAndRemove(Paragraph* para, std::int32_t from, std::int32_t to, int freeMode);
int Text_Delete(Paragraph* para, std::int32_t index, std::int32_t n, AnchorMode anchor,
                Confirm confirm, int freeMode);
enum class Reflow { kNo, kYes };
int Text_DeleteAtCaret(std::int32_t n, int saveUndelete, Reflow reflow, AnchorMode anchor);
int Text_DeleteAtCaretQuiet(std::int32_t n, int saveUndelete, Reflow reflow, AnchorMode anchor);
int Ctrl_DeleteAt(Paragraph* para, std::int32_t index, int freeMode, AnchorMode anchor);
int Ctrl_ConfirmDelete(const HChar* unit);
// count 0 answers 1 without asking.
int Ctrl_ConfirmDeleteNamed(const HString& names, std::int32_t count);

// --- Splitting and joining -----------------------------------------------------------------

// A refused split or join (a paragraph past its limit, no memory) records
// a pending error and changes nothing.
[[nodiscard]] int Para_SplitAt(Paragraph* head, Paragraph* para, std::int32_t line,
                               std::int32_t index);
[[nodiscard]] int Para_SplitAtCaret();
// 0 also when p is the text's last paragraph (nothing follows to join).
[[nodiscard]] int Para_MergeWithNext(Paragraph* head, Paragraph* p, int freeMode);
[[nodiscard]] int Para_MergeNextMain(Paragraph* p, int freeMode);

// The block made into whole paragraphs and back.
struct BlockSplit {
    Paragraph* first = nullptr;
    Paragraph* last = nullptr;
    bool splitEnd = false;
    bool splitStart = false;
    std::int32_t startIndex = 0;  // where the block began in its paragraph
};
[[nodiscard]] int Para_SplitAtBlock(BlockSplit* rec);
// Joins the splits again; 0 when a join was refused (the break stays and
// the pending error says why).
[[nodiscard]] int Para_JoinAtBlock(BlockSplit* rec);

// --- Copying ---------------------------------------------------------------------------------

void Para_MoveUnits(Paragraph* src, std::int32_t from, Paragraph* dst, std::int32_t at,
                    std::int32_t n);
// A new paragraph after `after` holding src's units [from, to) and an end;
// null on failure. toScrap 1: the copy goes into the scrap document; 0: the
// source's styles are the scrap document's (a paste).
[[nodiscard]] Paragraph* Para_CopyRangeAfter(Paragraph* src, Paragraph* after, std::int32_t from,
                                             std::int32_t to, int toScrap);

// --- Replacing ---------------------------------------------------------------------------------

[[nodiscard]] int Text_ReplaceRange(Paragraph* para, std::int32_t start, std::int32_t end,
                                    const HChar* units, std::int32_t n);
// Asks the quick-correct add-on about the word before the caret (typing
// runs it when a blank ends a word) and puts its correction in place.
void Text_AutoTextCheck();
// The automatic Korean/English switch, as a blank, a mark or Enter ends a
// word typed on the wrong side of the pair: the tools retype it on the
// other side, and typing goes on in that side's input mode.
void Text_AutoChangeCheck();
// Undo right after a correction: the typed word comes back in its place,
// while the caret still stands at the correction's end or after the one
// character typed next. 0 when there is nothing to take back.
int Text_RevertAutoText();

// --- Positions and metrics -----------------------------------------------------------------------

// -1 or 1 by paragraph number, else indexA - indexB.
std::int32_t Text_ComparePos(const Paragraph* a, std::int32_t ia, const Paragraph* b,
                             std::int32_t ib);
std::int32_t Text_ComparePosRec(const TextPos& a, const TextPos& b);
std::int32_t Doc_CurrentPage();
std::int32_t Para_LineGap(std::int32_t height, std::int32_t spacing);
std::int32_t Para_LineAdvance(Paragraph* para, std::int32_t n);
std::int32_t Para_LineHeight(Paragraph* para, std::int32_t n);
std::int32_t Para_LineLength(const Paragraph* para, std::int32_t n);
void Para_BlankRange(Paragraph* para, std::int32_t index, std::int32_t n);
// The block's start and end in text order; false without a block.
bool Doc_BlockRange(TextPos* start, TextPos* end);
// Whether a position names a unit boundary of its paragraph.
bool Para_IsUnitStart(const Paragraph* para, std::int32_t index);

// --- Plain text of a range
// ---------------------------------------------------------------------------

struct RangeExport {
    Paragraph* para = nullptr;
    std::int32_t from = 0;
    std::int32_t to = 0;
    void* output = nullptr;
    std::int32_t outputSize = 0;  // in units of the output (16-bit units or bytes)
    int code = 2;                 // 2: 16-bit units; otherwise a character code
    int noControls = 0;
};
// The units (or bytes) written, without the terminating 0.
std::int32_t Text_RangeExport(RangeExport& rec);
std::int32_t Text_RangeToAnsi(RangeExport& rec);
int Text_RangeToUnits(Paragraph* fromPara, std::int32_t fromIndex, Paragraph* toPara,
                      std::int32_t toIndex, HString* buffer);
// 0 when a join at either end was refused: the text is in, after a
// paragraph break, and the pending error says why.
[[nodiscard]] int Text_ReplaceRangeByLines(Paragraph* head, Paragraph* fromPara,
                                           std::int32_t fromIndex, Paragraph* toPara,
                                           std::int32_t toIndex, Reflow reflow, HStringView text);
