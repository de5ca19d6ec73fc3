// The layout and editing calls of the idle work and start-up, in one
// table so that the shell's tests can watch them: each entry left empty
// runs the real function (the caret's display, the status line,
// pagination, the view's redraw queue).
#pragma once

#include <cstdint>
#include <functional>

#include "model/view_link.h"

struct Paragraph;

struct ShellDisplayCalls {
    std::function<void()> caretShow;
    std::function<void()> caretFreeze;
    std::function<void()> caretUnfreeze;
    std::function<void(int on)> caretToggleBlockCursor;
    std::function<void()> updateStatusBar;
    std::function<void()> paginate;  // interruptible, to the end
    std::function<void(Interruptible)> flushRedraw;
    std::function<void(std::uint32_t bits, Paragraph* para, std::int32_t line)> invalidate;
};
ShellDisplayCalls& Shell_DisplayCalls();

void Shell_CaretShow();
void Shell_CaretFreeze();
void Shell_CaretUnfreeze();
void Shell_CaretToggleBlockCursor(int on);
void Shell_UpdateStatusBar();
void Shell_Paginate();
void Shell_FlushRedraw(Interruptible interruptible);
void Shell_Invalidate(std::uint32_t bits, Paragraph* para, std::int32_t line);
