// Choosing a style file to load styles from or to save them to. Not built
// yet: style_file_dialogs_stubs.cpp.
#pragma once

#include "files/actions/file_params.h"

// Non-zero when a style file was chosen; its path (260 bytes).
int DlgUtil_AskStyleFileOpen(char* path);
// Non-zero on OK: the path and the description of the style file.
int DlgUtil_AskStyleFileSave(StyleSaveParams* params);
