// GIF files written with giflib (Qt reads GIF but does not write it): the
// pixels reduced to at most 256 colours by Qt, transparency kept as one
// transparent colour. giflib comes in a module with the first GIF written.
#include <fcntl.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/errors.h"
#include "platform/modules.h"
#include "platform/picture/gif_module.h"
#include "platform/picture/picture.h"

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
    std::array<std::uint8_t, 256 * 3> palette{};
    for (int i = 0; i < colours; ++i) {
        const auto at = static_cast<std::size_t>(3 * i);
        palette[at] = static_cast<std::uint8_t>(qRed(table[i]));
        palette[at + 1] = static_cast<std::uint8_t>(qGreen(table[i]));
        palette[at + 2] = static_cast<std::uint8_t>(qBlue(table[i]));
    }
    constexpr int kTransparentIndex = GifModule::kTransparentIndex;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bitmap.width) *
                                     static_cast<std::size_t>(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        const uchar* src = indexed.constScanLine(y);
        const std::uint32_t* argb = bitmap.argb.data() + static_cast<std::size_t>(y) * bitmap.width;
        std::uint8_t* line =
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width);
        for (int x = 0; x < bitmap.width; ++x)
            line[x] =
                static_cast<std::uint8_t>(!transparent            ? src[x]
                                          : (argb[x] >> 24) < 128 ? kTransparentIndex
                                                                  : std::min<int>(src[x], 254));
    }
    std::string why;
    const GifModule* gif = L20_Module<GifModule>(&why);
    if (!gif) {
        L20_SetErrorText(why);
        return 0;
    }
    // giflib's own open makes the file readable by its owner alone; a
    // picture beside a web page must be readable as the page is.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        L20_SetErrorStr(Err_FromErrno(errno), path);
        return 0;
    }
    if (!gif->write(fd, bitmap.width, bitmap.height, palette, transparent, pixels)) {
        L20_SetErrorStr(Err_FromErrno(EIO), path);
        return 0;
    }
    return 1;
}
