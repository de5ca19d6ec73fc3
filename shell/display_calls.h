// The layout and editing calls of the idle work and start-up, in one
// table so that the shell's tests can watch them: each entry left empty
// runs the real function (the caret's display, the status line,
// pagination).
#pragma once

#include <functional>

struct ShellDisplayCalls {
    std::function<void()> caretShow;
    std::function<void()> caretFreeze;
    std::function<void()> caretUnfreeze;
    std::function<void(int on)> caretToggleBlockCursor;
    std::function<void()> updateStatusBar;
    std::function<void()> paginate;  // interruptible, to the end
};
ShellDisplayCalls& Shell_DisplayCalls();

void Shell_CaretShow();
void Shell_CaretFreeze();
void Shell_CaretUnfreeze();
void Shell_CaretToggleBlockCursor(int on);
void Shell_UpdateStatusBar();
void Shell_Paginate();
