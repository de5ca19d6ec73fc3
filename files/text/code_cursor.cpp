// Opening, moving and shaping the text cursor; insertion and extraction
// are in cursor_transfer.cpp.
#include <algorithm>
#include <cstring>

#include "files/text/code_cursor.h"
#include "files/text/cursor_internal.h"
#include "layout/text/char_advance.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "model/styles.h"
#include "platform/memory.h"

namespace {

// Keeps a cursor's place in a ring of paragraphs and the shapes it gives to text. Opening comes
// first, since it sets the ring, the document and the starting shapes that the other cursor calls
// read, partly from the global scrap document, current document and caret. Moves then keep
// paragraph, position, line and character shape in step, and the shape and style calls turn their
// arguments into pool or table indexes before they touch the paragraph. Two number mappings and a
// growing byte block serve the conversion of text and stand apart from the cursor.
constexpr std::size_t kTextBufStep = 10240;

bool onScrapList(const Paragraph* head) {
    return g_scrapDoc && head == g_scrapDoc->info.body;
}

// The shape of the character before pos (of the first one at 0).
std::int32_t shapeBefore(const Paragraph* para, std::int32_t pos) {
    return Para_CharShapeAt(para, pos > 0 ? pos - 1 : 0);
}

// Sets the four fields that must agree: line and character shape are worked out from the clamped
// position, not from the one asked for. The last valid position is the end code at length - 1, so
// the paragraph must hold at least that unit. The cursor's paragraph shape stays as it was.
void moveTo(CodeCursor* c, Paragraph* para, std::int32_t pos) {
    c->para = para;
    c->pos = std::clamp(pos, 0, para->length - 1);
    c->line = Layout_LineOfIndex(para, c->pos);
    c->charShape = shapeBefore(para, c->pos);
}

// The ring closes on itself, so the paragraph before the head is the last one.
Paragraph* lastOf(const CodeCursor* c) {
    return c->head->prev;
}

std::int32_t lineStart(const Paragraph* para, std::int32_t line) {
    if (line <= 0 || line >= para->lineCount)
        return line <= 0 ? 0 : Para_GetLine(para, line)->start;
    return Para_GetLine(para, line)->start;
}

// The last character of the cursor's line: the character before the next
// line's start (a whole control), or the end code on the last line.
std::int32_t lineLast(const CodeCursor* c) {
    const Paragraph* p = c->para;
    if (c->line + 1 >= p->lineCount) return p->length - 1;
    const std::int32_t next = Para_GetLine(p, c->line + 1)->start;
    return std::max(0, Layout_PrevCharIndex(Para_Text(p), next));
}

}  // namespace

// Codes -1 to -5 are answered from the cursor's current paragraph and line, so c->line must be up
// to date. Anything else is clamped as an index: in a paragraph of length 10, 50 gives 9 and -6
// gives 0.
std::int32_t Cursor_ResolvePos(const CodeCursor* c, std::int32_t v) {
    const Paragraph* p = c->para;
    switch (v) {
        case kPosCursor:
            return c->pos;
        case kPosLineStart:
            return lineStart(p, c->line);
        case kPosNextLine:
            return c->line + 1 < p->lineCount ? Para_GetLine(p, c->line + 1)->start : p->length - 1;
        case kPosParaStart:
            return 0;
        case kPosParaEnd:
            return p->length - 1;
        default:
            return std::clamp(v, 0, p->length - 1);
    }
}

int CodeCursor_Open(CodeCursor* c, std::int32_t options, Paragraph* head, Paragraph* start) {
    *c = CodeCursor{};
    c->head = head;
    c->para = start ? start : head;
    c->options = options;
    if (onScrapList(head)) {
        c->doc = g_scrapDoc;
        c->paraShape = c->para->paraShape;
        c->charShape = c->para->charShape;
    } else {
        c->doc = g_curDoc;
        // Off the scrap list the caret's shapes win even when it stands in another paragraph than
        // the cursor. A negative caret shape means none is set, and the shape at the start of the
        // caret's paragraph is used.
        if (g_caret && g_caret->para) {
            Caret_CommitCharShape();
            c->paraShape = g_caret->para->paraShape;
            c->charShape =
                g_caret->charShape >= 0 ? g_caret->charShape : Para_CharShapeAt(g_caret->para, 0);
        } else {
            c->paraShape = c->para->paraShape;
            c->charShape = c->para->charShape;
        }
    }
    return 1;
}

void CodeCursor_Close(CodeCursor*) {}

void CodeCursor_SetMode(CodeCursor* c, int cursorCode, std::int32_t flags, std::int32_t) {
    c->code = cursorCode;
    c->flags = flags;
}

void CodeCursor_SetSeparators(CodeCursor* c, const HChar* set) {
    std::memset(c->separators, 0, sizeof c->separators);
    // At most seven units go in, so the zeroed last one always ends the set. A null set leaves it
    // empty.
    for (int i = 0; set && i < kSeparatorUnits - 1 && set[i] != 0; ++i) c->separators[i] = set[i];
}

void CodeCursor_Clear(CodeCursor* c) {
    // The cursor may stand on one of the paragraphs freed here, so para must go back to the head
    // before it is read again.
    Para_FreeListTail(c->head, onScrapList(c->head) ? 1 : 0);
    // No move: the cursor keeps the shapes it gives new text.
    c->para = c->head;
    c->pos = 0;
    c->line = 0;
}

int CodeCursor_NewParagraph(CodeCursor* c) {
    CursorDocScope scope(c);
    Paragraph* p = Para_InsertNewAfter(c->para, 1, 1, WithShapes::kNo);
    // Nothing in the cursor has changed yet, so on failure it still stands where it was.
    if (!p) return 0;
    p->charShape = c->charShape;
    Para_ShareParaShape(p, c->paraShape);
    c->para = p;
    c->pos = 0;
    c->line = 0;
    if (!(c->options & kCursorNoRenumber)) Para_Renumber(c->head, c->head);
    return 1;
}

// The first two moves keep the position as far as the new paragraph allows and share the shape
// update at the end; the others go through moveTo. A 0 is returned before any field changes. Move
// codes are not position codes: -3 is the line's last character here but the next line's start in
// Cursor_ResolvePos.
int CodeCursor_Seek(CodeCursor* c, std::int32_t move) {
    Paragraph* p = c->para;
    switch (move) {
        case kMoveLastPara:
            c->para = lastOf(c);
            // Position 12 becomes 4 in a last paragraph of length 5.
            c->pos = std::min(c->pos, c->para->length - 1);
            c->line = Layout_LineOfIndex(c->para, c->pos);
            break;
        case kMoveHead:
            c->para = c->head;
            c->pos = std::min(c->pos, c->para->length - 1);
            c->line = Layout_LineOfIndex(c->para, c->pos);
            break;
        case kMovePrevPara:
            // The head's prev is the last paragraph, so without this test the move would wrap
            // round the ring.
            if (p == c->head) return 0;
            moveTo(c, p->prev, 0);
            return 1;
        case kMoveNextPara:
            if (p->next == c->head) return 0;
            moveTo(c, p->next, 0);
            return 1;
        case kMovePrevLine:
            if (c->line > 0) {
                moveTo(c, p, Para_GetLine(p, c->line - 1)->start);
                return 1;
            }
            if (p == c->head) return 0;
            moveTo(c, p->prev, lineStart(p->prev, p->prev->lineCount - 1));
            return 1;
        case kMoveNextLine:
            if (c->line + 1 < p->lineCount) {
                moveTo(c, p, Para_GetLine(p, c->line + 1)->start);
                return 1;
            }
            if (p->next == c->head) return 0;
            moveTo(c, p->next, 0);
            return 1;
        case kMoveParaEnd:
            moveTo(c, p, p->length - 1);
            return 1;
        case kMoveParaStart:
            moveTo(c, p, 0);
            return 1;
        case kMoveLineLast:
            moveTo(c, p, lineLast(c));
            return 1;
        case kMoveLineStart:
            moveTo(c, p, lineStart(p, c->line));
            return 1;
        default:
            // Negative values that are no move, -1 among them, go to the paragraph's start.
            moveTo(c, p, std::max(move, 0));
            return 1;
    }
    c->charShape = shapeBefore(c->para, c->pos);
    return 1;
}

// ---- Shapes and styles ---------------------------------------------------------------

void CodeCursor_SetCharShape(CodeCursor* c, const CharShape* shape, std::int32_t start,
                             std::int32_t end) {
    CursorDocScope scope(c);
    const std::int32_t i = Pool_Intern(*shape);
    if (i < 0) return;
    // Set before the range is looked at, so an empty range still changes the shape of text to
    // come.
    c->charShape = i;
    const std::int32_t from = Cursor_ResolvePos(c, start);
    const std::int32_t to = Cursor_ResolvePos(c, end);
    if (from == to) return;
    // The unit at the end position is included: 2 to 5 covers units 2, 3, 4 and 5. A control is
    // shaped at its first unit and stepped over whole, and the step of at least 1 keeps the loop
    // moving.
    for (std::int32_t k = from; k <= to && k < c->para->length;) {
        // Read before the shape goes in: the first shape of its own moves
        // the paragraph's block.
        const std::int32_t step = std::max(1, Ctrl_UnitLength(Para_Text(c->para)[k]));
        if (!Para_SetCharShapeAt(c->para, k, i)) break;
        k += step;
    }
    Para_CollapseCharShapes(c->para);
}

void CodeCursor_SetParaShape(CodeCursor* c, const ParaShape* shape) {
    CursorDocScope scope(c);
    ParaShape copy = *shape;
    const std::int32_t i = Pool_Intern(copy);
    if (i < 0) return;
    c->paraShape = i;
    // The paragraph is given the shape before the interning reference is dropped, so the shape is
    // not left without a holder in between.
    Para_ShareParaShape(c->para, i);
    // The pool's own reference from interning is the cursor's to drop.
    ParaShape_Release(i);
}

void CodeCursor_SetTabSet(CodeCursor* c, const TabSet* tabs) {
    const std::int32_t t = Pool_Intern(*tabs);
    if (t < 0) return;
    // Works on a copy, because the pool's entry may be shared by other paragraphs.
    ParaShape copy = *ParaShape_Get(c->paraShape);
    copy.tabSet = t;
    CodeCursor_SetParaShape(c, &copy);
}

// The tab set index inside the given shape is ignored. The shape goes in first with tab set 0,
// because CodeCursor_SetTabSet builds on the cursor's current paragraph shape; null tabs leave it
// at 0.
void CodeCursor_SetParaShapeTabs(CodeCursor* c, const ParaShape* shape, const TabSet* tabs) {
    ParaShape copy = *shape;
    copy.tabSet = 0;
    CodeCursor_SetParaShape(c, &copy);
    if (tabs) CodeCursor_SetTabSet(c, tabs);
}

void CodeCursor_SetStyle(CodeCursor* c, std::int32_t style) {
    CursorDocScope scope(c);
    if (style < 0 || style >= Style_Count()) style = 0;
    // On the scrap list only the style's index is stored.
    if (c->doc == g_scrapDoc)
        c->para->style = style;
    else
        Para_SetStyle(c->para, style);
}

int CodeCursor_AddStyle(CodeCursor* c, const char* name, const CharShape* charShape,
                        const ParaShape* paraShape, std::int32_t* index) {
    CursorDocScope scope(c);
    StyleEntry entry;
    const std::string cut = Style_CutName(name ? name : "");
    std::memcpy(entry.name, cut.data(), std::min(cut.size(), sizeof entry.name - 1));
    ParaShape para = *paraShape;
    entry.charShape = Pool_Intern(*charShape);
    entry.paraShape = Pool_Intern(para);
    if (entry.charShape < 0 || entry.paraShape < 0) {
        // Both shapes were interned before the test, so a failed character shape may leave a
        // paragraph shape reference to give back.
        if (entry.paraShape >= 0) ParaShape_Release(entry.paraShape);
        return 0;
    }
    const std::int32_t i = Style_AddOrReplace(c->doc, entry, StyleAddMode::kKeepExisting);
    // The table keeps its own reference; the one interning took goes.
    ParaShape_Release(entry.paraShape);
    if (i < 0) return 0;
    if (index) *index = i;
    return 1;
}

// ---- Codes ------------------------------------------------------------------------------

int TextCode_ToCursorCode(int textCode) {
    switch (textCode) {
        case 0:
            return kCursorJohab;
        case 1:
            return kCursorKs;
        case 3:
            return kCursorSystem;
        case 4:
            return kCursorUnicode;
        case 5:
            return kCursorJis;
        case 6:
            return kCursorShiftJis;
        case 8:
            return kCursorGb;
        case 9:
            return kCursorBig5;
        case 10:
            return kCursorEucJp;
        default:
            return kCursorInternal;
    }
}

// Not a full inverse of TextCode_ToCursorCode: text code 4 becomes kCursorUnicode, which gives 2
// here, the same as the internal code.
int CursorCode_ToCodeType(int cursorCode) {
    switch (cursorCode) {
        case kCursorKs:
            return 1;
        case kCursorJohab:
            return 0;
        case kCursorShiftJis:
            return 6;
        case kCursorGb:
            return 8;
        case kCursorBig5:
            return 9;
        case kCursorJis:
            return 5;
        case kCursorSystem:
            return 3;
        case kCursorEucJp:
            return 10;
        default:
            return 2;
    }
}

// ---- The renderer's growing block ---------------------------------------------------------

int TextBuf_Reserve(TextBuf* buf, std::size_t needed) {
    if (buf->data && buf->capacity >= needed) return 1;
    // With 10240 bytes held, a need of 10241 gives 20480 and a need of 50000 gives 50000.
    const std::size_t size =
        buf->data ? std::max(buf->capacity + kTextBufStep, needed) : std::max(needed, kTextBufStep);
    auto* block = static_cast<std::uint8_t*>(L20_MemAlloc(size));
    if (!block) return 0;
    if (buf->data) {
        // The block does not record how much of it is filled, so its whole capacity is copied.
        // Pointers into the old block are invalid afterwards.
        std::memcpy(block, buf->data, buf->capacity);
        L20_MemFree(buf->data);
    }
    buf->data = block;
    buf->capacity = size;
    return 1;
}

void TextBuf_Free(TextBuf* buf) {
    L20_MemFree(buf->data);
    *buf = TextBuf{};
}
