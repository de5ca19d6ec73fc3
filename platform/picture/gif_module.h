// The GIF writer's module (libjwgif.so, over giflib): what
// platform/picture/gif_writer.cpp needs of the library, loaded with the
// first GIF written, not at every start.
#pragma once

#include <array>
#include <cstdint>
#include <span>

struct GifModule {
    static constexpr const char* kModule = "jwgif";
    static constexpr unsigned kVersion = 1;
    // The colour index that marks transparent pixels when there are any.
    static constexpr int kTransparentIndex = 255;
    // Writes a picture of width x height colour indexes (a row after
    // another) with its 256 colours (red, green, blue each) to the open
    // file `fd`, which it closes; false when writing failed.
    bool (*write)(int fd, int width, int height, const std::array<std::uint8_t, 256 * 3>& palette,
                  bool transparent, std::span<const std::uint8_t> pixels);
};
