#include "layout/edit/hit_test.h"

#include <algorithm>
#include <vector>

#include "layout/edit/caret_display.h"
#include "layout/edit/object_track_link.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/inner_text_link.h"
#include "layout/text/line_paint.h"
#include "layout/text/line_positions.h"
#include "layout/text/object_paint.h"
#include "layout/text/objects_link.h"
#include "layout/text/page_paint.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/page_background.h"
#include "model/page_setup.h"
#include "model/paged_array.h"
#include "model/shapes.h"
#include "model/subtext.h"
#include "model/text_edit.h"

namespace {

// A page record's display bits that hide its header and footer.
constexpr std::int32_t kPageHidesHeader = 0x01;
constexpr std::int32_t kPageHidesFooter = 0x02;
// A click this many pixels left of a line's start is beside the text.
constexpr int kBesideLinePixels = 5;

bool inBand(std::int32_t v, std::int32_t edge, std::int32_t tolerance) {
    return v > edge - tolerance && v < edge + tolerance;
}

std::int32_t kindOfObject(const FloatObj* obj) {
    switch (obj->code) {
        case kCtrlImage:
            return obj->pic.source == kPicDrawing ? kHitDrawing : kHitPicture;
        case kCtrlLine:
            return obj->keepSpacing == kLineStyleSolid ? kHitSolidLine : kHitLine;
        case kCtrlBox:
            switch (obj->box.kind) {
                case kBoxTable:
                    return kHitTable;
                case kBoxTextBox:
                    return kHitTextBox;
                case kBoxButton:
                case kBoxHyperText:
                    return kHitButton;
                default:
                    return kHitBox;
            }
        default:
            return kHitNone;
    }
}

bool isCellBox(std::int32_t kind) {
    return kind == kHitTable || kind == kHitTextBox || kind == kHitButton;
}

// The document rectangle of an object on a page.
struct ObjRect {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    bool contains(std::int32_t px, std::int32_t py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

// Whether the object is hit at a document point (Hit_TestObject): on its
// rectangle, by its own shape test (a drawing where a shape lies, a line
// near its stroke), and as the layer mask and the drawing tool allow.
bool objectHitAt(FloatObj* obj, const DcRect& r, std::int32_t x, std::int32_t y, int layerMask) {
    if (!ObjRect{r.x, r.y, r.w, r.h}.contains(x, y)) return false;
    const bool drawing = obj->code == kCtrlImage && obj->pic.source == kPicDrawing;
    // A frame or area tool picks drawings only.
    if (g_objectTracking->frameToolOn() && !drawing) return false;
    if ((layerMask & kLayerTextOnly) && obj->code == kCtrlBox && obj->box.kind == kBoxEquation)
        return false;
    void* shape = nullptr;
    if (!g_layoutObjects->hitObject(obj, x - r.x, y - r.y, &shape)) return false;
    if ((layerMask & kLayerTextOnly) && drawing) {
        // Only where the drawing's text is.
        std::int32_t tx = x - r.x, ty = y - r.y;
        Paragraph* text = nullptr;
        if (!g_layoutObjects->shapeTextAt(obj, &tx, &ty, &text)) return false;
    }
    return true;
}

// The object of a front- or back-layer list hit at the point: the one
// being edited when it is hit, else the highest in z-order (of equal ones
// the later in the list).
FloatObj* topObjectAt(FloatObj* first, std::int32_t x, std::int32_t y, int layerMask) {
    FloatObj* edited = nullptr;
    if (g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing)
        edited = CtrlData_Obj(g_edit->editCtrl);
    FloatObj* best = nullptr;
    for (FloatObj* obj = first; obj; obj = obj->link3) {
        if (obj->anchor == kAnchorChar) continue;
        if (!objectHitAt(obj, View_ObjectRect(obj), x, y, layerMask)) continue;
        if (obj == edited) return obj;
        if (!best || g_layoutObjects->compareZOrder(*best, *obj) <= 0) best = obj;
    }
    return best;
}

// Refines a box hit to its cells; (x, y) relative to the object's
// rectangle. Answers whether a cell's text was hit, with the point
// relative to that text through (tx, ty).
bool refineCells(HitInfo* hit, std::int32_t x, std::int32_t y, std::int32_t* tx, std::int32_t* ty) {
    FloatObj* box = hit->object;
    std::int32_t ox = 0, oy = 0;
    Hit_CellOrigin(box, &ox, &oy);
    const std::int32_t margins[4] = {box->geom.cellLeft, box->geom.cellRight, box->geom.cellTop,
                                     box->geom.cellBottom};
    const CellPart cp = Hit_CellPartAt(box->box.cells, x - ox, y - oy, margins, box->box.lock == 0);
    if (cp.index < 0) return false;
    hit->cellIndex = cp.index;
    hit->cell = &box->box.cells[static_cast<std::size_t>(cp.index)];
    hit->part = cp.part;
    hit->side = cp.side;
    if (cp.part != kPartContent && cp.part != kPartCellMargin) return false;
    TableCell* cell = hit->cell;
    if (!cell->text || cell->text->lineCount == 0) return false;
    std::int32_t side = 0, part = 0;
    Paragraph* last = cell->text->prev;
    *tx = x - ox - cell->x - margins[0];
    *ty = y - oy - cell->y - margins[2];
    Hit_TextPosInLines(0, cell->text, 0, last, std::max(last->lineCount - 1, 0), *tx, *ty,
                       &hit->pos, &hit->pos2, &side, &part);
    return true;
}

// The lines of a page's column: going back to the last column that has lines.
bool columnLines(const PageRec* rec, std::int32_t column, PageColumn* out) {
    if (!rec) return false;
    for (std::int32_t c = std::min(column, kMaxColumns - 1); c >= 0; --c) {
        if (rec->columns[c].firstPara) {
            *out = rec->columns[c];
            return true;
        }
    }
    return false;
}

// A character-anchored object hit in its line: the control unit at the
// point and the line's band decide.
FloatObj* inlineObjectAt(const HitInfo& hit) {
    if (!hit.exact || !hit.pos2.para) return nullptr;
    const HChar unit = Para_Text(hit.pos2.para)[hit.pos2.index];
    if (unit != kCtrlBox && unit != kCtrlImage && unit != kCtrlLine) return nullptr;
    FloatObj* obj = Ctrl_Obj(Para_Text(hit.pos2.para) + hit.pos2.index);
    return obj && obj->anchor == kAnchorChar ? obj : nullptr;
}

// The rectangle of a character-anchored object on the page: its unit's x
// in the line, standing on the line's bottom.
ObjRect inlineRect(const FloatObj* obj, Paragraph* para, std::int32_t index, std::int32_t column) {
    const std::int32_t line = Line_OfIndex(para, index);
    const LineRec* rec = Para_GetLine(para, line);
    const std::int32_t bottom = rec->top + rec->height;
    ObjRect r;
    r.x = Layout_LineXOfIndex(para, line, index) + column * g_pageGeom->columnPitch;
    r.w = obj->geom.outerWidth;
    r.h = obj->geom.outerHeight;
    r.y = std::max<std::int32_t>(rec->top, bottom - r.h);
    return r;
}

// Whether y lies below the line's own height under an object anchored as a
// character at the index (objects stand on the line's bottom).
bool belowObjectAt(Paragraph* para, std::int32_t line, std::int32_t index, std::int32_t y) {
    const HChar unit = Para_Text(para)[index];
    if (unit != kCtrlBox && unit != kCtrlImage && unit != kCtrlLine) return false;
    const FloatObj* obj = Ctrl_Obj(Para_Text(para) + index);
    const LineRec* rec = Para_GetLine(para, line);
    return obj && obj->anchor == kAnchorChar && y >= rec->top + rec->height;
}

void setTextLocation(HitInfo* hit) {
    hit->location = EditLocation{};
    if (hit->kind == kHitInner) Edit_CtxSave(&hit->location);
}

}  // namespace

void Hit_CellOrigin(const FloatObj* box, std::int32_t* x, std::int32_t* y) {
    *x = box->geom.outerLeft + box->geom.innerLeft;
    if (box->geom.captionWidth > 0 && (box->captionPos == 4 || box->captionPos == 5))
        *x += box->geom.captionWidth;
    *y = box->geom.outerTop + box->geom.innerTop;
    if (box->geom.captionHeight > 0 && (box->captionPos == 1 || box->captionPos == 3))
        *y += box->geom.captionHeight;
}

PageArea Hit_ClassifyPagePoint(const PageAreaGeometry& g, std::int32_t x, std::int32_t y) {
    PageArea a;
    const std::int32_t n = std::max(g.columnCount, 1);
    const std::int32_t gap = n > 1 ? g.columnGap : 0;
    a.columnWidth = (g.textWidth + (1 - n) * gap) / n;
    if (g.showsHeader && y < 0 && y >= -g.headerHeight) {
        a.kind = kHitHeader;
        return a;
    }
    if (g.showsFooter && y >= g.bodyHeight && y < g.bodyHeight + g.footerHeight) {
        a.kind = kHitFooter;
        return a;
    }
    if (y < -g.headerHeight || y >= g.bodyHeight + g.footerHeight) {
        const bool beyond = y < -g.headerHeight - g.topMargin ||
                            y >= g.bodyHeight + g.footerHeight + g.bottomMargin;
        a.kind = beyond ? kHitOutside : kHitMargin;
        a.side = 2;
    } else if (x < 0 || x >= g.textWidth) {
        const bool beyond =
            x < 0 ? (!g.marginsShown || x < -g.leftMargin) : x >= g.textWidth + g.rightMargin;
        a.kind = beyond ? kHitOutside : kHitMargin;
        a.side = (x < 0 && y >= 0 && y < g.bodyHeight) ? 0 : 1;
    } else {
        a.kind = kHitBody;
    }
    const std::int32_t pitch = std::max(a.columnWidth + gap, 1);
    a.column = std::clamp(x / pitch, 0, n - 1);
    const std::int32_t inColumn = x - a.column * pitch;
    if (a.kind == kHitBody && a.column < n - 1 && inColumn >= a.columnWidth) {
        a.kind = kHitColumnGap;
        if (inColumn - a.columnWidth >= gap / 2) ++a.column;
    }
    return a;
}

CellPart Hit_CellPartAt(const std::vector<TableCell>& cells, std::int32_t x, std::int32_t y,
                        const std::int32_t margins[4], bool bordersMove) {
    CellPart out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TableCell& c = cells[i];
        if (!c.inUse) continue;
        const std::int32_t right = c.x + c.width;
        const std::int32_t bottom = c.y + c.height;
        const auto index = static_cast<std::int32_t>(i);
        if (bordersMove) {
            if (y >= c.y && y < bottom && inBand(x, right, kBorderTolerance))
                return {index, kPartBorder, 0};
            if (x >= right) continue;
            if (x >= c.x && x < right && inBand(y, bottom, kBorderTolerance))
                return {index, kPartBorder, 1};
        }
        if (x < c.x || x >= right || y < c.y || y >= bottom) continue;
        const bool top = y < c.y + margins[2];
        const bool below = y >= bottom - margins[3];
        if (top || below) return {index, kPartCellMargin, 1};
        if (x < c.x + margins[0] || x >= right - margins[1]) return {index, kPartCellMargin, 0};
        return {index, kPartContent, 0};
    }
    return out;
}

int Hit_TextPosInLines(int mode, Paragraph* firstPara, std::int32_t firstLine, Paragraph* lastPara,
                       std::int32_t lastLine, std::int32_t x, std::int32_t y, TextPos* pos,
                       TextPos* pos2, std::int32_t* side, std::int32_t* part) {
    if (!firstPara || !lastPara) return 0;
    Paragraph* para = lastPara;
    std::int32_t line = std::min(lastLine, std::max(lastPara->lineCount - 1, 0));
    Paragraph* candPara = nullptr;
    std::int32_t candLine = 0;
    std::int32_t exact = 0;
    std::int32_t candIndex = 0;
    std::int32_t candResult = 0;
    for (;;) {
        if (line >= 0 && line < para->lineCount) {
            const LineRec* rec = Para_GetLine(para, line);
            std::int32_t top = rec->top;
            if (line == 0) top -= Para_GetParaShape(para)->spaceBefore;
            const std::int32_t bottom = rec->top + Para_LineAdvance(para, line);
            const bool first = para == firstPara && line == firstLine;
            const bool inside =
                (y >= top && y < std::max<std::int32_t>(bottom, rec->top + rec->height)) ||
                (first && y < top);
            if (inside) {
                std::int32_t index = rec->start;
                const std::int32_t r = Layout_LineHitTest(kHitWholeUnit, x, para, line, &index);
                const bool hitChar = r == 0 && index < para->length - 1;
                if (!candPara || hitChar) {
                    candPara = para;
                    candLine = line;
                    candIndex = index;
                    candResult = r;
                }
                if (hitChar) {
                    exact = 1;
                    break;
                }
            }
        }
        if (para == firstPara && line <= firstLine) break;
        if (line > 0) {
            --line;
        } else {
            if (para == firstPara) break;
            para = para->prev;
            line = para->lineCount - 1;
        }
    }
    if (!candPara) {
        // Above the first line or below the last: the nearer by y.
        const LineRec* firstRec = Para_GetLine(firstPara, firstLine);
        if (y < firstRec->top) {
            candPara = firstPara;
            candLine = firstLine;
        } else {
            candPara = lastPara;
            candLine = std::min(lastLine, std::max(lastPara->lineCount - 1, 0));
        }
        candIndex = Para_GetLine(candPara, candLine)->start;
        candResult = Layout_LineHitTest(kHitWholeUnit, x, candPara, candLine, &candIndex);
    }
    *pos2 = {candPara, candIndex};
    // The caret goes before the character whose nearer half holds x.
    std::int32_t index = Para_GetLine(candPara, candLine)->start;
    const std::int32_t r = Layout_LineHitTest(0, x, candPara, candLine, &index);
    if (candResult == 0 && belowObjectAt(candPara, candLine, candIndex, y)) {
        // Under an object standing in the line (a table, a picture) lies
        // what follows it in the text: the caret goes after it.
        index = candIndex + Ctrl_UnitLength(Para_Text(candPara)[candIndex]);
    } else if (candResult == 1 || r == 1) {
        index = Layout_LineEnd(candPara, candLine);
        // The end of a line that wraps lies before the next line's first unit.
        if (!(mode & 1) && candLine + 1 < candPara->lineCount &&
            index >= Para_GetLine(candPara, candLine + 1)->start)
            index = Para_GetLine(candPara, candLine + 1)->start;
    }
    *pos = {candPara, std::min(index, candPara->length - 1)};
    const LineRec* rec = Para_GetLine(candPara, candLine);
    const std::int32_t left = rec->textLeft;
    if (x < left - Edit_PixelsToUnits(kBesideLinePixels)) {
        *side = 0;
        *part = kPartBeside;
    } else {
        *side = 1;
        const std::int32_t end =
            Layout_LineXOfIndex(candPara, candLine, Layout_LineEnd(candPara, candLine));
        *part = (x >= left && x <= end) ? kPartContent : kPartBeside;
    }
    return exact;
}

bool Hit_IsText(const HitInfo* hit) {
    switch (hit->kind) {
        case kHitBody:
        case kHitInner:
        case kHitDrawing:
        case kHitTable:
        case kHitTextBox:
        case kHitButton:
        case kHitColumnGap:
        case kHitMargin:
        case kHitOutside:
            return hit->part == kPartContent || hit->part == kPartBeside;
        default:
            return false;
    }
}

bool Hit_IsInCurrentText(const HitInfo* hit, bool anyCell, TextTest test) {
    if (test == TextTest::kRequire && !Hit_IsText(hit)) return false;
    if (isCellBox(hit->kind)) {
        // The box's margins and frame are not its text: the position there
        // is the body's.
        if (g_edit->textKind != kTextCell || !hit->object || !hit->cell) return false;
        if (CtrlData_Obj(g_edit->editCtrl) != hit->object) return false;
        return anyCell || hit->cellIndex == g_curObj->cell;
    }
    if (hit->kind == kHitDrawing && hit->part == kPartContent) {
        return g_edit->textKind == kTextDrawing && CtrlData_Obj(g_edit->editCtrl) == hit->object &&
               g_curObj->shape == hit->shape;
    }
    if (hit->kind == kHitInner) return Doc_InInnerText() != 0;
    return !Doc_InInnerText();
}

namespace {

// The page's measures for the classification.
PageAreaGeometry areaGeometry(const PageRec* rec) {
    const PageGeom& g = *g_pageGeom;
    const PageSetup& ps = g_docInfo->pageSetup;
    PageAreaGeometry a;
    a.headerHeight = g.headerHeight;
    a.footerHeight = g.footerHeight;
    a.bodyHeight = Layout_PageBodyHeight();
    a.textWidth = Layout_ColumnTextWidth();
    a.topMargin = g.topMargin;
    a.bottomMargin = g.bottomMargin;
    a.leftMargin = ps[kPsLeftMargin];
    a.rightMargin = ps[kPsRightMargin];
    a.marginsShown = g_view->pageView;
    if (rec) {
        const int slot = rec->pageNumber % 2 != 0 ? 1 : 0;
        a.showsHeader = g.headerHeight > 0 && !(rec->numberDisplay & kPageHidesHeader) &&
                        rec->header[slot] != 0;
        a.showsFooter = g.footerHeight > 0 && !(rec->numberDisplay & kPageHidesFooter) &&
                        rec->footer[slot] != 0;
    }
    a.columnCount = g.columnCount;
    a.columnGap = g.columnGap;
    return a;
}

// The text position of a body hit in the page's column.
void bodyTextPos(HitInfo* hit) {
    PageColumn col;
    if (!columnLines(hit->pageRec, hit->column, &col)) return;
    const std::int32_t pitch = g_pageGeom->columnPitch;
    std::int32_t column = hit->column;
    while (column > 0 && !hit->pageRec->columns[column].firstPara) --column;
    hit->exact = Hit_TextPosInLines(0, col.firstPara, col.firstLine, col.lastPara, col.lastLine,
                                    hit->x - column * pitch, hit->y, &hit->pos, &hit->pos2,
                                    &hit->side, &hit->part);
}

void innerTextPos(HitInfo* hit, std::int32_t docX, std::int32_t docY) {
    std::int32_t ox = 0, oy = 0;
    if (!g_innerTextView->textOrigin(&ox, &oy)) return;
    Paragraph* first = Edit_TextFirst();
    Paragraph* last = Edit_TextLast();
    if (!first || first->lineCount == 0) return;
    hit->exact = Hit_TextPosInLines(0, first, 0, last, std::max(last->lineCount - 1, 0), docX - ox,
                                    docY - oy, &hit->pos, &hit->pos2, &hit->side, &hit->part);
}

// Refines a drawing hit to the text of the shape under the point: part 5,
// the shape, and the text position there, with the point relative to
// that text through (tx, ty).
bool refineDrawingText(HitInfo* hit, std::int32_t* tx, std::int32_t* ty) {
    std::int32_t x = hit->objX, y = hit->objY;
    Paragraph* text = nullptr;
    void* shape = g_layoutObjects->shapeTextAt(hit->object, &x, &y, &text);
    if (!shape || !text || text->lineCount == 0) return false;
    hit->shape = shape;
    hit->part = kPartContent;
    Paragraph* last = text->prev;
    std::int32_t side = 0, part = 0;
    Hit_TextPosInLines(0, text, 0, last, std::max(last->lineCount - 1, 0), x, y, &hit->pos,
                       &hit->pos2, &side, &part);
    *tx = x;
    *ty = y;
    return true;
}

// Objects nest at most this deep inside the texts of boxes and drawings.
constexpr int kMaxNesting = 8;

void takeObject(HitInfo* hit, FloatObj* obj, const ObjRect& r, std::int32_t docX, std::int32_t docY,
                int layerMask, int depth = 0);

// An object standing as a character in the inner text just hit, under the
// point: it replaces the outer object. (tx, ty) is the point relative to
// that text.
bool takeNested(HitInfo* hit, std::int32_t tx, std::int32_t ty, std::int32_t docX,
                std::int32_t docY, int layerMask, int depth) {
    if ((layerMask & kLayerNoNested) || depth >= kMaxNesting || g_objectTracking->toolMode() != 0)
        return false;
    if (!hit->pos2.para || hit->pos2.index >= hit->pos2.para->length) return false;
    const HChar unit = Para_Text(hit->pos2.para)[hit->pos2.index];
    if (unit != kCtrlBox && unit != kCtrlImage && unit != kCtrlLine) return false;
    FloatObj* inner = Ctrl_Obj(Para_Text(hit->pos2.para) + hit->pos2.index);
    if (!inner || inner->anchor != kAnchorChar || inner == hit->object) return false;
    const ObjRect in = inlineRect(inner, hit->pos2.para, hit->pos2.index, 0);
    if (!in.contains(tx, ty)) return false;
    const ObjRect r{docX - tx + in.x, docY - ty + in.y, in.w, in.h};
    if (!objectHitAt(inner, {r.x, r.y, r.w, r.h}, docX, docY, layerMask)) return false;
    takeObject(hit, inner, r, docX, docY, layerMask, depth + 1);
    hit->flags |= kHitFoundInside;
    return true;
}

void takeObject(HitInfo* hit, FloatObj* obj, const ObjRect& r, std::int32_t docX, std::int32_t docY,
                int layerMask, int depth) {
    hit->object = obj;
    hit->kind = kindOfObject(obj);
    hit->objX = docX - r.x;
    hit->objY = docY - r.y;
    hit->part = kPartNone;
    hit->exact = 1;
    hit->shape = nullptr;
    // The shape hit inside a drawing, unless a frame or area tool is on.
    if (hit->kind == kHitDrawing && !g_objectTracking->frameToolOn())
        g_layoutObjects->hitObject(obj, hit->objX, hit->objY, &hit->shape);
    hit->location = EditLocation{};
    std::int32_t tx = 0, ty = 0;
    if (isCellBox(hit->kind)) {
        const bool inText = refineCells(hit, hit->objX, hit->objY, &tx, &ty);
        if (inText && takeNested(hit, tx, ty, docX, docY, layerMask, depth)) return;
    }
    if (isCellBox(hit->kind) && hit->cellIndex >= 0) {
        hit->location.kind = 8;
        hit->location.cell = hit->cellIndex;
    } else if (hit->kind == kHitDrawing && refineDrawingText(hit, &tx, &ty)) {
        if (takeNested(hit, tx, ty, docX, docY, layerMask, depth)) return;
        hit->location.kind = 10;
        hit->location.ctrl = CtrlData_HandleOf(obj);
        hit->location.shape = hit->shape;
    } else {
        hit->location.kind = hit->kind;
    }
}

}  // namespace

bool Hit_IsPageBackground(const FloatObj* obj) {
    return obj == &g_bgPseudoObj;
}

namespace {

// The background picture of the page under the point, when it is shown
// there at a place of its own.
bool backgroundPictureAt(const HitInfo& hit, std::int32_t x, std::int32_t y) {
    const PageBackground bg = PageBg_Current();
    if (!bg.hasPicture() || bg.placement != kBgAtPosition || bg.w <= 0 || bg.h <= 0) return false;
    if (Paint_BackgroundSuppressed(hit.page)) return false;
    const DcRect r = Paint_BackgroundPictureRect(hit.page);
    return ObjRect{r.x, r.y, r.w, r.h}.contains(x, y);
}

}  // namespace

void Hit_SetupBackgroundObj(std::int32_t page) {
    // It stands on the paper of the page it was hit on.
    g_bgPseudoObj.page = page;
    g_bgPseudoObj.anchor = kAnchorPaper;
}

namespace {

void takeBackground(HitInfo* hit, std::int32_t x, std::int32_t y) {
    const DcRect r = Paint_BackgroundPictureRect(hit->page);
    Hit_SetupBackgroundObj(hit->page);
    hit->object = &g_bgPseudoObj;
    hit->kind = kHitPicture;
    hit->part = kPartNone;
    hit->objX = x - r.x;
    hit->objY = y - r.y;
    hit->exact = 1;
    hit->location = EditLocation{};
    hit->location.kind = kHitPicture;
}

bool takeLayer(HitInfo* hit, FloatObj* first, std::int32_t x, std::int32_t y, int layerMask) {
    FloatObj* obj = topObjectAt(first, x, y, layerMask);
    if (!obj) return false;
    const DcRect r = View_ObjectRect(obj);
    takeObject(hit, obj, {r.x, r.y, r.w, r.h}, x, y, layerMask);
    return true;
}

// With kHitResolveAnchor an object hit's location names where its control
// stands in the text.
void resolveAnchor(HitInfo* hit, int flags) {
    if (!(flags & kHitResolveAnchor) || !hit->object || Hit_IsPageBackground(hit->object)) return;
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    if (!Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInBody, hit->object, &para, &index)) return;
    hit->location.outerPara = para;
    hit->location.outerIndex = index;
}

// The objects of one layer list under the point, the upper first.
void objectsUnder(FloatObj* first, std::int32_t x, std::int32_t y, int layerMask,
                  std::vector<FloatObj*>* out) {
    const std::size_t from = out->size();
    for (FloatObj* obj = first; obj; obj = obj->link3)
        if (obj->anchor != kAnchorChar && objectHitAt(obj, View_ObjectRect(obj), x, y, layerMask))
            out->push_back(obj);
    // Of equal ones the later in the list lies above, as in a single hit.
    std::reverse(out->begin() + static_cast<std::ptrdiff_t>(from), out->end());
    std::stable_sort(out->begin() + static_cast<std::ptrdiff_t>(from), out->end(),
                     [](const FloatObj* a, const FloatObj* b) {
                         return g_layoutObjects->compareZOrder(*a, *b) > 0;
                     });
}

// An object standing as a character, hit where it runs on past its
// column's edge: it stands over the gap and the next column, whose text
// position the point would otherwise find.
bool takePastColumn(HitInfo* hit, std::int32_t x, std::int32_t y, int layerMask) {
    if (!hit->pageRec) return false;
    const PageGeom& g = *g_pageGeom;
    for (const ObjectPastColumn& o : Paint_ObjectsPastColumns(*hit->pageRec)) {
        if (hit->x < o.column * g.columnPitch + g.columnWidth) continue;
        ObjRect r = inlineRect(o.obj, o.para, o.index, o.column);
        View_PagePosToScreen(&r.x, &r.y, hit->page);
        if (!objectHitAt(o.obj, {r.x, r.y, r.w, r.h}, x, y, layerMask)) continue;
        takeObject(hit, o.obj, r, x, y, layerMask);
        hit->location.outerPara = o.para;
        hit->location.outerIndex = o.index;
        return true;
    }
    return false;
}

int hitAt(HitInfo* hit, std::int32_t x, std::int32_t y, int layerMask) {
    *hit = HitInfo{};
    if (!g_curDoc || !g_pageState) return 0;
    std::int32_t px = x, py = y, page = View_PageOfY(y);
    // The page under the point is laid out first, unless a cell's or a
    // drawing's text is edited: its pages are not the ones shown.
    if (g_edit->textKind != kTextCell && g_edit->textKind != kTextDrawing && page > View_LastPage())
        Layout_PaginateTo(page, Interruptible::kNo);
    View_ScreenToPageRec(&px, &py, &page);
    hit->x = px;
    hit->y = py;
    hit->page = page;
    hit->pageRec = Page_GetOuterRecord(page);
    Layout_LoadPageColumns(page);
    hit->columnCount = g_pageGeom->columnCount;
    hit->columnKind = g_pageGeom->columnKind;
    hit->columnGap = g_pageGeom->columnGap;

    // Floating objects in front of the text first.
    if (hit->pageRec && takeLayer(hit, hit->pageRec->objectsFront, x, y, layerMask)) return 1;
    const bool inner =
        Doc_InInnerText() && g_edit->textKind != kTextCell && g_edit->textKind != kTextDrawing;
    const PageArea area = Hit_ClassifyPagePoint(areaGeometry(hit->pageRec), px, py);
    hit->kind = area.kind;
    hit->side = area.side;
    hit->column = area.column;
    hit->columnWidth = area.columnWidth;
    if (inner) {
        hit->kind = kHitInner;
        hit->column = 0;
        innerTextPos(hit, x, y);
    } else if (hit->kind != kHitHeader && hit->kind != kHitFooter) {
        bodyTextPos(hit);
    }
    if (!inner && takePastColumn(hit, x, y, layerMask)) return 1;
    // A character-anchored object under the text position.
    if (FloatObj* obj = inlineObjectAt(*hit); obj && !inner) {
        std::int32_t column = hit->column;
        while (column > 0 && hit->pageRec && !hit->pageRec->columns[column].firstPara) --column;
        ObjRect r = inlineRect(obj, hit->pos2.para, hit->pos2.index, column);
        std::int32_t ox = r.x, oy = r.y;
        View_PagePosToScreen(&ox, &oy, page);
        r.x = ox;
        r.y = oy;
        if (objectHitAt(obj, {r.x, r.y, r.w, r.h}, x, y, layerMask)) {
            const TextPos anchor = hit->pos2;
            takeObject(hit, obj, r, x, y, layerMask);
            hit->location.outerPara = anchor.para;
            hit->location.outerIndex = anchor.index;
            return 1;
        }
    }
    // Objects behind the text where no character was hit exactly (or
    // whenever a frame tool picks drawings), then the page's background
    // picture.
    if ((!hit->exact || g_objectTracking->frameToolOn()) && hit->pageRec) {
        if (takeLayer(hit, hit->pageRec->objectsBehind, x, y, layerMask)) return 1;
        if (!inner && !(layerMask & kLayerNoBackground) && backgroundPictureAt(*hit, x, y)) {
            takeBackground(hit, x, y);
            return 1;
        }
    }
    setTextLocation(hit);
    return hit->pos.para != nullptr;
}

}  // namespace

int Hit_Test(HitInfo* hit, std::int32_t x, std::int32_t y, int flags, int layerMask) {
    const int found = hitAt(hit, x, y, layerMask);
    if (found) resolveAnchor(hit, flags);
    return found;
}

bool Hit_IsLockedCell(const HitInfo* hit) {
    return hit->location.kind == 8 && hit->cell && hit->cell->skip != 0;
}

int Hit_CycleObjects(HitInfo* hit, std::int32_t x, std::int32_t y, int flags, int layerMask,
                     int forward) {
    if (g_block->selectedCount > 1) {
        Block_ObjDeselectAll();
        *hit = HitInfo{};
        return 0;
    }
    const int found = Hit_Test(hit, x, y, flags, layerMask);
    if (!hit->pageRec) return found;
    // Every object under the point from the upper to the lower: the front
    // layer, then the back layer, then the background picture.
    std::vector<FloatObj*> under;
    objectsUnder(hit->pageRec->objectsFront, x, y, layerMask, &under);
    objectsUnder(hit->pageRec->objectsBehind, x, y, layerMask, &under);
    if (backgroundPictureAt(*hit, x, y)) under.push_back(&g_bgPseudoObj);
    if (under.empty()) return found;
    const auto count = static_cast<std::ptrdiff_t>(under.size());
    const auto it = std::ranges::find(under, Block_ObjOnlySelected());
    const std::ptrdiff_t at = it == under.end() ? -1 : it - under.begin();
    const std::ptrdiff_t next =
        at < 0 ? 0 : (forward ? (at + 1) % count : (at + count - 1) % count);
    FloatObj* obj = under[static_cast<std::size_t>(next)];
    if (Hit_IsPageBackground(obj)) {
        takeBackground(hit, x, y);
        return 1;
    }
    const DcRect r = View_ObjectRect(obj);
    takeObject(hit, obj, {r.x, r.y, r.w, r.h}, x, y, layerMask);
    resolveAnchor(hit, flags);
    return 1;
}
