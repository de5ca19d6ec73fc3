// 16-bit text of the program's internal character code, and the string
// helpers every subsystem uses on it.
//
// A unit is the program's own code (see docs/DECISIONS.md), not UTF-16:
// only ASCII coincides, so never write a non-ASCII u"" literal for internal
// text; convert UTF-8 with Code_Utf8ToHStr instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using HChar = char16_t;
using HString = std::u16string;
using HStringView = std::u16string_view;

// Units in a zero-ended text.
std::size_t L20_HStrLen(const HChar* text);

// Copies a zero-ended text with its terminator; answers dst.
HChar* L20_HStrCpy(HChar* dst, const HChar* src);

// Copies at most n units of src (fewer when its terminator comes first) and
// always ends dst with a zero, so dst must hold n + 1 units.
HChar* L20_HStrNCpy(HChar* dst, const HChar* src, std::size_t n);

// 0 when equal; else the sign of the first differing unit, compared unsigned.
int L20_HStrCmp(const HChar* a, const HChar* b);

// Fills n units with value; answers dst.
HChar* L20_HMemSet(HChar* dst, HChar value, std::size_t n);

// Non-zero when code occurs in the zero-ended list.
int L20_HStrChr(const HChar* list, HChar code);

// a * b / c through a 64-bit intermediate, truncated toward zero. A zero
// divisor answers 0 and a result outside 32 bits is clamped to the range.
std::int32_t L20_MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);
