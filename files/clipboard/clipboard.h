// The program's clipboard formats. Not built yet: clipboard_stubs.cpp.
#pragma once

void Clip_RegisterFormats();
