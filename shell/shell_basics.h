// What the shell's files share: the colour its window classes fill with,
// the window layer's handle of a window the model keeps, and running an
// action the way start-up and the hand-over run them.
#pragma once

#include "commands/dispatcher.h"
#include "files/actions/file_params.h"
#include "model/document.h"
#include "platform/ui/window.h"

// The button-face colour that the shell's window classes fill with.
inline constexpr COLORREF kButtonFace = 0x00F0F0F0;

// The window layer's handle of a window the model keeps.
inline HWND Shell_Window(WindowHandle window) {
    return static_cast<HWND>(window);
}

// The file actions' numbers and records: files/actions/file_params.h.
inline constexpr int kActQuitProgram = kActQuit;
inline constexpr int kActNewDocument = kActNewFromGallery;  // a new document or the gallery

// An action without an extra argument, as start-up and the hand-over run them.
inline int Cmd_Run(int action, int flags, void* record = nullptr) {
    return Cmd_Execute(action, flags, record, 0);
}
