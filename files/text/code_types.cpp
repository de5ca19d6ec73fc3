#include "files/text/code_types.h"

#include <optional>

#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"

namespace {

TextCode textCodeOf(int codeType) {
    return TextCode_FromNumber(codeType).value_or(TextCode::Ks);
}

}  // namespace

HChar Util_CharToInternal(std::uint32_t form, int codeType, bool* missing) {
    if (missing) *missing = false;
    if (form < 0x80) return static_cast<HChar>(form);
    const std::optional<HChar> ch = Code_CharFromByteForm(textCodeOf(codeType), form & 0xFFFF);
    if (missing) *missing = !ch.has_value();
    return ch.value_or(kInternalReplacement);
}

std::uint32_t Util_CharFromInternal(HChar ch, int codeType, bool* missing) {
    if (missing) *missing = false;
    if (ch < 0x80) return ch;
    const std::optional<unsigned> form = Code_CharByteForm(textCodeOf(codeType), ch);
    if (missing) *missing = !form.has_value();
    return form.value_or(static_cast<unsigned char>(kByteReplacement));
}

int Util_CharToUtf8(HChar ch, std::uint8_t* out, bool* missing) {
    const std::optional<char32_t> u =
        ch < 0x80 ? std::optional<char32_t>(ch) : Code_TryToUnicode(ch);
    if (missing) *missing = !u.has_value();
    const char32_t cp = u.value_or(kUnicodeReplacement);
    if (cp < 0x80) {
        out[0] = static_cast<std::uint8_t>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<std::uint8_t>(0xC0 | cp >> 6);
        out[1] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<std::uint8_t>(0xE0 | cp >> 12);
    out[1] = static_cast<std::uint8_t>(0x80 | (cp >> 6 & 0x3F));
    out[2] = static_cast<std::uint8_t>(0x80 | (cp & 0x3F));
    return 3;
}
