/*
 * Draws figures given in layout units onto an image, a window's retained image or a paged device
 * through one lazily opened QPainter. A figure calls prepare(), which opens the painter, reports
 * the touched pixels, and loads clip, mode, pen and brush from the context's public state.
 * Positions go through the mapping functions, which share one rounding rule so that edges agree.
 * Handles are plain pointers kept in a set of live contexts: Dc_Adopt() adds one, Dc_Get() checks
 * it, and DcCall holds it for one call and then closes a window's painter.
 */
#include "platform/draw/device_context.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPagedPaintDevice>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <set>

#include "platform/errors.h"

namespace {

constexpr int kUnitsPerInch = 1800;

// n / d rounded to the nearest integer (halves up), for any sign of n; d > 0.
std::int64_t roundDiv(__int128 n, __int128 d) {
    // Adding half the divisor turns rounding into a floor, but C++ division truncates towards
    // zero, so a negative inexact quotient is stepped down once. For -7 / 4, twice is -10, -10 / 8
    // gives -1 with a remainder, and the result is -2.
    __int128 twice = 2 * n + d;
    __int128 q = twice / (2 * d);
    if (twice % (2 * d) != 0 && twice < 0) --q;
    return static_cast<std::int64_t>(q);
}

// Being a function-local static, the set is built on first use, whatever the order of static
// initialisation.
std::set<HDC>& liveContexts() {
    static std::set<HDC> live;
    return live;
}

}  // namespace

const std::array<COLORREF, 16> kDcDefaultPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

DeviceContext::DeviceContext(DcTarget target, int width, int height, int resolutionX,
                             int resolutionY)
    : dpiX(resolutionX), dpiY(resolutionY), widthPx(width), heightPx(height), target_(target) {
    // Only Image allocates here. Other targets keep image_ null, so painter() then depends on
    // imageSource_ or paged_. The fill is needed because a new QImage holds uninitialised pixels.
    if (target == DcTarget::Image) {
        ownedImage_ = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
        ownedImage_->fill(Qt::white);
        image_ = ownedImage_.get();
    }
}

DeviceContext::~DeviceContext() {
    closePainter();
}

// If no size is known yet, the context stays 0 by 0 until painter() first finds an image.
std::unique_ptr<DeviceContext> DeviceContext::onImage(ImageSource source, SizeSource size, int dpi,
                                                      Flush flush) {
    auto dc = std::make_unique<DeviceContext>(DcTarget::Window, 0, 0, dpi, dpi);
    dc->imageSource_ = std::move(source);
    dc->sizeSource_ = std::move(size);
    dc->flush_ = std::move(flush);
    if (const auto now = dc->imageSize()) {
        dc->widthPx = now->width();
        dc->heightPx = now->height();
    }
    return dc;
}

std::optional<QSize> DeviceContext::imageSize() const {
    if (sizeSource_) return sizeSource_();
    const QImage* drawn = image();
    if (drawn == nullptr) return std::nullopt;
    return drawn->size();
}

void DeviceContext::markDrawn(const QRect& devicePixels) {
    if (target_ != DcTarget::Window) return;
    // The union is one bounding rectangle: 10 by 10 marks at (0,0) and (90,90) within a pass are
    // flushed as 100 by 100.
    drawn_ |= devicePixels.intersected(QRect(0, 0, widthPx, heightPx));
    // Immediate drawing (the caret, XOR overlays) reaches the screen at once.
    if (passes == 0) flushDrawn();
}

void DeviceContext::flushDrawn() {
    if (drawn_.isEmpty()) return;
    // The callback gets a reference to drawn_ itself, which is reset straight after, so it must
    // copy a rectangle it wants to keep.
    if (flush_) flush_(drawn_);
    drawn_ = QRect();
}

HDC Draw_CreateWindowContext(DeviceContext::ImageSource source, int dpi, DeviceContext::Flush flush,
                             const QRect& paint, DeviceContext::SizeSource size) {
    // A positive dpi matters beyond this call, since the pixel-to-unit conversions divide by it.
    if (!source || dpi <= 0) {
        L20_SetError(Err_FromErrno(EINVAL));
        return nullptr;
    }
    auto dc = DeviceContext::onImage(std::move(source), std::move(size), dpi, std::move(flush));
    if (const auto now = dc->imageSize(); !now || now->isEmpty()) {
        L20_SetError(Err_FromErrno(EINVAL));
        return nullptr;
    }
    // The paint rectangle becomes the bottom entry of the clip stack; popping it would open the
    // whole device to drawing.
    if (!paint.isEmpty()) dc->clips.push_back(QRegion(paint));
    return Dc_Adopt(std::move(dc));
}

std::unique_ptr<DeviceContext> DeviceContext::onPagedDevice(
    DcTarget target, std::unique_ptr<QPagedPaintDevice> device, int dpi) {
    // The pixel size is read once and dpi is taken as given, so the device must already have its
    // final page size and the same resolution.
    auto dc = std::make_unique<DeviceContext>(target, device->width(), device->height(), dpi, dpi);
    dc->paged_ = std::move(device);
    return dc;
}

// While a painter is open the image source is not asked again, so a replaced window image is
// noticed only after closePainter(). Returns null when there is nothing to draw on or begin()
// fails.
QPainter* DeviceContext::painter() {
    if (painter_) return painter_.get();
    QImage* target = image();
    QPaintDevice* device = target != nullptr ? static_cast<QPaintDevice*>(target) : paged_.get();
    if (device == nullptr || (target != nullptr && target->isNull())) return nullptr;
    if (target_ == DcTarget::Window) {
        // The window's image follows the window's size.
        widthPx = target->width();
        heightPx = target->height();
    }
    auto p = std::make_unique<QPainter>();
    // painter_ is set only after begin() succeeds, so a failure leaves the context closed and the
    // next call tries again.
    if (!p->begin(device)) return nullptr;
    // Coordinates here are device pixels; undo the scaling Qt applies for
    // an image that carries a pixel ratio.
    if (target != nullptr && target->devicePixelRatio() != 1.0)
        p->scale(1.0 / target->devicePixelRatio(), 1.0 / target->devicePixelRatio());
    p->setRenderHint(QPainter::Antialiasing, false);
    painter_ = std::move(p);
    return painter_.get();
}

// On a paged device, ending the painter finishes the document, so it is not a way to pause between
// figures. Does nothing when no painter is open.
void DeviceContext::closePainter() {
    if (painter_) painter_->end();
    painter_.reset();
}

bool DeviceContext::newPage() {
    if (!paged_) return false;
    // A page that nothing was drawn on yet still counts as a page.
    if (!painter()) return false;
    return paged_->newPage();
}

// The offset is added in units before scaling, so a position is rounded only once.
std::int64_t DeviceContext::toDeviceX(std::int64_t x) const {
    return lengthToDeviceX(x + mapping.originX - mapping.scrollX);
}
std::int64_t DeviceContext::toDeviceY(std::int64_t y) const {
    return lengthToDeviceY(y + mapping.originY - mapping.scrollY);
}
// At scale 1 and 96 dpi, 100 units give 9600 / 1800 = 5.33, so 5 pixels. The mapping's dx must be
// positive, as roundDiv() requires.
std::int64_t DeviceContext::lengthToDeviceX(std::int64_t w) const {
    return roundDiv(static_cast<__int128>(w) * mapping.nx * dpiX,
                    static_cast<__int128>(mapping.dx) * kUnitsPerInch);
}
std::int64_t DeviceContext::lengthToDeviceY(std::int64_t h) const {
    return roundDiv(static_cast<__int128>(h) * mapping.ny * dpiY,
                    static_cast<__int128>(mapping.dy) * kUnitsPerInch);
}
// The inverse is only as fine as a pixel: at scale 1 and 96 dpi, 5 pixels give 93.75, so 94 units,
// even if they came from 100. Here nx must be positive too.
std::int64_t DeviceContext::lengthFromDeviceX(std::int64_t px) const {
    return roundDiv(static_cast<__int128>(px) * mapping.dx * kUnitsPerInch,
                    static_cast<__int128>(mapping.nx) * dpiX);
}
std::int64_t DeviceContext::lengthFromDeviceY(std::int64_t py) const {
    return roundDiv(static_cast<__int128>(py) * mapping.dy * kUnitsPerInch,
                    static_cast<__int128>(mapping.ny) * dpiY);
}
std::int64_t DeviceContext::fromDeviceX(std::int64_t px) const {
    return lengthFromDeviceX(px) - mapping.originX + mapping.scrollX;
}
std::int64_t DeviceContext::fromDeviceY(std::int64_t py) const {
    return lengthFromDeviceY(py) - mapping.originY + mapping.scrollY;
}

namespace {
int clampToInt(std::int64_t v) {
    // Far outside any device; keeps Qt's int geometry from wrapping.
    constexpr std::int64_t kLimit = 1 << 28;
    // With both edges within 2^28 of zero, a width is at most 2^29 and still fits an int.
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}
}  // namespace

// Maps both edges instead of the size. At scale 1 and 96 dpi, units 0 to 10 map to edges 0 and 1,
// one pixel; units 10 to 20 map to 1 and 1, an empty rectangle. The sums are 64-bit because x + w
// can exceed 32 bits.
QRect DeviceContext::deviceRect(const DcRect& rect) const {
    std::int64_t left = toDeviceX(rect.x), top = toDeviceY(rect.y);
    std::int64_t right = toDeviceX(std::int64_t{rect.x} + rect.w);
    std::int64_t bottom = toDeviceY(std::int64_t{rect.y} + rect.h);
    // A negative width or height covers the same pixels as the rectangle written the other way
    // round.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // QRect's corner points are inclusive, hence the 1 taken off the right and bottom edges.
    return QRect(QPoint(clampToInt(left), clampToInt(top)),
                 QPoint(clampToInt(right) - 1, clampToInt(bottom) - 1));
}

QPoint DeviceContext::devicePoint(DcPoint point) const {
    return QPoint(clampToInt(toDeviceX(point.x)), clampToInt(toDeviceY(point.y)));
}

// Same formula as toDeviceX() but unrounded, so it can differ from it by up to half a pixel.
double DeviceContext::deviceXf(std::int32_t x) const {
    return double(std::int64_t{x} + mapping.originX - mapping.scrollX) * mapping.nx * dpiX /
           (double(mapping.dx) * kUnitsPerInch);
}
double DeviceContext::deviceYf(std::int32_t y) const {
    return double(std::int64_t{y} + mapping.originY - mapping.scrollY) * mapping.ny * dpiY /
           (double(mapping.dy) * kUnitsPerInch);
}
// Converts a length, so origin and scroll stay out of it.
double DeviceContext::unitsToPixelsY(double units) const {
    return units * mapping.ny * dpiY / (double(mapping.dy) * kUnitsPerInch);
}

QRegion DeviceContext::currentClip() const {
    // Only the top entry counts, so each pushed region must already include the limits of those
    // below it.
    return clips.empty() ? deviceBounds() : clips.back();
}

std::optional<QColor> DeviceContext::color(COLORREF word) const {
    if (word == kColorNone) return std::nullopt;
    // 0x89000000 picks slot 9, by default 0xFF0000, which is blue because red sits in the low
    // byte. The palette entry is not resolved again: just its low 24 bits are used.
    if (word & 0x80000000u) word = palette[(word >> 24) & 0x0F];
    return QColor(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
}

namespace {

Qt::PenStyle qtPenStyle(DcPenStyle style) {
    switch (style) {
        case DcPenStyle::Dash:
            return Qt::DashLine;
        case DcPenStyle::Dot:
            return Qt::DotLine;
        case DcPenStyle::DashDot:
            return Qt::DashDotLine;
        case DcPenStyle::DashDotDot:
            return Qt::DashDotDotLine;
        case DcPenStyle::Null:
            return Qt::NoPen;
        default:
            return Qt::SolidLine;
    }
}

}  // namespace

namespace {

// A gradient over the figure it fills (object coordinates, 0..1 across).
// Qt has no square gradient: squares spread out as circles do.
QBrush gradientBrush(const DcFill& fill, const QColor& from, const QColor& to) {
    const double cx = std::clamp(fill.gradientCentreX, 0, 100) / 100.0;
    const double cy = std::clamp(fill.gradientCentreY, 0, 100) / 100.0;
    const double radians = fill.gradientAngle * 3.14159265358979323846 / 180.0;
    QGradientStops stops{{0.0, from}, {1.0, to}};
    switch (fill.gradientShape) {
        case DcGradient::Radial:
        case DcGradient::Square: {
            // The radius reaches the corner farthest from the centre, so the end colour is met
            // exactly there: about 0.707 for a centred gradient, 1.414 for one centred on a
            // corner.
            const double rx = std::max(cx, 1 - cx), ry = std::max(cy, 1 - cy);
            QRadialGradient g(cx, cy, std::sqrt(rx * rx + ry * ry));
            g.setCoordinateMode(QGradient::ObjectMode);
            g.setStops(stops);
            return QBrush(g);
        }
        case DcGradient::Conical: {
            QConicalGradient g(cx, cy, fill.gradientAngle);
            g.setCoordinateMode(QGradient::ObjectMode);
            g.setStops(stops);
            return QBrush(g);
        }
        case DcGradient::Linear:
            break;
    }
    // The line has length 1 through the middle. Angle 0 runs from (0, 0.5) to (1, 0.5); 90 runs
    // from (0.5, 1) up to (0.5, 0), since y grows downwards. The shape's own centre is not used.
    QLinearGradient g(0.5 - 0.5 * std::cos(radians), 0.5 + 0.5 * std::sin(radians),
                      0.5 + 0.5 * std::cos(radians), 0.5 - 0.5 * std::sin(radians));
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setStops(stops);
    return QBrush(g);
}

}  // namespace

QPainter* DeviceContext::prepare(bool withBrush, const QRect& bounds) {
    // This comes first because it refreshes a window's widthPx and heightPx, which the clip and
    // markDrawn() rely on.
    QPainter* p = painter();
    if (p == nullptr) return nullptr;
    const QRect clip = currentClip().boundingRect();
    // Bounds must take in the pen's width, or the outer pixels go unreported. A rectangle with
    // zero width and height counts as no bounds.
    markDrawn(bounds.isNull() ? clip : clip.intersected(bounds));
    p->setClipRegion(currentClip());
    p->setRenderHint(QPainter::Antialiasing, false);
    // Raster operations exist only on images; on paper Xor draws as Copy.
    bool xorMode = mode == DcDrawMode::Xor && image() != nullptr;
    p->setCompositionMode(xorMode ? QPainter::RasterOp_SourceXorDestination
                                  : QPainter::CompositionMode_SourceOver);
    auto penQColor = color(penColor);
    if (penStyle == DcPenStyle::Null || !penQColor) {
        p->setPen(Qt::NoPen);
    } else {
        // XOR with white flips every colour bit: 0x123456 becomes 0xEDCBA9, and a second pass
        // brings it back.
        QPen pen(xorMode ? QColor(Qt::white) : *penQColor);
        pen.setStyle(qtPenStyle(penStyle));
        // Horizontal scale sets the thickness for lines in every direction. At scale 1 and 96 dpi,
        // 50 units give 2.67, so 3 pixels.
        pen.setWidth(std::max<int>(1, clampToInt(lengthToDeviceX(penWidth))));
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p->setPen(pen);
    }
    // The painter may still hold the previous figure's brush, so it is cleared before any early
    // return.
    p->setBrush(Qt::NoBrush);
    if (!withBrush || fill.kind == DcFillKind::Hollow) return p;
    auto base = color(fill.color);
    if (xorMode) {
        // A hatch inverts the whole figure here, not just its lines, even when its background is
        // kColorNone.
        if (base || fill.kind == DcFillKind::Hatch) p->setBrush(QColor(Qt::white));
        return p;
    }
    switch (fill.kind) {
        case DcFillKind::Solid:
            if (base) p->setBrush(*base);
            break;
        case DcFillKind::Hatch: {
            // The background colour is painted by the figure first (see
            // the figures' paintClosed).
            auto lines = color(fill.hatchColor);
            if (lines) p->setBrush(QBrush(*lines, Dc_QtHatch(fill.hatch)));
            break;
        }
        case DcFillKind::Gradient: {
            auto to = color(fill.gradientTo);
            // If either end is kColorNone the figure stays unfilled.
            if (base && to) p->setBrush(gradientBrush(fill, *base, *to));
            break;
        }
        default:
            break;
    }
    return p;
}

// ---- the registry ------------------------------------------------------

DcCall::DcCall(HDC dc) : context_(Dc_Get(dc)) {}

DcCall::~DcCall() {
    // The destructor reads the context, so it must not be freed while a DcCall on it exists. Other
    // targets keep their painter, and with it a paged document, open between calls.
    if (context_ != nullptr && context_->target() == DcTarget::Window) context_->closePainter();
}

bool Dc_IsLive(HDC dc) {
    // Only the pointer's value is compared, so a handle to a freed context can be tested without
    // touching its memory.
    return dc != nullptr && liveContexts().count(dc) != 0;
}
void Dc_Register(HDC dc) {
    liveContexts().insert(dc);
}
void Dc_Unregister(HDC dc) {
    // Only forgets the handle; the context itself is not freed.
    liveContexts().erase(dc);
}

HDC Dc_Adopt(std::unique_ptr<DeviceContext> context) {
    // After release() no smart pointer owns the context; the handle is all that leads to it.
    HDC dc = context.release();
    Dc_Register(dc);
    return dc;
}

DeviceContext* Dc_Get(HDC dc) {
    if (Dc_IsLive(dc)) return dc;
    L20_SetError(Err_FromErrno(EINVAL));
    return nullptr;
}

Qt::BrushStyle Dc_QtHatch(DcHatch hatch) {
    // The order must follow DcHatch's values, which index this table; a value outside 0 to 5 falls
    // back to horizontal lines.
    static constexpr Qt::BrushStyle kStyles[] = {Qt::HorPattern,   Qt::VerPattern,
                                                 Qt::FDiagPattern, Qt::BDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
    int index = static_cast<int>(hatch);
    return index >= 0 && index < 6 ? kStyles[index] : Qt::HorPattern;
}

std::string Dc_LogLine(std::string_view name, std::initializer_list<std::int64_t> numbers) {
    std::string line(name);
    for (std::int64_t n : numbers) {
        line += ' ';
        line += std::to_string(n);
    }
    return line;
}
