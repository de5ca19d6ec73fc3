#include "platform/fonts/char_width.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/fonts/face_cache.h"
#include "platform/fonts/font_groups.h"

namespace {

MetricsSource g_source = MetricsSource::Fonts;

// Ratios and sizes far beyond any real shape are clamped, so that the
// products below stay inside 64 bits.
constexpr int kMaxRatio = 10000;
constexpr std::int64_t kMaxSize = 1 << 24;

std::int64_t effectiveRatio(int ratio) {
    return ratio > 0 ? std::min(ratio, kMaxRatio) : 100;
}

// numerator / denominator rounded to the nearest integer, halves up; both
// positive. Answers beyond int are clamped.
int roundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t q = (numerator + denominator / 2) / denominator;
    return static_cast<int>(std::min<std::int64_t>(q, std::numeric_limits<int>::max()));
}

}  // namespace

void Font_SetMetricsSource(MetricsSource source) {
    g_source = source;
}

MetricsSource Font_GetMetricsSource() {
    return g_source;
}

int Font_SyntheticWidth(HChar code, const WidthRequest& request) {
    std::int64_t size =
        std::min<std::int64_t>(Font_GlyphSize(request.size, request.attrs), kMaxSize);
    if (size <= 0) return 0;
    std::int64_t em = Font_IsFullWidth(code) ? size : size / 2;
    return roundedQuotient(em * effectiveRatio(request.ratio), 100);
}

int L20_GetCharWidth(HChar code, const WidthRequest& request) {
    if (request.size <= 0) return 0;
    if (g_source == MetricsSource::Synthetic) return Font_SyntheticWidth(code, request);
    const GlyphAdvance glyph = Font_ResolveAdvance(code, request.face, request.attrs);
    // A code without a character keeps the width it always had; only its
    // stand-in sign is drawn.
    if (glyph.face == nullptr || glyph.standIn) return Font_SyntheticWidth(code, request);
    std::int64_t size =
        std::min<std::int64_t>(Font_GlyphSize(request.size, request.attrs), kMaxSize);
    if (size <= 0) return 0;
    return roundedQuotient(glyph.designAdvance * size * effectiveRatio(request.ratio),
                           std::int64_t{glyph.face->unitsPerEm} * 100);
}
