// ZSoft PCX pictures, which Qt does not read: the 128-byte header, the
// run-length coded planes and the palettes (16 colours in the header, 256
// after the data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Decoded pixels, row by row from the top, one 0xAARRGGBB word each.
struct PicPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

inline constexpr std::size_t kPcxHeaderBytes = 128;

// 1 when the bytes start with a PCX header this reader can decode (with
// its pixel size); 0 otherwise, without an error.
int Pcx_ReadSize(std::span<const std::uint8_t> bytes, int* width, int* height);
// Decodes a whole file. A picture of more than maxPixels pixels, a header
// that does not hold together or data cut short answers 0 with a pending
// error and leaves `out` empty.
int Pcx_Decode(std::span<const std::uint8_t> bytes, std::size_t maxPixels, PicPixels* out);
