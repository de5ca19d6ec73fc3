// Paragraphs and their text blocks. Every text of a document (the body, a
// cell, a text box, a header, a note...) is a ring of paragraphs. A
// paragraph keeps its 16-bit text, its line records and, only when its
// characters do not all share one shape, one shape index per unit, all in
// one heap block of at most 30,720 units.
#pragma once

#include <cstdint>

#include "model/line_rec.h"
#include "platform/hstring.h"

inline constexpr std::int32_t kMaxBlockUnits = 30720;

// breakFlags bits.
enum ParaBreak : std::uint32_t {
    kBreakColumn = 0x01,      // column break after the paragraph
    kBreakPage = 0x02,        // page break after the paragraph
    kBreakSection = 0x04,     // starts a new column section
    kKeepFirst = 0x08,        // first paragraph of a keep-together run
    kKeepMember = 0x10,       // member of a keep-together run
    kKeepLast = 0x20,         // last paragraph of a keep-together run
    kKeepWidowOrphan = 0x40,  // widow and orphan control
};

struct ParaHeader {
    std::int32_t paraShape = 0;  // index into the paragraph-shape pool; one reference held
    std::int32_t charShape = 0;  // shape of every unit while there is no shape array
    std::int32_t length = 0;     // units, the final 13 included
    std::int32_t lineCount = 0;  // line records in the block
    std::uint32_t ctrlBits = 0;  // bit n: a control of code n occurs
    std::int32_t number = 0;     // position in the ring, the head being 0
    std::uint32_t breakFlags = 0;
    std::int32_t style = 0;        // index into the document's style table
    HChar* block = nullptr;        // text, then lines, then optional shapes
    std::int32_t capacity = 0;     // text units the block has room for
    std::int32_t shapeOffset = 0;  // unit offset of the shape array; 0: none
};

struct Paragraph : ParaHeader {
    Paragraph* prev = nullptr;
    Paragraph* next = nullptr;
    std::uint32_t checkBits = 0;  // bits 0 and 1 cleared on every text change
};

// A position in a text; the index points at a character or at the first
// unit of a control.
struct TextPos {
    Paragraph* para = nullptr;
    std::int32_t index = 0;
};

// A located position; pagination fills page and column.
struct PagePos {
    Paragraph* para = nullptr;
    std::int32_t line = 0;
    std::int32_t page = 0;
    std::int32_t column = 0;
};

// The text of a paragraph and the shape array (null when it has none).
HChar* Para_Text(const Paragraph* para);
std::uint16_t* Para_Shapes(const Paragraph* para);

// --- Allocation and growth ---------------------------------------------------

enum class WithShapes { kNo, kYes };
enum class CheckLimit { kNo, kYes };

// Units of a block, or -1 (pending error kErrBlockTooLarge) when checked and
// above 30,720.
std::int32_t TextBlock_Units(std::int32_t capacity, std::int32_t lines, WithShapes shapes,
                             CheckLimit check);

Paragraph* Para_Alloc(std::int32_t capacity, std::int32_t lines, WithShapes shapes);
// Replaces the block: capacity 0 keeps the length, lines 0 the line count.
// A paragraph with a shape array keeps one. 0 and nothing changed when the
// size is refused or memory runs out, with the pending error saying which.
[[nodiscard]] int Para_Realloc(Paragraph* para, std::int32_t capacity, std::int32_t lines,
                               WithShapes shapes, CheckLimit check);
[[nodiscard]] int Para_Reserve(Paragraph* para, std::int32_t needed, std::int32_t extra);
[[nodiscard]] int Para_EnsureShapeArray(Paragraph* para);
// Makes room for n units at index (0..length-1) for an insertion: the text
// and shape tails move up, the gap takes the shape of the unit before it and
// the length grows by n. Line records are not touched; their starts are the
// caller's. 0 and nothing changed when the block cannot grow.
[[nodiscard]] int Para_OpenGap(Paragraph* para, std::int32_t index, std::int32_t n);
void Para_InitDefault(Paragraph* para, std::int32_t capacity, std::int32_t lines);
Paragraph* Para_NewEmpty();

// --- Shapes per character ----------------------------------------------------

std::int32_t Para_CharShapeAt(const Paragraph* para, std::int32_t index);
int Para_SetCharShapeAt(Paragraph* para, std::int32_t index, std::int32_t shape);
void Para_CollapseCharShapes(Paragraph* para);
// Line n; an n outside the paragraph's lines gives line 0.
LineRec* Para_GetLine(const Paragraph* para, std::int32_t n);

// --- Rings -------------------------------------------------------------------

void Para_MakeSingleList(Paragraph* p);
void Para_LinkAfter(Paragraph* p, Paragraph* q);
Paragraph* Para_NewAfter(Paragraph* p, std::int32_t capacity, std::int32_t lines,
                         WithShapes shapes);
Paragraph* Para_InsertNewAfter(Paragraph* p, std::int32_t capacity, std::int32_t lines,
                               WithShapes shapes);
Paragraph* Para_SpliceLists(Paragraph* p, Paragraph* q);
void Para_Unlink(Paragraph* head, Paragraph* p);
void Para_UnlinkFree(Paragraph* head, Paragraph* p, int mode);
void Para_Renumber(Paragraph* head, Paragraph* from);
// The n-th paragraph after p, never wrapping past p's ring back to p.
Paragraph* Para_Nth(Paragraph* p, std::int32_t n);
void Para_CopyShapes(const Paragraph* src, Paragraph* dst);
void Para_CopyShapeRefs(const Paragraph* src, Paragraph* dst);

// --- Release -----------------------------------------------------------------

// mode 1 also counts the paragraph out of its style.
void Para_FreeContents(Paragraph* para, int mode);
void Para_FreeListTail(Paragraph* head, int mode);
void Para_FreeList(Paragraph* head, int mode);
