// Contexts on windows: the glue between the drawing contexts and the
// window layer's retained images (platform/ui/backing.h).
#include <cerrno>
#include <cmath>

#include "platform/draw/device_context.h"
#include "platform/errors.h"
#include "platform/ui/backing.h"

namespace {

constexpr int kScreenDpi = 96;

int dpiOf(HWND window) {
    return static_cast<int>(std::lround(kScreenDpi * Ui_BackingPixelRatio(window)));
}

// Device pixels to the client rectangle that covers them.
RECT clientRectOf(const QRect& device, qreal ratio) {
    return RECT{static_cast<LONG>(std::floor(device.left() / ratio)),
                static_cast<LONG>(std::floor(device.top() / ratio)),
                static_cast<LONG>(std::ceil((device.right() + 1) / ratio)),
                static_cast<LONG>(std::ceil((device.bottom() + 1) / ratio))};
}

HDC windowContext(HWND window, const QRect& paint) {
    // A window of no size has nothing to paint: no context, and no error
    // left behind for the next command to report. The window's image is
    // made when the context first draws, not for a context that draws
    // nothing.
    const std::optional<QSize> size = Ui_BackingSize(window);
    if (!size || size->isEmpty()) return nullptr;
    return Draw_CreateWindowContext(
        [window] { return Ui_BackingImage(window); }, dpiOf(window),
        [window](const QRect& device) {
            Ui_FlushBacking(window, clientRectOf(device, Ui_BackingPixelRatio(window)),
                            BackingFlush::Later);
        },
        paint, [window] { return Ui_BackingSize(window); });
}

HDC beginPaint(HWND window, const RECT& paint) {
    qreal ratio = Ui_BackingPixelRatio(window);
    QRect device(QPoint(static_cast<int>(std::floor(paint.left * ratio)),
                        static_cast<int>(std::floor(paint.top * ratio))),
                 QPoint(static_cast<int>(std::ceil(paint.right * ratio)) - 1,
                        static_cast<int>(std::ceil(paint.bottom * ratio)) - 1));
    HDC dc = windowContext(window, device);
    if (dc == nullptr) return nullptr;
    // An empty paint rectangle still gets a context, clipped to nothing.
    if (device.isEmpty()) L20_DcClipPush(dc, DcRect{});
    L20_DcBegin(dc);
    return dc;
}

void endPaint(HWND, HDC dc) {
    if (L20_DcIsValid(dc)) L20_DcEnd(dc);
    L20_DcDestroy(dc);
}

class WindowPaintContexts final : public PaintContexts {
  public:
    HDC begin(HWND hwnd, const RECT& paint) override { return beginPaint(hwnd, paint); }
    void end(HWND hwnd, HDC dc) override { endPaint(hwnd, dc); }
};

}  // namespace

HDC L20_DcCreate(HWND window, int /*flags*/) {
    HDC dc = windowContext(window, QRect());
    if (dc == nullptr) L20_SetError(Err_FromErrno(EINVAL));
    return dc;
}

void Draw_InstallPaintContexts() {
    static WindowPaintContexts contexts;
    g_paintContexts.install(&contexts);
}
