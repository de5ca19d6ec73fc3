/*
 * Tells which ways a box-drawing character connects, and in what style, by turning its code into a
 * table index. Each code range has its own lookup that answers 0 outside the range, and the
 * combined functions try one range after another. The high nibble of a mask differs by range,
 * heavy directions in one and a style number in another, so Box_CharMask drops it.
 */
#include "layout/text/box_glyphs.h"

#include <array>

namespace {

constexpr HChar kLineSetFirst = 0x3013;
constexpr HChar kLineSetLast = 0x305F;
constexpr int kLinePieces = 11;
constexpr std::array<std::uint8_t, kLinePieces> kLinePieceMask = {10, 11, 9, 14, 15, 13,
                                                                  6,  7,  5, 3,  12};

constexpr HChar kKsRowFirst = 0x35E1;
constexpr HChar kKsRowLast = 0x3624;
constexpr std::array<std::uint8_t, kLinePieces> kKsLightMask = {3,  12, 10, 9, 5, 6,
                                                                14, 11, 13, 7, 15};
// The mixed light and heavy pieces from 0x35F7 on.
constexpr std::array<std::uint8_t, 46> kKsMixed = {
    0xce, 0x3b, 0xcd, 0x37, 0x3f, 0x2e, 0x8b, 0x1d, 0x47, 0xcf, 0x89, 0x19, 0x45, 0x15, 0x46, 0x26,
    0x8a, 0x2a, 0x0a, 0x8a, 0x2a, 0xaa, 0x08, 0x88, 0x08, 0x88, 0x0a, 0x2a, 0x8a, 0xaa, 0x02, 0x22,
    0x02, 0x22, 0x0a, 0x2a, 0x0a, 0x8a, 0x0a, 0x2a, 0x8a, 0xaa, 0x2a, 0xaa, 0x8a, 0xaa};

constexpr HChar kExtFirst = 0x37D5;
constexpr HChar kExtLast = 0x37F8;
constexpr std::array<std::uint8_t, 36> kExtPieces = {
    0x5d, 0x6d, 0x69, 0x59, 0x3d, 0x3c, 0x39, 0x35, 0x65, 0x55, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x5e, 0x6e, 0x36, 0x3a, 0x37, 0x3b, 0x3e,
    0x33, 0x3f, 0x57, 0x67, 0x5b, 0x6b, 0x66, 0x56, 0x5a, 0x6a, 0x6f, 0x5f};

constexpr int kHorizontal = 0x3;
constexpr int kVertical = 0xC;

bool inLineSet(HChar code) {
    return code >= kLineSetFirst && code <= kLineSetLast;
}

}  // namespace

int Box_GlyphMask(HChar code) {
    if (!inLineSet(code)) return 0;
    // The 77 codes are seven styles of the same eleven pieces, so the remainder alone picks the
    // shape: 0x301F is 12 past the first, 12 % 11 = 1, mask 11 (left, right, down).
    return kLinePieceMask[(code - kLineSetFirst) % kLinePieces];
}

int Box_KsGlyphMask(HChar code) {
    if (code < kKsRowFirst || code > kKsRowLast) return 0;
    const int k = code - kKsRowFirst;
    if (k < kLinePieces) return kKsLightMask[k];
    if (k < 2 * kLinePieces) {
        const int m = kKsLightMask[k - kLinePieces];
        // The second eleven repeat the light pieces with every arm heavy, so the directions are
        // copied to the high nibble: 3 becomes 0x33.
        return m | (m << 4);
    }
    return kKsMixed[k - 2 * kLinePieces];
}

int Box_ExtGlyphMask(HChar code) {
    if (code < kExtFirst || code > kExtLast) return 0;
    return kExtPieces[code - kExtFirst];
}

int Box_OtherGlyphMask(HChar code) {
    const int ks = Box_KsGlyphMask(code);
    return ks != 0 ? ks : Box_ExtGlyphMask(code);
}

int Box_CharMask(HChar code) {
    if (code < 0x3400) return Box_GlyphMask(code);
    const int ks = Box_KsGlyphMask(code) & 0x0F;
    return ks != 0 ? ks : Box_ExtGlyphMask(code) & 0x0F;
}

int Box_CharLineMask(HChar code) {
    return Box_CharMask(code) & 0xFF;
}

int Box_ConnectsRightOrDown(HChar code) {
    // The line set answers 1 while the other ranges answer the raw bits 2, 8 or 10, so compare the
    // result with 0 only.
    if (inLineSet(code)) return (Box_GlyphMask(code) & 0x0A) != 0 ? 1 : 0;
    return Box_OtherGlyphMask(code) & 0x0A;
}

int Box_LineStyle(HChar code) {
    if (code < 0x3400) return inLineSet(code) ? (code - kLineSetFirst) / kLinePieces + 1 : 0;
    // A style nibble of 5 gives (5 | 8) + 1 = 14. The standard row ends in 9, 10, 11 or 13 below;
    // 9 also comes out for a code from 0x3400 up that is no piece, so the style has meaning only
    // where the mask is not 0.
    if (const int ext = Box_ExtGlyphMask(code); (ext & 0x0F) != 0) return ((ext >> 4) | 8) + 1;
    const int heavy = Box_KsGlyphMask(code) >> 4;
    const bool horizontal = (heavy & kHorizontal) != 0;
    const bool vertical = (heavy & kVertical) != 0;
    if (horizontal && vertical) return 10;
    if (horizontal) return 11;
    if (vertical) return 13;
    return 9;
}

bool Edit_IsWordChar(HChar unit) {
    return unit > 32 && unit != 0x3401 && Box_CharMask(unit) != 3;
}
