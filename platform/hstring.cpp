/*
 * Plain loops over zero-ended 16-bit text, plus one scaled integer division. The text functions
 * check no buffer sizes, so the caller must pass ended sources and destinations large enough.
 */
#include "platform/hstring.h"

#include <algorithm>
#include <limits>

std::size_t L20_HStrLen(const HChar* text) {
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

HChar* L20_HStrCpy(HChar* dst, const HChar* src) {
    std::size_t i = 0;
    // The loop tests the unit just copied, so the terminator is written too and an empty src still
    // copies one unit.
    do {
        dst[i] = src[i];
    } while (src[i++] != 0);
    return dst;
}

HChar* L20_HStrNCpy(HChar* dst, const HChar* src, std::size_t n) {
    std::size_t i = 0;
    for (; i < n && src[i] != 0; ++i) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

int L20_HStrCmp(const HChar* a, const HChar* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

HChar* L20_HMemSet(HChar* dst, HChar value, std::size_t n) {
    std::fill_n(dst, n, value);
    return dst;
}

int L20_HStrChr(const HChar* list, HChar code) {
    for (; *list != 0; ++list)
        if (*list == code) return 1;
    return 0;
}

std::int32_t L20_MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return 0;
    // The product of two 32-bit values always fits in 64 bits. INT32_MIN * 1 / -1 gives
    // 2147483648, which the clamp lowers to 2147483647.
    const std::int64_t q = static_cast<std::int64_t>(a) * b / c;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        q, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
