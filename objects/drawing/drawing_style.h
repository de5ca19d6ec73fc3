// Drawing defaults, and the pen and fill a shape draws and is hit with.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "objects/drawing/drawing_model.h"
#include "platform/draw/draw_context.h"

// The attributes every new shape starts with, loaded from and saved to
// section "DrawingObject" of "JWDW.INI".
extern DrawAttrs g_drawDefaults;
// The built-in values.
DrawAttrs DrawObj_BuiltInDefaults();
// load 1 reads the section (missing keys keep the current values), 0 writes it.
void DrawObj_LoadSaveDefaults(int load);
// Clears what must never pass from one shape to the next: rotation centre,
// picture fill, text and its flag.
void DrawObj_NewShapeDefaults(DrawAttrs* attrs);

// A shape is filled when it has a fill colour, a hatch with a pattern
// colour, a gradient of style 1..4 with both colours, or a picture fill
// with a file name.
bool DrawStyle_IsFilled(const DrawAttrs& a);
bool DrawStyle_HasLine(const DrawAttrs& a);
bool DrawStyle_HasPictureFill(const DrawAttrs& a);

// The pen and fill a shape is drawn with on dc: 0 when there is nothing to
// draw. The frame of a text area being edited is a blue dotted pen.
enum class StyleFrame { kShape, kEditFrame };
int DrawStyle_Select(HDC dc, const DrawAttrs& a, StyleFrame frame = StyleFrame::kShape);
// The fill alone (a picture fill selects hollow: the picture is drawn by
// DrawStyle_FillPicture).
int DrawStyle_SelectFill(HDC dc, const DrawAttrs& a);
// A pen of the fill colour without outline, for filling figures whose
// outline is drawn apart (open arcs, polygons).
void DrawStyle_SelectFillPen(HDC dc, const DrawAttrs& a);
// Draws a picture fill inside a figure's bounds; 0 when the shape has none
// or its file cannot be shown.
int DrawStyle_FillPicture(HDC dc, const DrawAttrs& a, const DrawRect& bounds);
// The full path of a shape's picture fill, empty when it has none.
std::string DrawStyle_FillPath(const DrawAttrs& a);

// A line with its arrowheads: the start kind at the first point, the end
// kind at the last. Arrowhead kinds: 1 triangle, 2 stealth, 3 diamond,
// 4 oval, 5 open; others draw as 1.
void DrawStyle_ArrowedLine(HDC dc, std::span<const DrawPoint> points, const DrawAttrs& a);
// The length of an arrowhead of a thickness.
std::int32_t DrawStyle_ArrowLength(std::int32_t thickness);

// Hit testing: how far from an outline a point still hits it.
std::int32_t DrawStyle_HitTolerance(const DrawAttrs& a);
// The size below which a shape is always hit (a handle's size).
inline constexpr std::int32_t kDrawHandleUnits = 150;
