// Easy label printing (action 520): one sheet of labels printed without a
// label document. A paper, a text of several lines in one face, size,
// colour and alignment, a logo picture, filled into all, selected or
// ranged labels of a sheet preview; the settings kept in "jwdw.ini".
#pragma once

#include <vector>

#include "print/labels/label_items.h"
#include "print/labels/label_paper.h"

struct Document;

// What the dialog works on, kept while it runs.
struct EasyLabelState {
    LabelPaper paper;
    bool hasPaper = false;
    std::vector<LabelItem> items;  // the sheet's labels in row order
    LabelItem current;             // the item being edited
    std::int32_t anchorRow = 0, anchorColumn = 0;
};

// The current item's settings as "jwdw.ini" keeps them.
void Label_ReadItemSettings(LabelItem* item);
void Label_WriteItemSettings(const LabelItem& item);

// Fill or clear labels of the sheet with the current item.
enum class LabelFill : int { kAll, kSelected, kOne, kToHere, kFromHere };
void Label_FillLabels(EasyLabelState& s, LabelFill which, std::int32_t row, std::int32_t column);
void Label_ClearLabels(EasyLabelState& s, LabelFill which, std::int32_t row, std::int32_t column);
// Selection by the mouse: a click, shift-click (from the anchor) and
// ctrl-click (flips one).
void Label_ClickLabel(EasyLabelState& s, std::int32_t row, std::int32_t column, bool shift, bool ctrl);
// Whether any label prints something.
bool Label_SheetHasContent(const EasyLabelState& s);
// Prints one sheet of the labels with the settings in force, as a page of
// `doc`'s print job. 1 done.
int Label_PrintSheet(Document& doc, const EasyLabelState& s);
// The dialog (682): 0 print, 1 cancelled.
int Label_EasyDialog(EasyLabelState* s);
// The logo dialog (685): 0 confirmed, 1 cancelled.
int Label_LogoDialog(LabelLogo* logo, const LabelPaper* paper);
// Action 520.
void Label_InstallEasyAction();
