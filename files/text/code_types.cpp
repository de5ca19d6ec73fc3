/*
 * Converts single characters between a code's byte form, the internal code and UTF-8, passing
 * ASCII straight through in both byte-form directions and leaving the rest to the charcode
 * library's optional results, where an empty one becomes a replacement mark.
 */
#include "files/text/code_types.h"

#include <optional>

#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"

namespace {

// A number that names no text code is treated as KS rather than refused.
TextCode textCodeOf(int codeType) {
    return TextCode_FromNumber(codeType).value_or(TextCode::Ks);
}

}  // namespace

HChar Util_CharToInternal(std::uint32_t form, int codeType, bool* missing) {
    if (missing) *missing = false;
    if (form < 0x80) return static_cast<HChar>(form);
    // Only the low 16 bits count: 0x1B0A1 is looked up as 0xB0A1.
    const std::optional<HChar> ch = Code_CharFromByteForm(textCodeOf(codeType), form & 0xFFFF);
    if (missing) *missing = !ch.has_value();
    return ch.value_or(kInternalReplacement);
}

bool Util_IsCharOfCode(std::uint32_t form, int codeType) {
    return Code_ByteFormUnicode(textCodeOf(codeType), form & 0xFFFF).has_value();
}

std::uint32_t Util_CharFromInternal(HChar ch, int codeType, bool* missing) {
    if (missing) *missing = false;
    if (ch < 0x80) return ch;
    const std::optional<unsigned> form = Code_CharByteForm(textCodeOf(codeType), ch);
    // Tells a substituted mark from a real '?', which returned above as ASCII with *missing false.
    if (missing) *missing = !form.has_value();
    return form.value_or(static_cast<unsigned char>(kByteReplacement));
}

int Util_CharToUtf8(HChar ch, std::uint8_t* out, bool* missing) {
    if (missing) *missing = ch >= 0x80 && !Code_TryToUnicode(ch).has_value();
    return Code_ToUtf8(ch, out);
}
