// The drawing context behind HDC, for the draw library's own files and the
// window layer's glue (inside platform/ only: it names Qt types).
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QPolygon>
#include <QRegion>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/draw_context.h"

class QPagedPaintDevice;

enum class DcTarget { Image, Window, Printer, Pdf, Recording };

class DeviceContext {
  public:
    // A context on an image it owns (Image, Recording) or on a device.
    DeviceContext(DcTarget target, int widthPx, int heightPx, int dpiX, int dpiY);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Draws into another's image (a window's retained image); the context
    // never outlives it. `flush` is told which device pixels changed: at
    // the end of the outermost pass, or at once for drawing outside a pass.
    // It must only schedule the copy to the screen, since it is called
    // before the figure is in the image.
    // The image is asked for at every drawing (null: the window is gone
    // and nothing is drawn), since the window layer replaces it on resize.
    using Flush = std::function<void(const QRect& devicePixels)>;
    using ImageSource = std::function<QImage*()>;
    // The device size of the window's image without making it (the window
    // layer makes an image when it is first drawn into); nothing once the
    // window is gone. Without one, the image's own size.
    using SizeSource = std::function<std::optional<QSize>()>;
    static std::unique_ptr<DeviceContext> onImage(ImageSource source, SizeSource size, int dpi,
                                                  Flush flush);
    // Draws on a printer or PDF writer, which the context then owns.
    static std::unique_ptr<DeviceContext> onPagedDevice(DcTarget target,
                                                        std::unique_ptr<QPagedPaintDevice> device,
                                                        int dpi);

    DcTarget target() const { return target_; }
    // The image drawn into; null for paged devices and recordings.
    QImage* image() const { return imageSource_ ? imageSource_() : image_; }
    // The size of the image drawn into, and whether there is one (a
    // window's still exists), without having a window's image made.
    std::optional<QSize> imageSize() const;
    bool hasImage() const { return imageSize().has_value(); }

    // The painter, opened on first use; null for recordings.
    QPainter* painter();
    void closePainter();
    bool newPage();

    // ---- mapping
    std::int64_t toDeviceX(std::int64_t x) const;
    std::int64_t toDeviceY(std::int64_t y) const;
    std::int64_t lengthToDeviceX(std::int64_t w) const;
    std::int64_t lengthToDeviceY(std::int64_t h) const;
    std::int64_t fromDeviceX(std::int64_t px) const;
    std::int64_t fromDeviceY(std::int64_t py) const;
    std::int64_t lengthFromDeviceX(std::int64_t px) const;
    std::int64_t lengthFromDeviceY(std::int64_t py) const;
    // Device pixels of a unit rectangle (edges mapped, see draw_context.h).
    QRect deviceRect(const DcRect& rect) const;
    QPoint devicePoint(DcPoint point) const;
    // Fractional device position, for glyphs.
    double deviceXf(std::int32_t x) const;
    double deviceYf(std::int32_t y) const;
    double unitsToPixelsY(double units) const;

    // ---- state, in units where the interface has units
    struct Mapping {
        int nx = 1, dx = 1, ny = 1, dy = 1;
        std::int32_t originX = 0, originY = 0;
        std::int32_t scrollX = 0, scrollY = 0;
        bool operator==(const Mapping&) const = default;
    } mapping;
    int dpiX, dpiY;
    int widthPx, heightPx;

    std::vector<QRegion> clips;  // device pixels; empty: the whole device
    QRegion currentClip() const;
    QRegion deviceBounds() const { return QRegion(0, 0, widthPx, heightPx); }

    std::array<COLORREF, 16> palette = kDcDefaultPalette;
    DcPenStyle penStyle = DcPenStyle::Solid;
    int penWidth = 0;
    COLORREF penColor = 0;
    DcFill fill;
    COLORREF textColor = 0;
    DcDrawMode mode = DcDrawMode::Copy;
    DcFontSet fonts;
    DcPoint current;
    int passes = 0;

    // The colour a word names, or nullopt for kColorNone.
    std::optional<QColor> color(COLORREF word) const;
    // Prepares the painter for a figure: clip, mode, pen and brush (in Xor
    // mode both white, so every covered pixel is inverted).
    // `bounds`, when given, is where the figure lies (device pixels): only
    // that part of the clip is marked drawn, so that a small figure drawn at
    // once (the caret) brings only its own pixels to the screen.
    QPainter* prepare(bool withBrush, const QRect& bounds = QRect());

    // Raw fonts of the faces drawn so far, by face and pixel size in 1/64
    // (size -1: the face as read, which the sizes share).
    std::map<std::pair<int, int>, QRawFont> rawFonts;

    // The dots of the drawing grid in device pixels, kept while the area,
    // the steps and the mapping stay: repainting a page redraws them as
    // they are.
    struct DotPattern {
        std::int32_t x = 0, y = 0, w = 0, h = 0, stepX = 0, stepY = 0;
        Mapping mapping;
        QPolygon dots;
    } dotPattern;

    // Window contexts: what changed since the last flush, and telling it.
    void markDrawn(const QRect& devicePixels);
    void flushDrawn();

    // ---- recording
    bool recording() const { return target_ == DcTarget::Recording; }
    void log(std::string line) {
        if (recording()) log_.push_back(std::move(line));
    }
    std::vector<std::string>& logLines() { return log_; }

  private:
    DcTarget target_;
    QImage* image_ = nullptr;
    ImageSource imageSource_;
    SizeSource sizeSource_;
    std::unique_ptr<QImage> ownedImage_;
    std::unique_ptr<QPagedPaintDevice> paged_;
    std::unique_ptr<QPainter> painter_;
    std::vector<std::string> log_;
    Flush flush_;
    QRect drawn_;
};

// A context on a window's retained image (see DeviceContext::onImage),
// handed out as HDC. The window glue makes these for L20_DcCreate and
// BeginPaint; `paint`, when not empty, clips it to the paint rectangle
// (device pixels). Window contexts hold no painter between calls, so the
// window layer may replace the image at any time.
HDC Draw_CreateWindowContext(DeviceContext::ImageSource source, int dpi, DeviceContext::Flush flush,
                             const QRect& paint = QRect(),
                             DeviceContext::SizeSource size = nullptr);

// The live context of a call, for the length of the call: a window
// context's painter ends with it.
class DcCall {
  public:
    explicit DcCall(HDC dc);
    ~DcCall();
    DcCall(const DcCall&) = delete;
    DcCall& operator=(const DcCall&) = delete;
    explicit operator bool() const { return context_ != nullptr; }
    DeviceContext* operator->() const { return context_; }
    DeviceContext& operator*() const { return *context_; }

  private:
    DeviceContext* context_;
};

// The contexts made by the L20_DcCreate* functions, checked at every call.
bool Dc_IsLive(HDC dc);
void Dc_Register(HDC dc);
void Dc_Unregister(HDC dc);
// Adds a context made elsewhere (a window's) to the live ones and hands it
// out as HDC; L20_DcDestroy frees it.
HDC Dc_Adopt(std::unique_ptr<DeviceContext> context);

// The live context of dc, or null with a pending error.
DeviceContext* Dc_Get(HDC dc);

// Qt's brush pattern of a hatch.
Qt::BrushStyle Dc_QtHatch(DcHatch hatch);

// A line for the log: the name, then the numbers.
std::string Dc_LogLine(std::string_view name, std::initializer_list<std::int64_t> numbers);
