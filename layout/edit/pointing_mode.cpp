/*
 * Lets the user pick one point: entering swaps in a mouse handler, and a left press, an unrefused
 * cancel or a leave puts the saved one back. One shared record holds the state, so modes cannot
 * nest. Click and leave callbacks run after it is cleared.
 */
#include "layout/edit/pointing_mode.h"

#include <utility>

#include "layout/edit/mouse.h"
#include "layout/edit/mouse_modes.h"

namespace {

struct PointingState {
    bool on = false;
    HCURSOR cursor = nullptr;
    PointingCallback callback;
    MouseHandler saved = nullptr;
};
PointingState g_pointing;

// Ends the mode; answers its callback, for the caller to tell.
PointingCallback endMode() {
    // Taken out before the reset so that the caller can run it with the mode off; it may then
    // enter the mode again.
    PointingCallback callback = std::move(g_pointing.callback);
    g_pointing.on = false;
    g_pointing.cursor = nullptr;
    g_pointing.callback = nullptr;
    Mouse_PutBack(&g_pointing.saved);
    return callback;
}

void pointingHandler(MouseEvent* ev) {
    switch (ev->type) {
        case kMouseLeftDown: {
            std::int32_t x = 0, y = 0;
            Mouse_LastDownPixels(&x, &y);
            if (PointingCallback callback = endMode()) callback(PointingCall::kClick, x, y);
            return;
        }
        case kMouseCancel:
            // Asked while the mode is still on; false, or no callback, ends it without kEnded.
            if (g_pointing.callback && g_pointing.callback(PointingCall::kEndRequest, 0, 0)) return;
            endMode();
            return;
        case kMouseMove:
        case kMouseDrag:
        case kMouseSynthMove:
            if (g_pointing.cursor) SetCursor(g_pointing.cursor);
            return;
        default:
            return;
    }
}

}  // namespace

void Mouse_EnterPointingMode(HCURSOR cursor, PointingCallback callback) {
    // Must come first: otherwise the old callback is overwritten unheard and pointingHandler could
    // be saved as its own predecessor.
    Mouse_LeavePointingMode();
    g_pointing.on = true;
    g_pointing.cursor = cursor;
    g_pointing.callback = std::move(callback);
    g_pointing.saved = Mouse_SetHandler(&pointingHandler);
    if (cursor) SetCursor(cursor);
}

void Mouse_LeavePointingMode() {
    if (!g_pointing.on) return;
    if (PointingCallback callback = endMode()) callback(PointingCall::kEnded, 0, 0);
}

bool Mouse_InPointingMode() { return g_pointing.on; }

HCURSOR Mouse_PointingCursor() { return g_pointing.on ? g_pointing.cursor : nullptr; }
