#include "platform/utf8_cut.h"

#include <cstring>

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the sequence a lead byte announces; 0 for a byte that cannot
// start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The limits on the second byte that rule out overlong forms, surrogates and
// codes past U+10FFFF.
bool secondByteFits(unsigned char lead, unsigned char second) {
    if (!isContinuation(second)) return false;
    switch (lead) {
        case 0xE0:
            return second >= 0xA0;
        case 0xED:
            return second <= 0x9F;
        case 0xF0:
            return second >= 0x90;
        case 0xF4:
            return second <= 0x8F;
        default:
            return true;
    }
}

// Length of the well-formed character starting at pos, or 0.
std::size_t validCharAt(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t len = sequenceLength(lead);
    if (len <= 1 || pos + len > text.size()) return len == 1 ? 1 : 0;
    if (!secondByteFits(lead, static_cast<unsigned char>(text[pos + 1]))) return 0;
    for (std::size_t i = 2; i < len; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[pos + i]))) return 0;
    return len;
}

}  // namespace

std::size_t Utf8_CutLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // Look back at most three bytes for the start of a character that the
    // cut would split.
    std::size_t start = maxBytes;
    while (start > 0 && maxBytes - start < 3 &&
           isContinuation(static_cast<unsigned char>(text[start])))
        --start;
    if (start == maxBytes) return maxBytes;
    const std::size_t len = validCharAt(text, start);
    return len > 1 && start + len > maxBytes ? start : maxBytes;
}

std::size_t Utf8_CopyCut(std::string_view text, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    const std::size_t n = Utf8_CutLength(text, size - 1);
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

bool Utf8_IsValid(std::string_view text, std::size_t* badAt) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = validCharAt(text, pos);
        if (len == 0) {
            if (badAt) *badAt = pos;
            return false;
        }
        pos += len;
    }
    return true;
}
