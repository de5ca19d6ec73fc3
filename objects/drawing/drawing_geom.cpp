/*
 * Does the plane geometry for shapes: turning points, bounding and testing rectangles, tracing
 * ellipses and curved outlines, and measuring how near a point lies to a line. A shape's box is
 * held as three successive corners of a parallelogram, from which the fourth corner, the bounds
 * and the ellipse inside are derived, so turning a shape means turning three points. Ellipse work
 * goes through an EllipseFrame, which DrawGeom_EllipseFrame must fill before a parameter or a
 * point is asked of it. Curves are worked out in double and rounded to whole units point by point.
 * Nothing is kept between calls.
 */
#include "objects/drawing/drawing_geom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// A full ellipse is drawn in steps of 360 / 72 = 5 degrees of its parameter.
constexpr int kFullEllipsePoints = 72;

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The clamp comes before the cast
// because casting a double outside the 32-bit range is undefined.
std::int32_t roundUnit(double v) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::round(v), lo, hi));
}

// A positive angle turns the x axis towards the y axis: (10,0) about (0,0) by 90 degrees becomes
// (0,10).
DrawPoint rotateRad(DrawPoint p, DrawPoint c, double rad) {
    const double s = std::sin(rad), k = std::cos(rad);
    const double dx = static_cast<double>(p.x) - c.x, dy = static_cast<double>(p.y) - c.y;
    return {roundUnit(c.x + dx * k - dy * s), roundUnit(c.y + dx * s + dy * k)};
}

}  // namespace

DrawPoint DrawGeom_Rotate(DrawPoint p, DrawPoint c, std::int32_t degrees) {
    // Whole turns, 0 and -360 among them, give the point back untouched without going through sine
    // and cosine.
    if (degrees % 360 == 0) return p;
    return rotateRad(p, c, degrees * kDegree);
}

// Takes thousandths of a degree, so 45500 is 45.5 degrees.
DrawPoint DrawGeom_RotateMilli(DrawPoint p, DrawPoint c, std::int64_t milliDegrees) {
    return rotateRad(p, c, static_cast<double>(milliDegrees) / 1000.0 * kDegree);
}

// Both outermost points count as inside, hence the + 1: points from x = 10 to x = 20 give a width
// of 11, and a single point gives 1 by 1. No points give an empty rectangle. The extent is worked
// out in 64 bits because two 32-bit positions can lie further apart than 32 bits hold.
DrawRect DrawGeom_Bounds(std::span<const DrawPoint> points) {
    if (points.empty()) return {};
    std::int64_t x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const DrawPoint& p : points) {
        x0 = std::min<std::int64_t>(x0, p.x);
        y0 = std::min<std::int64_t>(y0, p.y);
        x1 = std::max<std::int64_t>(x1, p.x);
        y1 = std::max<std::int64_t>(y1, p.y);
    }
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
            static_cast<std::int32_t>(std::min<std::int64_t>(x1 - x0 + 1, INT32_MAX)),
            static_cast<std::int32_t>(std::min<std::int64_t>(y1 - y0 + 1, INT32_MAX))};
}

std::array<DrawPoint, 4> DrawGeom_Corners(const std::array<DrawPoint, 3>& par) {
    // Opposite corners of a parallelogram have equal sums: (0,0), (10,0), (10,5) give (0,5).
    const DrawPoint p3{par[0].x + par[2].x - par[1].x, par[0].y + par[2].y - par[1].y};
    return {par[0], par[1], par[2], p3};
}

DrawRect DrawGeom_Bounds4(const std::array<DrawPoint, 3>& par) {
    const auto corners = DrawGeom_Corners(par);
    return DrawGeom_Bounds(corners);
}

// Widths already include the last unit, so no 1 is added here: x 0 width 10 with x 20 width 5
// gives x 0 width 25. An empty rectangle is not ignored; its corner still stretches the result.
DrawRect DrawGeom_Union(const DrawRect& a, const DrawRect& b) {
    const std::int64_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const std::int64_t x1 =
        std::max<std::int64_t>(std::int64_t{a.x} + a.w, std::int64_t{b.x} + b.w);
    const std::int64_t y1 =
        std::max<std::int64_t>(std::int64_t{a.y} + a.h, std::int64_t{b.y} + b.h);
    return {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
            static_cast<std::int32_t>(std::min<std::int64_t>(x1 - x0, INT32_MAX)),
            static_cast<std::int32_t>(std::min<std::int64_t>(y1 - y0, INT32_MAX))};
}

// The right and bottom edges lie outside, matching DrawGeom_Bounds: x 10 width 11 holds 10 to 20.
// A width or height of zero or less holds nothing.
bool DrawGeom_Contains(const DrawRect& r, std::int32_t x, std::int32_t y) {
    return x >= r.x && y >= r.y && std::int64_t{x} < std::int64_t{r.x} + r.w &&
           std::int64_t{y} < std::int64_t{r.y} + r.h;
}

// The centre is the middle of the diagonal, and a and b are half the first and second side: (0,0),
// (20,0), (20,10) give the centre (10,5), a = (10,0), b = (0,5). Answers false for a parallelogram
// squashed flat, whose a and b no longer span a plane.
bool DrawGeom_EllipseFrame(const std::array<DrawPoint, 3>& par, EllipseFrame* e) {
    e->cx = (static_cast<double>(par[0].x) + par[2].x) / 2;
    e->cy = (static_cast<double>(par[0].y) + par[2].y) / 2;
    e->ax = (static_cast<double>(par[1].x) - par[0].x) / 2;
    e->ay = (static_cast<double>(par[1].y) - par[0].y) / 2;
    e->bx = (static_cast<double>(par[2].x) - par[1].x) / 2;
    e->by = (static_cast<double>(par[2].y) - par[1].y) / 2;
    return e->ax * e->by - e->ay * e->bx != 0;
}

double DrawGeom_EllipseParam(const EllipseFrame& e, DrawPoint p) {
    const double det = e.ax * e.by - e.ay * e.bx;
    if (det == 0) return 0;
    const double dx = p.x - e.cx, dy = p.y - e.cy;
    // Solves p - centre = alpha * a + beta * b. In the frame with centre (10,5), a = (10,0), b =
    // (0,5), the corner (20,10) gives alpha = beta = 1 and so 45 degrees. This is the ellipse's
    // parameter, not the angle seen on the page.
    const double alpha = (dx * e.by - dy * e.bx) / det;
    const double beta = (e.ax * dy - e.ay * dx) / det;
    // The centre has no direction; it counts as parameter 0.
    if (alpha == 0 && beta == 0) return 0;
    return std::atan2(beta, alpha);
}

DrawPoint DrawGeom_EllipseAt(const EllipseFrame& e, double t) {
    const double c = std::cos(t), s = std::sin(t);
    return {roundUnit(e.cx + c * e.ax + s * e.bx), roundUnit(e.cy + c * e.ay + s * e.by)};
}

// The point moves along the ray from the centre until it meets the ellipse. A flat parallelogram
// leaves it where it is.
DrawPoint DrawGeom_ProjectOnEllipse(const std::array<DrawPoint, 3>& par, DrawPoint p) {
    EllipseFrame e;
    if (!DrawGeom_EllipseFrame(par, &e)) return p;
    return DrawGeom_EllipseAt(e, DrawGeom_EllipseParam(e, p));
}

std::vector<DrawPoint> DrawGeom_EllipsePoints(const EllipseFrame& e, double t0, double t1,
                                              bool full) {
    double sweep = 2 * std::numbers::pi;
    if (!full) {
        // The arc runs with falling parameter from t0 to t1. From a quarter turn down to 0 the
        // sweep is a quarter, 18 steps and 19 points. Equal ends give a whole turn, not an empty
        // arc.
        sweep = t0 - t1;
        while (sweep <= 0) sweep += 2 * std::numbers::pi;
    }
    const int n = std::max(
        2, static_cast<int>(std::ceil(kFullEllipsePoints * sweep / (2 * std::numbers::pi))));
    std::vector<DrawPoint> points;
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) points.push_back(DrawGeom_EllipseAt(e, t0 - sweep * i / n));
    return points;
}

// The arc is centred on the fourth corner, starts at par[0], ends at par[2] and bulges towards
// par[1]. For (0,0), (10,0), (10,10) the centre is (0,10) and the middle point (7,3).
std::vector<DrawPoint> DrawGeom_QuarterArc(const std::array<DrawPoint, 3>& par, int count) {
    const double qx = static_cast<double>(par[0].x) + par[2].x - par[1].x;
    const double qy = static_cast<double>(par[0].y) + par[2].y - par[1].y;
    const double ux = static_cast<double>(par[1].x) - par[2].x,
                 uy = static_cast<double>(par[1].y) - par[2].y;
    const double vx = static_cast<double>(par[1].x) - par[0].x,
                 vy = static_cast<double>(par[1].y) - par[0].y;
    std::vector<DrawPoint> points;
    // Fewer than two points would make the division by count - 1 fail.
    count = std::max(count, 2);
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = std::numbers::pi / 2 * i / (count - 1);
        const double c = std::cos(t), s = std::sin(t);
        points.push_back({roundUnit(qx + c * ux + s * vx), roundUnit(qy + c * uy + s * vy)});
    }
    return points;
}

namespace {

// The curve through the vertices: each curved segment from P[i] to P[i+1]
// is the cubic whose tangents at its ends are those of the Catmull-Rom
// spline through the neighbouring vertices.
void appendCurve(std::vector<DrawPoint>& out, std::span<const DrawPoint> v, std::size_t i,
                 bool closed) {
    const std::size_t n = v.size();
    const auto at = [&](std::ptrdiff_t k) -> DrawPoint {
        if (closed) {
            // The first and last vertex are the same point of a closed shape.
            const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(n) - 1;
            // With five vertices, the last repeating the first, index -1 gives vertex 3 and 5
            // gives vertex 1. The caller passes closed only for more than two vertices, so m is
            // never zero.
            return v[static_cast<std::size_t>(((k % m) + m) % m)];
        }
        // An open line has no neighbour beyond its ends, so the end vertex stands in for it.
        return v[static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(k, 0, static_cast<std::ptrdiff_t>(n) - 1))];
    };
    const std::ptrdiff_t k = static_cast<std::ptrdiff_t>(i);
    const DrawPoint p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
    // The tangent at a vertex is half the way between its neighbours, and a control point lies a
    // third of that along, hence the 6: neighbours at 0 and 120 around 60 put it at 80.
    const double c1x = p1.x + (static_cast<double>(p2.x) - p0.x) / 6;
    const double c1y = p1.y + (static_cast<double>(p2.y) - p0.y) / 6;
    const double c2x = p2.x - (static_cast<double>(p3.x) - p1.x) / 6;
    const double c2y = p2.y - (static_cast<double>(p3.y) - p1.y) / 6;
    constexpr int kSteps = 12;
    // Starts at 1 because the segment's first point is already in the list; the last step lands on
    // P[i+1].
    for (int s = 1; s <= kSteps; ++s) {
        const double t = static_cast<double>(s) / kSteps, u = 1 - t;
        const double x =
            u * u * u * p1.x + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * p2.x;
        const double y =
            u * u * u * p1.y + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * p2.y;
        out.push_back({roundUnit(x), roundUnit(y)});
    }
}

}  // namespace

std::vector<DrawPoint> DrawGeom_PolyOutline(std::span<const DrawPoint> vertices,
                                            std::span<const std::uint8_t> kinds, bool closed) {
    std::vector<DrawPoint> out;
    if (vertices.empty()) return out;
    out.push_back(vertices[0]);
    // The kind at i belongs to the segment from vertex i to i + 1, and a missing kind means
    // straight. No closing segment is added, so a closed shape must repeat its first vertex.
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        if (i < kinds.size() && kinds[i] != 0)
            appendCurve(out, vertices, i, closed && vertices.size() > 2);
        else
            out.push_back(vertices[i + 1]);
    }
    return out;
}

bool DrawGeom_InPolygon(std::span<const DrawPoint> polygon, std::int32_t x, std::int32_t y) {
    bool inside = false;
    const std::size_t n = polygon.size();
    // j trails i and starts at the last vertex, so the closing edge is tested without a repeated
    // vertex.
    for (std::size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
        const double xi = polygon[i].x, yi = polygon[i].y, xj = polygon[j].x, yj = polygon[j].y;
        // Counts the edges crossed to the right of the point; an odd count is inside. The strict
        // comparison counts a vertex level with the point once and passes over level edges, which
        // would divide by zero.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Squared, so that callers compare with a squared tolerance and need no root. From (0,0)-(10,0) to
// (13,4), t is held at 1 and the result is 9 + 16 = 25.
double DrawGeom_SegmentDistance2(DrawPoint a, DrawPoint b, std::int32_t x, std::int32_t y) {
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    if (len2 > 0) t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0);
    const double px = a.x + t * dx - x, py = a.y + t * dy - y;
    return px * px + py * py;
}

bool DrawGeom_NearPolyline(std::span<const DrawPoint> line, std::int32_t x, std::int32_t y,
                           std::int32_t tolerance) {
    const double tol2 = static_cast<double>(tolerance) * tolerance;
    if (line.size() == 1) return DrawGeom_SegmentDistance2(line[0], line[0], x, y) <= tol2;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        if (DrawGeom_SegmentDistance2(line[i], line[i + 1], x, y) <= tol2) return true;
    return false;
}

// Answers the vertex index, or the vertex count plus the segment index, or -1. With four points 0
// to 3 are vertices and 4 to 6 segments; closed adds 7, from the last point to the first. Vertices
// go first, since a point near one is usually near its segments too.
std::int32_t DrawGeom_PolylineHit(std::span<const DrawPoint> line, bool closed, std::int32_t x,
                                  std::int32_t y, std::int32_t tolerance) {
    const double tol2 = static_cast<double>(tolerance) * tolerance;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (DrawGeom_SegmentDistance2(line[i], line[i], x, y) <= tol2)
            return static_cast<std::int32_t>(i);
    const std::size_t segments = line.size() < 2 ? 0 : line.size() - (closed ? 0 : 1);
    for (std::size_t i = 0; i < segments; ++i)
        if (DrawGeom_SegmentDistance2(line[i], line[(i + 1) % line.size()], x, y) <= tol2)
            return static_cast<std::int32_t>(line.size() + i);
    return -1;
}
