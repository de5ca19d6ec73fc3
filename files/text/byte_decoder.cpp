#include "files/text/byte_decoder.h"

#include "files/text/code_types.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"

namespace {

constexpr std::uint8_t kEsc = 27;

DecodedValue single(std::uint32_t value) {
    return {value, 1, false, false};
}

DecodedValue replacement(std::size_t used, bool cut = false) {
    return {kInternalReplacement, used, cut, true};
}

// A character of a code, through the code types.
DecodedValue fromForm(std::uint32_t form, int codeType, std::size_t used) {
    bool missing = false;
    const HChar ch = Util_CharToInternal(form, codeType, &missing);
    return {ch, used, false, missing, missing && Util_IsCharOfCode(form, codeType)};
}

DecodedValue fromUnicode(char32_t cp, std::size_t used) {
    const std::optional<HChar> ch = Code_TryFromUnicode(cp);
    return {ch.value_or(kInternalReplacement), used, false, !ch.has_value(), !ch.has_value()};
}

std::uint16_t unitAt(std::span<const std::uint8_t> b, std::size_t i) {
    return static_cast<std::uint16_t>(b[i] | b[i + 1] << 8);
}

DecodedValue decodeInternal(std::span<const std::uint8_t> b) {
    if (b.size() < 2) return replacement(b.size(), true);
    return {unitAt(b, 0), 2, false, false};
}

// UTF-16: a surrogate pair is one character (the internal code holds the
// pictographs beyond the 16-bit plane), a lone surrogate a bad unit.
DecodedValue decodeUnicode(std::span<const std::uint8_t> b) {
    if (b.size() < 2) return replacement(b.size(), true);
    const std::uint16_t u = unitAt(b, 0);
    if (u < 0x80) return {u, 2, false, false};
    if (u >= 0xD800 && u <= 0xDBFF) {
        if (b.size() < 4) return replacement(b.size(), true);
        const std::uint16_t low = unitAt(b, 2);
        if (low < 0xDC00 || low > 0xDFFF) return replacement(2);
        return fromUnicode(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), 4);
    }
    if (u >= 0xDC00 && u <= 0xDFFF) return replacement(2);
    return fromUnicode(u, 2);
}

// UTF-8. A bad sequence becomes one replacement for its longest start of
// a valid sequence, as the character-code library reads bad input.
// `character` turns a valid code point into the value.
template <class Character>
DecodedValue decodeUtf8With(std::span<const std::uint8_t> b, Character&& character) {
    const std::uint8_t lead = b[0];
    if (lead < 0x80) return single(lead);
    std::size_t need = 0;
    char32_t cp = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return replacement(1);
    }
    for (std::size_t i = 1; i < need; ++i) {
        if (i >= b.size()) return replacement(i, true);
        const std::uint8_t c = b[i];
        if (c < (i == 1 ? lo : 0x80) || c > (i == 1 ? hi : 0xBF)) return replacement(i);
        cp = cp << 6 | (c & 0x3F);
    }
    return character(cp, need);
}

DecodedValue decodeUtf8(std::span<const std::uint8_t> b) {
    return decodeUtf8With(b, fromUnicode);
}

// KS, GB and Big Five (first byte above 0x80) and Johab (0x80 or more): a
// pair when the second byte is above 32. A lead byte without its second
// byte is no character of the code: it becomes the replacement mark.
DecodedValue decodeDoubleByte(std::span<const std::uint8_t> b, std::uint8_t firstLead,
                              int codeType) {
    const std::uint8_t lead = b[0];
    if (lead < 0x80) return single(lead);
    if (lead < firstLead) return replacement(1);
    if (b.size() < 2) return replacement(1, true);
    if (b[1] <= 32) return replacement(1);
    return fromForm(static_cast<std::uint32_t>(lead << 8 | b[1]), codeType, 2);
}

// EUC-JP: JIS X 0208 pairs of 0xA1-0xFE, half-width katakana after 0x8E,
// and JIS X 0212 in three bytes after 0x8F.
DecodedValue decodeEucJp(std::span<const std::uint8_t> b) {
    const std::uint8_t lead = b[0];
    if (lead < 0x80) return single(lead);
    const std::size_t need = lead == 0x8F ? 3 : 2;
    if (lead != 0x8E && lead != 0x8F && lead < 0xA1) return replacement(1);
    if (b.size() < need) return replacement(b.size(), true);
    for (std::size_t i = 1; i < need; ++i)
        if (b[i] < 0xA1 || b[i] == 0xFF) return replacement(i);
    if (need == 3) {
        // JIS X 0212: accented letters and rarer kanji, many of which the
        // internal code holds.
        CodeStats stats;
        const HString ch = Code_BytesToHStr(
            TextCode::EucJp, std::string_view(reinterpret_cast<const char*>(b.data()), 3), &stats);
        if (ch.size() == 1 && stats.replaced == 0) return {ch[0], 3, false, false};
        return {kInternalReplacement, 3, false, true, stats.unheld > 0};
    }
    return fromForm(static_cast<std::uint32_t>(lead << 8 | b[1]), kCodeEucJp, 2);
}

DecodedValue decodeShiftJis(std::span<const std::uint8_t> b) {
    const std::uint8_t lead = b[0];
    if (lead < 0x80) return single(lead);
    const bool halfWidth = lead >= 0xA1 && lead <= 0xDF;
    if (lead == 0x80 || halfWidth) return fromForm(lead, kCodeShiftJis, 1);
    if (b.size() < 2) return replacement(1, true);
    if (b[1] <= 32) return fromForm(lead, kCodeShiftJis, 1);
    return fromForm(static_cast<std::uint32_t>(lead << 8 | b[1]), kCodeShiftJis, 2);
}

// An ISO-2022-JP escape switches the shift and is no text; an ESC that
// starts no escape we know is a control character.
DecodedValue decodeJisEscape(std::span<const std::uint8_t> b, JisShift& shift) {
    auto at = [&](std::size_t i) { return i < b.size() ? b[i] : -1; };
    if (b.size() < 3) {
        // The escape may go on past the end.
        const bool open = b.size() == 1 || at(1) == '$' || at(1) == '(';
        if (open) return {kDecodedNothing, b.size(), true, false};
    }
    if (at(1) == '$' && (at(2) == 'B' || at(2) == '@')) {
        shift = JisShift::kTwoByte;
        return {kDecodedNothing, 3, false, false};
    }
    if (at(1) == '$' && at(2) == '(') {
        if (b.size() < 4) return {kDecodedNothing, b.size(), true, false};
        if (at(3) == 'D') {
            shift = JisShift::kTwoByte;
            return {kDecodedNothing, 4, false, false};
        }
    }
    if (at(1) == '(' && (at(2) == 'B' || at(2) == 'J')) {
        shift = JisShift::kOneByte;
        return {kDecodedNothing, 3, false, false};
    }
    return single(kEsc);
}

DecodedValue decodeJis(std::span<const std::uint8_t> b, JisShift& shift) {
    const std::uint8_t lead = b[0];
    if (lead == kEsc) return decodeJisEscape(b, shift);
    if (lead >= 0x80) return replacement(1);
    if (shift == JisShift::kOneByte || lead <= 32) return single(lead);
    if (b.size() < 2) return replacement(1, true);
    if (b[1] <= 32 || b[1] >= 0x80) return replacement(1);
    return fromForm(static_cast<std::uint32_t>(lead << 8 | b[1]), kCodeJis, 2);
}

}  // namespace

DecodedValue Cursor_DecodeOne(int cursorCode, std::span<const std::uint8_t> bytes,
                              JisShift& shift) {
    switch (cursorCode) {
        case kCursorInternal:
            return decodeInternal(bytes);
        case kCursorUnicode:
            return decodeUnicode(bytes);
        case kCursorSystem:
            return decodeUtf8(bytes);
        case kCursorKs:
            return decodeDoubleByte(bytes, 0x81, kCodeKs);
        case kCursorJohab:
            return decodeDoubleByte(bytes, 0x80, kCodeJohab);
        case kCursorGb:
            return decodeDoubleByte(bytes, 0x81, kCodeGb);
        case kCursorBig5:
            return decodeDoubleByte(bytes, 0x81, kCodeBig5);
        case kCursorShiftJis:
            return decodeShiftJis(bytes);
        case kCursorJis:
            return decodeJis(bytes, shift);
        case kCursorEucJp:
            return decodeEucJp(bytes);
        default:
            return decodeInternal(bytes);
    }
}

DecodedValue Cursor_DecodeShape(int cursorCode, std::span<const std::uint8_t> bytes,
                                JisShift& shift) {
    if (cursorCode != kCursorSystem) return Cursor_DecodeOne(cursorCode, bytes, shift);
    // Every code point past ASCII is a character of the internal code or
    // the replacement mark: either stands for one unit above the controls.
    return decodeUtf8With(bytes, [](char32_t, std::size_t used) {
        return DecodedValue{kInternalReplacement, used, false, false};
    });
}

std::size_t Cursor_CompleteLength(int cursorCode, std::span<const std::uint8_t> bytes,
                                  JisShift shift) {
    // UTF-8 need not be decoded from the start: a byte of 0xC0 or more
    // always begins a step of the decoding, and only the last sequence,
    // which begins at most three bytes before the end, can be cut.
    if (cursorCode == kCursorSystem) {
        const std::size_t n = bytes.size();
        for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
            const std::uint8_t b = bytes[n - back];
            if (b < 0x80) return n;
            if (b >= 0xC0) {
                const bool cut = Cursor_DecodeOne(cursorCode, bytes.subspan(n - back), shift).cut;
                return cut ? n - back : n;
            }
        }
        return n;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        const DecodedValue v = Cursor_DecodeOne(cursorCode, bytes.subspan(i), shift);
        if (v.cut) break;
        i += v.used;
    }
    return i;
}
