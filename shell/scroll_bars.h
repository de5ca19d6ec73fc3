// The view's scroll bars: the vertical bar beside the view and the
// horizontal one inside the status bar of each document window. Their
// ranges and positions follow the document (in units, 64-bit), scroll
// requests become the view's new origin, the document's length is
// estimated while pagination is incomplete, and a tip beside the vertical
// bar names the page while its thumb is dragged. The values live in the
// document's ScreenState; the bars themselves are the window layer's
// (platform/ui/scroll_bar.h).
#pragma once

#include <cstdint>

#include "platform/ui/window.h"

// Scroll requests (ScrollBar_HandleRequest).
enum ScrollRequest : int {
    kScrollThumbReleased = 0,
    kScrollLineDown = 1,
    kScrollLineUp = 2,
    kScrollPageDown = 3,
    kScrollPageUp = 4,
    kScrollNextPage = 5,
    kScrollPrevPage = 6,
    kScrollThumbTracked = 7,
    kScrollLinesDown = 8,
    kScrollLinesUp = 9,
    kScrollBy = 10,
};
// The default line step, in units.
inline constexpr std::int64_t kScrollLineUnits = 375;
// Deferred requests gathered before the bars are shown again.
inline constexpr int kScrollDeferredLimit = 15;

// The edit window's document takes its window's two bars and scrolls.
void ScrollBar_Attach(HWND editWindow);
// Recomputes both bars of the current document when an update is pending,
// applies their positions to the view and clears the requests.
void ScrollBar_UpdateAll();
// A request of the vertical (0) or horizontal (1) bar.
void ScrollBar_HandleRequest(int bar, int request, std::int64_t amount);
// Updates now when requests are pending and `threshold` have gathered.
void ScrollBar_UpdateIfDue(int threshold);
// The vertical bar at `position` (-1: the view's origin).
void ScrollBar_SetVertical(std::int64_t position, int deferred);
// A bar's values after a position past the end moved back (request bit 4)
// or grew the range.
void ScrollBar_SetClamped(int bar, std::int64_t maximum, std::int64_t position, std::int64_t page,
                          int deferred);
// Stores a bar's values and, unless deferred, shows them.
void ScrollBar_SetBar(int bar, std::int64_t maximum, std::int64_t position, std::int64_t page,
                      int deferred);
// The number of pages, estimated while pagination is incomplete.
std::int32_t ScrollBar_PageCount();
// The tip beside the vertical bar naming the page, at the mouse pointer's
// height; and taking it away.
void ScrollBar_ShowPageTip(HWND docWindow, std::int32_t pageNumber);
void ScrollBar_HidePageTip(HWND docWindow);

// The edit window's scroll requests reach the functions above.
void ScrollBar_InstallEditHook();
