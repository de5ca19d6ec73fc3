// The program's internal 16-bit character code and its map to Unicode.
//
// Layout of the internal code (one unit is one character):
//   0x0000-0x007F  ASCII and the C0 controls, as they are
//   0x00A0-0x021F  Latin-1 and Latin Extended-A/B, as Unicode
//   0x0220-0x0319  Latin Extended Additional: 0x0220 + k is U+1E00 + k
//   0x1F01-0x1F56  hiragana (KS row 10 at 0x1F00 + column; 0x1F54-0x1F56
//                  are the hiragana of the last three katakana)
//   0x1F61-0x1FB6  katakana (KS row 11 at 0x1F60 + column)
//   0x3013-0x305F  the line-drawing set: 7 styles x 11 pieces
//   0x3401-0x387E  KS X 1001 symbol rows 1-12 at 0x3400 + (row - 1) * 0x60
//                  + column, except rows 10 and 11 and the jamo of row 4
//                  that Johab writes as three-field codes; 0x34C0 is a
//                  second full-width blank
//   0x37D5-0x37F8  the extra box-drawing set (IBM PC bytes 0xB5-0xD8, the
//                  double-line pieces only)
//   0x4000-0x5317  KS X 1001 Hanja in KS order
//   0x8441-0xD3BD  Johab three-field codes: the 11,172 syllables, and the
//                  jamo written alone
// Several internal codes may show as one Unicode character (a Latin-1 sign
// that KS also has, a box piece of two sets, the two wide blanks); Unicode
// maps back to one canonical code: the Johab code for a jamo, else the KS
// position, else the lowest code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/hstring.h"

// What a character without a counterpart becomes:
// Unicode or bytes with no internal code: the geta mark 〓 (U+3013, KS A1EB).
inline constexpr HChar kInternalReplacement = 0x344B;
// An internal code with no Unicode character.
inline constexpr char32_t kUnicodeReplacement = 0xFFFD;
// An internal character with no byte form in the target code.
inline constexpr char kByteReplacement = '?';

// The wide blank (KS A1A1) and its second code.
inline constexpr HChar kWideBlank = 0x3401;
inline constexpr HChar kWideBlank2 = 0x34C0;

// One row of the generated table.
struct CodePair {
    std::uint16_t from;
    std::uint16_t to;
};

// True for a Johab three-field code whose fields make a Korean syllable.
bool Code_IsSyllable(HChar code);

// The Unicode character an internal code shows, if it shows one.
std::optional<char32_t> Code_TryToUnicode(HChar code);
// The canonical internal code of a Unicode character, if it has one.
std::optional<HChar> Code_TryFromUnicode(char32_t unicode);

// The same with the replacements above.
char32_t Code_ToUnicode(HChar code);
HChar Code_FromUnicode(char32_t unicode);

// The generated tables, for checks and tools: every non-syllable internal
// code with its Unicode (sorted by code), and every Unicode character with
// its canonical internal code (sorted by Unicode).
std::span<const CodePair> Code_InternalToUnicodeTable();
std::span<const CodePair> Code_UnicodeToInternalTable();
