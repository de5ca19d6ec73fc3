// What screen capture asks the dialogs: the file the captured area goes
// to. The dialogs install it at start-up; until then nothing is captured.
#pragma once

#include <string>

#include "platform/wiring.h"

class CaptureDialog {
  public:
    virtual ~CaptureDialog() = default;
    // Asks where to save a bitmap, starting from *path: 1 with the path
    // chosen, 0 cancelled.
    virtual int askBitmapFile(std::string* /*path*/) { return 0; }
};
extern Wire<CaptureDialog> g_captureDialog;
