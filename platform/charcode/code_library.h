// The character-code library under the names the rest of the program calls.
// Code sets are text-code numbers (TextCode): 0 Johab, 1 KS, and for the
// one-character and array forms also 5, 6, 8, 9 and 10. Byte texts here end
// with a zero byte, which the 16-bit codes 2 and 4 cannot do, so those and
// unknown numbers are read as 0.
//
// Buffers are spans, so no conversion writes past its destination: a byte or
// 16-bit destination receives the longest start of the result that fits
// with its terminating zero, never half a character. Where a call takes a
// source length as well, the destination's size travels with its span and
// the length argument is the source's.
//
// Replacements are those of internal_code.h: 〓 for bytes with no internal
// code, '?' for a character with no byte form.
#pragma once

#include <span>
#include <string_view>

#include "platform/hstring.h"

// Zero-ended (length -1) or length-limited byte text to zero-ended 16-bit
// text; answers the units written before the terminator. The last argument
// is read as the source's length, not the destination's size: out already
// brings that, and an unbounded destination is what could overrun.
int Code_MBToHStr(int codeSet, const char* text, std::span<HChar> out, int length = -1);
// Zero-ended (length -1) or length-limited 16-bit text to zero-ended bytes;
// answers the bytes written before the terminator.
int Code_HStrToMB(int codeSet, const HChar* text, std::span<char> out, int length = -1);

// The bounded forms: the whole text, cut to out's size. File names use code
// set 0 and 2048 bytes, passwords set 1 and 80 bytes.
int Code_MBToHStrN(std::string_view text, std::span<HChar> out, int codeSet);
int Code_HStrToMBN(HStringView text, std::span<char> out, int codeSet);

// Zero-ended bytes of one code set rewritten in another (sets 0 and 1).
// source and out may be the same buffer. Answers the bytes written.
int Code_ConvertMB(const char* source, std::span<char> out, int fromSet, int toSet);

// One character's byte form: a one-byte form as itself, a two-byte form as
// the signed 16-bit reading of lead << 8 | trail, so negative for Johab and
// KS. ISO-2022-JP answers the JIS X 0208 cell (two bytes of 0x21-0x7E)
// without escapes. '?' when the character has no form.
int Code_Char16ToMB(HChar ch, int codeSet);
// The reverse; only the low 16 bits of code count. 〓 when the bytes are no
// character of the set.
HChar Code_MBToChar16(int code, int codeSet);

// A byte of the one-byte system code. Bytes from 0x80 are read as Latin-1.
HChar Code_SystemByteToChar(unsigned char byte);

// Unicode unit to internal character and back. The selector (0x10701,
// 0x10101; 0x10501 or 0x10301 for Japanese or Chinese fonts) is accepted
// for the callers' sake: one table serves every font. Characters up to 32
// pass through Code_CharToUnicode as they are; U+FFFD when there is no Unicode.
HChar Code_UnicodeToChar(char16_t unicode, int selector);
char16_t Code_CharToUnicode(HChar ch, int selector);

// The current mode: the code set of Code_IsSpecialChar, Code_CharToBytes
// and Code_AsciiToHStr. Exporters save it, set 0 or 1 and restore it.
// Each thread has its own; it starts at 0.
int Code_GetMode();
// Answers the previous mode; a value that names no one- or two-byte code
// set is refused and answers -1.
int Code_SetMode(int mode);

// Non-zero when a character from 32 up has a byte form in the mode's set.
int Code_IsSpecialChar(HChar ch);
// Writes the byte form in the mode's set ('?' when it has none) and answers
// its length, 1 or 2; 0 when out is too small.
int Code_CharToBytes(HChar ch, std::span<char> out);
// Zero-ended bytes of the mode's set to zero-ended 16-bit text.
int Code_AsciiToHStr(const char* text, std::span<HChar> out);

// Array converters: the byte forms of source's characters one after the
// other, without terminator, as far as out holds whole characters. Answer
// the characters converted. ToSet takes code set 5, 6 or 10; ToGb writes
// GB, ToBig5 Big Five.
int Code_ConvertArrayToSet(std::span<char> out, HStringView source, int codeSet);
int Code_ConvertArrayToGb(std::span<char> out, HStringView source);
int Code_ConvertArrayToBig5(std::span<char> out, HStringView source);

// A menu item: 16-bit text to zero-ended UTF-8 of at most maxBytes bytes
// (and out's size less one), never splitting a character. Answers the bytes.
int Code_MenuTextToUtf8(HStringView text, std::span<char> out, int maxBytes = 40);
