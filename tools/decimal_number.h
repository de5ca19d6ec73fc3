// Exact decimal numbers of 40 integer and 40 fraction digits, as the block
// calculation adds and averages them and the sort compares them: digits
// kept as ASCII, no floating point anywhere.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hstring.h"

inline constexpr int kDecimalDigits = 40;
// The reader keeps at most this many digits on either side of the point.
inline constexpr int kDecimalReadDigits = 38;

// 82 bytes: the sign ('-' negative; '+' or '0' positive), the integer digits
// right-aligned and the fraction digits left-aligned, both '0'-filled, and
// the number of fraction digits that count.
struct DecimalNumber {
    char sign = '+';
    char integer[kDecimalDigits];
    char fraction[kDecimalDigits];
    std::uint8_t fractionCount = 0;

    DecimalNumber();
    bool negative() const { return sign == '-'; }
    bool isZero() const;
};
static_assert(sizeof(DecimalNumber) == 82);

// A whole number (0 and up) as a decimal.
DecimalNumber Dec_FromInt(std::uint32_t value);

// Reads a number at text[*pos] (the units up to `end`, at most `maxUnits`
// of them): units of 32 and below are skipped first (controls by their
// length); then an optional sign, digits, one '.', with ',' skipped
// anywhere. The unit that ends the number is stepped over unless it is
// the paragraph end (or `end`). Answers the digits kept, *pos after the
// number.
int Dec_Read(const HChar* text, std::int32_t end, std::int32_t* pos, std::int32_t maxUnits,
             DecimalNumber* out);

// a += b. False when the integer part outgrew its 40 digits (a then holds
// the sum less its lost carry).
bool Dec_Add(DecimalNumber& a, const DecimalNumber& b);

// a /= count by long division, to at most 4 fraction places, truncated; a
// count of zero leaves a as it is.
void Dec_DivideByCount(DecimalNumber& a, const DecimalNumber& count);

// "-1234.50": the sign when negative, the integer digits without leading
// zeros (at least one), and the counted fraction digits after a '.'.
std::string Dec_Format(const DecimalNumber& n);
