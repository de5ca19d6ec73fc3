// The program's internal 16-bit character code and its map to Unicode.
//
// Layout of the internal code (one unit is one character):
//   0x0000-0x007F  ASCII and the C0 controls, as they are
//   0x00A0-0x021F  Latin-1 and Latin Extended-A/B, as Unicode
//   0x0220-0x0319  Latin Extended Additional: 0x0220 + k is U+1E00 + k
//   0x1F01-0x1F56  hiragana (KS row 10 at 0x1F00 + column; 0x1F54-0x1F56
//                  are the hiragana of the last three katakana)
//   0x1F61-0x1FB6  katakana (KS row 11 at 0x1F60 + column)
//   0x3001-0x3004  line drawing's marks: the arrows right, left, up, down
//                  (the KS arrows 0x3446-0x3449 are their Unicode's code)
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
//
// The extension: characters the layout above lacks live in code space it
// leaves empty, in windows that follow Unicode's order (docs/DECISIONS.md
// says why each is free). A character the layout above holds keeps its
// code there; its place in a window only shows the same character.
//   0x0320-0x1CFF  U+0320-U+1CFF: combining marks, Greek, Cyrillic and the
//                  other alphabets, at their own Unicode values
//   0x2000-0x2E7F  U+2000-U+2E7F: punctuation, currency, letterlike signs,
//                  arrows, mathematical and technical signs, shapes,
//                  dingbats, at their own Unicode values
//   0x3880-0x397F  U+0220-U+031F: Latin Extended-B's end, IPA, modifier
//                  letters (their own values hold Latin Extended Additional)
//   0x3980-0x3D7F  U+3000-U+33FF: CJK punctuation, kana, Bopomofo,
//                  enclosed and compatibility signs
//   0x3D80-0x3E6F  U+FF00-U+FFEF: half-width and full-width forms
//   0x3E80-0x3EEF  U+FE00-U+FE6F: variation selectors, vertical, small and
//                  CJK compatibility forms
//   0x3EF0-0x3EFF  U+FB00-U+FB0F: Latin ligatures
//   0x3F00-0x3FFF  U+1F100-U+1F1FF: enclosed alphanumerics (flag letters)
//   0x5318-0x77FF  the Hanzi and kanji of GB2312, JIS X 0208 and Big Five's
//                  first level that KS lacks, in Unicode order (generated)
//   0x7800-0x7FFF  U+1F300-U+1FAFF: pictographs, emoticons, symbols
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

// True for a code of the extension's windows and extra Hanja.
bool Code_IsExtension(HChar code);

// The Unicode character an internal code shows, if it shows one.
std::optional<char32_t> Code_TryToUnicode(HChar code);
// The canonical internal code of a Unicode character, if it has one.
std::optional<HChar> Code_TryFromUnicode(char32_t unicode);

// The same with the replacements above.
char32_t Code_ToUnicode(HChar code);
HChar Code_FromUnicode(char32_t unicode);

// A code's Unicode character as UTF-16 (U+FFFD when it shows none): one
// unit, or two (a surrogate pair) for the pictographs beyond the 16-bit
// plane. Answers the count.
int Code_ToUtf16(HChar code, char16_t out[2]);
// As UTF-8: 1 to 4 bytes; answers the count.
int Code_ToUtf8(HChar code, std::uint8_t out[4]);

// The generated tables, for checks and tools: every non-syllable internal
// code of the layout above the extension with its Unicode (sorted by code),
// and every such Unicode character with its canonical internal code (sorted
// by Unicode).
std::span<const CodePair> Code_InternalToUnicodeTable();
std::span<const CodePair> Code_UnicodeToInternalTable();
