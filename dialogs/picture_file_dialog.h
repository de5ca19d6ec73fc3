// The picture file dialog: twenty picture formats, a clip-art or documents
// folder to start in, a box for embedding the picture, and in save mode
// one type, the picture's own format.
#pragma once

#include <cstdint>

#include "platform/ui/dialogs/dialog.h"

inline constexpr int kPicEmbedBox = 12000;

// path: 260 bytes, in (the start name when initial is null) and out;
// kind: set to 2 when a file was chosen with the embed box checked. In
// save mode without a name it answers 0 at once. Non-zero when a file was
// chosen.
int DlgUtil_AskPictureFile(HWND owner, char* path, const char* initial, std::int32_t* kind,
                           int open);

// Screen capture asks for its bitmap file through this.
void Dlg_InstallCaptureDialog();
