// The retained image of each window, for the drawing layer (inside
// platform/ only: it names Qt types).
//
// Every window keeps a raster image of its client area. Drawing goes into
// the image at any time, inside or outside WM_PAINT, so immediate drawing
// and XOR overlays work; Qt's paint events only copy the image to the
// screen. The image is QImage::Format_RGB32 in device pixels: client
// coordinates times the pixel ratio (the image carries that ratio). It is kept across resizes (new
// parts are filled with the class background, or white) and lives until the window is destroyed.
#pragma once

#include <QImage>
#include <optional>
#include <string>

#include "platform/ui/window.h"
#include "platform/wiring.h"

// The window's image, made now at the window's size if it waits to be
// made; null for a window that does not exist.
QImage* Ui_BackingImage(HWND hwnd);
// The device size of the window's image, made or not (empty for a window
// of no size), without making it; nothing for a window that does not exist.
std::optional<QSize> Ui_BackingSize(HWND hwnd);
// Device pixels per logical pixel of the window's screen.
qreal Ui_BackingPixelRatio(HWND hwnd);

// Copies a rectangle (client coordinates) of the image to the screen:
// Later at the next turn of the event loop, Now before answering.
enum class BackingFlush { Later, Now };
void Ui_FlushBacking(HWND hwnd, const RECT& rect, BackingFlush when = BackingFlush::Later);

// The drawing layer's contexts for BeginPaint and EndPaint: `begin` makes a
// context on the window's image clipped to the paint rectangle (client
// coordinates), `end` finishes it. Until the drawing layer is installed
// BeginPaint answers null.
class PaintContexts {
  public:
    virtual ~PaintContexts() = default;
    virtual HDC begin(HWND /*hwnd*/, const RECT& /*paint*/) { return nullptr; }
    virtual void end(HWND /*hwnd*/, HDC /*dc*/) {}
};
extern Wire<PaintContexts> g_paintContexts;

// For tests: saves the window's retained image as a PNG file.
bool Ui_SaveWindowImage(HWND hwnd, const std::string& path);
