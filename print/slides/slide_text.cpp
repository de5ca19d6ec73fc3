#include "print/slides/slide_text.h"

#include <algorithm>
#include <vector>

namespace {

// Where each UTF-8 character starts (continuation bytes are 10xxxxxx).
std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

}  // namespace

std::string Slide_EllipsizeText(std::string_view text, int n) {
    const std::vector<std::size_t> starts = characterStarts(text);
    const int length = static_cast<int>(starts.size());
    if (length <= n) return std::string(text);
    // Below 5 the head's length comes out negative: nothing but dots (as
    // many as fit) and what is left of the tail.
    if (n < 3) return std::string(static_cast<std::size_t>(std::max(n, 0)), '.');
    const int head = std::max((n + 1) / 2 - 2, 0);
    const int tail = std::max(n - head - 3, 0);
    std::string out(text.substr(0, starts[static_cast<std::size_t>(head)]));
    out += "...";
    if (tail > 0) out += text.substr(starts[static_cast<std::size_t>(length - tail)]);
    return out;
}
