// Connects the table code to the model, layout, the editing code and the
// command system, once at start-up.
#pragma once

struct FloatObj;

void Tbl_Install();
// Puts every wire Tbl_Install filled back to its default (for tests).
void Tbl_Uninstall();

// The table whose cell is the current text, made the current table; null
// when the caret is in no cell.
FloatObj* Tbl_EditedTable();
// The edited table's rows follow their texts; a table that changed its
// size moves the text around it.
void Tbl_FlushEditedLayout();
