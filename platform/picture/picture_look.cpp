/*
 * A picture's pixels pass through up to two steps: an exchange of its two colours, then
 * brightness, contrast and effect on each pixel alone. The exchange comes first because it
 * compares exact colours. Alpha is carried through unchanged in both.
 */
#include "platform/picture/picture_look.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

int clampByte(int v) {
    return std::clamp(v, 0, 255);
}

// Brightness is added and clamped before contrast scales the distance from 128. With brightness 70
// and contrast -50, black goes 0, 178, 153 and white stays 255, then becomes 191.
int channel(int v, const PicLook& look) {
    const int b = std::clamp(look.brightness, -100, 100);
    const int c = std::clamp(look.contrast, -100, 100);
    v = clampByte(v + b * 255 / 100);
    return clampByte((v - 128) * (100 + c) / 100 + 128);
}

// The two colours of a picture that has no more than two, ignoring alpha.
std::optional<std::array<std::uint32_t, 2>> twoColors(std::span<const std::uint32_t> pixels) {
    std::array<std::uint32_t, 2> seen{};
    int count = 0;
    for (const std::uint32_t p : pixels) {
        const std::uint32_t rgb = p & 0xFFFFFF;
        if ((count > 0 && seen[0] == rgb) || (count > 1 && seen[1] == rgb)) continue;
        // A third colour ends the search, and the caller then exchanges nothing.
        if (count == 2) return std::nullopt;
        seen[static_cast<std::size_t>(count++)] = rgb;
    }
    // A single-colour picture gets the inverse as its partner, so exchanging turns all white into
    // all black.
    if (count == 1) seen[1] = seen[0] ^ 0xFFFFFF;
    return seen;
}

}  // namespace

std::uint32_t Pic_ApplyLook(std::uint32_t argb, const PicLook& look) {
    int r = channel(static_cast<int>((argb >> 16) & 0xFF), look);
    int g = channel(static_cast<int>((argb >> 8) & 0xFF), look);
    int b = channel(static_cast<int>(argb & 0xFF), look);
    if (look.effect == 1 || look.effect == 2) {
        // Luminance with the weights of ITU-R BT.601.
        const int y = (r * 299 + g * 587 + b * 114) / 1000;
        r = g = b = look.effect == 2 ? (y >= 128 ? 255 : 0) : y;
    }
    return (argb & 0xFF000000u) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

void Pic_ApplyLook(std::span<std::uint32_t> pixels, const PicLook& look) {
    if (look.swapTwoColors) {
        if (const auto two = twoColors(pixels)) {
            for (std::uint32_t& p : pixels) {
                const std::uint32_t rgb = p & 0xFFFFFF;
                p = (p & 0xFF000000u) | (rgb == (*two)[0] ? (*two)[1] : (*two)[0]);
            }
        }
    }
    if (look.brightness == 0 && look.contrast == 0 && look.effect == 0) return;
    for (std::uint32_t& p : pixels) p = Pic_ApplyLook(p, look);
}
