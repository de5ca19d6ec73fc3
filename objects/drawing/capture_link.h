// What screen capture asks the dialogs (the file the captured area goes
// to) and the page views (the area drawn into that file). The dialogs and
// the page views install them at start-up; until then nothing is captured,
// and the area is copied from the window's picture.
#pragma once

#include <cstdint>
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

// The page renderer: an area of a page drawn afresh into a bitmap file.
class CaptureOutput {
  public:
    virtual ~CaptureOutput() = default;
    // The area (page coordinates: across from the text's left edge, down
    // from the body's top) at a resolution in pixels per inch: 1 saved, 0
    // failed with the pending error, -1 no renderer.
    virtual int renderArea(std::int32_t /*page*/, std::int32_t /*left*/, std::int32_t /*top*/,
                           std::int32_t /*right*/, std::int32_t /*bottom*/, int /*resolution*/,
                           const std::string& /*path*/) {
        return -1;
    }
};
extern Wire<CaptureOutput> g_captureOutput;
