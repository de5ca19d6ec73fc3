// How each byte code is read and written through iconv. Private to the
// character-code library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/charcode/convert.h"

// iconv's name of a byte code; null for the internal code.
const char* ByteCode_IconvName(TextCode code);

// True when lead and trail have the shape of a two-byte character of the
// code, whether or not the code assigns one there.
bool ByteCode_IsPair(TextCode code, unsigned char lead, unsigned char trail);

// How many bytes from pos make the smallest bad sequence to step over: an
// unassigned but well-formed pair goes as a whole, a lone lead byte alone,
// bad UTF-8 as its longest start of a valid sequence.
std::size_t ByteCode_BadSequenceLength(TextCode code, std::string_view bytes, std::size_t pos);

// Whole-text conversions through iconv; replaced counts the replacements,
// unheld (when given) those of characters the internal code lacks.
HString ByteCode_Decode(TextCode code, std::string_view bytes, std::size_t& replaced,
                        std::size_t* unheld = nullptr);
std::string ByteCode_Encode(TextCode code, HStringView text, std::size_t& replaced);

// One character through iconv (the byte form as a number, lead byte high).
std::optional<unsigned> ByteCode_CharForm(TextCode code, HChar ch);
std::optional<HChar> ByteCode_CharFromForm(TextCode code, unsigned form);
std::optional<char32_t> ByteCode_UnicodeOfForm(TextCode code, unsigned form);
