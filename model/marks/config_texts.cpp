/*
 * Turns 16-bit texts into backslash-and-number escapes for the configuration files and back again.
 * Reading fetches the key's value, then takes the caller's fallback when the value is empty or
 * decodes the escapes straight into the caller's buffer. Writing goes the other way: a text is cut
 * at its first zero or taken by count, encoded, and handed to the ini writer. The hexadecimal
 * formatter at the end stands apart and touches no file.
 */
#include "model/marks/config_texts.h"

#include <algorithm>
#include <cstdio>

#include "platform/charcode/convert.h"
#include "platform/ini_access.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an escaped code at value[i] (just past the backslash); answers the
// code and moves i past it, or -1 when no digits follow. Codes wider than a
// unit keep their low 16 bits, as a unit would.
long readEscape(std::string_view value, std::size_t& i) {
    unsigned long code = 0;
    std::size_t j = i;
    if (j < value.size() && (value[j] == 'x' || value[j] == 'X') && j + 1 < value.size() &&
        hexValue(value[j + 1]) >= 0) {
        // The mask keeps a long run of digits from overflowing and leaves the low 16 bits exact:
        // x1B7A9 answers 0xB7A9. Digits are taken greedily, so x41B is one code.
        for (++j; j < value.size() && hexValue(value[j]) >= 0; ++j)
            code = ((code << 4) | static_cast<unsigned>(hexValue(value[j]))) & 0xFFFFFu;
    } else if (j < value.size() && isDigit(value[j])) {
        // The modulus is a multiple of 0x10000, so it bounds the value without disturbing the low
        // 16 bits: 65601 answers 65.
        for (; j < value.size() && isDigit(value[j]); ++j)
            code = (code * 10 + static_cast<unsigned>(value[j] - '0')) % 0x100000u;
    } else {
        // i has not moved, so the caller can still store the backslash as a plain character.
        return -1;
    }
    i = j;
    return static_cast<long>(code & 0xFFFFu);
}

}  // namespace

std::size_t Util_DecodeConfigText(std::string_view value, std::span<HChar> out) {
    value = value.substr(0, kConfigTextBytes);
    std::size_t n = 0;
    for (std::size_t i = 0; i < value.size() && n < out.size();) {
        if (value[i] == '\\') {
            std::size_t j = i + 1;
            if (const long code = readEscape(value, j); code >= 0) {
                out[n++] = static_cast<HChar>(code);
                i = j;
                continue;
            }
        }
        if (static_cast<unsigned char>(value[i]) < 0x80) {
            out[n++] = static_cast<HChar>(value[i]);
            ++i;
            continue;
        }
        // The files are UTF-8: a run of other characters typed by hand is
        // read as those characters, not as bytes.
        const std::size_t end = std::min(value.find('\\', i), value.size());
        // The run reaches to the next backslash, ASCII included, and is converted before it is cut
        // to the room left, because the room counts units and not bytes.
        const HString run = Code_Utf8ToHStr(value.substr(i, end - i));
        const std::size_t take = std::min(run.size(), out.size() - n);
        std::copy_n(run.begin(), take, out.begin() + static_cast<std::ptrdiff_t>(n));
        n += take;
        i = end;
    }
    return n;
}

std::string Util_EncodeConfigText(HStringView text) {
    std::string encoded;
    for (HChar unit : text) {
        const std::string one = "\\" + std::to_string(static_cast<unsigned>(unit));
        // Stopping ahead of a whole escape keeps the last one from being split. Five-digit units
        // take six bytes each, so 255 of them fit (1530 bytes) and one more would reach 1536.
        if (encoded.size() + one.size() >= kConfigTextBytes) break;
        encoded += one;
    }
    return encoded;
}

int Util_IniReadHStr(std::string_view section, std::string_view key, HStringView fallback,
                     HChar* out, int max, std::string_view file) {
    if (!out || max <= 0) return 0;
    const std::string value = L20_GetIniString(section, key, "", file);
    // One unit is held back for the closing zero; with max 1 the text comes out empty.
    const std::span<HChar> room(out, static_cast<std::size_t>(max - 1));
    std::size_t n = 0;
    if (value.empty()) {
        n = std::min(fallback.size(), room.size());
        std::copy_n(fallback.begin(), n, out);
    } else {
        n = Util_DecodeConfigText(value, room);
    }
    // A decoded zero ends the text where it stands.
    n = std::find(out, out + n, HChar{0}) - out;
    out[n] = 0;
    return static_cast<int>(n);
}

int Util_IniReadHArray(std::string_view section, std::string_view key,
                       std::span<const HChar> fallback, std::span<HChar> out,
                       std::string_view file) {
    const std::string value = L20_GetIniString(section, key, "", file);
    if (value.empty()) {
        std::copy_n(fallback.begin(), std::min(fallback.size(), out.size()), out.begin());
        return 0;
    }
    // Zeros are ordinary values here and no terminator is added, so out can be filled to its last
    // unit.
    return static_cast<int>(Util_DecodeConfigText(value, out));
}

int Util_IniWriteHStr(std::string_view section, std::string_view key, HStringView text,
                      std::string_view file) {
    const HStringView upToZero = text.substr(0, text.find(HChar{0}));
    return Util_IniWriteHStrN(section, key, upToZero.data(), static_cast<int>(upToZero.size()),
                              file);
}

int Util_IniWriteHStrN(std::string_view section, std::string_view key, const HChar* text, int count,
                       std::string_view file) {
    // A null text or a negative count becomes an empty value, which the readers above answer with
    // their fallback.
    const HStringView units(text ? text : u"",
                            text ? static_cast<std::size_t>(std::max(count, 0)) : 0);
    const std::string value = Util_EncodeConfigText(units);
    return L20_WriteIniString(section, std::string(key).c_str(), value.c_str(), file);
}

int Util_HexFormat16(std::span<const std::uint16_t> values, char* out, std::size_t size) {
    // Four digits a value and one closing zero: three values need 13 bytes.
    if (!out || size < values.size() * 4 + 1) return 0;
    char* at = out;
    for (std::uint16_t v : values) {
        std::snprintf(at, 5, "%04x", static_cast<unsigned>(v));
        at += 4;
    }
    *at = 0;
    return 1;
}
