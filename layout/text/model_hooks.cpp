#include "layout/text/model_hooks.h"

#include "layout/text/box_glyphs.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/document.h"
#include "model/seams.h"

namespace {

std::int32_t bodyHeight(std::int32_t paperHeight) {
    if (!g_pageGeom) return 0;
    const PageGeom& g = *g_pageGeom;
    return paperHeight - g.topMargin - g.bottomMargin - g.headerHeight - g.footerHeight;
}

// The columns of the text's first page (or first paragraph) for a width.
void computeColumns(std::int32_t textWidth) {
    if (!g_pageGeom) return;
    std::int32_t shape = g_docInfo && g_docInfo->body ? g_docInfo->body->paraShape : 0;
    if (const PageRec* rec = Page_GetRecord(0); rec && rec->columnShape > 0)
        shape = rec->columnShape;
    Layout_StoreColumns(Layout_ColumnsOfShape(shape, textWidth));
}

}  // namespace

void Layout_InstallModelHooks() {
    Layout_InitBreakClasses();
    Model_SetHook(&LayoutHooks::reflowPara,
                  [](Paragraph* para, std::int32_t line) { LayoutText_ReflowPara(para, line); });
    Model_SetHook(
        &LayoutHooks::reflowParaList, [](Paragraph* head, std::int32_t width, int noWrap) {
            return LayoutText_ReflowParaList(head, width, noWrap ? NoWrap::kYes : NoWrap::kNo);
        });
    Model_SetHook(&LayoutHooks::markDirty,
                  [](Paragraph* para, std::int32_t line) { LayoutText_MarkDirty(para, line); });
    Model_SetHook(&LayoutHooks::reset, [] { LayoutText_Reset(); });
    Model_SetHook(&LayoutHooks::paginateText, [] { Layout_Paginate(-1, Interruptible::kNo); });
    Model_SetHook(&LayoutHooks::setSingleColumn,
                  [](std::int32_t width) { LayoutText_SetSingleColumn(width); });
    Model_SetHook(&LayoutHooks::bodyHeight, bodyHeight);
    Model_SetHook(&LayoutHooks::computeColumns, computeColumns);
    Model_SetHook(&LayoutHooks::pageColumn, LayoutText_PageColumn);
    Model_SetHook(&LayoutHooks::lineColumn, LayoutText_LineColumn);
    Model_SetHook(&LayoutHooks::isAnchorChar,
                  [](HChar ch) { return Box_CharMask(ch) != 0 ? 1 : 0; });
    Model_SetHook(&LayoutHooks::charWidth, [](Paragraph* para, std::int32_t index) {
        return Layout_CharAdvanceAt(para, index);
    });
}
