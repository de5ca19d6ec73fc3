// Drawing a window's own face in pixels, as the UI library's controls drew
// theirs: fills, lines, frames, pictures, short texts in the interface
// font and the library's small digits. Everything goes into the window's
// retained image and reaches the screen in one copy when the canvas ends,
// so a face drawn in many steps never shows half drawn.
//
// Over the windows, an overlay shows what stays above them for a while
// (the page tip beside a scroll bar, the guide line of a ruler drag); it
// never touches a window's image, so taking it away restores nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

// A decoded picture (PNG) for a canvas; null when the bytes are none.
class UiImage;
struct UiImageDeleter {
    void operator()(UiImage* image) const;
};
using UiImagePtr = std::unique_ptr<UiImage, UiImageDeleter>;
UiImagePtr Ui_ImageFromPng(std::span<const std::byte> png);
SIZE Ui_ImageSize(const UiImage* image);

enum class UiAlign { Left, Centre, Right };

class UiCanvas {
  public:
    // On the window's image; draws nothing for a window without one.
    explicit UiCanvas(HWND hwnd);
    ~UiCanvas();
    UiCanvas(const UiCanvas&) = delete;
    UiCanvas& operator=(const UiCanvas&) = delete;

    // Later drawing stays inside the rectangle (null: the whole window).
    void clip(const RECT* rect);
    void fill(const RECT& rect, COLORREF colour);
    // From (x1, y1) up to, not including, (x2, y2), as a pen draws it.
    void line(int x1, int y1, int x2, int y2, COLORREF colour);
    void dottedLine(int x1, int y1, int x2, int y2, COLORREF colour);
    // The part `source` (null: all) of the picture with its corner at
    // (x, y); transparent pixels leave what was there.
    void image(const UiImage* picture, int x, int y, const RECT* source = nullptr);
    // A text in the interface font in its box, vertically centred; bold is
    // drawn twice, one pixel apart.
    void text(const RECT& box, std::string_view text, UiAlign align, bool bold, COLORREF colour);
    // The library's digits: 4 x 7 pixel glyphs, 5 pixels apart, with their
    // top left corner at (x, y).
    void digits(int x, int y, std::string_view digits, COLORREF colour);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The width of a text in the interface font, in pixels.
int Ui_TextWidth(std::string_view text);

// What an overlay shows, in the client coordinates of its window.
struct UiOverlayShape {
    enum class Kind { Tip, DottedLine };
    Kind kind = Kind::Tip;
    RECT rect;         // a tip's box; a line from (left, top) to (left, bottom)
    std::string text;  // a tip's text, centred in a white box with a black frame
};
// Shows the shapes over the window and all its children (an empty list
// takes the overlay away). The overlay takes no mouse input.
void Ui_SetOverlay(HWND window, std::vector<UiOverlayShape> shapes);
// The shapes shown now (for tests).
std::vector<UiOverlayShape> Ui_Overlay(HWND window);

// The window manager resizes the top-level window from its bottom-right
// corner, following the mouse until its button is let go (a size grip
// pressed). False where the window manager cannot.
bool Ui_BeginSizeDrag(HWND window);
// The tip the toolkit shows while the mouse rests over the window; an
// empty text shows none.
void Ui_SetToolTip(HWND window, const std::string& text);
