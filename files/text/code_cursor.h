// The code-converting text cursor: the one way byte text of any supported
// character code enters a paragraph ring, and paragraph text leaves it in
// such a code. It works on any ring (the body of the current document or
// the scrap document's list) and converts on the fly: insertion decodes
// twice, once to count and once straight into a gap of the paragraph, so
// no 16-bit copy of the input is ever made.
//
// A cursor is a plain record owned by its caller; it holds no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/text/byte_decoder.h"
#include "platform/hstring.h"

struct Document;
struct Paragraph;
struct CharShape;
struct ParaShape;
struct TabSet;

// Options.
enum CursorOption : std::int32_t {
    kCursorNoReflow = 0x1,    // no reflow after an insertion
    kCursorNoRenumber = 0x2,  // no renumbering after a new paragraph
};

// Conversion flags.
enum CursorConversion : std::int32_t {
    kConvControlsToBlanks = 0x1,  // 1 or 2: control characters become blanks on insertion
    kConvControlsToBlanks2 = 0x2,
    kConvTabs = 0x4,        // a tab becomes a tab control, and leaves as a tab
    kConvKeptBlanks = 0x8,  // codes 30 and 31 leave as blanks
    // A table leaves as its cells' text (a tab between cells, a line end
    // between rows), an equation as its script.
    kConvObjectTexts = 0x10,
    kConvForInsert = kConvTabs,
    kConvForExtract = kConvTabs | kConvKeptBlanks | kConvObjectTexts,
};

// Position codes, accepted wherever a start or end is given; any other
// value is an index.
enum CursorPosition : std::int32_t {
    kPosCursor = -1,
    kPosLineStart = -2,
    kPosNextLine = -3,  // the next line's start, or the last unit on the last line
    kPosParaStart = -4,
    kPosParaEnd = -5,  // the paragraph's end code
};

// Moves of CodeCursor_Seek; any other value is an absolute position.
enum CursorMove : std::int32_t {
    kMoveLastPara = -11,  // position and line are kept
    kMoveHead = -10,
    kMovePrevPara = -9,
    kMoveNextPara = -8,
    kMovePrevLine = -7,
    kMoveNextLine = -6,
    kMoveParaEnd = -5,
    kMoveParaStart = -4,
    kMoveLineLast = -3,  // the last character of the line
    kMoveLineStart = -2,
};

inline constexpr int kSeparatorUnits = 8;

struct CodeCursor {
    Document* doc = nullptr;  // the scrap document for its own list, else the current one
    Paragraph* head = nullptr;
    Paragraph* para = nullptr;
    std::int32_t pos = 0;
    std::int32_t line = 0;
    std::int32_t paraShape = 0;
    std::int32_t charShape = 0;
    std::int32_t options = 0;
    std::int32_t code = kCursorInternal;
    std::int32_t flags = 0;
    HChar separators[kSeparatorUnits] = {13, 10, 0};  // zero-terminated
    std::int32_t unicodeSelector = 0;
    // Characters extraction could not write in the cursor's code (written
    // as '?', or U+FFFD in Unicode), for the writer to report.
    std::int32_t missing = 0;
    // Characters insertion made the replacement mark for bytes that are no
    // character of the code, for the reader to report.
    std::int32_t replaced = 0;
    // Of those, characters of the code that the internal code lacks.
    std::int32_t unheld = 0;
    // ISO-2022-JP: the shift the text inserted so far left; each cursor
    // starts in one-byte mode, whatever an earlier text left.
    JisShift shift = JisShift::kOneByte;
};

// Zeroes the record and opens it on the ring of `head`, at `start` (else
// the head). The shapes of new text come from the start paragraph on the
// scrap's list, else from the caret. Answers 1.
int CodeCursor_Open(CodeCursor* c, std::int32_t options, Paragraph* head, Paragraph* start);
void CodeCursor_Close(CodeCursor* c);
void CodeCursor_SetMode(CodeCursor* c, int cursorCode, std::int32_t flags, std::int32_t extra);
// At most kSeparatorUnits - 1 units are kept.
void CodeCursor_SetSeparators(CodeCursor* c, const HChar* set);
// Frees every paragraph of the ring but its head.
void CodeCursor_Clear(CodeCursor* c);
// A new paragraph after the current one, holding only its end, with the
// cursor's shapes; the cursor moves to its start. 0 when none can be made.
int CodeCursor_NewParagraph(CodeCursor* c);
// Replaces the units between start and end with the converted text. limit
// is a count of bytes (twice the units for codes 1 and 10), or -1 for text
// that ends with a zero of its unit's size. Answers the bytes used before
// the separator or zero that ended the text, 0 when nothing was to be
// inserted, -1 on failure (the paragraph keeps what was done before).
std::int32_t CodeCursor_Insert(CodeCursor* c, const void* text, std::int32_t limit,
                               std::int32_t start, std::int32_t end);
// As CodeCursor_NewParagraph and then CodeCursor_Insert of the text at its
// start, with the paragraph's block made at once to the text's size (a
// file's reader makes one paragraph a line). Answers as CodeCursor_Insert;
// on failure no paragraph was added.
std::int32_t CodeCursor_InsertInNewParagraph(CodeCursor* c, const void* text, std::int32_t limit);
// Writes the units between start and end in the cursor's code, as many as
// fit in size bytes with three bytes to spare (a stateful code also keeps
// room to close its shift); nothing is terminated. The cursor's position
// moves behind the last unit written, so that a caller reads a long
// paragraph block by block. Answers the bytes written.
std::int32_t CodeCursor_Extract(CodeCursor* c, void* out, std::int32_t size, std::int32_t start,
                                std::int32_t end);
// 1, or 0 when the move is impossible (the cursor stays).
int CodeCursor_Seek(CodeCursor* c, std::int32_t move);

void CodeCursor_SetCharShape(CodeCursor* c, const CharShape* shape, std::int32_t start,
                             std::int32_t end);
void CodeCursor_SetParaShape(CodeCursor* c, const ParaShape* shape);
void CodeCursor_SetTabSet(CodeCursor* c, const TabSet* tabs);
void CodeCursor_SetParaShapeTabs(CodeCursor* c, const ParaShape* shape, const TabSet* tabs);
void CodeCursor_SetStyle(CodeCursor* c, std::int32_t style);
// 1 and the style's index, 0 when a shape cannot be interned or the table
// refuses.
int CodeCursor_AddStyle(CodeCursor* c, const char* name, const CharShape* charShape,
                        const ParaShape* paraShape, std::int32_t* index);

// The cursor code of a text-code number.
int TextCode_ToCursorCode(int textCode);
// The code type that extraction in a cursor code writes.
int CursorCode_ToCodeType(int cursorCode);

// The growable output block of the clipboard's text renderer.
struct TextBuf {
    std::uint8_t* data = nullptr;  // from L20_MemAlloc
    std::size_t capacity = 0;
};
// Makes room for `needed` bytes: at least 10240 at first, then the old
// capacity plus 10240 or the need, whichever is larger; the old contents
// move over. 0 when memory runs out (the old block stays).
int TextBuf_Reserve(TextBuf* buf, std::size_t needed);
void TextBuf_Free(TextBuf* buf);
