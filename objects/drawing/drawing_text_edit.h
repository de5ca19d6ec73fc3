// Typing in the text of a drawing's shape: which shape's text lies under a
// point, where the edited text stands on the window, drawing what changed
// of it, and a text box that grows with its text.
#pragma once

#include <cstdint>

struct DrawShape;
struct FloatObj;
struct Paragraph;

// The shape whose text area holds a point given relative to the object's
// top-left as drawn; null when none. The point comes back relative to the
// first line of that text (a vertically centred text moved down with it).
DrawShape* DrawText_ShapeAt(FloatObj* obj, std::int32_t* x, std::int32_t* y, Paragraph** text);
// The page painter drew an object with its top-left at a document point.
void DrawText_NoteDrawn(const FloatObj* obj, std::int32_t x, std::int32_t y);
// The document point of the first line of the edited shape's text; false
// when no drawing text is edited or it has not been drawn.
bool DrawText_Origin(std::int32_t* x, std::int32_t* y);
// Draws the edited text's changed lines, or the shape with its text when
// more changed; 1 when interrupted.
int DrawText_PaintChanges(bool interruptible);
// The dotted frame around the edited shape's text, when obj is the drawing
// whose text is edited; (x, y) is its content origin.
void DrawText_DrawEditFrame(const FloatObj* obj, std::int32_t x, std::int32_t y);
// Redraws the enclosing text when the edited drawing changed its size;
// true when it did.
bool DrawText_RedrawEnclosing();
// After each action in a drawing's text: a growing text box takes the
// height its text needs, and the text around it follows.
void DrawText_AfterAction();
// Enters the shape's text with the caret at its start; 1 when entered.
int DrawText_Enter(FloatObj* obj, DrawShape* shape);
