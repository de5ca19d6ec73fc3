/*
 * Connects the model's layout interface to the real text layout. Most calls pass straight on to
 * the layout functions; the others translate between the two sides, such as choosing the column
 * shape or combining a line lookup with a position lookup. Layout_InstallModelHooks prepares the
 * break classes before it installs the object, so they are ready before the model can start a
 * reflow through it.
 */
#include "layout/text/model_hooks.h"

#include "layout/text/box_glyphs.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "model/document.h"
#include "model/layout_link.h"

namespace {

class LayoutForModel final : public ModelLayout {
  public:
    void reflowPara(Paragraph* para, std::int32_t fromLine) override {
        LayoutText_ReflowPara(para, fromLine);
    }
    std::int32_t reflowParaList(Paragraph* head, std::int32_t width, NoWrap noWrap) override {
        return LayoutText_ReflowParaList(head, width, noWrap);
    }
    void markDirty(Paragraph* para, std::int32_t line) override {
        LayoutText_MarkDirty(para, line);
    }
    void reset() override { LayoutText_Reset(); }
    void paginateText() override { Layout_Paginate(-1, Interruptible::kNo); }
    int paginateTo(std::int32_t page) override {
        return Layout_PaginateTo(page, Interruptible::kNo);
    }
    void setSingleColumn(std::int32_t width) override { LayoutText_SetSingleColumn(width); }
    // The columns of the text's first page (or first paragraph) for a width.
    void computeColumns(std::int32_t textWidth) override {
        // The first paragraph's shape is the starting choice, or shape 0 without a document. The
        // first page's record replaces it only when its column shape is above 0.
        if (!g_pageGeom) return;
        std::int32_t shape = g_docInfo && g_docInfo->body ? g_docInfo->body->paraShape : 0;
        if (const PageRec* rec = Page_GetRecord(0); rec && rec->columnShape > 0)
            shape = rec->columnShape;
        Layout_StoreColumns(Layout_ColumnsOfShape(shape, textWidth));
    }
    int pageColumn(std::int32_t page, std::int32_t column, ColumnSpan* span) override {
        // This call fills in the two paragraphs itself. The page record is read only after it
        // succeeds, and on failure the line numbers in the span stay as they were.
        if (!LayoutText_PageColumn(page, column, &span->firstPara, &span->lastPara)) return 0;
        const PageColumn& c = Page_GetRecord(page)->columns[column];
        span->firstLine = c.firstLine;
        span->lastLine = c.lastLine;
        return 1;
    }
    std::int32_t lineColumn(Paragraph* para, std::int32_t line) override {
        return LayoutText_LineColumn(para, line);
    }
    std::int32_t indexAtX(Paragraph* para, std::int32_t line, std::int32_t x,
                          std::int32_t* lineEndX) override {
        std::int32_t index = Para_GetLine(para, line)->start;
        // With no flags a unit is hit by its midpoint. An x left of the text gives the line's
        // first index, one beyond the end its last unit, so the result stays within the line.
        Layout_LineHitTest(0, x, para, line, &index);
        if (lineEndX) *lineEndX = Layout_LineXOfIndex(para, line, Layout_LineEnd(para, line));
        return index;
    }
    std::int32_t xAtIndex(Paragraph* para, std::int32_t index) override {
        // An index where a line starts belongs to that line, so the answer is its start and not
        // the end of the line before.
        return Layout_LineXOfIndex(para, Line_OfIndex(para, index), index);
    }
    bool isAnchorChar(HChar ch) override { return Box_CharMask(ch) != 0; }
    std::int32_t charWidth(Paragraph* para, std::int32_t index) override {
        return Layout_CharAdvanceAt(para, index);
    }
    void locateCaret() override {
        if (g_caret && g_caret->para) View_LocateShown(&g_caret->pos);
    }
};

// The model keeps using this object through its pointer, so it must live as long as the program.
LayoutForModel g_layoutForModel;

}  // namespace

void Layout_InstallModelHooks() {
    Layout_InitBreakClasses();
    g_modelLayout.install(&g_layoutForModel);
}
