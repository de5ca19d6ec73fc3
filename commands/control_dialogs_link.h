// What the actions of the small controls ask of the dialogs above the
// command system, and the records they ask on. The dialogs install their
// object at start-up; until then every dialog answers as if cancelled.
#pragma once

#include <cstdint>

#include "platform/hstring.h"
#include "platform/wiring.h"

// Action 301: a header or a footer, and the pages it stands on (0 all,
// 1 even, 2 odd).
struct HeadFootRecord {
    std::int32_t kind = 0;
    std::int32_t pages = 0;
};

// Actions 154, 287-292: laid out like the new-number control's units. A
// non-zero flag keeps the seventh kind (the odd-page start) out of reach.
struct NewNumRecord {
    std::uint16_t flag = 0;
    std::uint16_t kind = 0;
    std::uint16_t value = 1;
    std::uint16_t last = 0;
};
inline constexpr std::uint16_t kNewNumOddPageKind = 6;

// Actions 153 and 156: the page-number control's kind and value.
struct PageNumCtrlRecord {
    std::int32_t kind = 1;
    std::int32_t value = 7;
};

// Actions 155 and 254: where the page number stands (0 nowhere, 1-8), its
// format (0-2) and whether dashes surround it.
struct PageNumPosRecord {
    std::int32_t position = 5;
    std::int32_t format = 0;
    std::int32_t dash = 1;
};

// Action 183: a mail-merge field's units; the name's KS bytes from unit 1,
// two to a unit.
struct MergeFieldRecord {
    HChar units[12] = {22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 22};
};

// Action 115: the characters drawn on one another.
struct ComposeRecord {
    HChar chars[3] = {};
};

// Action 181: an index mark's units, the first key from unit 1 and the
// second 60 units later.
struct IndexMarkRecord {
    HChar units[123] = {};
};

class ControlDialogs {
  public:
    virtual ~ControlDialogs() = default;
    // Each answers 1 on OK (the record edited) and 0 on Cancel, except the
    // page-number position, which answers 2 on Cancel.
    virtual int askHeadFoot(HeadFootRecord* /*rec*/) { return 0; }
    virtual int askNewNumber(NewNumRecord* /*rec*/) { return 0; }
    virtual int askPageHide(std::int32_t* /*bits*/) { return 0; }
    virtual int askPageNumPos(PageNumPosRecord* /*rec*/) { return 2; }
    virtual int askMergeField(MergeFieldRecord* /*rec*/) { return 0; }
    virtual int askCompose(ComposeRecord* /*rec*/) { return 0; }
    virtual int askIndexMark(IndexMarkRecord* /*rec*/) { return 0; }
};
extern Wire<ControlDialogs> g_controlDialogs;
