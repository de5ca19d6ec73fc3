// Comparing a drawn picture with its golden picture, for the picture tests
// of every layer that draws.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace test {

struct PixelComparison {
    std::size_t inked = 0;      // pixels of the drawn picture that are not white
    std::size_t differing = 0;  // pixels past 64 apart in a channel
};

// Anti-aliased edges may differ a little between font builds: a pixel
// counts as different only past 64 in a channel.
inline PixelComparison comparePixels(const std::vector<std::uint32_t>& drawn,
                                     const std::vector<std::uint32_t>& golden) {
    PixelComparison out;
    for (std::size_t i = 0; i < drawn.size() && i < golden.size(); ++i) {
        if (drawn[i] != 0xFFFFFF) ++out.inked;
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((drawn[i] >> shift) & 0xFF);
            const int b = static_cast<int>((golden[i] >> shift) & 0xFF);
            if (std::abs(a - b) > 64) {
                ++out.differing;
                break;
            }
        }
    }
    return out;
}

// How dark each 10 x 10 block of a picture is, 0 (white) to 255.
inline std::vector<int> blockInk(const std::vector<std::uint32_t>& pixels, int w, int h) {
    std::vector<int> blocks;
    for (int by = 0; by + 10 <= h; by += 10)
        for (int bx = 0; bx + 10 <= w; bx += 10) {
            int ink = 0;
            for (int y = by; y < by + 10; ++y)
                for (int x = bx; x < bx + 10; ++x) {
                    const std::uint32_t p = pixels[static_cast<std::size_t>(y * w + x)];
                    ink += 255 -
                           static_cast<int>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3);
                }
            blocks.push_back(ink / 100);
        }
    return blocks;
}

struct BlockComparison {
    int inked = 0;      // blocks of the golden picture with ink in them
    int differing = 0;  // blocks more than 20 apart
    int worst = 0;      // the largest difference of a block
};

// Two renderers shape glyph edges differently: compare how much ink each
// 10-pixel block holds, which moves when anything is misplaced.
inline BlockComparison compareBlocks(const std::vector<std::uint32_t>& read,
                                     const std::vector<std::uint32_t>& golden, int w, int h) {
    const std::vector<int> a = blockInk(read, w, h);
    const std::vector<int> b = blockInk(golden, w, h);
    BlockComparison out;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (b[i] > 8) ++out.inked;
        const int d = std::abs(a[i] - b[i]);
        out.worst = std::max(out.worst, d);
        if (d > 20) ++out.differing;
    }
    return out;
}

}  // namespace test
