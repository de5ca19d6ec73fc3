// Cutting UTF-8 text to a byte budget without splitting a character, for
// the services that fill a caller's fixed-size buffer.
#pragma once

#include <cstddef>
#include <string_view>

// The longest prefix of text, at most maxBytes long, that does not end in
// the middle of a well-formed character. Bytes that are not valid UTF-8 are
// taken as single units, so they never shorten the cut further.
std::size_t Utf8_CutLength(std::string_view text, std::size_t maxBytes);

// Copies text into buffer, cut to size - 1 bytes as above, and ends it with
// a zero. Answers the bytes copied without the zero; nothing is written when
// buffer is null or size is 0.
std::size_t Utf8_CopyCut(std::string_view text, char* buffer, std::size_t size);

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or codes
// above U+10FFFF). Answers the offset of the first bad byte through badAt.
bool Utf8_IsValid(std::string_view text, std::size_t* badAt = nullptr);
