// Helpers the shape procedures share.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "objects/drawing/drawing_model.h"
#include "objects/drawing/shape_procs.h"
#include "platform/draw/draw_context.h"

// Bounds of a shape's four corners, relative to its frame origin.
DrawRect Shape_Bounds(const DrawShape* s);
std::array<DrawPoint, 4> Shape_CornersAt(const DrawShape* s, std::int32_t x, std::int32_t y);
std::vector<DcPoint> Shape_ToDc(std::span<const DrawPoint> points, std::int32_t x, std::int32_t y);
bool Shape_SmallerThanHandle(const DrawShape* s);
// The hit test of a whole box: text boxes and shapes with text.
bool Shape_BoxHit(const DrawShape* s, const ShapeHitArgs& hit);
std::int32_t Shape_ListHeight(Paragraph* head);
void Shape_ReflowText(Paragraph* list, std::int32_t width);
// The area a shape's text stands in: the shape inside its text margins.
DrawRect Shape_TextArea(const DrawShape* s);
// Paints a text list into the shape's text area at the draw origin.
void Shape_PaintText(Paragraph* list, const DrawShape* s, const ShapeDrawArgs& d);

// Ellipses: whether both control points project onto one point.
bool Shape_EllipseIsFull(const DrawShape* s);
// The outline of a shape as a closed polygon relative to its origin (the
// fill area), used by drawing, hit testing and free-form output.
std::vector<DrawPoint> Shape_RectOutline(const DrawShape* s);
// The start and end of a line or type-4 arc by its direction bits.
DrawPoint Shape_LineStart(const DrawShape* s);
DrawPoint Shape_LineEnd(const DrawShape* s);

// Chunks of private data.
int Shape_WriteChunk(std::span<const std::uint8_t> bytes);
// Reads a chunk of at least `need` bytes into out, skipping the rest; false
// when the chunk is shorter or damaged.
bool Shape_ReadChunk(std::size_t need, std::vector<std::uint8_t>* out);

// The parallelogram of a quarter arc in a box (0, 0)-(w, h) by its
// direction bits (1 drawn leftward, 2 upward).
std::array<DrawPoint, 3> Shape_ArcFrame(std::uint32_t dirBits, std::int32_t w, std::int32_t h);

// Direction bits of two-point shapes (lines, type-4 arcs).
std::uint32_t Shape_DirectionBits(DrawPoint from, DrawPoint to);
// Bits after a flip (1 turn by 90 degrees, 2 mirror x, 4 mirror y).
std::uint32_t Shape_FlipDirectionBits(std::uint32_t bits, std::uint32_t flip);
int Shape_WriteDirectionBits(const DrawShape* s);
int Shape_ReadDirectionBits(DrawShape* s);

// Closed figures: the points of a parallelogram with corners rounded by a
// percentage of half the shorter side (100: half-circle ends).
std::vector<DrawPoint> Shape_RoundedParallelogram(const DrawShape* s, int percent);
// Fills (and outlines, when it has a line) a closed figure at an origin.
void Shape_DrawClosed(HDC dc, const DrawShape* s, std::span<const DrawPoint> figure, std::int32_t x,
                      std::int32_t y);
// Hit test of a closed figure: inside when filled, near its outline.
bool Shape_HitClosed(const DrawShape* s, std::span<const DrawPoint> figure, const ShapeHitArgs& h,
                     bool filled);
