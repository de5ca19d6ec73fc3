// The dialogs of the table commands, as the table code asks for them: each
// edits its record and answers 1 (OK), 0 (cancelled) or -1 when no dialog
// is installed, in which case the command goes on with the record's
// defaults and says so in the status line.
#pragma once

#include <cstdint>

#include "platform/hstring.h"
#include "platform/wiring.h"

struct CellProps;

// Records of the dialogs (their layouts are the actions' parameter records).
struct TableSizeRecord {
    std::int32_t rows = 5;
    std::int32_t cols = 5;
};
struct LineRangeRecord {
    std::int32_t mask = 0;  // LineMask bits
    std::int32_t kind = 1;
};
// Insert {count shown, position 0..3}, delete {axis}, split {axis, -, count}.
struct TableEditRecord {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t third = 0;
};
struct BlockDirRecord {
    std::int32_t kept = 0;
    std::int32_t mode = 0;  // 0 insert beside, 1 lay over
    std::int32_t side = 3;  // 0 left, 1 right, 2 above, 3 below
};
enum class RowColDialog : int { kInsert = 0, kDelete = 1, kSplit = 2 };

class TableDialogs {
  public:
    virtual ~TableDialogs() = default;
    virtual int tableSize(TableSizeRecord* /*rec*/) { return -1; }
    virtual int cellOptions(CellProps* /*props*/, bool /*mixed*/) { return -1; }
    virtual int lineRange(LineRangeRecord* /*rec*/) { return -1; }
    virtual int rowCol(TableEditRecord* /*rec*/, RowColDialog /*type*/) { return -1; }
    virtual int blockDirection(BlockDirRecord* /*rec*/) { return -1; }
    // Edits a formula ("=SUM(A1:A3)??%g"); an empty text ends the command.
    virtual int calculation(HString* /*formula*/) { return -1; }
    // Says that result cells holding numbers were left as they are.
    virtual void numbersKept() {}
};
extern Wire<TableDialogs> g_tableDialogs;
