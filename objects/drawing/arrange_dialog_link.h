// What the arrange command asks the dialogs: how to align and space the
// selected objects. The dialogs install it at start-up; until then the
// command does nothing unless told what to do.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

// The arrange record: vertical alignment (0, 8 top, 16 middle, 32 bottom),
// horizontal alignment (0, 1 left, 2 centre, 4 right) and the spacing bits
// (0x40 across, 0x80 down).
struct ArrangeRecord {
    std::int32_t vertical = 0;
    std::int32_t horizontal = 0;
    std::int32_t spacing = 0;
};
static_assert(sizeof(ArrangeRecord) == 12);

class ArrangeDialog {
  public:
    virtual ~ArrangeDialog() = default;
    // Edits the record for `selected` objects: 1 on OK, 0 on Cancel (the
    // record then cleared).
    virtual int arrange(ArrangeRecord* /*record*/, int /*selected*/) { return 0; }
};
extern Wire<ArrangeDialog> g_arrangeDialog;
