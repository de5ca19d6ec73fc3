// The drawing bar's buttons and pickers: each button runs its drawing
// action; the colour, line and pattern pickers set the selected drawings'
// attributes (or those of the shapes drawn next) through the attributes
// action, and the template picker inserts a recent drawing template.
#pragma once

#include "platform/ui/window.h"

// The action of a drawing-bar button; -1 for another id.
int Toolbar_DrawingActionOf(int id);
// What a picker of the bar asks (the high word of `data`): 1 whether the
// button's action can run; 2 the first (line) colour, 3 the second (fill)
// colour, 4 nothing (-1), 5 the fill pattern as 1 + its index (0 none);
// -1 where the drawings differ.
LRESULT Toolbar_OnDrawingQuery(int id, LPARAM data);
// A click on a button, or a picker's choice (lParam its record).
LRESULT Toolbar_OnDrawingCommand(int id, LPARAM lParam);
