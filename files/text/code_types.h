// The code types of single characters: one character's byte form in a
// code and back, as the text cursor, the text writer and the clipboard use
// them. A two-byte form has its first byte in the high byte.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

// Code types (the text-code numbers of files/text/text_file.h).
enum CodeType : int {
    kCodeJohab = 0,
    kCodeKs = 1,
    kCodeInternal = 2,
    kCodeSystem = 3,  // UTF-8 here
    kCodeUnicode = 4,
    kCodeJis = 5,
    kCodeShiftJis = 6,
    kCodeGb = 8,
    kCodeBig5 = 9,
    kCodeEucJp = 10,
};

// The internal character of a byte form (a single byte, or a pair with its
// first byte high). A form that is no character of the code gives the
// replacement mark (and sets *missing when given); bytes below 0x80 are
// ASCII in every code.
HChar Util_CharToInternal(std::uint32_t form, int codeType, bool* missing = nullptr);
// Whether a byte form is a character of the code at all (the internal code
// may lack it).
bool Util_IsCharOfCode(std::uint32_t form, int codeType);

// The byte form of an internal character: a single byte, or a pair with
// its first byte in the high byte (bit 15 set for every pair these codes
// have). A character without a form gives '?'; *missing, when given, is
// set then. For ISO-2022-JP the pair is the JIS X 0208 cell (two bytes of
// 0x21-0x7E, bit 15 clear) without its escapes.
std::uint32_t Util_CharFromInternal(HChar ch, int codeType, bool* missing = nullptr);

// The UTF-8 bytes of an internal character (at most four: the
// pictographs lie beyond the 16-bit plane); a character without a Unicode
// value gives U+FFFD and sets *missing. Answers the byte count.
int Util_CharToUtf8(HChar ch, std::uint8_t* out, bool* missing = nullptr);
