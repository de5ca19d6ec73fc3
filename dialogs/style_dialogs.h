// The style dialogs: the list of the document's styles with their keys,
// the selected style's main values and a sample, from which the user
// applies a style and adds, defines, deletes, redefines from the caret,
// moves, saves and loads styles; the naming dialog of a new style, the
// definition dialog with its paragraph, character and border buttons, and
// the choice of the style that takes a deleted style's paragraphs. Unlike
// other dialogs these perform their commands at once, through the style
// actions.
#pragma once

#include <string>
#include <vector>

#include "model/styles.h"
#include "platform/ui/window.h"

// The style dialog. On OK the chosen style goes to the block or the caret's
// paragraph; Cancel applies none (what its buttons did stays done).
// Answers 1 OK, 2 Cancel, 0 when it could not be shown.
int DlgStyle_Run();

// A new style's name (525) over the caret's shapes: adds it unless a style
// of that name exists. 1 OK, 2 Cancel.
int DlgStyleName_Run(HWND owner, StyleParamRec* record);
// A style's definition (522): its name and its shapes, changed through the
// paragraph, character and border dialogs. 1 OK (changed), 2 Cancel.
int DlgStyleDef_Run(HWND owner, StyleParamRec* record);
// The style that takes a deleted style's paragraphs (523): every style but
// `deleted`; the choice goes to *chosen. 1 OK, 2 Cancel.
int DlgStyleEdit_Run(HWND owner, const std::string& deleted, std::string* chosen);

// One line of the style list: the name, a tab, the key that applies the
// style in slot `index` (empty when none).
std::string DlgStyle_ListLine(const std::string& name, int index);
// The name of a list line: the text before the tab.
std::string DlgStyle_NameOfLine(const std::string& line);
// What the style dialog shows of a style's paragraph and character values:
// left, right, line spacing, alignment, before, after; face, size, width,
// spacing, shade.
std::vector<std::string> DlgStyle_Values(const StyleParamRec& style);
