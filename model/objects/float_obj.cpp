// Geometry, anchors and lookup of floating objects.
#include "model/objects/float_obj.h"

#include <algorithm>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/object_link.h"
#include "model/object_selection.h"
#include "model/page_setup.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/text_internal.h"

namespace {

// Caption positions from this value up put the caption beside the contents, where it adds to the
// width; lower ones add to the height.
constexpr int kBesideFirst = 4;

// Adds up the line advances of a ring of paragraphs. A lone paragraph holding no more than its end
// unit counts as 0, so an empty caption takes no room.
std::int32_t ringHeight(Paragraph* head) {
    if (!head || (head->next == head && head->length <= 1)) return 0;
    std::int32_t height = 0;
    Paragraph* p = head;
    do {
        for (std::int32_t n = 0; n < p->lineCount; ++n) height += Para_LineAdvance(p, n);
        p = p->next;
    } while (p != head);
    return height;
}

// The set of control codes worth searching, one bit per code. Hidden comments, headers or footers
// and notes join only when the caller asks for blocks with an inner text.
std::uint32_t anchorCodes(int flags) {
    std::uint32_t bits = Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage) | Ctrl_Bit(kCtrlLine);
    if (flags & kFindInnerTextBlocks)
        bits |= Ctrl_Bit(kCtrlHiddenComment) | Ctrl_Bit(kCtrlHeadFoot) | Ctrl_Bit(kCtrlFootnote);
    return bits;
}

// Callers hold the address of the block itself, so the alternative inside the variant is compared,
// not the variant. Missing data gives null, which matches nothing because Ctrl_ObjFindAnchor
// refuses a null block.
const void* blockAddress(CtrlData* data) {
    return data ? std::visit([](auto& v) -> const void* { return &v; }, *data) : nullptr;
}

// Searches paragraphs from `first` to `last` (inclusive) for the unit that
// owns the block.
bool findIn(Paragraph* first, Paragraph* last, std::uint32_t codes, const void* block,
            Paragraph** para, std::int32_t* index) {
    for (Paragraph* p = first;; p = p->next) {
        // The paragraph's control bits spare a scan of its units, so the search relies on them
        // being up to date.
        if (p->ctrlBits & codes) {
            HChar* text = Para_Text(p);
            for (std::int32_t i = 0; i < p->length - 1;
                 i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]))
                if (Ctrl_IsControl(text[i]) && (codes & Ctrl_Bit(text[i])) &&
                    blockAddress(Ctrl_Data(text + i)) == block) {
                    *para = p;
                    *index = i;
                    return true;
                }
        }
        // The second test ends the walk after one full round, should the last paragraph not be met
        // on the way.
        if (p == last || p->next == first) return false;
    }
}

bool findInRing(Paragraph* head, std::uint32_t codes, const void* block, Paragraph** para,
                std::int32_t* index) {
    return head && findIn(head, head->prev, codes, block, para, index);
}

// A shortcut that searches the page the object was last anchored on. A false answer does not mean
// the anchor is gone: the caller then walks the whole ring. It is not tried while repagination is
// pending, when the stored page may be out of date.
bool findOnAnchorPage(const void* block, std::uint32_t codes, Paragraph** para,
                      std::int32_t* index) {
    const FloatObj* obj = CtrlData_Obj(CtrlData_HandleOf(block));
    if (!obj || obj->anchorPage < 0 || g_pageState->repaginate) return false;
    ColumnSpan span;
    if (!g_modelLayout->pageColumn(obj->anchorPage, 0, &span)) return false;
    Paragraph* first = span.firstPara;
    Paragraph* last = span.lastPara;
    // The page's later columns stretch the range to their last paragraph.
    ModelLayout& layout = *g_modelLayout;
    for (std::int32_t c = 1; c < kMaxColumns && layout.pageColumn(obj->anchorPage, c, &span); ++c)
        last = span.lastPara;
    return findIn(first, last, codes, block, para, index);
}

}  // namespace

std::int32_t Ctrl_ObjHorzMargins(const FloatObj* obj) {
    const ObjGeom& g = obj->geom;
    return g.outerLeft + g.outerRight + g.innerLeft + g.innerRight;
}

std::int32_t Ctrl_ObjVertMargins(const FloatObj* obj) {
    const ObjGeom& g = obj->geom;
    return g.outerTop + g.outerBottom + g.innerTop + g.innerBottom;
}

// Recomputes the outer size from margins, caption and inner size, so it must run after any of
// these change. A box that is no table has its first cell stretched over the contents, and a
// drawing has its bounds computed before the sizes are read. With margins of 10 on both outer
// sides and 5 on both inner sides, no caption width and an inner width of 100, the outer width is
// 130.
void Ctrl_ObjUpdateOuterSize(FloatObj* obj) {
    ObjGeom& g = obj->geom;
    if (obj->code == kCtrlBox && obj->box.kind != kBoxTable && !obj->box.cells.empty()) {
        TableCell& cell = obj->box.cells[0];
        cell.x = cell.y = 0;
        cell.width = g.innerWidth;
        cell.height = g.innerHeight;
    }
    if (obj->code == kCtrlImage && obj->pic.source == kPicDrawing)
        g_modelObjects->computeDrawingBounds(obj);
    g.outerWidth = Ctrl_ObjHorzMargins(obj) + g.captionWidth + g.innerWidth;
    g.outerHeight = Ctrl_ObjVertMargins(obj) + g.innerHeight + g.captionHeight;
}

// Measures the object's text again and derives the caption's extent from it. The answer tells
// whether the text height changed; the outer size is refreshed either way.
int Ctrl_ObjUpdateTextHeight(FloatObj* obj) {
    ObjGeom& g = obj->geom;
    const std::int32_t height = ringHeight(obj->text);
    const bool changed = height != g.textHeight;
    g.textHeight = height;
    // A line must be left out: its captionPos holds a coordinate, not a caption position.
    if (obj->code != kCtrlLine) {
        // Above or below the contents the caption follows its text's height plus the gap. When it
        // moves to the side with no width yet, it takes its former height as width: one that was
        // 300 high starts 300 wide, and later calls keep that width.
        if (obj->captionPos < kBesideFirst) {
            g.captionWidth = 0;
            g.captionHeight = height > 0 ? height + kCaptionGap : 0;
        } else {
            // Beside the contents the caption's extent is its width.
            if (g.captionWidth == 0) g.captionWidth = g.captionHeight;
            g.captionHeight = 0;
        }
    }
    Ctrl_ObjUpdateOuterSize(obj);
    return changed ? 1 : 0;
}

// Derives the frame of a line from its two end points. The first point is kept in captionPos and
// number, the second in x2 and y2, and the offsets become the top left corner of both: points (50,
// 10) and (10, 30) give offsets (10, 10).
void Ctrl_ObjNormalizeLine(FloatObj* obj) {
    const std::int32_t x1 = obj->captionPos, y1 = obj->number;
    obj->flow = kFlowIgnore;
    obj->xOffset = std::min(x1, obj->x2);
    obj->yOffset = std::min(y1, obj->y2);
    std::int32_t w = obj->x2 - x1 + 1;
    if (w < 0) w = x1 - obj->x2 - 1;
    std::int32_t h = obj->y2 - y1 + 1;
    if (h < 0) h = y1 - obj->y2 - 1;
    if (obj->keepSpacing == kLineStyleSolid) {
        if (w <= h)
            w += obj->lineWidth;
        else
            h += obj->lineWidth;
    }
    obj->geom.innerWidth = w;
    obj->geom.innerHeight = h;
    Ctrl_ObjUpdateOuterSize(obj);
}

// Turns the special alignment values into a real offset; any other value is returned unchanged.
// For a size of 300 in an extent of 1000, centred gives 350 and far gives 700. An object larger
// than the extent starts at 0.
std::int32_t Ctrl_ObjResolveOffset(std::int32_t offset, std::int32_t extent, std::int32_t size) {
    switch (offset) {
        case kAlignCentred:
            return std::max(0, (extent - size) / 2);
        case kAlignFar:
            return std::max(0, extent - size);
        case kAlignNear:
            return 0;
        default:
            return offset;
    }
}

std::int32_t Ctrl_ObjKindOf(const FloatObj* obj) {
    if (!obj) return -1;
    switch (obj->code) {
        case kCtrlBox:
            switch (obj->box.kind) {
                case kBoxTable:
                    return kObjTable;
                case kBoxTextBox:
                    return kObjTextBox;
                case kBoxEquation:
                    return kObjEquation;
                case kBoxButton:
                    return kObjButton;
                case kBoxHyperText:
                    return kObjHyperText;
                default:
                    return -1;
            }
        case kCtrlImage:
            return kObjPicture;
        case kCtrlLine:
            return kObjLine;
        default:
            return -1;
    }
}

// Tries the candidates in a fixed order: the only selected object while the body is edited, the
// control at the caret, the object owning the cell or drawing text being edited, then the one
// owning the caption or similar inner text. An object of no known kind answers null and leaves the
// kind at -1.
FloatObj* Ctrl_ObjAtCaret(std::int32_t* kind) {
    if (kind) *kind = -1;
    if (!g_curDoc) return nullptr;
    FloatObj* obj = g_edit->textKind == kTextBody ? Block_ObjOnlySelected() : nullptr;
    if (!obj && g_caret->para) obj = Ctrl_Obj(Para_Text(g_caret->para) + g_caret->index);
    if (!obj && (g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing))
        obj = CtrlData_Obj(g_curObj->obj);
    if (!obj && g_edit->subEditType >= kSubFigureCaption && g_edit->subEditType <= kSubEquation &&
        g_edit->subEditType != kSubComment)
        obj = CtrlData_Obj(g_edit->editCtrl);
    const std::int32_t k = Ctrl_ObjKindOf(obj);
    if (k < 0) return nullptr;
    if (kind) *kind = k;
    return obj;
}

// Action numbers outside this table give -1, which Ctrl_ObjKindFromCmd can never match with a
// found object.
std::int32_t Ctrl_ObjKindOfAction(int action) {
    switch (action) {
        case 266:
            return kObjTable;
        case 267:
            return kObjTextBox;
        case 268:
            return kObjButton;
        case 269:
            return kObjEquation;
        case 270:
            return kObjPicture;
        case 271:
            return kObjLine;
        case 389:
            return kObjHyperText;
        default:
            return -1;
    }
}

int Ctrl_ObjAtCaretExists() {
    return Ctrl_ObjAtCaret(nullptr) ? 1 : 0;
}

int Ctrl_ObjKindFromCmd(int action) {
    std::int32_t kind = -1;
    if (!Ctrl_ObjAtCaret(&kind)) return 0;
    return kind >= 0 && kind == Ctrl_ObjKindOfAction(action) ? 1 : 0;
}

// Finds the unit that owns a block and answers where: 1 in the current text, 2 in the body, 0
// nowhere. The position is written only when it is found.
int Ctrl_ObjFindAnchor(int flags, const void* block, Paragraph** para, std::int32_t* index) {
    if (!g_curDoc || !block) return 0;
    const std::uint32_t codes = anchorCodes(flags);
    const bool bodyCurrent = g_edit->textKind == kTextBody;
    if (flags & kFindInCurrentText) {
        if ((flags & kFindAnchorPageFirst) && bodyCurrent &&
            findOnAnchorPage(block, codes, para, index))
            return 1;
        if (findInRing(g_edit->textHead, codes, block, para, index)) return 1;
    }
    // The body is skipped when it is the current text and has just been searched; otherwise the
    // same ring would be walked twice.
    if ((flags & kFindInBody) && !((flags & kFindInCurrentText) && bodyCurrent)) {
        Paragraph* body = g_docInfo->body;
        if (findInRing(body, codes, block, para, index)) return 2;
    }
    return 0;
}

// Maps a point on a page to a text position that can carry an anchor: first the column, then the
// line, then a unit in that line.
int Ctrl_PosFromPagePoint(std::int32_t page, std::int32_t x, std::int32_t y, Paragraph** para,
                          std::int32_t* index) {
    if (!g_curDoc) return 0;
    // The pages as the text is now: an edit just made (a script's page
    // break) may not have been laid out yet.
    if (g_edit->textKind == kTextBody && !g_modelLayout->paginateTo(page)) return 0;
    // A pitch or column count below 1 is raised to 1, which avoids a division by zero and an
    // inverted clamp. With a pitch of 2000 and two columns, x 4500 gives column 2 and is held to
    // 1.
    const std::int32_t pitch = std::max(g_pageGeom->columnPitch, 1);
    const std::int32_t column = std::clamp(x / pitch, 0, std::max(g_pageGeom->columnCount, 1) - 1);
    ColumnSpan span;
    if (!g_modelLayout->pageColumn(page, column, &span) &&
        !g_modelLayout->pageColumn(page, 0, &span))
        return 0;
    // Only the column's own lines: a paragraph that starts on the page
    // before or goes on to the next has lines whose tops belong to those
    // pages.
    Paragraph* best = span.firstPara;
    std::int32_t bestLine = std::clamp(span.firstLine, 0, std::max(best->lineCount - 1, 0));
    for (Paragraph* p = span.firstPara;; p = p->next) {
        const std::int32_t from = p == span.firstPara ? span.firstLine : 0;
        const std::int32_t to = p == span.lastPara ? span.lastLine : p->lineCount - 1;
        // The last line whose top is not below the point wins: with tops at 0, 160 and 320, y 200
        // picks the one at 160. A point above them all keeps the column's first line.
        for (std::int32_t n = std::max(from, 0); n <= std::min(to, p->lineCount - 1); ++n)
            if (Para_GetLine(p, n)->top <= y) {
                best = p;
                bestLine = n;
            }
        if (p == span.lastPara || p->next == span.firstPara) break;
    }
    const HChar* text = Para_Text(best);
    std::int32_t i = Para_GetLine(best, bestLine)->start;
    // The search stays within the chosen line, which ends at the next line's start or at the
    // paragraph's end unit.
    const std::int32_t end =
        bestLine + 1 < best->lineCount ? Para_GetLine(best, bestLine + 1)->start : best->length - 1;
    // The anchor never lands on another object's control.
    while (i < end && (text[i] == kCtrlBox || text[i] == kCtrlImage || text[i] == kCtrlLine))
        i += Ctrl_UnitLength(text[i]);
    // Units without width are passed over as well. A long control can carry the index beyond the
    // line, hence the limit to the paragraph's end unit below.
    while (i < end && g_modelLayout->charWidth(best, i) == 0)
        i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]);
    *para = best;
    *index = std::min(i, best->length - 1);
    return 1;
}

// Converts between a position in the text area and an offset from the object's anchor, then stores
// it. The reference point is added for FromPoint::kYes and subtracted otherwise, and negative
// results become 0. Other anchors keep a reference of 0, so their coordinates pass unchanged.
void Ctrl_ObjSetRelativePos(FromPoint fromPoint, FloatObj* obj, Paragraph* para, std::int32_t index,
                            std::int32_t x, std::int32_t y) {
    if (!g_curDoc || !obj) return;
    std::int32_t refX = 0, refY = 0;
    switch (obj->anchor) {
        case kAnchorChar:
        case kAnchorPara: {
            const std::int32_t line = para ? Text_LineOfIndex(para, index) : 0;
            refX = g_pageGeom->columnPitch * g_modelLayout->lineColumn(para, line);
            if (para) {
                refY = Para_GetLine(para, line)->top;
                // The space before the paragraph is taken off its first line's top, so the offset
                // counts from above that space.
                if (line == 0) refY -= Para_GetParaShape(para)->spaceBefore;
            }
            break;
        }
        case kAnchorPaper: {
            // From the page set-up, not the view's geometry: the normal view
            // shows no margins, yet layout counts them on the paper.
            const PaperOrigin origin = PageSetup_TextOrigin(g_docInfo->pageSetup);
            // The paper's corner lies left of and above the text's origin, hence the minus. With
            // the origin at 850, subtracting the reference turns x 1000 into 1850.
            refX = -origin.x;
            refY = -origin.y;
            break;
        }
        default:
            break;
    }
    const std::int32_t newX = std::max(0, fromPoint == FromPoint::kYes ? x + refX : x - refX);
    const std::int32_t newY = std::max(0, fromPoint == FromPoint::kYes ? y + refY : y - refY);
    // Both end points move by the same distance, so the line keeps its shape and its corner meets
    // the new offset: with x at 50 and 10 and a new offset of 30, they become 70 and 30.
    if (obj->code == kCtrlLine && obj->keepSpacing == kLineStyleSolid) {
        const std::int32_t dx = newX - std::min(obj->captionPos, obj->x2);
        const std::int32_t dy = newY - std::min(obj->number, obj->y2);
        obj->captionPos += dx;
        obj->x2 += dx;
        obj->number += dy;
        obj->y2 += dy;
    }
    obj->xOffset = newX;
    obj->yOffset = newY;
}

// The four values come in the order left, right, top, bottom, here and in the two setters below.
void Geom_SetOuterMargins(ObjGeom& g, const std::int32_t (&m)[4]) {
    g.outerLeft = m[0];
    g.outerRight = m[1];
    g.outerTop = m[2];
    g.outerBottom = m[3];
}

void Geom_SetInnerMargins(ObjGeom& g, const std::int32_t (&m)[4]) {
    g.innerLeft = m[0];
    g.innerRight = m[1];
    g.innerTop = m[2];
    g.innerBottom = m[3];
}

void Geom_SetCellMargins(ObjGeom& g, const std::int32_t (&m)[4]) {
    g.cellLeft = m[0];
    g.cellRight = m[1];
    g.cellTop = m[2];
    g.cellBottom = m[3];
}

// The position is noted before the insertion, which may move the caret, and the text is fetched
// after it, when the new control stands at that index.
FloatObj* Ctrl_InsertObjectAtCaret(int code) {
    if (!g_curDoc || !g_caret->para) return nullptr;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (!Ctrl_InsertAtCaret(code)) return nullptr;
    return Ctrl_Obj(Para_Text(para) + at);
}

std::int32_t Ctrl_DragCreateKind() {
    return g_modelObjects->drawToolKind();
}
