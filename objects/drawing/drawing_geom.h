// Plane geometry of drawing shapes: rotation, bounds, the ellipse inscribed
// in a parallelogram, curves through vertices, and the distances hit
// testing needs. Integer points in length units; floating point only
// inside the computations, rounded to the nearest unit.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "objects/drawing/drawing_model.h"

// Turns p about c by whole degrees (positive angles turn clockwise on the
// screen, where y grows downward, as the rotation angle is measured).
DrawPoint DrawGeom_Rotate(DrawPoint p, DrawPoint c, std::int32_t degrees);
DrawPoint DrawGeom_RotateMilli(DrawPoint p, DrawPoint c, std::int64_t milliDegrees);

DrawRect DrawGeom_Bounds(std::span<const DrawPoint> points);
// The four corners of a parallelogram (the fourth is P0 + P2 - P1).
std::array<DrawPoint, 4> DrawGeom_Corners(const std::array<DrawPoint, 3>& par);
DrawRect DrawGeom_Bounds4(const std::array<DrawPoint, 3>& par);
DrawRect DrawGeom_Union(const DrawRect& a, const DrawRect& b);
bool DrawGeom_Contains(const DrawRect& r, std::int32_t x, std::int32_t y);

// The ellipse inscribed in a parallelogram: E(t) = C + cos t (P1 - P0) / 2
// + sin t (P2 - P1) / 2. A degenerate parallelogram (its sides parallel)
// has no such ellipse: false.
struct EllipseFrame {
    double cx = 0, cy = 0;
    double ax = 0, ay = 0;  // (P1 - P0) / 2
    double bx = 0, by = 0;  // (P2 - P1) / 2
};
bool DrawGeom_EllipseFrame(const std::array<DrawPoint, 3>& par, EllipseFrame* e);
// The parameter of the ellipse point in the direction of p from the centre.
double DrawGeom_EllipseParam(const EllipseFrame& e, DrawPoint p);
DrawPoint DrawGeom_EllipseAt(const EllipseFrame& e, double t);
// Projects a point onto the ellipse along its direction from the centre;
// the point itself when the parallelogram is degenerate.
DrawPoint DrawGeom_ProjectOnEllipse(const std::array<DrawPoint, 3>& par, DrawPoint p);
// Points of the ellipse from parameter t0 going to t1 (decreasing: the
// screen's counter-clockwise sense for an unmirrored frame); a whole turn
// when full.
std::vector<DrawPoint> DrawGeom_EllipsePoints(const EllipseFrame& e, double t0, double t1,
                                              bool full);
// The quarter ellipse from P0 to P2 bulging towards P1, with `count` points.
std::vector<DrawPoint> DrawGeom_QuarterArc(const std::array<DrawPoint, 3>& par, int count);

// The outline of a polygon's vertices with their segment kinds: straight
// segments as they are, curved ones as cubic curves through the vertices.
std::vector<DrawPoint> DrawGeom_PolyOutline(std::span<const DrawPoint> vertices,
                                            std::span<const std::uint8_t> kinds, bool closed);

// Hit testing.
bool DrawGeom_InPolygon(std::span<const DrawPoint> polygon, std::int32_t x, std::int32_t y);
// The square of the distance from a point to a segment.
double DrawGeom_SegmentDistance2(DrawPoint a, DrawPoint b, std::int32_t x, std::int32_t y);
bool DrawGeom_NearPolyline(std::span<const DrawPoint> line, std::int32_t x, std::int32_t y,
                           std::int32_t tolerance);
// The index of the vertex near the point, else count + i for segment i
// near it, else -1.
std::int32_t DrawGeom_PolylineHit(std::span<const DrawPoint> line, bool closed, std::int32_t x,
                                  std::int32_t y, std::int32_t tolerance);
