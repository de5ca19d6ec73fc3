/*
 * Routes each conversion to the code that can do it: KoreanCodeTable for Johab and KS, the two
 * loops here for the internal code, and the iconv functions of byte_codes.h for the others. Whole
 * texts go through Decode and Encode, whose counts start at zero in the public functions and reach
 * the caller through Report. The bounded form repeats Encode on shorter starts until one fits. The
 * one-character functions choose by code too, but refuse the 16-bit codes.
 */
#include "platform/charcode/convert.h"

#include <algorithm>

#include "platform/charcode/byte_codes.h"
#include "platform/charcode/korean_tables.h"

namespace {

bool IsKorean(TextCode code) {
    return code == TextCode::Johab || code == TextCode::Ks;
}

// Overwrites both fields, so a CodeStats reused over several calls holds only the last one's
// counts. Encoding leaves unheld at 0.
void Report(CodeStats* stats, std::size_t replaced, std::size_t unheld = 0) {
    if (stats) {
        stats->replaced = replaced;
        stats->unheld = unheld;
    }
}

// The internal code as bytes: 16-bit units, little-endian. An odd last byte
// is half a character.
HString DecodeInternal(std::string_view bytes, std::size_t& replaced) {
    HString out;
    out.reserve(bytes.size() / 2 + 1);
    // Written as i + 1 < size because size - 1 would wrap on empty input. Units are taken as they
    // are, without a check that they are assigned.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The casts to unsigned char keep a byte from 0x80 up from spreading its sign into the
        // other half: A1 B0 gives 0xB0A1.
        out.push_back(static_cast<HChar>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    if (bytes.size() % 2 != 0) {
        out.push_back(kInternalReplacement);
        ++replaced;
    }
    return out;
}

std::string EncodeInternal(HStringView text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (HChar ch : text) {
        // Splitting by value instead of copying memory gives low byte first on a host of either
        // byte order.
        out.push_back(static_cast<char>(ch & 0xFF));
        out.push_back(static_cast<char>(ch >> 8));
    }
    return out;
}

HString Decode(TextCode code, std::string_view bytes, std::size_t& replaced, std::size_t& unheld) {
    if (IsKorean(code)) return KoreanCodeTable::Get(code).decode(bytes, replaced);
    // Has to come before the iconv call, because ByteCode_IconvName answers null for the internal
    // code.
    if (code == TextCode::Internal) return DecodeInternal(bytes, replaced);
    // Only this branch can raise unheld; the other two leave it at the caller's zero.
    return ByteCode_Decode(code, bytes, replaced, &unheld);
}

std::string Encode(TextCode code, HStringView text, std::size_t& replaced) {
    if (IsKorean(code)) return KoreanCodeTable::Get(code).encode(text, replaced);
    if (code == TextCode::Internal) return EncodeInternal(text);
    return ByteCode_Encode(code, text, replaced);
}

}  // namespace

std::optional<TextCode> TextCode_FromNumber(int number) {
    // Listing the numbers, instead of casting, keeps 7 and out-of-range values from becoming a
    // TextCode that the switches elsewhere do not know.
    switch (number) {
        case 0:
            return TextCode::Johab;
        case 1:
            return TextCode::Ks;
        case 2:
            return TextCode::Internal;
        case 3:
            return TextCode::System;
        case 4:
            return TextCode::Unicode;
        case 5:
            return TextCode::Jis;
        case 6:
            return TextCode::ShiftJis;
        case 8:
            return TextCode::Gb;
        case 9:
            return TextCode::Big5;
        case 10:
            return TextCode::EucJp;
        default:
            return std::nullopt;
    }
}

HString Code_Utf8ToHStr(std::string_view utf8, CodeStats* stats) {
    return Code_BytesToHStr(TextCode::System, utf8, stats);
}

std::string Code_HStrToUtf8(HStringView text, CodeStats* stats) {
    return Code_HStrToBytes(TextCode::System, text, stats);
}

HString Code_BytesToHStr(TextCode code, std::string_view bytes, CodeStats* stats) {
    std::size_t replaced = 0, unheld = 0;
    HString out = Decode(code, bytes, replaced, unheld);
    Report(stats, replaced, unheld);
    return out;
}

std::string Code_HStrToBytes(TextCode code, HStringView text, CodeStats* stats) {
    std::size_t replaced = 0;
    std::string out = Encode(code, text, replaced);
    Report(stats, replaced);
    return out;
}

std::string Code_HStrToBytesBounded(TextCode code, HStringView text, std::size_t maxBytes,
                                    std::size_t* taken, CodeStats* stats) {
    // Every character takes at least one byte, so at most maxBytes of them
    // can fit; try that many first.
    std::size_t count = std::min(text.size(), maxBytes);
    std::size_t replaced = 0;
    std::string out = Encode(code, text.substr(0, count), replaced);
    if (out.size() > maxBytes) {
        // A longer start never has a shorter byte form, so search for the
        // longest start that fits. Encoding each start anew (rather than
        // cutting the bytes) gives a stateful code its closing escape.
        std::size_t fits = 0;
        std::size_t tooLong = count;
        out.clear();
        replaced = 0;
        while (tooLong - fits > 1) {
            // Example: five Hangul in UTF-8 take 15 bytes. With maxBytes 7, mid 2 gives 6 bytes
            // and fits, mid 3 gives 9 and does not, so two characters are taken.
            const std::size_t mid = fits + (tooLong - fits) / 2;
            std::size_t midReplaced = 0;
            std::string bytes = Encode(code, text.substr(0, mid), midReplaced);
            if (bytes.size() <= maxBytes) {
                fits = mid;
                out = std::move(bytes);
                // Kept together with out, so the count covers only the characters in the returned
                // bytes and not those of longer trials.
                replaced = midReplaced;
            } else {
                tooLong = mid;
            }
        }
        count = fits;
    }
    if (taken) *taken = count;
    Report(stats, replaced);
    return out;
}

std::optional<unsigned> Code_CharByteForm(TextCode code, HChar ch) {
    if (IsKorean(code)) return KoreanCodeTable::Get(code).byteForm(ch);
    if (code == TextCode::Internal || code == TextCode::Unicode) return std::nullopt;
    if (code == TextCode::System) {
        // A form from 0x80 up could not be told from part of a longer UTF-8 sequence, so only
        // ASCII has one.
        if (ch < 0x80) return ch;
        return std::nullopt;
    }
    return ByteCode_CharForm(code, ch);
}

std::optional<char32_t> Code_ByteFormUnicode(TextCode code, unsigned form) {
    // Answered without a converter, and before the code is looked at: 0x5C is U+005C in every
    // code, the 16-bit ones included.
    if (form < 0x80) return static_cast<char32_t>(form);
    if (code == TextCode::Internal || code == TextCode::Unicode || code == TextCode::System)
        return std::nullopt;
    // Johab and KS also go through iconv here, unlike in the two neighbouring functions, so the
    // answer does not depend on what the internal code holds.
    return ByteCode_UnicodeOfForm(code, form);
}

std::optional<HChar> Code_CharFromByteForm(TextCode code, unsigned form) {
    if (IsKorean(code)) return KoreanCodeTable::Get(code).fromByteForm(form);
    if (code == TextCode::Internal || code == TextCode::Unicode) return std::nullopt;
    if (code == TextCode::System) {
        // Mirrors Code_CharByteForm, so that an ASCII character survives the trip both ways.
        if (form < 0x80) return static_cast<HChar>(form);
        return std::nullopt;
    }
    return ByteCode_CharFromForm(code, form);
}
