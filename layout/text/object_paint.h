// Floating objects on a drawn page: the layers behind and in front of the
// text, objects anchored as characters in their line, and where objects
// stand on the window. The objects themselves are drawn by their own
// drawer (`LayoutObjects::drawObject`).
#pragma once

#include <cstdint>

#include "platform/draw/draw_context.h"
#include "platform/hstring.h"

struct FloatObj;

// Which objects of a page Paint_PageObjects takes.
enum ObjectLayers : unsigned {
    kObjectsBehind = 0x01,    // behind the text
    kObjectsKeepRoom = 0x02,  // in front, keeping their room
    kObjectsTextOver = 0x04,  // in front, text flowing over them
    kObjectsClipOnly = 0x08,  // (with 2) their rectangles are clipped out, not drawn
};
// Draws (draw: every one; otherwise only paragraph-anchored ones whose
// change bits are set) or clips out the objects of a page's layers;
// objects anchored as characters are their line's. With clear, an object's
// area is cleared first unless text flows over it.
void Paint_PageObjects(std::int32_t page, unsigned which, int draw, int clear);
// Whether an object in front of the text, over which the text flows,
// covers a window rectangle (then a line cannot be redrawn partially:
// clearing the line wipes that part of the object).
bool Paint_FrontObjectAt(std::int32_t page, const DcRect& rect);
// Whether an object behind the text covers a window rectangle: it is drawn
// with its whole page only, and a line cleared there wipes it.
bool Paint_BehindObjectAt(std::int32_t page, const DcRect& rect);
// An object's window rectangle on its page.
DcRect View_ObjectRect(const FloatObj* obj);
void View_ObjectToScreen(const FloatObj* obj, std::int32_t* x, std::int32_t* y);
// An object anchored as a character, drawn from its unit's x and its
// line's baseline and bottom.
void Paint_InlineObject(const HChar* unit, std::int32_t x, std::int32_t baseline,
                        std::int32_t bottom);
