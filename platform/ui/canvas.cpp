/*
 * Draws on two separate levels. A UiCanvas keeps a painter open on a window's retained image for
 * as long as it lives; its destructor closes the painter and then asks for the client area to be
 * copied to the screen. The overlay is a child widget of the window's host that keeps a list of
 * shapes and paints them whenever Qt asks. Pictures are decoded from PNG bytes beforehand and
 * drawn from memory.
 */
#include "platform/ui/canvas.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>

#include "platform/ui/backing.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/png_image.h"
#include "platform/ui/ui_internal.h"

class UiImage {
  public:
    QImage picture;
};

// The deletion stands here because UiImage is complete in this place; users of the header see only
// its declaration.
void UiImageDeleter::operator()(UiImage* image) const {
    delete image;
}

bool Ui_DecodePng(std::span<const std::byte> png, QImage* image) {
    // The array borrows the caller's bytes without copying them, which is enough because the
    // reading ends before the function returns.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()),
                                               static_cast<qsizetype>(png.size()));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&device, "png");
    // With detection off, the PNG reader alone is tried, and bytes of another format make the read
    // fail.
    reader.setAutoDetectImageFormat(false);
    return reader.read(image);
}

UiImagePtr Ui_ImageFromPng(std::span<const std::byte> png) {
    auto image = UiImagePtr(new UiImage);
    if (!Ui_DecodePng(png, &image->picture)) return nullptr;
    return image;
}

SIZE Ui_ImageSize(const UiImage* image) {
    if (!image) return SIZE{0, 0};
    return SIZE{image->picture.width(), image->picture.height()};
}

namespace {

QColor toQColor(COLORREF c) {
    // A COLORREF keeps red in its lowest byte: 0xFF8040 gives red 0x40, green 0x80 and blue 0xFF.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

QRect toQRect(const RECT& r) {
    // Right and bottom lie outside the rectangle: left 2 and right 10 make a width of 8.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The digits 0-9, seven rows of four pixels each (bit 8 the leftmost).
constexpr std::array<std::array<unsigned char, 7>, 10> kDigitRows = {{
    {0x6, 0x9, 0x9, 0x9, 0x9, 0x9, 0x6},
    {0x2, 0x6, 0x2, 0x2, 0x2, 0x2, 0x7},
    {0x6, 0x9, 0x1, 0x2, 0x4, 0x8, 0xF},
    {0x6, 0x9, 0x1, 0x6, 0x1, 0x9, 0x6},
    {0x2, 0x6, 0xA, 0xA, 0xF, 0x2, 0x2},
    {0xF, 0x8, 0xE, 0x1, 0x1, 0x9, 0x6},
    {0x6, 0x8, 0xE, 0x9, 0x9, 0x9, 0x6},
    {0xF, 0x1, 0x2, 0x2, 0x4, 0x4, 0x4},
    {0x6, 0x9, 0x9, 0x6, 0x9, 0x9, 0x6},
    {0x6, 0x9, 0x9, 0x7, 0x1, 0x1, 0x6},
}};

}  // namespace

struct UiCanvas::Impl {
    HWND hwnd = nullptr;
    QPainter painter;
    // True only once the painter has begun on an image; the drawing methods return at once without
    // it.
    bool active = false;
};

UiCanvas::UiCanvas(HWND hwnd) : impl_(std::make_unique<Impl>()) {
    impl_->hwnd = hwnd;
    // A dead window, or one whose image is missing or empty, leaves the canvas inactive instead of
    // failing.
    QImage* image = Ui_FindAlive(hwnd) ? Ui_BackingImage(hwnd) : nullptr;
    if (!image || image->isNull()) return;
    impl_->active = impl_->painter.begin(image);
    if (impl_->active) impl_->painter.setFont(QApplication::font());
}

UiCanvas::~UiCanvas() {
    if (!impl_->active) return;
    // The painter must let go of the image before the copy is asked for.
    impl_->painter.end();
    RECT all{};
    GetClientRect(impl_->hwnd, &all);
    Ui_FlushBacking(impl_->hwnd, all);
}

void UiCanvas::clip(const RECT* rect) {
    if (!impl_->active) return;
    if (rect)
        impl_->painter.setClipRect(toQRect(*rect));
    else
        impl_->painter.setClipping(false);
}

void UiCanvas::fill(const RECT& rect, COLORREF colour) {
    if (impl_->active) impl_->painter.fillRect(toQRect(rect), toQColor(colour));
}

void UiCanvas::line(int x1, int y1, int x2, int y2, COLORREF colour) {
    // Without this test a line of no length would still set one pixel, as Qt draws both ends.
    if (!impl_->active || (x1 == x2 && y1 == y2)) return;
    // A pen's line leaves out its last pixel.
    const int dx = (x2 > x1) - (x2 < x1);
    // Each step is -1, 0 or 1 towards the end point. From (0,0) to (5,0) dx is 1 and dy 0, so Qt
    // draws x 0 to 4; from (5,0) to (0,0) dx is -1 and it draws x 5 to 1.
    const int dy = (y2 > y1) - (y2 < y1);
    impl_->painter.setPen(toQColor(colour));
    impl_->painter.drawLine(x1, y1, x2 - dx, y2 - dy);
}

void UiCanvas::dottedLine(int x1, int y1, int x2, int y2, COLORREF colour) {
    if (!impl_->active) return;
    QPen pen(toQColor(colour));
    pen.setStyle(Qt::DotLine);
    impl_->painter.setPen(pen);
    // The end point is passed on as it is, not shortened by a pixel as in line().
    impl_->painter.drawLine(x1, y1, x2, y2);
}

void UiCanvas::image(const UiImage* picture, int x, int y, const RECT* source) {
    if (!impl_->active || !picture) return;
    const QRect from = source ? toQRect(*source) : picture->picture.rect();
    impl_->painter.drawImage(QPoint(x, y), picture->picture, from);
}

void UiCanvas::text(const RECT& box, std::string_view text, UiAlign align, bool bold,
                    COLORREF colour) {
    if (!impl_->active || text.empty()) return;
    const QRect r = toQRect(box);
    const Qt::Alignment h = align == UiAlign::Left     ? Qt::AlignLeft
                            : align == UiAlign::Centre ? Qt::AlignHCenter
                                                       : Qt::AlignRight;
    // A text too wide for the box is cut and ends in an ellipsis. The width is that of the plain
    // text, so the second copy of a bold one may reach a pixel past the box.
    const QString shown = impl_->painter.fontMetrics().elidedText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), Qt::ElideRight,
        r.width());
    impl_->painter.setPen(toQColor(colour));
    impl_->painter.drawText(r, h | Qt::AlignVCenter, shown);
    if (bold) impl_->painter.drawText(r.translated(1, 0), h | Qt::AlignVCenter, shown);
}

void UiCanvas::digits(int x, int y, std::string_view digits, COLORREF colour) {
    if (!impl_->active) return;
    const QColor c = toQColor(colour);
    for (char d : digits) {
        if (d >= '0' && d <= '9') {
            // In each row, bit 8 belongs to column 0 and bit 1 to column 3; unset bits leave the
            // background as it was.
            const auto& rows = kDigitRows[static_cast<std::size_t>(d - '0')];
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 4; ++col)
                    if (rows[static_cast<std::size_t>(row)] & (8 >> col))
                        impl_->painter.fillRect(x + col, y + row, 1, 1, c);
        }
        // Other characters draw nothing but still take their five pixels, so columns stay aligned:
        // "1 2" from x = 10 puts its digits at 10 and 20.
        x += 5;
    }
}

int Ui_TextWidth(std::string_view text) {
    const QFontMetrics metrics(QApplication::font());
    return metrics.horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// ---- The overlay --------------------------------------------------------------------------

namespace {

// Lies over the whole host widget, which owns it as its parent, and follows the host's size
// through an event filter. It fills no background, so whatever its shapes leave free shows the
// windows below.
class Overlay : public QWidget {
  public:
    explicit Overlay(QWidget* host) : QWidget(host) {
        setObjectName(QStringLiteral("jw-overlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        host->installEventFilter(this);
        setGeometry(host->rect());
    }
    std::vector<UiOverlayShape> shapes;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == parent())
            setGeometry(QRect(QPoint(0, 0), static_cast<QResizeEvent*>(event)->size()));
        // The host must still handle its own resize, so the event is not swallowed.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (const UiOverlayShape& s : shapes) {
            if (s.kind == UiOverlayShape::Kind::DottedLine) {
                QPen pen(Qt::black);
                pen.setStyle(Qt::DotLine);
                p.setPen(pen);
                p.drawLine(s.rect.left, s.rect.top, s.rect.left, s.rect.bottom);
                continue;
            }
            const QRect r = toQRect(s.rect);
            p.fillRect(r, Qt::white);
            p.setPen(Qt::black);
            // Qt's outline reaches one pixel beyond the given width and height. Taking one off
            // keeps the frame inside the fill: a box of 20 by 10 is framed as 19 by 9 and covers
            // exactly 20 by 10.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawText(r, Qt::AlignCenter, QString::fromStdString(s.text));
        }
    }
};

Overlay* overlayOf(HWND window, bool make) {
    HostWidget* host = Ui_Widget(window);
    if (!host) return nullptr;
    // Overlay has no meta object of its own, so the object name is what tells it from the host's
    // other child widgets.
    auto* overlay =
        host->findChild<Overlay*>(QStringLiteral("jw-overlay"), Qt::FindDirectChildrenOnly);
    if (!overlay && make) overlay = new Overlay(host);
    return overlay;
}

}  // namespace

void Ui_SetOverlay(HWND window, std::vector<UiOverlayShape> shapes) {
    // An empty list makes no overlay where there is none. An existing one is hidden and kept for
    // the next shapes.
    Overlay* overlay = overlayOf(window, !shapes.empty());
    if (!overlay) return;
    overlay->shapes = std::move(shapes);
    overlay->setVisible(!overlay->shapes.empty());
    // Children made since stand above it otherwise.
    overlay->raise();
    overlay->update();
}

std::vector<UiOverlayShape> Ui_Overlay(HWND window) {
    Overlay* overlay = overlayOf(window, false);
    // A hidden parent also makes the overlay invisible, and the answer is then empty.
    return overlay && overlay->isVisible() ? overlay->shapes : std::vector<UiOverlayShape>{};
}

bool Ui_BeginSizeDrag(HWND window) {
    HostWidget* host = Ui_Widget(window);
    // The native handle belongs to the top-level window, and is null until Qt has created that
    // window.
    QWindow* handle = host ? host->window()->windowHandle() : nullptr;
    return handle && handle->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
}

void Ui_SetToolTip(HWND window, const std::string& text) {
    if (HostWidget* host = Ui_Widget(window)) {
        const QString tip = QString::fromStdString(text);
        // Qt sends the widget a change event for each tip set, even an equal one, so an unchanged
        // text is skipped.
        if (host->toolTip() != tip) host->setToolTip(tip);
    }
}
