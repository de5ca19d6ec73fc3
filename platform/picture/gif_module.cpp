// The GIF writer's module: giflib, loaded on first use
// (platform/picture/gif_module.h).
#include "platform/picture/gif_module.h"

#include <gif_lib.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/modules/module_entry.h"

namespace {

// Writes one indexed picture to an open descriptor as a GIF and offers that function to the
// program in a constant table. The entry point gives the table out only for a matching version,
// null otherwise. The giflib calls run in the order of the file's parts, and `ok` carries a
// failure past the later steps to the closing, which also ends the descriptor.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

bool write(int fd, int width, int height, const std::array<std::uint8_t, 256 * 3>& palette,
           bool transparent, std::span<const std::uint8_t> pixels) {
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileHandle(fd, &error));
    if (!gif) {
        // No GIF handle took the descriptor over, so it is closed here.
        close(fd);
        return false;
    }
    std::vector<GifColorType> colours(256);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    bool ok = map && EGifPutScreenDesc(gif.get(), width, height, 8, 0, map) == GIF_OK;
    // The control block applies to the image after it, so it goes out before the image descriptor.
    if (ok && transparent) {
        GraphicsControlBlock block{};
        block.DisposalMode = DISPOSAL_UNSPECIFIED;
        block.TransparentColor = GifModule::kTransparentIndex;
        GifByteType extension[4];
        const std::size_t n = EGifGCBToExtension(&block, extension);
        ok = EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), extension) ==
             GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_OK;
    // giflib takes a line it may change: a copy of ours.
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = 0; ok && y < height; ++y) {
        const std::uint8_t* row =
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        line.assign(row, row + width);
        ok = EGifPutLine(gif.get(), line.data(), width) == GIF_OK;
    }
    GifFreeMapObject(map);
    // Released first, so that the closing is done once and its result counts too.
    GifFileType* raw = gif.release();
    return EGifCloseFile(raw, &error) == GIF_OK && ok;
}

constexpr GifModule kTable{write};

}  // namespace

JW_MODULE_ENTRY(unsigned version) {
    return version == GifModule::kVersion ? &kTable : nullptr;
}
