// The mouse modes of the edit window: the cursor shape over the text,
// auto-scrolling while a drag leaves the view, and the mode in which a
// click follows a hyperlink. Not built yet: mouse_stubs.cpp.
#pragma once

void Mouse_UpdateCursor();
// Timer 31: one step of auto-scrolling.
void Mouse_AutoScrollTick();
bool Edit_HyperlinkMode();
