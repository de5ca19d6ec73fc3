/*
 * Routes display calls through a shared table of replaceable functions. Each wrapper looks at its
 * entry at the time of the call: a function set there runs in place of the real one, and an empty
 * entry falls through to the layout or editing code. The table starts empty, so the real functions
 * run until something is stored through Shell_DisplayCalls.
 */
#include "shell/display_calls.h"

#include "layout/edit/caret_display.h"
#include "layout/edit/status_line.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"

namespace {
ShellDisplayCalls g_calls;
}

ShellDisplayCalls& Shell_DisplayCalls() {
    return g_calls;
}

void Shell_CaretShow() {
    if (g_calls.caretShow) return g_calls.caretShow();
    Caret_Show();
}
void Shell_CaretFreeze() {
    if (g_calls.caretFreeze) return g_calls.caretFreeze();
    Caret_Freeze();
}
void Shell_CaretUnfreeze() {
    if (g_calls.caretUnfreeze) return g_calls.caretUnfreeze();
    Caret_Unfreeze();
}
void Shell_CaretToggleBlockCursor(int on) {
    if (g_calls.caretToggleBlockCursor) return g_calls.caretToggleBlockCursor(on);
    Caret_ToggleBlockCursor(on);
}
void Shell_UpdateStatusBar() {
    if (g_calls.updateStatusBar) return g_calls.updateStatusBar();
    View_UpdateStatusBar();
}
void Shell_Paginate() {
    if (g_calls.paginate) return g_calls.paginate();
    // A replacement gets no arguments; -1 and the interruptible mode are fixed here.
    Layout_Paginate(-1, Interruptible::kYes);
}
void Shell_FlushRedraw(Interruptible interruptible) {
    if (g_calls.flushRedraw) return g_calls.flushRedraw(interruptible);
    View_DoFlushRedraw(interruptible);
}
void Shell_Invalidate(std::uint32_t bits, Paragraph* para, std::int32_t line) {
    if (g_calls.invalidate) return g_calls.invalidate(bits, para, line);
    View_DoInvalidate(bits, para, line);
}
