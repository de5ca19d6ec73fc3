// Drawing boxes, pictures and lines on a page with their captions, and the
// rectangles of an object the rest of the program asks for.
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw/draw_context.h"

struct FloatObj;

// Box_GetControlRect modes.
enum ControlRect : int {
    kRectLine = 0,     // the line box of an object anchored as a character
    kRectPaint = 1,    // everything that may be painted
    kRectOuter = 2,    // x, y and the outer size
    kRectContent = 4,  // the picture or table itself
    kRectInside = 5,   // inside the outer margins
};
inline constexpr int kRectToScreen = static_cast<int>(0x80000000u);

// Draws a box, picture or line control whose page origin is (pageX, pageY)
// onto the paint surface. With interrupt set a picture is not loaded and
// is marked to be drawn later.
void Box_Draw(FloatObj* obj, int paintMode, std::int32_t pageX, std::int32_t pageY, int interrupt);
// A box's contents with the box's top-left at (x, y): an equation its
// typeset script, other boxes their cells.
void Box_DrawContents(FloatObj* box, std::int32_t x, std::int32_t y);
// The top-left of an object's content (inside its frame and caption) when
// the object's top-left is at (x, y).
DcPoint Box_ContentOrigin(const FloatObj* obj, std::int32_t x, std::int32_t y);
// Draws a picture's contents with the content's top-left at (x, y):
// 0 drawn (or failed, the error cleared), 1 interrupted, 2 the linked file
// was not found.
int Pic_DrawContents(FloatObj* obj, std::int32_t x, std::int32_t y);
// An object's rectangle in page units (mode as above, low 31 bits).
void Box_GetControlRect(const FloatObj* obj, DcRect* rect, int mode);
// Offsets of the contents from the object's edges: 0 left, 1 top, 2 right,
// 3 bottom, 4 the horizontal sum, 5 the vertical sum.
std::int32_t Box_EdgeOffset(const FloatObj* obj, int which);
// Whether a point relative to the object's top-left lies on its caption.
bool Box_CaptionHolds(const FloatObj* obj, std::int32_t x, std::int32_t y);

// The file a linked picture names, found as given, beside the current
// document or in the current folder. Web addresses are never fetched: they
// are not found. Empty when nothing is found.
std::string Pic_FindLinkedFile(const std::string& name);
// 1 with the full path when the picture's file is found, or when there is
// nothing to resolve (not a linked picture); 0 when a linked picture's
// file is missing. Outside the window's own painting the user is asked
// for its folder (and may skip it or every missing picture, which marks
// them missing); with nobody to ask, and for web addresses, the picture
// is marked missing at once.
int Pic_ResolvePath(FloatObj* obj, std::string* path);
