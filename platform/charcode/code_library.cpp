/*
 * Wraps the conversions of convert.h in calls that take code-set numbers, raw pointers and
 * caller-owned buffers. Numbers pass through CodeSet, pointers become views in ByteText or
 * UnitText, and results are cut to the destination. EncodeTerminated and DecodeTerminated serve
 * the zero-ended forms; ConvertArray serves the unterminated ones and counts characters instead of
 * bytes. A per-thread mode supplies the code set to the calls that take none.
 */
#include "platform/charcode/code_library.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/charcode/convert.h"

namespace {

// Never fails: 7, 2, 4 and unknown numbers all become Johab. Number 3 is kept, so UTF-8 works here
// although Code_SetMode refuses it.
TextCode CodeSet(int number) {
    const auto code = TextCode_FromNumber(number);
    if (!code || *code == TextCode::Internal || *code == TextCode::Unicode) return TextCode::Johab;
    return *code;
}

bool IsByteCodeSet(int number) {
    auto code = TextCode_FromNumber(number);
    return code && *code != TextCode::Internal && *code != TextCode::Unicode &&
           *code != TextCode::System;
}

// Handing out a reference lets the getter and setter share one variable per thread; a mode set in
// one thread is not seen in another.
int& CurrentMode() {
    thread_local int mode = 0;
    return mode;
}

// The view borrows text without copying. With a length of 0 or more, text needs no terminator, and
// an earlier zero byte still ends it.
std::string_view ByteText(const char* text, int length) {
    if (!text) return {};
    const std::size_t end =
        length < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(length));
    return {text, end};
}

HStringView UnitText(const HChar* text, int length) {
    if (!text) return {};
    // The length is tested before text[n] is read, so a limited text is not read past its limit; a
    // negative length relies on the terminating zero.
    std::size_t n = 0;
    while ((length < 0 || n < static_cast<std::size_t>(length)) && text[n] != 0) ++n;
    return {text, n};
}

// Copies as much of text as fits before a terminating zero.
template <typename Char>
int CopyTerminated(std::basic_string_view<Char> text, std::span<Char> out) {
    if (out.empty()) return 0;
    // Five units into a span of 4 copy three and leave the last place for the zero. This cut
    // ignores character boundaries, so multi-byte text must arrive already bounded.
    const std::size_t n = std::min(text.size(), out.size() - 1);
    std::copy_n(text.begin(), n, out.begin());
    out[n] = 0;
    return static_cast<int>(n);
}

// The text's byte form cut to out's size less the terminator, whole
// characters only, then terminated.
int EncodeTerminated(TextCode code, HStringView text, std::span<char> out) {
    if (out.empty()) return 0;
    // Bounding by whole characters here means CopyTerminated has nothing left to cut.
    const std::string bytes = Code_HStrToBytesBounded(code, text, out.size() - 1);
    return CopyTerminated(std::string_view(bytes), out);
}

int DecodeTerminated(TextCode code, std::string_view text, std::span<HChar> out) {
    // Every unit is one character, so cutting the units splits nothing.
    return CopyTerminated(HStringView(Code_BytesToHStr(code, text)), out);
}

int ConvertArray(TextCode code, std::span<char> out, HStringView source) {
    std::size_t taken = 0;
    // The whole span is offered because no terminator follows. The result is the character count,
    // so callers do not learn the number of bytes written.
    const std::string bytes = Code_HStrToBytesBounded(code, source, out.size(), &taken);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return static_cast<int>(taken);
}

}  // namespace

int Code_MBToHStr(int codeSet, const char* text, std::span<HChar> out, int length) {
    return DecodeTerminated(CodeSet(codeSet), ByteText(text, length), out);
}

int Code_HStrToMB(int codeSet, const HChar* text, std::span<char> out, int length) {
    return EncodeTerminated(CodeSet(codeSet), UnitText(text, length), out);
}

int Code_MBToHStrN(std::string_view text, std::span<HChar> out, int codeSet) {
    return DecodeTerminated(CodeSet(codeSet), text, out);
}

int Code_HStrToMBN(HStringView text, std::span<char> out, int codeSet) {
    return EncodeTerminated(CodeSet(codeSet), text, out);
}

int Code_ConvertMB(const char* source, std::span<char> out, int fromSet, int toSet) {
    // Through a copy, so that source and out may share one buffer.
    const HString text = Code_BytesToHStr(CodeSet(fromSet), ByteText(source, -1));
    return EncodeTerminated(CodeSet(toSet), text, out);
}

int Code_Char16ToMB(HChar ch, int codeSet) {
    const unsigned form = Code_CharByteForm(CodeSet(codeSet), ch).value_or(kByteReplacement);
    if (form <= 0xFF) return static_cast<int>(form);
    // Example: 0xB0A1 is 45217 and comes back as -20319, while the JIS cell 0x2422 stays positive
    // at 9250.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(form));
}

HChar Code_MBToChar16(int code, int codeSet) {
    // Undoes the sign of Code_Char16ToMB: -20319 becomes 0xB0A1 again.
    const unsigned form = static_cast<std::uint16_t>(code);
    return Code_CharFromByteForm(CodeSet(codeSet), form).value_or(kInternalReplacement);
}

HChar Code_SystemByteToChar(unsigned char byte) {
    return Code_FromUnicode(byte);
}

HChar Code_UnicodeToChar(char16_t unicode, int /*selector*/) {
    return Code_FromUnicode(unicode);
}

char16_t Code_CharToUnicode(HChar ch, int /*selector*/) {
    if (ch <= 32) return ch;
    // Every Unicode value of the internal code lies in the 16-bit plane.
    return static_cast<char16_t>(Code_ToUnicode(ch));
}

int Code_GetMode() {
    return CurrentMode();
}

int Code_SetMode(int mode) {
    // A refused number leaves the mode untouched. The stored mode therefore always names a byte
    // code set, and a value from Code_GetMode can always be restored.
    if (!IsByteCodeSet(mode)) return -1;
    return std::exchange(CurrentMode(), mode);
}

int Code_IsSpecialChar(HChar ch) {
    return ch >= 32 && Code_CharByteForm(CodeSet(Code_GetMode()), ch).has_value();
}

int Code_CharToBytes(HChar ch, std::span<char> out) {
    const unsigned form = Code_CharByteForm(CodeSet(Code_GetMode()), ch).value_or(kByteReplacement);
    const std::size_t length = form > 0xFF ? 2 : 1;
    // Checked before the first write, so a two-byte form is never half written; no terminator is
    // added.
    if (out.size() < length) return 0;
    if (length == 2) out[0] = static_cast<char>(form >> 8);
    out[length - 1] = static_cast<char>(form & 0xFF);
    return static_cast<int>(length);
}

int Code_AsciiToHStr(const char* text, std::span<HChar> out) {
    return DecodeTerminated(CodeSet(Code_GetMode()), ByteText(text, -1), out);
}

int Code_ConvertArrayToSet(std::span<char> out, HStringView source, int codeSet) {
    return ConvertArray(CodeSet(codeSet), out, source);
}

int Code_ConvertArrayToGb(std::span<char> out, HStringView source) {
    return ConvertArray(TextCode::Gb, out, source);
}

int Code_ConvertArrayToBig5(std::span<char> out, HStringView source) {
    return ConvertArray(TextCode::Big5, out, source);
}

int Code_MenuTextToUtf8(HStringView text, std::span<char> out, int maxBytes) {
    if (out.empty()) return 0;
    // A negative maxBytes counts as 0 and gives an empty text. The limit excludes the terminator:
    // 40 bytes need a span of 41, and a span of 32 holds 31.
    const std::size_t limit =
        std::min(static_cast<std::size_t>(std::max(maxBytes, 0)), out.size() - 1);
    const std::string bytes = Code_HStrToBytesBounded(TextCode::System, text, limit);
    return CopyTerminated(std::string_view(bytes), out);
}
