// The resource bundle file: every language's texts, menus, bitmaps and
// dialog templates in one binary file, made at build time by the bundle
// compiler (tool/) and read by L20_LoadResModule.
//
// Layout (little-endian):
//   0   8  signature "JWDWRES" and 0x1A
//   8   2  format version (kBundleVersion)
//   10  2  number of languages (2: Korean, English)
//   12  4  size of the whole file
//   16  4  CRC-32 of every byte from offset 20 to the end
//   20     one directory entry per language and kind, languages in order,
//          kinds in order within each: u8 language, u8 kind, u16 zero,
//          u32 offset of the section from the start of the file, u32 size
//   ...    the sections. A section is a u32 count, then count entries in
//          rising number order: u16 number, u32 size, the record's bytes.
// Records: a text is its UTF-8 bytes. A menu is a list of items (u16
// count; per item u8 kind, u16 id, u32 flags, the text, and for a popup
// its own list). A bitmap is u32 width, u32 height and the PNG bytes to
// the end. A dialog is the caption, i16 width, i16 height, u16 font
// points, the font face, u32 style and a list of controls (u16 count; per
// control the class, i32 id, the text, i16 x, y, width, height, u32 style,
// u32 extended style). Strings are a u32 length and that many bytes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/res_records.h"

inline constexpr std::string_view kBundleSignature{"JWDWRES\x1A", 8};
inline constexpr std::uint16_t kBundleVersion = 1;
// Menus nest at most this deep; deeper ones are refused as damaged.
inline constexpr int kMaxMenuDepth = 8;

// Everything of one language.
struct ResTable {
    std::map<int, std::string> texts;
    std::map<int, MenuRes> menus;
    std::map<int, BitmapRes> bitmaps;
    std::map<int, DialogTemplate> dialogs;

    bool operator==(const ResTable&) const = default;
};

struct ResBundle {
    std::array<ResTable, kResLanguageCount> languages;

    ResTable& operator[](ResLanguage language) {
        return languages[static_cast<std::size_t>(language)];
    }
    const ResTable& operator[](ResLanguage language) const {
        return languages[static_cast<std::size_t>(language)];
    }
    bool operator==(const ResBundle&) const = default;
};

// What reading a bundle found wrong.
enum class BundleFault {
    None,
    NotABundle,    // the signature is missing
    WrongVersion,  // a bundle of another format version
    Damaged,       // truncated, altered or inconsistent
};

struct BundleStatus {
    BundleFault fault = BundleFault::None;
    std::string detail;  // for the error message

    explicit operator bool() const { return fault == BundleFault::None; }
};

std::string Bundle_Encode(const ResBundle& bundle);

// Where each language's sections lie in a bundle file.
struct BundleSection {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};
using BundleSections = std::array<std::array<BundleSection, kResKindCount>, kResLanguageCount>;

// Checks a bundle file's signature, version, size, checksum and directory
// without reading its records, and finds its sections.
BundleStatus Bundle_Check(std::string_view bytes, BundleSections* sections);
// Reads one language's records of a checked file. Every size and count is
// checked against the bytes that are there before it is used; on failure
// `out` is unspecified.
BundleStatus Bundle_DecodeLanguage(std::string_view bytes, const BundleSections& sections,
                                   ResLanguage language, ResTable& out);
// A section's entries by number, each with its record's bytes, read
// without reading the records; nothing when the section is malformed.
struct BundleEntry {
    int number = 0;
    std::string_view record;
};
std::optional<std::vector<BundleEntry>> Bundle_IndexSection(std::string_view bytes,
                                                            const BundleSection& section);
// Reads one record of the kind of `out` (a text, menu, bitmap or dialog
// template); false when it is malformed.
template <typename Record>
bool Bundle_ReadRecord(std::string_view bytes, Record& out);

// Reads a whole bundle file, both languages (the checks of the two above).
BundleStatus Bundle_Decode(std::string_view bytes, ResBundle& out);

// CRC-32 (the polynomial of zip and PNG).
std::uint32_t Bundle_Crc32(std::string_view bytes);
