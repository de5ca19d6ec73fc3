// The document windows' scroll bars. Not built yet: the windows have none,
// so a request to bring them in line with the view is done at once
// (scroll_bars.cpp), and their page requests are stubs
// (scroll_bars_stubs.cpp).
#pragma once

// Brings the current document's scroll bars in line with its view.
void ScrollBar_UpdateAll();
// A scroll bar's page request.
void ScrollBar_HandleRequest(int bar, int request, int amount);
