// The marks of the field at the caret: while the caret stands inside a
// paired field (a formula, a value, a click-here or a manuscript field),
// a small corner mark is drawn at its begin and another at its end, and a
// click-here field's help text stands in the status line while its guide
// shows or it is empty.
#pragma once

#include <cstdint>

#include "model/paragraph.h"

// Marks the field around the caret (hides the marks when there is none);
// nothing changes when the marks already stand at that field.
void Field_ShowMarks();
// Takes the marks off the view, with the help text they put in the status
// line; nothing when no marks are shown.
void Field_HideMarks();
// The field the marks stand at: its begin (just after the begin unit) and
// its end (the end unit); false when no marks are shown.
bool Field_MarkedRange(TextPos* begin, TextPos* end);

