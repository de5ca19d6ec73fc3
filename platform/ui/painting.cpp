// The retained image of each window and the paint path: invalid regions,
// BeginPaint and EndPaint, copying the image to the screen.
#include <sys/mman.h>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/ui/backing.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

// Keeps each window's picture in a QImage and tracks which part of the window is out of date.
// InvalidateRect and ValidateRect only edit the `update` region; UpdateWindow sends WM_PAINT when
// it isn't empty. BeginPaint takes that region and opens a context, EndPaint closes it and hands
// the same rectangle to Ui_FlushBacking, which has the widget paint it. Resizing is lazy:
// Ui_NoteBackingSize records the size wanted, and Ui_SyncBacking rebuilds the image on the next
// access.
Wire<PaintContexts> g_paintContexts("PaintContexts");

namespace {

// A RECT excludes its right and bottom edges, a QRect's corners are inclusive: {0, 0, 10, 5}
// becomes (0,0) to (9,4), still 10 by 5.
QRect toQRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

RECT toRECT(const QRect& r) {
    if (r.isEmpty()) return RECT{};
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QColor colorOf(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QRect clientArea(const UiWindow& w) {
    return QRect(QPoint(0, 0), Ui_ClientSize(w));
}

// Images of a few megabytes (a document's edit window) are made of huge
// pages where the system gives them on request: the first touch of each
// of a thousand small pages costs more than filling them.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct HugeMapping {
    void* at = nullptr;
    std::size_t length = 0;
};

// Takes the record back into a unique_ptr, so it is freed after its address and length have served
// munmap.
void unmapHuge(void* info) {
    const std::unique_ptr<HugeMapping> mapping(static_cast<HugeMapping*>(info));
    munmap(mapping->at, mapping->length);
}

QImage newBackingImage(QSize size) {
    const qsizetype bytesPerLine = qsizetype{4} * std::max(size.width(), 0);
    const std::size_t bytes = static_cast<std::size_t>(bytesPerLine) *
                              static_cast<std::size_t>(std::max(size.height(), 0));
    // 1000 x 500 pixels take 2,000,000 bytes and stay below 2,097,152; 1000 x 600 take 2,400,000
    // and round up to two huge pages.
    if (bytes < kHugePage) return QImage(size, QImage::Format_RGB32);
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // One huge page more than needed, so that an aligned stretch of the full length fits wherever
    // the mapping starts.
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return QImage(size, QImage::Format_RGB32);
    // Huge pages need an aligned start: the parts before and after go.
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // With a start at 3 MiB and a length of 4 MiB, the aligned start is 4 MiB; 1 MiB goes before
    // it and 1 MiB after.
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (const std::uintptr_t end = start + length + kHugePage; end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    auto* data = reinterpret_cast<uchar*>(aligned);
    madvise(data, length, MADV_HUGEPAGE);
    // The image owns the mapping and unmaps it when its last copy goes.
    auto mapping = std::make_unique<HugeMapping>(HugeMapping{data, length});
    QImage image(data, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32, &unmapHuge,
                 mapping.get());
    if (image.isNull()) {
        munmap(data, length);
        return QImage(size, QImage::Format_RGB32);
    }
    static_cast<void>(mapping.release());
    return image;
}

}  // namespace

void Ui_NoteBackingSize(UiWindow& w) {
    if (!w.widget) return;
    const qreal ratio = w.widget->devicePixelRatioF();
    const QSize logical = w.widget->size();
    const QSize device(static_cast<int>(std::ceil(logical.width() * ratio)),
                       static_cast<int>(std::ceil(logical.height() * ratio)));
    w.backingSize = device;
    w.backingRatio = ratio;
    // Only ever shrinks between two syncs: narrowed to 100 and widened to 200, the image keeps 100
    // columns and the rest gets the fill.
    if (!w.image.isNull()) w.backingKept = w.backingKept.boundedTo(device);
}

bool Ui_HasBacking(const UiWindow& w) {
    return !w.backingSize.isEmpty();
}

QColor Ui_BackingFill(const UiWindow& w) {
    return w.cls->background == 0xFFFFFFFF ? QColor(Qt::white) : colorOf(w.cls->background);
}

void Ui_SyncBacking(UiWindow& w) {
    if (!w.image.isNull() && w.image.size() == w.backingSize &&
        w.image.devicePixelRatio() == w.backingRatio)
        return;
    QImage fresh = newBackingImage(w.backingSize);
    fresh.fill(Ui_BackingFill(w));
    if (!w.image.isNull() && !fresh.isNull() && !w.backingKept.isEmpty()) {
        QPainter painter(&fresh);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRect(QRect(QPoint(0, 0), w.backingKept));
        painter.drawImage(QPoint(0, 0), w.image);
    }
    // Set after the copy, because `backingKept`, the clip above, counts device pixels.
    fresh.setDevicePixelRatio(w.backingRatio);
    w.image = std::move(fresh);
    w.backingKept = w.image.size();
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return FALSE;
    const QRect area = rect ? toQRect(*rect).intersected(clientArea(*w)) : clientArea(*w);
    if (!area.isEmpty()) w->update += area;
    // Set even when the clipped area is empty; the request then waits for the next paint.
    if (erase) w->erasePending = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return FALSE;
    if (rect)
        w->update -= toQRect(*rect);
    else
        w->update = QRegion();
    if (w->update.isEmpty()) w->erasePending = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return FALSE;
    // Taken before the erase message, whose handler may change the region or destroy the window;
    // `w` isn't used after it.
    const QRect bounds = w->update.boundingRect();
    if (rect) *rect = toRECT(bounds);
    if (erase && w->erasePending && !w->update.isEmpty()) {
        w->erasePending = false;
        SendMessage(hwnd, WM_ERASEBKGND, 0, 0);
    }
    return bounds.isEmpty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w) return FALSE;
    if (!w->update.isEmpty() && IsWindowVisible(hwnd)) SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w || !ps) return nullptr;
    *ps = PAINTSTRUCT{};
    if (w->erasePending) {
        // Cleared before sending, so a nested call from the handler doesn't erase again.
        w->erasePending = false;
        // A zero answer means nobody erased, and fErase tells the painter to do it.
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, 0, 0) ? FALSE : TRUE;
        if (!Ui_FindAlive(hwnd)) return nullptr;
    }
    // One box round the whole region: two small areas in opposite corners give nearly the full
    // window.
    ps->rcPaint = toRECT(w->update.boundingRect());
    // Emptied before any drawing, so what is invalidated during the paint stays for the next one.
    w->update = QRegion();
    ps->hdc = g_paintContexts->begin(hwnd, ps->rcPaint);
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    if (ps->hdc) g_paintContexts->end(hwnd, ps->hdc);
    if (Ui_FindAlive(hwnd)) Ui_FlushBacking(hwnd, ps->rcPaint);
    return TRUE;
}

// ---- The drawing layer's access ------------------------------------------------

QImage* Ui_BackingImage(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return nullptr;
    Ui_SyncBacking(*w);
    return &w->image;
}

// No value means an unknown window, 0 x 0 one that has no size yet.
std::optional<QSize> Ui_BackingSize(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w) return std::nullopt;
    return w->backingSize.isValid() ? w->backingSize : QSize(0, 0);
}

qreal Ui_BackingPixelRatio(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    return (w && w->widget) ? w->widget->devicePixelRatioF() : 1.0;
}

void Ui_FlushBacking(HWND hwnd, const RECT& rect, BackingFlush when) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w || !w->widget) return;
    const QRect area = toQRect(rect).intersected(clientArea(*w));
    if (area.isEmpty()) return;
    // repaint() paints before it returns; update() leaves it to the event loop, where Qt merges
    // requests.
    if (when == BackingFlush::Now)
        w->widget->repaint(area);
    else
        w->widget->update(area);
}

bool Ui_SaveWindowImage(HWND hwnd, const std::string& path) {
    UiWindow* w = Ui_Find(hwnd);
    if (!w || !Ui_HasBacking(*w)) return false;
    Ui_SyncBacking(*w);
    return w->image.save(QString::fromStdString(path), "PNG");
}
