// One page of the preview drawn on the page window: the paper with its
// outline and shadow, the page's contents at the print scale, the margin
// guides; and the contents kept drawn per page and scale, so that paging
// back through a grid draws no page twice.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

struct Document;

struct PreviewPageLook {
    bool printScale = false;  // a single-page view: the settings' scales show
    std::int32_t scaleAcross = 100, scaleDown = 100;
    bool marginGuides = false;
    bool onPaper = true;  // white paper (output or preview), else the window's colour
};

// Draws page `page` of the document shown (-1: the paper only) at (x, y),
// w x h units, on the page window's context at its scale (thousandths).
void Preview_DrawPage(Document& doc, HDC dc, std::int32_t scale, std::int32_t x, std::int32_t y,
                      std::int32_t w, std::int32_t h, std::int32_t page,
                      const PreviewPageLook& look);
// The frame and shadow of a page in a palette colour (the current page's
// frame in a grid).
void Preview_FramePage(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       int paletteSlot);

// Forgets every page drawn so far: the document, its layout or the
// printer's scale changed.
void Preview_ForgetPages();
// How many pages the painter drew, and how many it showed again from what
// it kept (tests, the benchmark).
struct PreviewPageCounts {
    int drawn = 0;
    int reused = 0;
};
PreviewPageCounts Preview_PageCounts();
