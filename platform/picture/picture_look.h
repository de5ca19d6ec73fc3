// The colour looks of a drawn picture, on single colours and on pixels.
#pragma once

#include <cstdint>
#include <span>

struct PicLook {
    int brightness = 0;  // -100..100, a share of full white added
    int contrast = 0;    // -100..100, the spread around the middle grey
    int effect = 0;      // 0 colours, 1 grey, 2 black and white
    bool swapTwoColors = false;

    bool plain() const { return brightness == 0 && contrast == 0 && effect == 0 && !swapTwoColors; }
};

// One 0xAARRGGBB colour through the look (the alpha stays).
std::uint32_t Pic_ApplyLook(std::uint32_t argb, const PicLook& look);
// Every pixel; a two-colour picture with swapTwoColors gets its two
// colours exchanged first.
void Pic_ApplyLook(std::span<std::uint32_t> pixels, const PicLook& look);
