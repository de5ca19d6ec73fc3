// Line drawing mode. A stroke looks at the cell under the caret: which of
// its strokes really join a neighbour (left and right in the line, up and
// down at the same x in the lines around), adds or takes away the stroke of
// the move, merges the pen's style with the cell's, and writes the piece
// that joins exactly those directions.
#include "tools/line_drawing.h"

#include <algorithm>
#include <array>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/conversion_dialogs.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "layout/text/box_glyphs.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/pagination.h"
#include "platform/charcode/internal_code.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/paragraph.h"
#include "model/styles.h"
#include "model/text_edit.h"

namespace {

constexpr int kActEnter = 113;
constexpr int kActLeave = 326;
constexpr int kActStyle = 327;
constexpr int kActPenCycle = 328;
constexpr int kActPenFirst = 329;  // 329-331: modes 0, 1, 2
constexpr int kActPutFirst = 332;  // 332-335: mark characters
constexpr int kActLeft = 336, kActRight = 337;
constexpr int kActWordLeft = 338, kActWordRight = 339;
// The moves are installed as the range kActLeft..kActLineEnd.
[[maybe_unused]] constexpr int kActLineStart = 340, kActLineEnd = 341;
constexpr int kActUp = 342, kActDown = 343;

constexpr HChar kBlank = 32;
constexpr HChar kFirstLineSet = 0x3013;
constexpr int kGlyphs = 11;
// The mark characters of actions 332-335: indexes 2, 1, 3 and 4.
constexpr std::array<int, 4> kMarkIndex = {2, 1, 3, 4};
constexpr HChar kMarkNarrowBase = 0x3000;
constexpr HChar kMarkWideBase = 13381;
constexpr HChar kWideFrom = 13313;
// Long moves stop after this many cells at the latest.
constexpr int kMostSteps = 2000;

// Glyph of each mask 0-15 (-1: no piece).
constexpr std::array<int, 16> kGlyphOfMask = {-1, -1, -1, 9, -1, 8, 6, 7, -1, 2, 0, 1, 10, 5, 3, 4};

// Styles 8-14: the character of each glyph.
constexpr HChar kSecondFamily[7][kGlyphs] = {
    {0x35E3, 0x35E8, 0x35E4, 0x35E7, 0x35EB, 0x35E9, 0x35E6, 0x35EA, 0x35E5, 0x35E1, 0x35E2},
    {0x35EE, 0x35F3, 0x35EF, 0x35F2, 0x35F6, 0x35F4, 0x35F1, 0x35F5, 0x35F0, 0x35EC, 0x35ED},
    {0x3608, 0x35F8, 0x3602, 0x35FC, 0x35FB, 0x35FE, 0x3606, 0x35FA, 0x3604, 0x35EC, 0x35E2},
    {0x37E9, 0x37EB, 0x37DB, 0x37EC, 0x37EE, 0x37D9, 0x37E8, 0x37EA, 0x37DC, 0x37ED, 0x37DA},
    {0x3607, 0x35FD, 0x3601, 0x35F7, 0x3600, 0x35F9, 0x3605, 0x35FF, 0x3603, 0x35E1, 0x35ED},
    {0x37F5, 0x37F1, 0x37D8, 0x37E6, 0x37F8, 0x37D5, 0x37F4, 0x37EF, 0x37DE, 0x37ED, 0x35E2},
    {0x37F6, 0x37F2, 0x37D7, 0x37E7, 0x37F7, 0x37D6, 0x37F3, 0x37F0, 0x37DD, 0x35E1, 0x37DA},
};

// Stroke weights of each style; 7 cannot be combined.
constexpr std::array<int, 16> kWeightH = {0, 2, 2, 1, 0, 1, 0, 7, 3, 5, 5, 4, 3, 4, 3, 7};
constexpr std::array<int, 16> kWeightV = {0, 2, 0, 1, 2, 0, 1, 7, 3, 5, 3, 4, 5, 3, 4, 7};
// The style of a horizontal and a vertical weight (0-2) together.
constexpr int kMerged[3][3] = {{0, 6, 4}, {5, 3, 7}, {2, 7, 1}};

constexpr int kHorizontal = kStrokeLeft | kStrokeRight;
constexpr int kVertical = kStrokeUp | kStrokeDown;

// The pen is the document's own.
LineDrawState& pen(Document& doc) {
    return doc.edit.lineDraw;
}

int opposite(int dir) {
    switch (dir) {
        case kStrokeLeft:
            return kStrokeRight;
        case kStrokeRight:
            return kStrokeLeft;
        case kStrokeUp:
            return kStrokeDown;
        default:
            return kStrokeUp;
    }
}

// --- The text around the caret ------------------------------------------------------

HChar unitAt(const Paragraph* para, std::int32_t index) {
    if (index < 0 || index >= para->length - 1) return 0;
    return Para_Text(para)[index];
}

// A cell's character for joining: controls and the paragraph end are none.
HChar cellChar(const Paragraph* para, std::int32_t index) {
    const HChar u = unitAt(para, index);
    return Ctrl_IsControl(u) ? HChar{0} : u;
}

std::int32_t lineStart(const Paragraph* para, std::int32_t line) {
    const LineRec* rec = Para_GetLine(para, line);
    return rec ? rec->start : 0;
}

std::int32_t lineOf(const Paragraph* para, std::int32_t index) {
    return std::max(0, Line_OfIndex(para, index));
}

// The line before or after (para, line) in the current text.
bool neighbourLine(int dir, Paragraph** para, std::int32_t* line) {
    if (dir == kStrokeUp) {
        if (*line > 0) {
            --*line;
            return true;
        }
        if (*para == Edit_TextFirst()) return false;
        *para = (*para)->prev;
        *line = std::max(0, (*para)->lineCount - 1);
        return true;
    }
    if (*line + 1 < (*para)->lineCount) {
        ++*line;
        return true;
    }
    if (*para == Edit_TextLast()) return false;
    *para = (*para)->next;
    *line = 0;
    return true;
}

// The character of the line above or below that stands at x.
HChar charAtX(Paragraph* para, std::int32_t line, std::int32_t x) {
    std::int32_t index = 0;
    if (Layout_LineHitTest(kHitWholeUnit, x, para, line, &index) != 0) return 0;
    if (Layout_LineXOfIndex(para, line, index) != x) return 0;
    return cellChar(para, index);
}

// The connections of the caret's cell that really join a neighbour.
int liveMask(Paragraph* para, std::int32_t index) {
    const HChar here = cellChar(para, index);
    const int mask = LineDraw_Mask(here);
    if (mask == 0) return 0;
    const std::int32_t line = lineOf(para, index);
    int live = 0;
    if ((mask & kStrokeLeft) && index > lineStart(para, line) &&
        (LineDraw_Mask(cellChar(para, Layout_PrevCharIndex(Para_Text(para), index))) & kStrokeRight))
        live |= kStrokeLeft;
    if ((mask & kStrokeRight) && (LineDraw_Mask(cellChar(para, index + 1)) & kStrokeLeft))
        live |= kStrokeRight;
    const std::int32_t x = Layout_LineXOfIndex(para, line, index);
    for (const int dir : {kStrokeUp, kStrokeDown}) {
        Paragraph* p = para;
        std::int32_t l = line;
        if ((mask & dir) && neighbourLine(dir, &p, &l) &&
            (LineDraw_Mask(charAtX(p, l, x)) & opposite(dir)))
            live |= dir;
    }
    return live;
}

std::int32_t narrowCell(const CharShape& s) {
    return std::max(1, s.size / 2 + Layout_LetterSpacing(kBlank, s.size / 2, s));
}

const CharShape& shapeAt(const Paragraph* para, std::int32_t index) {
    static const CharShape plain;
    const CharShape* shape = Para_GetCharShape(para, std::max(0, index));
    return shape ? *shape : plain;
}

// How many narrow cells a character takes in the shape of the caret's
// cell: its advance over the cell width (the line set is drawn full width
// by our fonts, so its pieces take two cells like the second family's).
int cellsOf(HChar code, const CharShape& shape) {
    if (code == kBlank || code == 0) return 1;
    const std::int32_t advance = Layout_CharAdvance(&code, shape);
    const std::int32_t cell = narrowCell(shape);
    return std::max(1, static_cast<int>((advance + cell / 2) / cell));
}

// The neighbouring cell a wide piece may take in: a character of the same
// line (never a control, nor a character of the line above or below); -1
// when there is none.
std::int32_t cellBeforeInLine(Paragraph* para, std::int32_t index) {
    if (index <= lineStart(para, lineOf(para, index))) return -1;
    const std::int32_t before = Layout_PrevCharIndex(Para_Text(para), index);
    return Ctrl_IsControl(unitAt(para, before)) ? -1 : before;
}

std::int32_t cellAfterInLine(Paragraph* para, std::int32_t index) {
    const std::int32_t after = index + 1;
    if (after >= para->length - 1 || Ctrl_IsControl(unitAt(para, after)) ||
        lineOf(para, after) != lineOf(para, index))
        return -1;
    return after;
}

// Writes `code` into the cell at the caret; the caret stays on it.
// A wider or narrower character keeps the cells of the line where they
// were: blanks (copies of the piece when moving left) fill what a narrower
// one leaves, and a wide one takes in the narrow neighbour it covers. Moving
// left onto a wide neighbour, the piece takes that neighbour's right half
// and a blank keeps its left half.
void writeCell(Document& doc, HChar code, bool movingLeft) {
    Paragraph* para = doc.caret.para;
    const std::int32_t at = doc.caret.index;
    const HChar old = unitAt(para, at);
    std::int32_t caretAt = at;
    if (at >= para->length - 1 || Ctrl_IsControl(old)) {
        if (!Para_InsertUnits(para, at, &code, 1)) return;
    } else {
        const CharShape& shape = shapeAt(para, at);
        const int oldCells = cellsOf(old, shape);
        const int newCells = cellsOf(code, shape);
        HString units(1, code);
        std::int32_t start = at;
        std::int32_t end = at + 1;
        if (newCells < oldCells) {
            units.append(static_cast<std::size_t>(oldCells - newCells), movingLeft ? code : kBlank);
        } else if (newCells > oldCells && movingLeft) {
            const std::int32_t before = cellBeforeInLine(para, at);
            if (before >= 0) {
                const int covered = oldCells + cellsOf(unitAt(para, before), shape);
                const int blanks = std::max(0, covered - newCells);
                units.insert(0, static_cast<std::size_t>(blanks), kBlank);
                start = before;
                caretAt = before + blanks;
            }
        } else if (newCells > oldCells) {
            const std::int32_t after = cellAfterInLine(para, at);
            if (after >= 0 && cellsOf(unitAt(para, after), shape) == 1) end = after + 1;
        }
        if (!Text_ReplaceRange(para, start, end, units.data(), static_cast<std::int32_t>(units.size())))
            return;
    }
    Caret_DoSetPos(para, caretAt);
    LayoutText_ReflowPara(para, 0);
    Edit_SetModified();
}

// One stroke of the pen at the caret's cell in direction `dir`, on a move
// to the left or not.
void stroke(Document& doc, int dir, bool movingLeft) {
    Paragraph* para = doc.caret.para;
    const std::int32_t at = doc.caret.index;
    const HChar existing = cellChar(para, at);
    HChar written = LineDraw_StrokeChar(existing, liveMask(para, at), dir, pen(doc));
    // A wide cell emptied stays wide, so the columns after it stay put.
    if (written == kBlank && existing != 0 && cellsOf(existing, shapeAt(para, at)) == 2)
        written = kWideBlank;
    const HChar shown = existing == 0 ? kBlank : existing;
    if (written == shown) return;
    writeCell(doc, written, movingLeft);
}

// The right edge of the caret's line, from the column's left edge.
std::int32_t rightEdge(Paragraph* para, std::int32_t line) {
    const LineRec* rec = Para_GetLine(para, line);
    return rec ? rec->rightLimit : 0;
}

std::int32_t narrowCell(const Paragraph* para, std::int32_t index) {
    return narrowCell(shapeAt(para, index));
}

// Whether one more cell of the pen's piece fits right of the caret's cell.
bool roomToTheRight(Document& doc) {
    Paragraph* para = doc.caret.para;
    const std::int32_t at = doc.caret.index;
    const std::int32_t line = lineOf(para, at);
    const std::int32_t cell = narrowCell(para, at);
    const HChar here = cellChar(para, at);
    const std::int32_t width = here ? Layout_CharAdvanceAt(para, at) : cell;
    const HChar piece = LineDraw_CharOf(pen(doc).style, 9, pen(doc).userChar);
    const int penCells = cellsOf(piece, shapeAt(para, at));
    return Layout_LineXOfIndex(para, line, at) + width + penCells * cell <= rightEdge(para, line) + 1;
}

bool stepHorizontal(Document& doc, int dir, bool draw) {
    Paragraph* para = doc.caret.para;
    const std::int32_t at = doc.caret.index;
    if (dir == kStrokeLeft) {
        if (at <= lineStart(para, lineOf(para, at))) return false;
    } else if (!roomToTheRight(doc)) {
        return false;
    }
    const bool left = dir == kStrokeLeft;
    if (draw) stroke(doc, dir, left);
    para = doc.caret.para;
    const std::int32_t from = doc.caret.index;
    // The stroke may have taken in the cell before, up to the line start.
    if (left && from <= lineStart(para, lineOf(para, from))) return false;
    const std::int32_t to = dir == kStrokeLeft ? Layout_PrevCharIndex(Para_Text(para), from)
                                               : std::min(from + 1, para->length - 1);
    if (to == from) return false;
    Caret_DoSetPos(para, to);
    if (draw) stroke(doc, opposite(dir), left);
    return true;
}

// Puts the caret at x in the line, with blanks added when the line is
// shorter; false when x cannot be reached (left of where its text begins).
bool placeAtX(Document& doc, Paragraph* para, std::int32_t line, std::int32_t x) {
    const std::int32_t from = lineStart(para, line);
    const bool last = line + 1 >= para->lineCount;
    const std::int32_t end = last ? para->length - 1 : Layout_LineEnd(para, line);
    if (Layout_LineXOfIndex(para, line, from) > x) return false;
    std::int32_t previous = from;
    for (std::int32_t i = from; i < end; i = Layout_NextCharIndex(para, i)) {
        const std::int32_t ux = Layout_LineXOfIndex(para, line, i);
        if (ux >= x) {
            // Inside a wide unit the caret takes the unit that covers x.
            Caret_DoSetPos(para, ux == x ? i : previous);
            return true;
        }
        previous = i;
    }
    const std::int32_t endX = Layout_LineXOfIndex(para, line, end);
    // Padded with blanks as wide as the pen's pieces, so that the cells of
    // the lines stay on one grid.
    const CharShape& shape = shapeAt(para, end);
    const HChar piece = LineDraw_CharOf(pen(doc).style, 9, pen(doc).userChar);
    const HChar filler = cellsOf(piece, shape) >= 2 ? kWideBlank : kBlank;
    const std::int32_t cell = std::max(1, Layout_CharAdvance(&filler, shape));
    const std::int32_t blanks = endX >= x ? 0 : (x - endX + cell - 1) / cell;
    if (blanks > 0) {
        const HString fill(static_cast<std::size_t>(blanks), filler);
        if (!Para_InsertUnits(para, end, fill.data(), blanks)) return false;
        LayoutText_ReflowPara(para, 0);
        Edit_SetModified();
    }
    Caret_DoSetPos(para, end + blanks);
    return lineOf(para, doc.caret.index) == line;
}

// An empty paragraph after the last one, as Enter at the end of the text
// makes it: numbered in the ring (the layout takes a paragraph numbered 0
// for the head of the text and stops there, so an unnumbered one was
// neither paginated nor redrawn) and laid out, its page marked for the
// pagination.
bool appendParagraph(Document& doc, Paragraph* last) {
    Paragraph* added = Para_InsertNewAfter(last, 1, 1, WithShapes::kNo);
    if (!added) return false;
    Para_Renumber(doc.edit.textHead, last);
    LayoutText_ReflowPara(added, 0);
    LayoutText_MarkDirty(last, std::max(0, last->lineCount - 1));
    Edit_SetModified();
    return true;
}

bool stepVertical(Document& doc, int dir, bool draw) {
    Paragraph* para = doc.caret.para;
    const std::int32_t at = doc.caret.index;
    std::int32_t line = lineOf(para, at);
    const std::int32_t x = Layout_LineXOfIndex(para, line, at);
    if (dir == kStrokeDown && para == Edit_TextLast() && line + 1 >= para->lineCount &&
        !appendParagraph(doc, para))
        return false;
    Paragraph* target = para;
    std::int32_t targetLine = line;
    if (!neighbourLine(dir, &target, &targetLine)) return false;
    if (draw) stroke(doc, dir, false);
    // The stroke may have re-broken the line: find the target again.
    para = doc.caret.para;
    const std::int32_t back = doc.caret.index;
    line = lineOf(para, back);
    target = para;
    targetLine = line;
    if (!neighbourLine(dir, &target, &targetLine) || !placeAtX(doc, target, targetLine, x)) {
        Caret_DoSetPos(para, back);
        return false;
    }
    if (draw) stroke(doc, opposite(dir), false);
    return true;
}

// After every command the caret stands inside the right edge.
void settle(Document& doc) {
    Paragraph* para = doc.caret.para;
    std::int32_t at = doc.caret.index;
    const std::int32_t line = lineOf(para, at);
    while (at > lineStart(para, line) &&
           Layout_LineXOfIndex(para, line, at) > rightEdge(para, line))
        at = Layout_PrevCharIndex(Para_Text(para), at);
    Caret_DoSetPos(para, at);
    pen(doc).skip = false;
    Caret_DoScrollIntoView();
}

bool keepsStepping(const LineDrawState& pen, HChar code) {
    if (pen.style == kStyleOwnChar) return code != pen.userChar;
    return code == 0 || code == kBlank || code == kWideBlank || LineDraw_StyleOf(code) >= 0;
}

// --- The actions ----------------------------------------------------------------------

// The current document while it is in line drawing mode; null otherwise.
Document* docInMode() {
    Document* doc = g_curDoc;
    return doc && doc->edit.mode == 1 ? doc : nullptr;
}

void actEnter() {
    Document* doc = g_curDoc;
    if (!doc) return;
    Ime_FlushComposition(0);
    Block_SetMarkMode(1);
    if (doc->edit.mode == 1) {
        // The caret's paragraph takes the drawing style (its faces set the
        // pieces' widths) before the first piece is drawn.
        Style_ApplyBuiltin(-2, 1, 0);
        LineDraw_Begin(*doc);
    }
    Cmd_SetResult(doc->edit.mode == 1 ? 1 : 0);
}

void actLeave() {
    if (!docInMode()) return;
    Ime_FlushComposition(0);
    Block_SetMarkMode(0);
    Cmd_SetResult(1);
}

void actStyle() {
    // The style is the current document's: without one there is none to set.
    Document* doc = g_curDoc;
    if (!doc) return;
    LineDrawState& state = pen(*doc);
    LineDrawStyleRecord local;
    auto* rec = static_cast<LineDrawStyleRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        rec->kind = state.style;
        rec->character = state.userChar;
    }
    if ((flags & kPhaseDialog) && DlgLineDrawStyle_Run(rec) != 1) {
        Cmd_SetResult(0);
        return;
    }
    if (flags & kPhasePerform) {
        state.style = std::clamp(rec->kind, 0, kLineStyles - 1);
        if (rec->character > kBlank) state.userChar = static_cast<HChar>(rec->character);
    }
    Cmd_SetResult(1);
}

void actPenMode() {
    Document* doc = g_curDoc;
    if (!doc) return;
    LineDrawState& state = pen(*doc);
    const int action = Cmd_GetId();
    state.penMode = action == kActPenCycle ? (state.penMode + 1) % 3 : action - kActPenFirst;
    View_MarkStatusDirty();
    Cmd_SetResult(1);
}

void actPutChar() {
    Document* doc = docInMode();
    if (!doc) return;
    const int index = kMarkIndex[static_cast<std::size_t>(std::clamp(Cmd_GetId() - kActPutFirst, 0, 3))];
    const HChar here = unitAt(doc->caret.para, doc->caret.index);
    const HChar mark = static_cast<HChar>((here >= kWideFrom ? kMarkWideBase : kMarkNarrowBase) + index);
    writeCell(*doc, mark, false);
    pen(*doc).skip = true;
    Cmd_SetResult(1);
}

// With the skip flag a move only moves the caret; answers whether it did.
bool plainMove(Document& doc, int action) {
    if (!pen(doc).skip) return false;
    switch (action) {
        case kActLeft:
            stepHorizontal(doc, kStrokeLeft, false);
            break;
        case kActRight:
            stepHorizontal(doc, kStrokeRight, false);
            break;
        case kActUp:
            stepVertical(doc, kStrokeUp, false);
            break;
        case kActDown:
            stepVertical(doc, kStrokeDown, false);
            break;
        default:
            return false;
    }
    return true;
}

void actMoveHorz() {
    Document* doc = docInMode();
    if (!doc) return;
    const int action = Cmd_GetId();
    if (!plainMove(*doc, action)) {
        const int dir = (action - kActLeft) % 2 == 0 ? kStrokeLeft : kStrokeRight;
        if (action == kActLeft || action == kActRight) {
            stepHorizontal(*doc, dir, true);
        } else {
            for (int n = 0; n < kMostSteps && stepHorizontal(*doc, dir, true); ++n) {
                if (action == kActWordLeft || action == kActWordRight) {
                    if (!keepsStepping(pen(*doc), cellChar(doc->caret.para, doc->caret.index)))
                        break;
                }
            }
        }
    }
    settle(*doc);
    Cmd_SetResult(1);
}

void actMoveVert() {
    Document* doc = docInMode();
    if (!doc) return;
    const int action = Cmd_GetId();
    if (!plainMove(*doc, action))
        stepVertical(*doc, action == kActUp ? kStrokeUp : kStrokeDown, true);
    settle(*doc);
    Cmd_SetResult(1);
}

}  // namespace

int LineDraw_GlyphOfMask(int mask) {
    return mask < 0 || mask > 15 ? -1 : kGlyphOfMask[static_cast<std::size_t>(mask)];
}

HChar LineDraw_CharOf(std::int32_t style, int glyph, HChar userChar) {
    if (glyph < 0 || glyph >= kGlyphs || style < 0 || style >= kLineStyles) return kBlank;
    if (style < kStyleOwnChar) return static_cast<HChar>(kFirstLineSet + kGlyphs * style + glyph);
    if (style == kStyleOwnChar) return userChar;
    return kSecondFamily[style - kStyleOwnChar - 1][glyph];
}

int LineDraw_Mask(HChar code) {
    return Box_CharMask(code) & 0x0F;
}

std::int32_t LineDraw_StyleOf(HChar code) {
    if (LineDraw_Mask(code) == 0) return -1;
    return Box_LineStyle(code) - 1;
}

std::int32_t LineDraw_MergeStyles(HChar existing, int mask, int dir, std::int32_t penStyle) {
    std::int32_t style = mask == 0 ? -1 : LineDraw_StyleOf(existing);
    if (style < 0 || style >= 9) style = kStyleOwnChar;
    const auto s = static_cast<std::size_t>(style);
    int h = (mask & kHorizontal) ? kWeightH[s] : 7;
    int v = (mask & kVertical) ? kWeightV[s] : 7;
    const auto pen = static_cast<std::size_t>(std::clamp(penStyle, 0, kLineStyles - 1));
    if (dir & kHorizontal)
        h = kWeightH[pen];
    else
        v = kWeightV[pen];
    if (h < 7 && v < 7 && (existing >= 0x3400 || (h != 2 && v != 2))) {
        const int merged = kMerged[h % 3][v % 3];
        if (merged != 7) return merged + (h >= 3 || v >= 3 ? 8 : 0);
    }
    return penStyle;
}

HChar LineDraw_StrokeChar(HChar existing, int mask, int dir, const LineDrawState& state) {
    const bool draw = state.penMode == kPenDraw;
    if (state.style == kStyleOwnChar) return draw ? state.userChar : kBlank;
    int next = 0;
    std::int32_t style = 0;
    if (draw) {
        next = mask | dir;
        // A lone stroke is a straight piece: so is a line's end that the pen
        // goes back along, which would otherwise become a blank.
        if (next == dir) next = (dir & kHorizontal) ? kHorizontal : kVertical;
        style = LineDraw_MergeStyles(existing, mask, dir, state.style);
    } else {
        next = mask & ~dir;
        if (next == kStrokeLeft || next == kStrokeRight || next == kStrokeUp || next == kStrokeDown)
            next = 0;
        style = LineDraw_StyleOf(existing);
        if (style < 0) style = state.style;
    }
    const int glyph = LineDraw_GlyphOfMask(next);
    return glyph < 0 ? kBlank : LineDraw_CharOf(style, glyph, state.userChar);
}

void LineDraw_Begin(Document& doc) {
    LineDrawState& state = pen(doc);
    state.penMode = kPenDraw;
    state.skip = false;
    const std::int32_t style = LineDraw_StyleOf(cellChar(doc.caret.para, doc.caret.index));
    if (style >= 0) state.style = style;
}

void Tools_InstallLineDrawActions() {
    Cmd_InstallHandler(kActEnter, &actEnter);
    Cmd_InstallHandler(kActLeave, &actLeave);
    Cmd_InstallHandler(kActStyle, &actStyle, sizeof(LineDrawStyleRecord));
    for (int a = kActPenCycle; a <= kActPenFirst + 2; ++a) Cmd_InstallHandler(a, &actPenMode);
    for (int a = kActPutFirst; a < kActPutFirst + 4; ++a) Cmd_InstallHandler(a, &actPutChar);
    for (int a = kActLeft; a <= kActLineEnd; ++a) Cmd_InstallHandler(a, &actMoveHorz);
    Cmd_InstallHandler(kActUp, &actMoveVert);
    Cmd_InstallHandler(kActDown, &actMoveVert);
}
