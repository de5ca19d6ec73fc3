// glibc's iconv called directly, as the reference that the library's
// results are checked against.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace ref {

// Converts all of in, or nothing when iconv stops anywhere.
inline std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

inline std::string Utf32(char32_t u) {
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8 & 0xFF),
            static_cast<char>(u >> 16 & 0xFF), static_cast<char>(u >> 24)};
}

// The bytes of one Unicode character in a code.
inline std::optional<std::string> Encode(const char* code, char32_t u) {
    return Convert(code, "UTF-32LE", Utf32(u));
}

// The one Unicode character that bytes make in a code.
inline std::optional<char32_t> Decode(const char* code, std::string_view bytes) {
    auto out = Convert("UTF-32LE", code, bytes);
    if (!out || out->size() != 4) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(out->data());
    return static_cast<char32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
}

inline std::string Pair(unsigned lead, unsigned trail) {
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

}  // namespace ref
