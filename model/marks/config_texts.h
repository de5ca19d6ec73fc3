// 16-bit texts kept in the 8-bit configuration files. Each unit is written
// as a backslash and its decimal code ("\65\66"); reading also takes a
// backslash with "x" and hexadecimal digits, and any other byte as itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/hstring.h"

// The longest value written or read, in bytes.
inline constexpr std::size_t kConfigTextBytes = 1536;

// Decodes an escaped value into at most out.size() units; answers the
// number decoded (no terminator is written).
std::size_t Util_DecodeConfigText(std::string_view value, std::span<HChar> out);
// Encodes units as "\%d" each, stopping before the text would reach
// kConfigTextBytes.
std::string Util_EncodeConfigText(HStringView text);

// Reads a key's text into out (at most max units with the zero); a missing
// or empty key gives `fallback`. Answers the length.
int Util_IniReadHStr(std::string_view section, std::string_view key, HStringView fallback,
                     HChar* out, int max, std::string_view file);
// Reads up to out.size() values; units the key does not give keep the
// fallback's (or stay as they are when it is shorter). Answers the values
// read from the file.
int Util_IniReadHArray(std::string_view section, std::string_view key,
                       std::span<const HChar> fallback, std::span<HChar> out,
                       std::string_view file);
int Util_IniWriteHStr(std::string_view section, std::string_view key, HStringView text,
                      std::string_view file);
// Writes `count` units, zeros included.
int Util_IniWriteHStrN(std::string_view section, std::string_view key, const HChar* text, int count,
                       std::string_view file);
// Values as "%04x" groups into out (size bytes with the zero); 0 when out is
// too small.
int Util_HexFormat16(std::span<const std::uint16_t> values, char* out, std::size_t size);
