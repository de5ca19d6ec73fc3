#include "shell/scroll_bars.h"

#include "model/document.h"

// No bars to update: the request is done.
void ScrollBar_UpdateAll() {
    if (g_screen) {
        g_screen->scrollBarRequest = 0;
        g_screen->scrollBarRequestCount = 0;
    }
}
