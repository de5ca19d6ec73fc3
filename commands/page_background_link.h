// The page border and background: the records of actions 122 and 523, and
// the dialogs that edit them, which the dialogs install at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/page_background.h"
#include "platform/wiring.h"

// Action 122: the page border (its four gaps from the text area and its
// line kind; the paper and margins for information) and the background
// record.
struct PageBorderBackRecord {
    std::int32_t gaps[4] = {};  // left, right, top, bottom
    std::int32_t lineType = 0;  // 0 no border
    std::int32_t paperWidth = 0, paperHeight = 0;
    std::int32_t margins[4] = {};  // left, right, top, bottom: each gap's upper limit
    std::byte background[kPageBgBytes] = {};
};
static_assert(sizeof(PageBorderBackRecord) == 360);

// Each answers 1 when confirmed and 0 when cancelled.
class PageBackgroundDialogs {
  public:
    virtual ~PageBackgroundDialogs() = default;
    virtual int askBorderBackground(PageBorderBackRecord* /*record*/) { return 0; }
    // Action 523's record is the background record itself.
    virtual int askBackgroundPicture(std::byte* /*record*/) { return 0; }
};
extern Wire<PageBackgroundDialogs> g_pageBackgroundDialogs;

// Fills a record of action 122 from the current document.
void Cmd_PageBorderBackDefaults(PageBorderBackRecord* record);
// Makes a background the current document's: a picture to be kept is
// copied into the document's keeping, one placed at a position is centred
// on the text area when it has no place yet or its file changed. The
// page is redrawn and the document marked changed. 1, or 0 with a pending
// error and nothing changed.
int Cmd_ApplyPageBackground(PageBackground bg);
