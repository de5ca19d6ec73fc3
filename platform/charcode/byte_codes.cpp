/*
 * Converts text between the internal code and byte codes in two stages, with UTF-32 in the middle:
 * iconv handles the byte side, Code_TryToUnicode and Code_TryFromUnicode the internal side.
 * Decoding alternates iconv steps with recovery, where ByteCode_BadSequenceLength decides how far
 * to skip after input that iconv rejects. Encoding builds the UTF-32 text first, feeds it through
 * one descriptor and then calls finish on it. The one-character functions take the same route and
 * pack the bytes into a number. Callers must deal with TextCode::Internal themselves, since it has
 * no iconv name.
 */
#include "platform/charcode/byte_codes.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/charcode/iconv_session.h"

namespace {

constexpr char kEsc = 0x1B;

bool In(unsigned char b, unsigned lo, unsigned hi) {
    return b >= lo && b <= hi;
}

// ISO-2022-JP: whether the last escape before pos chose a two-byte set.
bool JisTwoByteStateAt(std::string_view bytes, std::size_t pos) {
    for (std::size_t i = pos; i-- > 0;) {
        if (bytes[i] == kEsc) return i + 1 < bytes.size() && bytes[i + 1] == '$';
    }
    return false;
}

// Unicode's "maximal subpart": the longest start of a well-formed sequence.
std::size_t Utf8BadLength(std::string_view bytes, std::size_t pos) {
    // A lead outside the three ranges below, such as a stray 0x80 or 0xFF, leaves need at 0, so
    // the loop is skipped and the length is 1.
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    std::size_t need = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (In(lead, 0xC2, 0xDF)) {
        need = 1;
    } else if (In(lead, 0xE0, 0xEF)) {
        need = 2;
        // The narrowed bounds keep out overlong forms here and for 0xF0, surrogates for 0xED, and
        // values past U+10FFFF for 0xF4.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (In(lead, 0xF0, 0xF4)) {
        need = 3;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    }
    std::size_t length = 1;
    // Example: E2 82 41 has need 2; 82 is in range, 41 is not, so the length is 2 and reading
    // resumes at the letter 41.
    for (; length <= need && pos + length < bytes.size(); ++length) {
        const auto b = static_cast<unsigned char>(bytes[pos + length]);
        if (!In(b, lo, hi)) break;
        // Only the second byte has lead-specific bounds; later ones take the full continuation
        // range.
        lo = 0x80;
        hi = 0xBF;
    }
    return length;
}

std::size_t EucJpBadLength(std::string_view bytes, std::size_t pos) {
    // Reads past the end give 0, which lies outside the ranges tested below, so a truncated
    // sequence falls through to a shorter length.
    auto at = [&](std::size_t i) {
        return pos + i < bytes.size() ? static_cast<unsigned char>(bytes[pos + i]) : 0;
    };
    // Three-byte characters start with 0x8F and are tested first, because ByteCode_IsPair knows
    // only the two-byte shapes.
    if (at(0) == 0x8F && In(at(1), 0xA1, 0xFE) && In(at(2), 0xA1, 0xFE)) return 3;
    if (pos + 1 < bytes.size() && ByteCode_IsPair(TextCode::EucJp, at(0), at(1))) return 2;
    return 1;
}

bool TargetIsUnicode(TextCode code) {
    return code == TextCode::System || code == TextCode::Unicode;
}

// Appends one internal character per UTF-32 unit. A unit without an internal code counts in both
// replaced and unheld, which sets it apart from bad bytes, counted by the caller in replaced
// alone.
void AppendDecoded(HString& out, const char32_t* units, std::size_t count, std::size_t& replaced,
                   std::size_t* unheld) {
    for (std::size_t i = 0; i < count; ++i) {
        auto ch = Code_TryFromUnicode(units[i]);
        if (!ch) {
            ++replaced;
            if (unheld) ++*unheld;
        }
        out.push_back(ch.value_or(kInternalReplacement));
    }
}

// The Unicode form of internal text on its way to iconv. A character with
// no Unicode becomes U+FFFD for a Unicode target and '?' for the others.
std::u32string ToUtf32(TextCode code, HStringView text, std::size_t& replaced) {
    // The substitute must itself be encodable in the target, or EncodeUnits would reject it and
    // count the same character a second time.
    const char32_t missing = TargetIsUnicode(code) ? kUnicodeReplacement : U'?';
    std::u32string units;
    units.reserve(text.size());
    for (HChar ch : text) {
        auto u = Code_TryToUnicode(ch);
        if (!u) ++replaced;
        units.push_back(u.value_or(missing));
    }
    return units;
}

// Runs iconv over in, appending to out, and turns every character that the
// target cannot hold into '?' written through the same descriptor (so that
// a stateful code leaves its two-byte set first).
void EncodeUnits(IconvDescriptor& cd, std::u32string_view units, std::string& out,
                 std::size_t& replaced) {
    std::array<char, 1024> buf;
    const char* in = reinterpret_cast<const char*>(units.data());
    std::size_t inLeft = units.size() * sizeof(char32_t);
    while (inLeft > 0) {
        char* o = buf.data();
        std::size_t oLeft = buf.size();
        // The step moves in and inLeft past what it consumed, so after E2BIG the loop simply goes
        // on with an emptied buffer.
        const int err = cd.step(&in, &inLeft, &o, &oLeft);
        out.append(buf.data(), o);
        if (err == EILSEQ) {
            ++replaced;
            in += sizeof(char32_t);
            // On EILSEQ the input stands at the rejected unit; stepping over exactly one unit
            // keeps in aligned to whole UTF-32 values.
            inLeft -= sizeof(char32_t);
            const char32_t question = U'?';
            const char* q = reinterpret_cast<const char*>(&question);
            std::size_t qLeft = sizeof question;
            // The buffer can be reused because its earlier content has already been appended to
            // out.
            o = buf.data();
            oLeft = buf.size();
            cd.step(&q, &qLeft, &o, &oLeft);
            out.append(buf.data(), o);
        } else if (err != 0 && err != E2BIG) {
            break;  // cannot happen with whole UTF-32 units; never loop on it
        }
    }
    char* o = buf.data();
    std::size_t oLeft = buf.size();
    // Lets a stateful code return to its initial state: ISO-2022-JP text that ends in a two-byte
    // set gets its closing escape here.
    cd.finish(&o, &oLeft);
    out.append(buf.data(), o);
}

// ISO-2022-JP's escape sequences dropped, leaving the character bytes.
std::string WithoutEscapes(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != kEsc) {
            out.push_back(bytes[i]);
            continue;
        }
        const bool fourBytes = i + 2 < bytes.size() && bytes[i + 1] == '$' &&
                               (bytes[i + 2] == '(' || bytes[i + 2] == ')');
        // The loop's own increment adds one more, so these skip four or three bytes. ESC $ B 24 22
        // ESC ( B leaves 24 22.
        i += fourBytes ? 3 : 2;
    }
    return out;
}

}  // namespace

const char* ByteCode_IconvName(TextCode code) {
    switch (code) {
        case TextCode::Johab:
            return "JOHAB";
        case TextCode::Ks:
            return "CP949";
        case TextCode::Internal:
            // No converter applies: the functions in convert.cpp handle this code before they call
            // into this file.
            return nullptr;
        case TextCode::System:
            return "UTF-8";
        case TextCode::Unicode:
            // Naming the byte order keeps iconv from writing a byte-order mark.
            return "UTF-16LE";
        case TextCode::Jis:
            return "ISO-2022-JP";
        case TextCode::ShiftJis:
            return "CP932";
        case TextCode::Gb:
            return "GBK";
        case TextCode::Big5:
            return "CP950";
        case TextCode::EucJp:
            return "EUC-JP";
    }
    return nullptr;
}

bool ByteCode_IsPair(TextCode code, unsigned char lead, unsigned char trail) {
    switch (code) {
        case TextCode::Johab:
            // The trail ranges depend on the lead: 0x31 is a trail only after 0xD8-0xF9, so the
            // two lead ranges cannot be merged.
            if (In(lead, 0x84, 0xD3)) return In(trail, 0x41, 0x7E) || In(trail, 0x81, 0xFE);
            return In(lead, 0xD8, 0xF9) && (In(trail, 0x31, 0x7E) || In(trail, 0x91, 0xFE));
        case TextCode::Ks:
            return In(lead, 0x81, 0xFE) &&
                   (In(trail, 0x41, 0x5A) || In(trail, 0x61, 0x7A) || In(trail, 0x81, 0xFE));
        case TextCode::ShiftJis:
            // Leads 0xA1-0xDF are left out because they are one-byte katakana in this code.
            return (In(lead, 0x81, 0x9F) || In(lead, 0xE0, 0xFC)) &&
                   (In(trail, 0x40, 0x7E) || In(trail, 0x80, 0xFC));
        case TextCode::Gb:
            return In(lead, 0x81, 0xFE) && (In(trail, 0x40, 0x7E) || In(trail, 0x80, 0xFE));
        case TextCode::Big5:
            return In(lead, 0x81, 0xFE) && (In(trail, 0x40, 0x7E) || In(trail, 0xA1, 0xFE));
        case TextCode::EucJp:
            if (lead == 0x8E) return In(trail, 0xA1, 0xDF);
            return In(lead, 0xA1, 0xFE) && In(trail, 0xA1, 0xFE);
        case TextCode::Jis:
            // These bytes are also plain ASCII, so the shape proves nothing alone: "AB" would
            // pass. Callers must know that a two-byte set is in force, as
            // ByteCode_BadSequenceLength checks first.
            return In(lead, 0x21, 0x7E) && In(trail, 0x21, 0x7E);
        default:
            return false;
    }
}

std::size_t ByteCode_BadSequenceLength(TextCode code, std::string_view bytes, std::size_t pos) {
    // Needs pos below bytes.size(); a larger pos would wrap this unsigned difference round to a
    // huge count.
    const std::size_t left = bytes.size() - pos;
    auto pairAt = [&] {
        return left >= 2 && ByteCode_IsPair(code, static_cast<unsigned char>(bytes[pos]),
                                            static_cast<unsigned char>(bytes[pos + 1]));
    };
    switch (code) {
        case TextCode::System:
            return Utf8BadLength(bytes, pos);
        case TextCode::Unicode:
            // Steps by one 16-bit unit to stay aligned, or by the single byte left at the end.
            return std::min<std::size_t>(2, left);
        case TextCode::EucJp:
            return EucJpBadLength(bytes, pos);
        case TextCode::Jis:
            return JisTwoByteStateAt(bytes, pos) && pairAt() ? 2 : 1;
        default:
            return pairAt() ? 2 : 1;
    }
}

HString ByteCode_Decode(TextCode code, std::string_view bytes, std::size_t& replaced,
                        std::size_t* unheld) {
    HString out;
    if (bytes.empty()) return out;
    IconvDescriptor* cd = Iconv_Cached(kIconvUtf32, ByteCode_IconvName(code));
    if (!cd) {
        ++replaced;  // the converter is missing: the text is one unreadable run
        return HString(1, kInternalReplacement);
    }
    out.reserve(bytes.size());
    std::array<char32_t, 512> units;
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(units.data());
        std::size_t oLeft = sizeof units;
        const int err = cd->step(&in, &inLeft, &o, &oLeft);
        // Output from before the error must go in first, so that the replacement lands at its
        // place in the text.
        AppendDecoded(out, units.data(), (sizeof units - oLeft) / sizeof(char32_t), replaced,
                      unheld);
        if (err == 0 || err == E2BIG) continue;
        out.push_back(kInternalReplacement);
        ++replaced;
        if (err != EILSEQ) break;  // EINVAL: the text ends inside a character
        const auto pos = static_cast<std::size_t>(in - bytes.data());
        // Bounded by inLeft so that the subtraction below cannot wrap. The length is at least 1
        // while input remains, so each rejection makes progress.
        const std::size_t skip = std::min(ByteCode_BadSequenceLength(code, bytes, pos), inLeft);
        in += skip;
        inLeft -= skip;
    }
    return out;
}

std::string ByteCode_Encode(TextCode code, HStringView text, std::size_t& replaced) {
    std::string out;
    // Characters without Unicode are counted here, those the target lacks in EncodeUnits.
    const std::u32string units = ToUtf32(code, text, replaced);
    IconvDescriptor* cd = Iconv_Cached(ByteCode_IconvName(code), kIconvUtf32);
    if (!cd) {
        // The converter is missing: keep ASCII, which every byte code shares.
        for (char32_t u : units) {
            if (u >= 0x80) ++replaced;
            out.push_back(u < 0x80 ? static_cast<char>(u) : kByteReplacement);
        }
        return out;
    }
    // Only an estimate: Hangul takes three bytes in UTF-8, and the string then grows.
    out.reserve(units.size() * 2);
    EncodeUnits(*cd, units, out, replaced);
    return out;
}

std::optional<unsigned> ByteCode_CharForm(TextCode code, HChar ch) {
    auto u = Code_TryToUnicode(ch);
    if (!u) return std::nullopt;
    IconvDescriptor* cd = Iconv_Cached(ByteCode_IconvName(code), kIconvUtf32);
    if (!cd) return std::nullopt;
    auto bytes = cd->encodeOne(*u);
    if (!bytes) return std::nullopt;
    // Escapes have to go before the size test, as they would push a two-byte cell over the limit.
    if (code == TextCode::Jis) bytes = WithoutEscapes(*bytes);
    // Three-byte EUC-JP characters end here, since a form holds two bytes at most.
    if (bytes->empty() || bytes->size() > 2) return std::nullopt;
    unsigned form = 0;
    // The cast stops sign extension from filling the high bits. Bytes 82 A0 become 0x82 and then
    // 0x82A0.
    for (char b : *bytes) form = form << 8 | static_cast<unsigned char>(b);
    return form;
}

std::optional<HChar> ByteCode_CharFromForm(TextCode code, unsigned form) {
    const auto u = ByteCode_UnicodeOfForm(code, form);
    if (!u) return std::nullopt;
    // The result is also empty when the bytes are valid but the internal code lacks the character;
    // ByteCode_UnicodeOfForm tells the two cases apart.
    return Code_TryFromUnicode(*u);
}

std::optional<char32_t> ByteCode_UnicodeOfForm(TextCode code, unsigned form) {
    if (form > 0xFFFF) return std::nullopt;
    std::string bytes;
    if (form > 0xFF) {
        // The form carries no escape, so the two-byte set is chosen here: 0x2422 is sent as 1B 24
        // 42 24 22 and gives U+3042.
        if (code == TextCode::Jis) bytes = "\x1B$B";
        bytes.push_back(static_cast<char>(form >> 8));
    }
    bytes.push_back(static_cast<char>(form & 0xFF));
    IconvDescriptor* cd = Iconv_Cached(kIconvUtf32, ByteCode_IconvName(code));
    if (!cd) return std::nullopt;
    return cd->decodeOne(bytes);
}
