// What the grid commands ask the dialogs: the grid set-up. The dialogs
// install it at start-up; until then the set-up does nothing.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

// The record of the grid set-up (action 471), 36 bytes.
struct GridRecord {
    std::int32_t mode = 0;  // 0 off, 1 snap when near, 2 always
    std::int32_t spacingX = 0, spacingY = 0;
    std::int32_t kept[3] = {};
    std::int32_t show = 0;
    std::int32_t nearX = 0, nearY = 0;  // the distances of mode 1
};
static_assert(sizeof(GridRecord) == 36);

class GridDialog {
  public:
    virtual ~GridDialog() = default;
    // Edits the record: 1 on OK, 0 on Cancel.
    virtual int setUp(GridRecord* /*record*/) { return 0; }
};
extern Wire<GridDialog> g_gridDialog;
