// Lines, closed figures, fills, inversion and wavy marks.
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>

#include "platform/draw/device_context.h"
#include "platform/errors.h"

namespace {

// Callers use it as `return refuse()` for bad arguments, before they log, so a refused call leaves
// an error but no log line.
int refuse() {
    L20_SetError(Err_FromErrno(EINVAL));
    return 0;
}

// Each point brings its own leading space, so the result can follow a call's name directly: (1,2)
// and (3,4) give " 1,2 3,4".
std::string pointsText(std::span<const DcPoint> points) {
    std::string text;
    for (const DcPoint& p : points) text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    return text;
}

std::string rectText(const DcRect& r) {
    return " " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
           std::to_string(r.h);
}

QPolygon devicePolygon(DeviceContext& c, std::span<const DcPoint> points) {
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const DcPoint& p : points) polygon << c.devicePoint(p);
    return polygon;
}

// An outline figure drawn with the pen only.
void paintOpen(DeviceContext& c, const std::function<void(QPainter&)>& figure) {
    // Without a painter the figure is skipped, yet the calling function still returns 1.
    if (QPainter* p = c.prepare(false)) figure(*p);
}

// A closed figure: a hatch's background first (GDI's opaque hatch), then
// the brush and the pen together.
void paintClosed(DeviceContext& c, const std::function<void(QPainter&)>& figure) {
    // A hatched figure in Copy mode runs `figure` twice, first solid in the fill's colour and then
    // with brush and pen, so the callback must draw the same shape each time and change nothing.
    // In other modes only the second pass runs.
    if (c.fill.kind == DcFillKind::Hatch && c.mode == DcDrawMode::Copy) {
        if (auto background = c.color(c.fill.color)) {
            if (QPainter* p = c.prepare(false)) {
                p->setPen(Qt::NoPen);
                p->setBrush(*background);
                figure(*p);
            }
        }
    }
    if (QPainter* p = c.prepare(true)) figure(*p);
}

// Qt's rectangle and ellipse take the outline's pixels inside the box as
// GDI does only when the box is one pixel smaller.
QRect outlineBox(const QRect& box) {
    // A one-pixel pen covers one pixel more than the width given: a box 10 wide is passed on as 9
    // and fills columns 0 to 9.
    return box.adjusted(0, 0, -1, -1);
}

// The angle of a ray from the centre of a box through a point, in Qt's
// sixteenths of a degree, counter-clockwise from three o'clock.
int rayAngle(const QRect& box, QPoint through) {
    // QRectF keeps a half-pixel centre that QRect would round. The y difference is reversed
    // because device y grows downwards: with the centre at (5,5), the point (5,0) gives atan2(5,
    // 0), 90 degrees, so 1440.
    QPointF centre = QRectF(box).center();
    double radians = std::atan2(centre.y() - through.y(), through.x() - centre.x());
    return static_cast<int>(std::lround(radians * 180.0 / M_PI * 16.0));
}

// Counter-clockwise sweep from start to end, kept within 1 to 5760. From 1440 to 0 the difference
// is -1440, which becomes 4320, three quarters of a turn; equal angles give the full 5760 and not
// an empty arc.
int spanAngle(int start, int end) {
    int span = end - start;
    while (span <= 0) span += 360 * 16;
    return span;
}

// Mixes the colour with white, channel by channel: 100 percent leaves it as it is, and a channel
// of 0 at 30 percent becomes 255 - 76 = 179. Callers must keep percent within 0 to 100 or the
// channels leave their range.
QColor shadeOf(const QColor& color, int percent) {
    auto mix = [&](int channel) { return 255 - (255 - channel) * percent / 100; };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

// Fills a device rectangle with one brush, no pen, in the current mode.
void fillDevice(DeviceContext& c, const QRect& box, const QBrush& brush) {
    QPainter* p = c.prepare(false);
    if (p == nullptr || box.isEmpty()) return;
    p->setPen(Qt::NoPen);
    bool xorMode = c.mode == DcDrawMode::Xor && c.image() != nullptr;
    if (xorMode) {
        // White is the colour that inverts under exclusive-or, so the requested one is dropped.
        // Only the colour of the copy changes; its pattern stays, and a hatch still touches just
        // its lines.
        QBrush inverted = brush;
        inverted.setColor(Qt::white);
        p->fillRect(box, inverted);
    } else {
        p->fillRect(box, brush);
    }
}

}  // namespace

int L20_DcMoveTo(HDC dc, std::int32_t x, std::int32_t y) {
    DcCall c(dc);
    if (!c) return 0;
    // Kept in logical units and converted only when LineTo draws, so a change of mapping in
    // between also moves the start of that line.
    c->current = {x, y};
    c->log(Dc_LogLine("MoveTo", {x, y}));
    return 1;
}

int L20_DcLineTo(HDC dc, std::int32_t x, std::int32_t y) {
    DcCall c(dc);
    if (!c) return 0;
    c->log(Dc_LogLine("LineTo", {x, y}));
    // The start must be read before `current` is overwritten below, or the line would shrink to
    // its end point.
    QPoint from = c->devicePoint(c->current), to = c->devicePoint({x, y});
    paintOpen(*c, [&](QPainter& p) { p.drawLine(from, to); });
    c->current = {x, y};
    return 1;
}

int L20_DcLine(HDC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    DcCall c(dc);
    if (!c) return 0;
    c->log(Dc_LogLine("Line", {x1, y1, x2, y2}));
    QPoint from = c->devicePoint({x1, y1}), to = c->devicePoint({x2, y2});
    paintOpen(*c, [&](QPainter& p) { p.drawLine(from, to); });
    // Like LineTo, this leaves the current point at the line's end, so a following LineTo
    // continues from there. Polyline and Bezier do not move it.
    c->current = {x2, y2};
    return 1;
}

int L20_DcPolyline(HDC dc, std::span<const DcPoint> points) {
    DcCall c(dc);
    if (!c) return 0;
    if (points.size() < 2) return refuse();
    c->log("Polyline" + pointsText(points));
    QPolygon polygon = devicePolygon(*c, points);
    paintOpen(*c, [&](QPainter& p) { p.drawPolyline(polygon); });
    return 1;
}

int L20_DcBezier(HDC dc, std::span<const DcPoint> points) {
    DcCall c(dc);
    if (!c) return 0;
    // A start point, then three points per curve: 4, 7, 10 and so on. The size test comes first so
    // that size() - 1 cannot wrap round on an empty span.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) return refuse();
    c->log("Bezier" + pointsText(points));
    QPainterPath path(c->devicePoint(points[0]));
    // Two control points and an end point per round, the end being the next curve's start. With 7
    // points, i takes the values 1 and 4.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(c->devicePoint(points[i]), c->devicePoint(points[i + 1]),
                     c->devicePoint(points[i + 2]));
    paintOpen(*c, [&](QPainter& p) { p.drawPath(path); });
    return 1;
}

int L20_DcRectangle(HDC dc, const DcRect& rect) {
    DcCall c(dc);
    if (!c) return 0;
    c->log("Rectangle" + rectText(rect));
    QRect box = c->deviceRect(rect);
    // A rectangle that maps to no pixels counts as done, not as an error; the call has already
    // been logged.
    if (box.isEmpty()) return 1;
    paintClosed(*c, [&](QPainter& p) { p.drawRect(outlineBox(box)); });
    return 1;
}

int L20_DcRoundRect(HDC dc, const DcRect& rect, int radiusX, int radiusY) {
    DcCall c(dc);
    if (!c) return 0;
    if (radiusX < 0 || radiusY < 0) return refuse();
    c->log("RoundRect" + rectText(rect) + " " + std::to_string(radiusX) + " " +
           std::to_string(radiusY));
    QRect box = c->deviceRect(rect);
    if (box.isEmpty()) return 1;
    // Each radius is converted along its own axis, so corners follow the mapping when the two
    // scales differ.
    double rx = double(c->lengthToDeviceX(radiusX)), ry = double(c->lengthToDeviceY(radiusY));
    paintClosed(*c, [&](QPainter& p) { p.drawRoundedRect(outlineBox(box), rx, ry); });
    return 1;
}

int L20_DcEllipse(HDC dc, const DcRect& rect) {
    DcCall c(dc);
    if (!c) return 0;
    c->log("Ellipse" + rectText(rect));
    QRect box = c->deviceRect(rect);
    if (box.isEmpty()) return 1;
    paintClosed(*c, [&](QPainter& p) { p.drawEllipse(outlineBox(box)); });
    return 1;
}

int L20_DcPolygon(HDC dc, std::span<const DcPoint> points) {
    DcCall c(dc);
    if (!c) return 0;
    // Three corners are the least that enclose an area. drawPolygon joins the last point to the
    // first, so callers need not repeat it.
    if (points.size() < 3) return refuse();
    c->log("Polygon" + pointsText(points));
    QPolygon polygon = devicePolygon(*c, points);
    paintClosed(*c, [&](QPainter& p) { p.drawPolygon(polygon); });
    return 1;
}

int L20_DcArc(HDC dc, const DcRect& rect, DcPoint start, DcPoint end) {
    DcCall c(dc);
    if (!c) return 0;
    c->log("Arc" + rectText(rect) + pointsText(std::array{start, end}));
    QRect box = outlineBox(c->deviceRect(rect));
    // The points only give directions from the centre and need not lie on the ellipse. With the
    // centre at (5,5), a start of (10,5) and an end of (5,0) give from 0 and span 1440, the upper
    // right quarter.
    int from = rayAngle(box, c->devicePoint(start));
    int span = spanAngle(from, rayAngle(box, c->devicePoint(end)));
    paintOpen(*c, [&](QPainter& p) { p.drawArc(box, from, span); });
    return 1;
}

int L20_DcPie(HDC dc, const DcRect& rect, DcPoint start, DcPoint end) {
    DcCall c(dc);
    if (!c) return 0;
    c->log("Pie" + rectText(rect) + pointsText(std::array{start, end}));
    QRect box = outlineBox(c->deviceRect(rect));
    int from = rayAngle(box, c->devicePoint(start));
    int span = spanAngle(from, rayAngle(box, c->devicePoint(end)));
    // The angles are found as in Arc, but a pie is a closed figure, so it also gets the brush and
    // a hatch's background.
    paintClosed(*c, [&](QPainter& p) { p.drawPie(box, from, span); });
    return 1;
}

int L20_DcFillRect(HDC dc, const DcRect& rect, COLORREF color) {
    DcCall c(dc);
    if (!c) return 0;
    c->log(Dc_LogLine("FillRect", {rect.x, rect.y, rect.w, rect.h, color}));
    if (auto qc = c->color(color)) fillDevice(*c, c->deviceRect(rect), QBrush(*qc));
    return 1;
}

int L20_DcShadeRect(HDC dc, const DcRect& rect, int percent, COLORREF color) {
    DcCall c(dc);
    if (!c) return 0;
    c->log(Dc_LogLine("ShadeRect", {rect.x, rect.y, rect.w, rect.h, percent, color}));
    // Out of range is accepted and draws nothing, unlike a negative radius in RoundRect. Letting 0
    // through would paint solid white over what is there.
    if (percent < 1 || percent > 100) return 1;
    if (auto qc = c->color(color))
        fillDevice(*c, c->deviceRect(rect), QBrush(shadeOf(*qc, percent)));
    return 1;
}

int L20_DcHatchRect(HDC dc, const DcRect& rect, DcHatch hatch, COLORREF color) {
    DcCall c(dc);
    if (!c) return 0;
    // An enum can carry any number cast to it, so the range is checked before Dc_QtHatch sees the
    // value.
    if (static_cast<int>(hatch) < 0 || static_cast<int>(hatch) > 5) return refuse();
    c->log(
        Dc_LogLine("HatchRect", {rect.x, rect.y, rect.w, rect.h, static_cast<int>(hatch), color}));
    // Only the hatch is painted here; the solid background pass belongs to closed figures.
    if (auto qc = c->color(color))
        fillDevice(*c, c->deviceRect(rect), QBrush(*qc, Dc_QtHatch(hatch)));
    return 1;
}

int L20_DcInvertRect(HDC dc, const DcRect& rect) {
    DcCall c(dc);
    if (!c) return 0;
    c->log(Dc_LogLine("InvertRect", {rect.x, rect.y, rect.w, rect.h}));
    // Only images can be inverted; paper keeps what was printed.
    if (c->image() == nullptr) return 1;
    const QRect box = c->deviceRect(rect);
    if (box.isEmpty()) return 1;
    QPainter* p = c->prepare(false, box);
    if (p == nullptr) return 1;
    // Set after prepare so that the rectangle is inverted whatever the context's drawing mode is.
    // Inverting the same rectangle again restores it.
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p->fillRect(box, Qt::white);
    return 1;
}

int L20_DcDotGrid(HDC dc, const DcRect& area, std::int32_t stepX, std::int32_t stepY,
                  COLORREF color) {
    DcCall c(dc);
    if (!c) return 0;
    c->log(Dc_LogLine("DotGrid", {area.x, area.y, area.w, area.h, stepX, stepY, color}));
    auto qc = c->color(color);
    // The steps must be known to be positive before the divisions below.
    if (!qc || stepX <= 0 || stepY <= 0 || area.w <= 0 || area.h <= 0) return 1;
    constexpr std::int64_t kMostDots = 4'000'000;
    // Both edges carry dots, hence the + 1: a width of 100 with step 10 has 11 columns.
    const std::int64_t columns = area.w / stepX + 1, rows = area.h / stepY + 1;
    // A grid too dense is left out whole, not thinned: 2000 by 2000 dots are still drawn, 2001 by
    // 2001 are not.
    if (columns * rows > kMostDots) return 1;
    DeviceContext::DotPattern& cache = c->dotPattern;
    // The dots are stored as device pixels, so a new mapping must rebuild them just as a new area
    // or step does. The colour is not compared, as it only affects the pen.
    if (cache.x != area.x || cache.y != area.y || cache.w != area.w || cache.h != area.h ||
        cache.stepX != stepX || cache.stepY != stepY || !(cache.mapping == c->mapping) ||
        cache.dots.isEmpty()) {
        // Far outside any device; keeps Qt's int geometry from wrapping.
        const auto pixel = [](std::int64_t v) {
            return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 28), 1 << 28));
        };
        QPolygon dots;
        dots.reserve(static_cast<qsizetype>(columns * rows));
        // Columns are converted once and reused in each row, so the mapping runs columns + rows
        // times, not once per dot.
        std::vector<int> xs;
        // 64-bit arithmetic lets the far edge pass the 32-bit range without wrapping; `<=` puts a
        // dot on that edge and matches the count reserved above.
        for (std::int64_t x = area.x; x <= std::int64_t{area.x} + area.w; x += stepX)
            xs.push_back(pixel(c->toDeviceX(x)));
        for (std::int64_t y = area.y; y <= std::int64_t{area.y} + area.h; y += stepY) {
            const int py = pixel(c->toDeviceY(y));
            for (const int px : xs) dots << QPoint(px, py);
        }
        cache = {area.x, area.y, area.w, area.h, stepX, stepY, c->mapping, std::move(dots)};
    }
    QPainter* p = c->prepare(false);
    if (p == nullptr) return 1;
    const bool xorMode = c->mode == DcDrawMode::Xor && c->image() != nullptr;
    p->setPen(QPen(xorMode ? QColor(Qt::white) : *qc, 1));
    p->drawPoints(cache.dots);
    return 1;
}

int L20_DcWavyLine(HDC dc, std::int32_t x1, std::int32_t x2, std::int32_t y, COLORREF color) {
    DcCall c(dc);
    if (!c) return 0;
    c->log(Dc_LogLine("WavyLine", {x1, x2, y, color}));
    auto qc = c->color(color);
    if (!qc) return 1;
    // A zigzag of two-pixel steps, as a spelling mark looks at any zoom.
    int left = static_cast<int>(c->toDeviceX(std::min(x1, x2)));
    // The ends may come in either order; min and max make the walk below run left to right.
    int right = static_cast<int>(c->toDeviceX(std::max(x1, x2)));
    int base = static_cast<int>(c->toDeviceY(y));
    QPolygon zigzag;
    // Every second point sits two pixels higher. From 10 to 16 on base 50 this gives (10,50),
    // (12,48), (14,50), (16,48).
    for (int x = left, i = 0; x <= right; x += 2, ++i) zigzag << QPoint(x, base - (i % 2) * 2);
    // A mark less than two pixels long yields a single point, which makes no line.
    if (zigzag.size() < 2) return 1;
    QPainter* p = c->prepare(false);
    if (p == nullptr) return 1;
    bool xorMode = c->mode == DcDrawMode::Xor && c->image() != nullptr;
    p->setPen(QPen(xorMode ? QColor(Qt::white) : *qc, 1));
    p->drawPolyline(zigzag);
    return 1;
}
