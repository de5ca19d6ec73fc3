// For tests of the layers above: a document scroll bar used with the
// mouse as a person uses it, behind a header without Qt.
#pragma once

#include "platform/ui/window.h"

enum class UiScrollPart { LineUp, LineDown, PageUp, PageDown, Thumb };

// The part's rectangle in the bar's client coordinates (empty when the bar
// shows no such part).
RECT UiTest_ScrollBarPart(HWND bar, UiScrollPart part);
// Presses and lets go the mouse over the part.
bool UiTest_ClickScrollBar(HWND bar, UiScrollPart part);
// Presses the thumb and moves it to `fraction` (0 the start, 1 the end)
// of its way in `steps` moves; the button stays held.
bool UiTest_DragThumb(HWND bar, double fraction, int steps);
// Lets the held thumb go where it is.
bool UiTest_ReleaseThumb(HWND bar);
// Turns the mouse wheel over the bar by `notches` (positive: away from the
// user, which scrolls up).
bool UiTest_WheelOverScrollBar(HWND bar, int notches);
