// Pictures decoded from bytes and drawn scaled.
#include <QImage>

#include <cerrno>
#include <limits>

#include "platform/draw/device_context.h"
#include "platform/errors.h"

class DcImage {
  public:
    explicit DcImage(QImage decoded) : image(std::move(decoded)) {}
    QImage image;
};

DcImage* L20_DcImageFromBytes(std::span<const std::byte> bytes) {
    QImage decoded;
    if (!bytes.empty() && bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()))
        decoded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                             static_cast<int>(bytes.size()));
    if (decoded.isNull()) {
        L20_SetError(Err_FromErrno(EINVAL));
        return nullptr;
    }
    return new DcImage(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void L20_DcImageFree(DcImage* image) {
    delete image;
}

int L20_DcImageSize(const DcImage* image, int* widthPx, int* heightPx) {
    if (image == nullptr) {
        L20_SetError(Err_FromErrno(EINVAL));
        return 0;
    }
    if (widthPx) *widthPx = image->image.width();
    if (heightPx) *heightPx = image->image.height();
    return 1;
}

int L20_DcDrawImage(HDC dc, const DcImage* image, const DcRect& rect) {
    DcCall c(dc);
    if (!c) return 0;
    if (image == nullptr) {
        L20_SetError(Err_FromErrno(EINVAL));
        return 0;
    }
    c->log(Dc_LogLine("DrawImage", {image->image.width(), image->image.height(), rect.x, rect.y,
                                    rect.w, rect.h}));
    QRect box = c->deviceRect(rect);
    QPainter* p = c->prepare(false);
    if (p == nullptr || box.isEmpty()) return 1;
    p->setRenderHint(QPainter::SmoothPixmapTransform, c->mode == DcDrawMode::Copy);
    p->drawImage(box, image->image);
    return 1;
}
