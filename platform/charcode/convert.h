// Conversions between internal text and the byte codes of files, the
// clipboard and the system.
//
// Every conversion runs to the end of its input and never fails: what has no
// counterpart is replaced (see internal_code.h), and invalid input (bad
// UTF-8, a broken double-byte pair) becomes kInternalReplacement for its
// smallest bad sequence, after which reading goes on. A CodeStats, when
// given, receives the number of characters replaced by the call.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/charcode/internal_code.h"
#include "platform/hstring.h"

// Text-code numbers, as stored in format tags and settings.
enum class TextCode : int {
    Johab = 0,     // "KSSM"
    Ks = 1,        // KS X 1001, read and written as its superset CP949
    Internal = 2,  // the internal code, 16-bit units little-endian
    System = 3,    // the system code: UTF-8
    Unicode = 4,   // UTF-16LE without a byte-order mark
    Jis = 5,       // ISO-2022-JP
    ShiftJis = 6,  // Shift-JIS as Windows writes it (CP932)
    Gb = 8,        // GBK
    Big5 = 9,      // Big Five as Windows writes it (CP950)
    EucJp = 10,
};

// The text code of a number; nothing for 7 and unknown numbers.
std::optional<TextCode> TextCode_FromNumber(int number);

struct CodeStats {
    std::size_t replaced = 0;  // characters that became a replacement
    // Of those, characters of the source that the internal code lacks (the
    // rest were bytes that are no character of the source's code).
    std::size_t unheld = 0;
};

HString Code_Utf8ToHStr(std::string_view utf8, CodeStats* stats = nullptr);
std::string Code_HStrToUtf8(HStringView text, CodeStats* stats = nullptr);

HString Code_BytesToHStr(TextCode code, std::string_view bytes, CodeStats* stats = nullptr);
std::string Code_HStrToBytes(TextCode code, HStringView text, CodeStats* stats = nullptr);

// The byte form of the longest start of text that fits in maxBytes, never
// splitting a character (a stateful code includes its closing escape).
// *taken, when given, receives the number of characters converted.
std::string Code_HStrToBytesBounded(TextCode code, HStringView text, std::size_t maxBytes,
                                    std::size_t* taken = nullptr, CodeStats* stats = nullptr);

// The byte form of one character as a number, lead byte high: one byte
// below 0x100, two bytes above. ISO-2022-JP answers the two bytes of the
// JIS X 0208 cell without escapes. Nothing when the character has no form
// of at most two bytes; always nothing for the 16-bit codes and UTF-8 past
// ASCII.
std::optional<unsigned> Code_CharByteForm(TextCode code, HChar ch);
// The reverse: one character from its byte form, nothing when the bytes are
// not a character of the code.
std::optional<HChar> Code_CharFromByteForm(TextCode code, unsigned form);
// The Unicode character of a byte form, whether or not the internal code
// holds it; nothing when the bytes are not a character of the code.
std::optional<char32_t> Code_ByteFormUnicode(TextCode code, unsigned form);
