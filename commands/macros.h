// Keyboard macros: the macro slots, saving the recorded macros, playing a
// macro file. Not built yet: macros_stubs.cpp.
#pragma once

#include <string>

#include "platform/ui/window.h"

void Macro_Init();
void Macro_SaveAll();
void Macro_PlayFile(HWND owner, const std::string& path);
