// glibc iconv descriptors, owned and cached. Private to the character-code
// library.
#pragma once

#include <iconv.h>

#include <bit>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-32 in the machine's byte order, so that iconv fills char32_t arrays.
inline constexpr const char* kIconvUtf32 =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

class IconvDescriptor {
  public:
    // Opens the conversion; valid() is false when glibc lacks it.
    IconvDescriptor(const char* to, const char* from);
    ~IconvDescriptor();
    IconvDescriptor(IconvDescriptor&& other) noexcept;
    IconvDescriptor& operator=(IconvDescriptor&& other) noexcept;
    IconvDescriptor(const IconvDescriptor&) = delete;
    IconvDescriptor& operator=(const IconvDescriptor&) = delete;

    bool valid() const { return cd_ != kInvalid; }

    // Back to the initial shift state.
    void reset();

    // One iconv() call: converts from *in into *out, advancing both. Answers
    // 0 when all input was used, else the errno of the stop (E2BIG, EILSEQ,
    // EINVAL).
    int step(const char** in, std::size_t* inLeft, char** out, std::size_t* outLeft);

    // Writes the sequence that returns a stateful code to its initial state.
    int finish(char** out, std::size_t* outLeft);

    // Decodes bytes that must make exactly one character (to UTF-32).
    std::optional<char32_t> decodeOne(std::string_view bytes);
    // Encodes one character (from UTF-32), escapes included.
    std::optional<std::string> encodeOne(char32_t unicode);

  private:
    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
    iconv_t cd_;
};

// The descriptor for one direction, opened at the first use on this thread
// and kept; null when glibc lacks the conversion (a pending error then names
// it). The descriptor is reset before it is handed out.
IconvDescriptor* Iconv_Cached(const char* to, const char* from);
