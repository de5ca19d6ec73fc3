// The paragraph dialog: margins, first-line or hanging indent, line
// spacing as a percentage or a length, space before and after, blank
// shrinking, alignment and the 40 tab stops, with the tab-stop dialog that
// adds, changes or repeats them. On a block it offers a second pass that
// picks the paragraphs to change by their values.
#pragma once

#include <cstdint>

#include "commands/format_dialogs_link.h"
#include "model/shape_format.h"
#include "platform/ui/window.h"

// Runs the dialog on the record: 1 OK, 2 Cancel, 50 OK with the second
// pass asked for; 0 when it could not be shown.
int DlgParaAttr_Run(ParaShapeDlgData* record, const ParaDlgContext& context);

// The tab-stop dialog's record.
struct TabStopRecord {
    std::int32_t kind = kTabLeft;
    std::int16_t leader = 0;
    std::int32_t position = 0;
    std::int32_t interval = 0;
    std::int32_t mode = 0;  // 0 add, 1 change, 2 repeat
};
inline constexpr std::int32_t kTabAdd = 0;
inline constexpr std::int32_t kTabModify = 1;
inline constexpr std::int32_t kTabRepeat = 2;
// 1 OK, 0 Cancel.
int DlgTabSet_Run(HWND owner, TabStopRecord* record);

// The tab set's rules, on the 40 stops: sorting (unused stops last),
// inserting in position order (answers its index; -1 for position 0 or one
// already there; -2 for a negative position or a full set), removing, and
// repeating a stop every `interval` from `position` (at most 40 stops, none
// beyond the dialog's largest position).
void DlgTabSet_Sort(TabSet* tabs);
int DlgTabSet_Insert(TabSet* tabs, std::int32_t position, std::int32_t kind,
                     std::int16_t leader);
void DlgTabSet_Remove(TabSet* tabs, int index);
int DlgTabSet_Count(const TabSet& tabs);
void DlgTabSet_Repeat(TabSet* tabs, std::int32_t position, std::int32_t interval,
                      std::int32_t kind, std::int16_t leader);
inline constexpr std::int32_t kTabMaxPosition = 27000;

// Line spacing between its two forms: a percentage of the line's height
// and a length. A line without a height counts as a 10-point line.
std::int32_t DlgParaAttr_PercentOfLength(std::int32_t length, std::int32_t lineHeight);
std::int32_t DlgParaAttr_LengthOfPercent(std::int32_t percent, std::int32_t lineHeight);

// The units the dialog last showed, kept for the program's run: margins
// and tab positions, line spacing, space before and after.
struct ParaDlgUnits {
    int margin = 0;
    int lineSpacing = 0;
    int space = 0;
};
ParaDlgUnits DlgParaAttr_Units();

// The list position of an alignment value and back (8 for none given).
int DlgParaAttr_AlignPosition(std::int32_t align);
std::int32_t DlgParaAttr_AlignOfPosition(int position);
