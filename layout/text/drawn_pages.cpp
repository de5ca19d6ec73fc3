/*
 * Hands drawing its pages and lines through one source pointer that is never null: it starts at
 * the pagination's own source and returns there when null is set.
 */
#include "layout/text/drawn_pages.h"

#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"

namespace {

DrawnPages g_paginated;
DrawnPages* g_source = &g_paginated;

}  // namespace

const PageRec* DrawnPages::pageRecord(std::int32_t page) {
    if (page < 0 || !Layout_PaginateTo(page, Interruptible::kNo)) return nullptr;
    return Page_GetRecord(page);
}

void DrawnPages::locatePos(PagePos& pos) {
    Layout_LocatePos(&pos);
}

void DrawnPages::loadPageColumns(std::int32_t page) {
    Layout_LoadPageColumns(page);
}

void DrawnPages::justifyLine(Paragraph* para, std::int32_t line) {
    Layout_JustifyLine(para, line, NoWrap::kNo);
}

DrawnPages& Paint_Pages() {
    return *g_source;
}

void Paint_UsePages(DrawnPages* source) {
    // The pointer is only borrowed, so a source must outlive its time in use.
    g_source = source ? source : &g_paginated;
}
