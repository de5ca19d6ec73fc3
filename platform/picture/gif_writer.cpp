// GIF files written with giflib (Qt reads GIF but does not write it): the
// pixels reduced to at most 256 colours by Qt, transparency kept as one
// transparent colour.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "platform/picture/picture.h"

namespace {

constexpr int kTransparentIndex = 255;

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

}  // namespace

int L20_PicWriteGif(const std::string& path, const PicBitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > 65535 || bitmap.height > 65535 ||
        bitmap.argb.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height) {
        L20_SetErrorStr(Err_FromErrno(EINVAL), path);
        return 0;
    }
    QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
    bool transparent = false;
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint32_t* row = bitmap.argb.data() + static_cast<std::size_t>(y) * bitmap.width;
        std::copy_n(row, bitmap.width, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
        transparent = transparent || std::any_of(row, row + bitmap.width,
                                                 [](std::uint32_t p) { return (p >> 24) < 128; });
    }
    // 255 colours leave the last index for the transparent pixels.
    QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    QList<QRgb> table = indexed.colorTable();
    const int colours = std::clamp(static_cast<int>(table.size()), 1, 256);
    std::vector<GifColorType> palette(256);
    for (int i = 0; i < colours; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(qRed(table[i])),
                                                static_cast<GifByteType>(qGreen(table[i])),
                                                static_cast<GifByteType>(qBlue(table[i]))};
    int error = 0;
    // giflib's own open makes the file readable by its owner alone; a
    // picture beside a web page must be readable as the page is.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        L20_SetErrorStr(Err_FromErrno(errno), path);
        return 0;
    }
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileHandle(fd, &error));
    if (!gif) {
        close(fd);
        L20_SetErrorStr(Err_FromErrno(EIO), path);
        return 0;
    }
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    bool ok = map && EGifPutScreenDesc(gif.get(), bitmap.width, bitmap.height, 8, 0, map) == GIF_OK;
    if (ok && transparent) {
        GraphicsControlBlock block{};
        block.DisposalMode = DISPOSAL_UNSPECIFIED;
        block.TransparentColor = kTransparentIndex;
        GifByteType extension[4];
        const std::size_t n = EGifGCBToExtension(&block, extension);
        ok = EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), extension) ==
             GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif.get(), 0, 0, bitmap.width, bitmap.height, false, nullptr) ==
                   GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(bitmap.width));
    for (int y = 0; ok && y < bitmap.height; ++y) {
        const uchar* src = indexed.constScanLine(y);
        const std::uint32_t* argb = bitmap.argb.data() + static_cast<std::size_t>(y) * bitmap.width;
        for (int x = 0; x < bitmap.width; ++x)
            line[static_cast<std::size_t>(x)] =
                !transparent ? src[x] : (argb[x] >> 24) < 128 ? kTransparentIndex : std::min<int>(src[x], 254);
        ok = EGifPutLine(gif.get(), line.data(), bitmap.width) == GIF_OK;
    }
    GifFreeMapObject(map);
    GifFileType* raw = gif.release();
    ok = EGifCloseFile(raw, &error) == GIF_OK && ok;
    if (!ok) {
        L20_SetErrorStr(Err_FromErrno(EIO), path);
        return 0;
    }
    return 1;
}
