// Pictures decoded from bytes and drawn scaled.
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/draw/device_context.h"
#include "platform/errors.h"

// Holds pictures as QImage and moves them between encoded bytes, files, contexts and plain pixel
// vectors. Bytes are decoded once into a DcImage, which the caller owns and can draw scaled into
// any rectangle of a context. Contexts serve as sources too: their picture is fetched through one
// helper that first closes the painter, and is then drawn elsewhere, read out as numbers or saved.
// Functions returning int answer 1 for success and 0 for failure, and a draw with nothing to paint
// still counts as success.
class DcImage {
  public:
    explicit DcImage(QImage decoded) : image(std::move(decoded)) {}
    QImage image;
};

namespace {

// The formats Qt reads itself, told by their signatures: bytes of these
// are read as such, since a reader left to find the format loads every
// image plug-in (and the libraries under them) to ask each whether the
// bytes are its own.
const char* builtinFormatOf(std::span<const std::byte> bytes) {
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return "png";
    if (bytes.size() >= 2 && bytes[0] == std::byte{'B'} && bytes[1] == std::byte{'M'}) return "bmp";
    return nullptr;
}

// Answers a null image when nothing could be decoded. A recognised signature is tried first with
// its own reader; if that read fails, control falls through to the general loader.
QImage decode(std::span<const std::byte> bytes) {
    QImage decoded;
    // The size is handed to Qt as an int below, so a longer span is refused here before the cast
    // could change its value.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return decoded;
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    const auto size = static_cast<int>(bytes.size());
    if (const char* format = builtinFormatOf(bytes)) {
        // fromRawData does not copy: the array points into the caller's bytes, which must outlive
        // the buffer and reader. Both end with this block.
        QByteArray raw = QByteArray::fromRawData(data, size);
        QBuffer device(&raw);
        if (device.open(QIODevice::ReadOnly)) {
            QImageReader reader(&device, format);
            // Without this the reader may still look for another format when the named one does
            // not fit, which would load the plug-ins after all.
            reader.setAutoDetectImageFormat(false);
            if (reader.read(&decoded)) return decoded;
        }
    }
    // Other formats, and bytes their signature misnamed, as the plug-ins read them.
    decoded.loadFromData(reinterpret_cast<const uchar*>(data), size);
    return decoded;
}

}  // namespace

// The result belongs to the caller and goes back through L20_DcImageFree. Undecodable or empty
// bytes give null and EINVAL.
DcImage* L20_DcImageFromBytes(std::span<const std::byte> bytes) {
    QImage decoded = decode(bytes);
    if (decoded.isNull()) {
        L20_SetError(Err_FromErrno(EINVAL));
        return nullptr;
    }
    // Premultiplied ARGB is the form QPainter blends fastest, so converting once here spares that
    // work at each draw.
    return new DcImage(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Null is accepted, as delete ignores it.
void L20_DcImageFree(DcImage* image) {
    delete image;
}

// Tries the header first, so the pixels need not be decoded. On failure the outputs are left
// untouched, and either may be null.
int L20_ImageFileSize(std::string_view path, int* widthPx, int* heightPx) {
    QImageReader reader(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    QSize size = reader.size();
    // Formats whose header does not say the size are decoded whole.
    if (!size.isValid() && reader.canRead()) size = reader.read().size();
    // A QSize of 0 by 5 is valid yet empty, so both tests are needed to let only positive sides
    // through.
    if (!size.isValid() || size.isEmpty()) {
        L20_SetError(
            Err_FromErrno(reader.error() == QImageReader::FileNotFoundError ? ENOENT : EINVAL));
        return 0;
    }
    if (widthPx) *widthPx = size.width();
    if (heightPx) *heightPx = size.height();
    return 1;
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

// The rectangle is in the context's units; the whole image is stretched to fill it, whatever its
// own proportions.
int L20_DcDrawImage(HDC dc, const DcImage* image, const DcRect& rect) {
    DcCall c(dc);
    if (!c) return 0;
    if (image == nullptr) {
        L20_SetError(Err_FromErrno(EINVAL));
        return 0;
    }
    // Logged before the checks for an empty box or a missing painter, so the log holds the call
    // even when nothing is painted.
    c->log(Dc_LogLine("DrawImage", {image->image.width(), image->image.height(), rect.x, rect.y,
                                    rect.w, rect.h}));
    QRect box = c->deviceRect(rect);
    QPainter* p = c->prepare(false);
    if (p == nullptr || box.isEmpty()) return 1;
    // Smooth scaling blends neighbouring source pixels; outside Copy mode the scaled picture takes
    // source pixels unblended.
    p->setRenderHint(QPainter::SmoothPixmapTransform, c->mode == DcDrawMode::Copy);
    p->drawImage(box, image->image);
    return 1;
}

namespace {

// Fills the vector row by row from the top, so pixel (x, y) is at y * width + x. Earlier contents
// are dropped. The vector must not be null; callers check it.
void pixelsOf(const QImage& picture, std::vector<std::uint32_t>* pixels, int* widthPx,
              int* heightPx) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    pixels->clear();
    // Both sides are widened before multiplying, so a large picture cannot overflow int.
    pixels->reserve(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // RGB32 keeps 0xFF in the top byte; the mask removes it, so 0xFF102030 becomes 0x102030.
        for (int x = 0; x < rgb.width(); ++x) pixels->push_back(row[x] & 0xFFFFFFu);
    }
    if (widthPx) *widthPx = rgb.width();
    if (heightPx) *heightPx = rgb.height();
}

// The picture of an image or window context, with everything drawn so
// far in it.
const QImage* pictureOf(HDC dc) {
    DcCall c(dc);
    if (!c) return nullptr;
    // The painter is ended first so that its pending drawing has reached the image before anyone
    // reads it.
    c->closePainter();
    const QImage* picture = c->image();
    if (picture == nullptr) L20_SetError(Err_FromErrno(EINVAL));
    return picture;
}

}  // namespace

int L20_DcDrawContext(HDC dc, HDC source, const DcRect& rect) {
    // Drawing a context into itself would make the painter read the image it is writing to.
    if (dc == source) {
        L20_SetError(Err_FromErrno(EINVAL));
        return 0;
    }
    const QImage* picture = pictureOf(source);
    DcCall c(dc);
    if (!c || picture == nullptr) return 0;
    c->log(Dc_LogLine("DrawContext", {picture->width(), picture->height(), rect.x, rect.y, rect.w,
                                      rect.h}));
    const QRect box = c->deviceRect(rect);
    QPainter* p = c->prepare(false);
    if (p == nullptr || box.isEmpty()) return 1;
    // A picture drawn at its own size is copied pixel for pixel.
    p->setRenderHint(QPainter::SmoothPixmapTransform,
                     box.size() != picture->size() && c->mode == DcDrawMode::Copy);
    p->drawImage(box, *picture);
    return 1;
}

int L20_DcReadPixels(HDC dc, std::vector<std::uint32_t>* pixels, int* widthPx, int* heightPx) {
    const QImage* picture = pictureOf(dc);
    if (picture == nullptr || pixels == nullptr) return 0;
    pixelsOf(*picture, pixels, widthPx, heightPx);
    return 1;
}

int L20_DcSavePng(HDC dc, std::string_view path) {
    const QImage* picture = pictureOf(dc);
    if (picture == nullptr) return 0;
    // The format is named, so the extension of the path does not decide it.
    if (!picture->save(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())),
                       "PNG")) {
        L20_SetError(Err_FromErrno(EIO));
        return 0;
    }
    return 1;
}

int L20_DcSaveBitmap(HDC dc, const DcRect& area, std::string_view path) {
    QRect box;
    {
        // The rectangle is converted in a block of its own, which ends this DcCall before
        // pictureOf makes another for the same context.
        DcCall c(dc);
        if (!c) return 0;
        box = c->deviceRect(area);
    }
    const QImage* picture = pictureOf(dc);
    if (picture == nullptr) return 0;
    // QImage::copy pads whatever lies outside the picture, so the box is cut first: a 50 by 50 box
    // at (80, 80) of a 100 by 100 picture saves 20 by 20 pixels.
    box = box.intersected(picture->rect());
    if (box.isEmpty()) {
        L20_SetError(Err_FromErrno(EINVAL));
        return 0;
    }
    const QImage part = picture->copy(box).convertToFormat(QImage::Format_RGB888);
    if (!part.save(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())), "BMP")) {
        L20_SetError(Err_FromErrno(EIO));
        return 0;
    }
    return 1;
}

// An unreadable file, an undecodable one and a null vector all report ENOENT, so the code does not
// tell them apart.
int Dc_ReadPictureFile(std::string_view path, std::vector<std::uint32_t>* pixels, int* widthPx,
                       int* heightPx) {
    QImage picture(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    if (picture.isNull() || pixels == nullptr) {
        L20_SetError(Err_FromErrno(ENOENT));
        return 0;
    }
    pixelsOf(picture, pixels, widthPx, heightPx);
    return 1;
}
