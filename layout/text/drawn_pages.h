// The pages and lines that drawing and the view read: what pagination and
// justification made of the text. The program reads the pagination's; the
// paint tests set lines and pages by hand and put a source of their own in
// its place for a while, so that drawing is tested apart from pagination.
#pragma once

#include <cstdint>

#include "model/page_rec.h"
#include "model/paragraph.h"

class DrawnPages {
  public:
    virtual ~DrawnPages() = default;
    // Page n, paginated up to it; null when it does not exist.
    virtual const PageRec* pageRecord(std::int32_t page);
    // Fills a position's page and column.
    virtual void locatePos(PagePos& pos);
    // The page's column geometry into the page geometry.
    virtual void loadPageColumns(std::int32_t page);
    // Computes the stale justification extras of a line.
    virtual void justifyLine(Paragraph* para, std::int32_t line);
};

// The source drawing reads.
DrawnPages& Paint_Pages();
// A test's own source; null puts the pagination's back.
void Paint_UsePages(DrawnPages* source);
