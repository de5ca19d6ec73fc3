// The small dialogs of the table commands: the size of a new table, the
// way pasted cells are laid in, the options and border lines of cells,
// inserting, deleting and splitting rows and columns; and the separators
// of the text-to-table and table-to-text conversions. Each edits its
// record and answers 1 (OK) or its cancel value.
#pragma once

#include <cstdint>

#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "platform/hstring.h"

// 1 OK, 0 Cancel.
int DlgTableSize_Run(TableSizeRecord* record);
// 1 OK, 2 Cancel.
int DlgTableBlockDir_Run(BlockDirRecord* record);
int DlgCellOpt_Run(CellProps* record, bool mixed);
int DlgLineRange_Run(LineRangeRecord* record);
// Type 0 insert, 1 delete, 2 split; another type answers 2 without a
// dialog.
int DlgTableRowCol_Run(TableEditRecord* record, int type);
// The calculation of a cell: edits a formula ("=SUM(A1:A3)??%g") as its
// expression, a function chosen from the list and a result format. 1 OK
// (an empty expression empties the formula), 2 Cancel.
int DlgCalc_Run(HString* formula);

// The record of both conversions.
enum SeparatorFlag : std::int32_t {
    kSepTab = 1,
    kSepBlank = 2,
    kSepComma = 4,
    kSepFirstText = 8,
    kSepSecondText = 0x10,
};
enum ConversionOption : std::int32_t {
    kConvKeepSeparators = 2,
    kConvKeepBlanks = 4,
    kConvAutomatic = 8,
    kConvSymbolBorders = 0x40,
};
inline constexpr int kSeparatorUnits = 20;
struct ConversionRecord {
    Paragraph* fromPara = nullptr;
    std::int32_t fromIndex = 0;
    Paragraph* toPara = nullptr;
    std::int32_t toIndex = 0;
    std::int32_t separators = 0;
    HChar firstText[kSeparatorUnits] = {};
    HChar secondText[kSeparatorUnits] = {};
    std::int32_t options = 0;
};
// 1 OK, 0 Cancel.
int DlgTextToTable_Run(ConversionRecord* record);
int DlgTableToText_Run(ConversionRecord* record);

// Gives the table commands these dialogs.
void Dlg_InstallTableDialogs();
