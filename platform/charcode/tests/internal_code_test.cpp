#include "platform/charcode/internal_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/charcode/convert.h"
#include "platform/charcode/tests/iconv_reference.h"

namespace {

std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

// What is wrong with internal code c standing for Unicode u, judged by
// iconv's own Johab, CP949 and UTF-8 tables; empty when nothing is.
std::string RoundTripFault(HChar c, char32_t u) {
    const std::string at = Hex(c) + " (U+" + Hex(u) + "): ";
    if (Code_ToUnicode(c) != u) return at + "shows as U+" + Hex(Code_ToUnicode(c));
    if (Code_FromUnicode(u) != c) return at + "comes back as " + Hex(Code_FromUnicode(u));
    struct Target {
        const char* iconvName;
        TextCode code;
    };
    for (auto [name, code] : {Target{"JOHAB", TextCode::Johab}, Target{"CP949", TextCode::Ks},
                              Target{"UTF-8", TextCode::System}}) {
        const HString text(1, c);
        CodeStats stats;
        const std::string ours = Code_HStrToBytes(code, text, &stats);
        const auto expected = ref::Encode(name, u);
        if (!expected) {
            if (ours != "?" || stats.replaced != 1)
                return at + name + " has no form, yet we wrote one";
            continue;
        }
        if (ours != *expected || stats.replaced != 0) return at + name + " bytes differ";
        if (Code_BytesToHStr(code, *expected, &stats) != text || stats.replaced != 0)
            return at + name + " bytes read back differently";
    }
    return {};
}

class Faults {
  public:
    void check(HChar c, char32_t u) { add(RoundTripFault(c, u)); }
    void add(std::string fault) {
        if (fault.empty()) return;
        if (++count_ <= 10) text_ += fault + "\n";
    }
    int count() const { return count_; }
    const std::string& text() const { return text_; }

  private:
    int count_ = 0;
    std::string text_;
};

TEST(InternalCode, EverySyllableIsItsJohabCodeAndRoundTrips) {
    Faults faults;
    for (char32_t u = 0xAC00; u <= 0xD7A3; ++u) {
        const auto johab = ref::Encode("JOHAB", u);
        ASSERT_TRUE(johab && johab->size() == 2);
        const auto code = static_cast<HChar>(static_cast<unsigned char>((*johab)[0]) << 8 |
                                             static_cast<unsigned char>((*johab)[1]));
        if (!Code_IsSyllable(code)) faults.add(Hex(code) + " is not taken for a syllable");
        faults.check(code, u);
    }
    EXPECT_EQ(faults.count(), 0) << faults.text();
}

TEST(InternalCode, EveryKsHanjaRoundTrips) {
    Faults faults;
    for (unsigned lead = 0xCA; lead <= 0xFD; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const auto u = ref::Decode("CP949", ref::Pair(lead, trail));
            ASSERT_TRUE(u) << Hex(lead << 8 | trail);
            faults.check(static_cast<HChar>(0x4000 + (lead - 0xCA) * 94 + (trail - 0xA1)), *u);
        }
    }
    EXPECT_EQ(faults.count(), 0) << faults.text();
}

// Where a KS symbol lives in the internal code.
HChar KsSymbolCode(unsigned row, unsigned col, char32_t u) {
    if (row == 10) return static_cast<HChar>(0x1F00 + col);
    if (row == 11) return static_cast<HChar>(0x1F60 + col);
    if (row == 4) {
        // A jamo that Johab writes as a three-field code is that code.
        if (auto johab = ref::Encode("JOHAB", u); johab && johab->size() == 2) {
            const unsigned v = static_cast<unsigned char>((*johab)[0]) << 8 |
                               static_cast<unsigned char>((*johab)[1]);
            if (v >= 0x8441 && v <= 0xD3FF) return static_cast<HChar>(v);
        }
    }
    return static_cast<HChar>(0x3400 + (row - 1) * 0x60 + col);
}

TEST(InternalCode, EveryKsSymbolRoundTrips) {
    Faults faults;
    int symbols = 0;
    for (unsigned row = 1; row <= 12; ++row) {
        for (unsigned col = 1; col <= 94; ++col) {
            const auto u = ref::Decode("CP949", ref::Pair(0xA0 + row, 0xA0 + col));
            if (!u) continue;
            ++symbols;
            faults.check(KsSymbolCode(row, col, *u), *u);
        }
    }
    EXPECT_GT(symbols, 900);
    EXPECT_EQ(faults.count(), 0) << faults.text();
}

TEST(InternalCode, FixedPoints) {
    struct Case {
        HChar code;
        char32_t unicode;
    };
    const Case cases[] = {
        {0xB765, 0xC740},                    // a syllable: Johab B765 is 은
        {0x8841, 0x3131},                    // a jamo alone
        {0x3401, 0x3000},                    // the wide blank
        {0x344B, 0x3013},                    // the geta mark, our replacement
        {0x34C1, 0xFF01},                    // full-width forms at 13472 + ASCII
        {0x35E1, 0x2500},                    // the KS box-drawing row
        {0x1F01, 0x3041},                    // hiragana
        {0x1F56, 0x3096},                    // the hiragana of katakana ヶ
        {0x1F61, 0x30A1},                    // katakana
        {0x0100, 0x0100},                    // Latin Extended-A
        {0x0220, 0x1E00},                    // Latin Extended Additional
        {0x0319, 0x1EF9}, {0x4000, 0x4F3D},  // the first KS Hanja
        {'A', 'A'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Code_ToUnicode(c.code), c.unicode) << Hex(c.code);
        EXPECT_EQ(Code_FromUnicode(c.unicode), c.code) << Hex(c.unicode);
    }
}

TEST(InternalCode, SeveralCodesForOneCharacterComeBackCanonical) {
    struct Case {
        HChar code;
        HChar canonical;
    };
    const Case cases[] = {
        {0x34C0, 0x3401},                    // second wide blank
        {0x00B0, 0x3426},                    // degree sign: KS A1C6
        {0x3013, 0x35E3},                    // line-drawing ┌ is KS A6A3
        {0x37E9, 0x3029},                    // ╔ of the extra set: the line-drawing code is lower
        {0x3029, 0x3029}, {0x0081, 0x3410},  // the program's “ (smart quotes) is KS A1B0
        {0x0082, 0x3411},                    // ” KS A1B1
        {0x0083, 0x340E},                    // ‘ KS A1AE
        {0x0084, 0x340F},                    // ’ KS A1AF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Code_ToUnicode(c.code), Code_ToUnicode(c.canonical)) << Hex(c.code);
        EXPECT_EQ(Code_FromUnicode(Code_ToUnicode(c.code)), c.canonical) << Hex(c.code);
    }
}

TEST(InternalCode, CodesWithoutCharacterAndCharactersWithoutCode) {
    for (HChar code : {HChar{0x0080}, HChar{0x1D00}, HChar{0x3012}, HChar{0x3521}, HChar{0x6A4F},
                       HChar{0x8842}, HChar{0xFFFF}}) {
        EXPECT_FALSE(Code_TryToUnicode(code)) << Hex(code);
        EXPECT_EQ(Code_ToUnicode(code), kUnicodeReplacement);
    }
    // Beyond the extension: ideographs of the other planes, private use,
    // the replacement sign itself, surrogates, tiles.
    for (char32_t u : {char32_t{0x20000}, char32_t{0xE000}, char32_t{0xFFFD}, char32_t{0xD800},
                       char32_t{0x110000}, char32_t{0x1F000}}) {
        EXPECT_FALSE(Code_TryFromUnicode(u)) << Hex(u);
        EXPECT_EQ(Code_FromUnicode(u), kInternalReplacement);
    }
}

// The extension carries what the layout lacks: each window's characters
// at their codes, read and written through UTF-8, UTF-16 and the byte
// codes that hold them, while every character the layout holds keeps its
// own code.
TEST(InternalCodeExtension, HoldsWhatTheLayoutLacksAndKeepsTheOldCodes) {
    struct Case {
        char32_t unicode;
        HChar code;
        const char* what;
    };
    const Case cases[] = {
        {0x2022, 0x2022, "bullet"},
        {0x2013, 0x2013, "en dash"},
        {0x2014, 0x2014, "em dash"},
        {0x2030, 0x3476, "per mille: KS holds it, so its KS code"},
        {0x03AC, 0x03AC, "Greek with tonos"},
        {0x0456, 0x0456, "Ukrainian i"},
        {0x0E01, 0x0E01, "Thai"},
        {0x0259, 0x38B9, "schwa (IPA)"},
        {0x30F7, 0x3A77, "katakana va"},
        {0xFF76, 0x3DF6, "half-width katakana ka"},
        {0xFB01, 0x3EF1, "fi ligature"},
        {0x1F1F0, 0x3FF0, "regional indicator K"},
        {0x1F600, 0x7B00, "grinning face"},
        {0x7B80, 0, "simplified jian (an extra Hanja)"},
        {0x8FBC, 0, "kokuji komu (an extra Hanja)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto code = Code_TryFromUnicode(c.unicode);
        ASSERT_TRUE(code);
        if (c.code) {
            EXPECT_EQ(*code, c.code) << Hex(*code);
            EXPECT_EQ(Code_IsExtension(*code), c.code != 0x3476);
        }
        EXPECT_EQ(Code_ToUnicode(*code), c.unicode);
        if (!c.code) {
            EXPECT_TRUE(*code >= 0x5318 && *code < 0x7800) << Hex(*code);
        }
        // Through UTF-8 and UTF-16 (a surrogate pair beyond the 16-bit plane).
        const HString text(1, *code);
        CodeStats stats;
        const std::string utf8 = Code_HStrToUtf8(text, &stats);
        EXPECT_EQ(stats.replaced, 0u);
        EXPECT_EQ(Code_Utf8ToHStr(utf8, &stats), text);
        EXPECT_EQ(stats.replaced, 0u);
        char16_t units[2] = {};
        EXPECT_EQ(Code_ToUtf16(*code, units), c.unicode > 0xFFFF ? 2 : 1);
        std::uint8_t bytes[4] = {};
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), Code_ToUtf8(*code, bytes)),
                  utf8);
    }
    // The arrow KS holds keeps its KS code; its window place shows it too.
    EXPECT_FALSE(Code_IsExtension(Code_FromUnicode(0x2192)));
    EXPECT_EQ(Code_ToUnicode(0x2192), char32_t{0x2192});
    // Every code of the layout keeps its character.
    for (const CodePair& e : Code_InternalToUnicodeTable()) {
        EXPECT_FALSE(Code_IsExtension(e.from)) << Hex(e.from);
        EXPECT_EQ(Code_ToUnicode(e.from), e.to) << Hex(e.from);
    }
    // The byte codes that hold them take them: simplified Chinese in GB,
    // half-width katakana in Shift-JIS, the en dash in UTF-16.
    CodeStats stats;
    const HString chinese = Code_Utf8ToHStr("中文简体");
    EXPECT_EQ(Code_BytesToHStr(TextCode::Gb, Code_HStrToBytes(TextCode::Gb, chinese, &stats)),
              chinese);
    EXPECT_EQ(stats.replaced, 0u);
    const HString kana = Code_Utf8ToHStr("ｶﾀｶﾅ");
    EXPECT_EQ(Code_BytesToHStr(TextCode::ShiftJis, Code_HStrToBytes(TextCode::ShiftJis, kana)), kana);
    // KS cannot hold them: counted as replaced.
    Code_HStrToBytes(TextCode::Ks, chinese, &stats);
    EXPECT_EQ(stats.replaced, 2u);
    // Reading counts the characters the code still lacks apart from bad bytes.
    Code_BytesToHStr(TextCode::System, "\xF0\xA0\x80\x80 \xFF", &stats);
    EXPECT_EQ(stats.replaced, 2u);
    EXPECT_EQ(stats.unheld, 1u);
}

TEST(InternalCodeTable, IsSortedAndEveryEntryComesBackToItsCharacter) {
    const auto forward = Code_InternalToUnicodeTable();
    const auto reverse = Code_UnicodeToInternalTable();
    auto byFrom = [](const CodePair& a, const CodePair& b) { return a.from < b.from; };
    auto sameFrom = [](const CodePair& a, const CodePair& b) { return a.from == b.from; };
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end(), byFrom));
    EXPECT_TRUE(std::is_sorted(reverse.begin(), reverse.end(), byFrom));
    // One Unicode character, one canonical code.
    EXPECT_EQ(std::adjacent_find(forward.begin(), forward.end(), sameFrom), forward.end());
    EXPECT_EQ(std::adjacent_find(reverse.begin(), reverse.end(), sameFrom), reverse.end());

    Faults faults;
    for (const auto& e : forward) {
        if (Code_IsSyllable(e.from)) faults.add(Hex(e.from) + " is a syllable yet tabled");
        const auto back = Code_TryFromUnicode(e.to);
        if (!back || Code_ToUnicode(*back) != e.to)
            faults.add(Hex(e.from) + " (U+" + Hex(e.to) + ") does not come back");
    }
    for (const auto& e : reverse) {
        if (Code_ToUnicode(e.to) != e.from)
            faults.add("canonical " + Hex(e.to) + " is not U+" + Hex(e.from));
    }
    EXPECT_EQ(faults.count(), 0) << faults.text();
}

// Box drawing. The directions of a piece: 1 left, 2 right, 4 up, 8 down.
constexpr int kPieceMask[11] = {10, 11, 9, 14, 15, 13, 6, 7, 5, 3, 12};

// The KS box-drawing row's bytes from 0x35F7 on: low nibble the directions,
// high nibble those drawn heavy. The first 11 codes are light, the next 11
// heavy, with these directions.
constexpr int kKsBoxFirstMasks[11] = {3, 12, 10, 9, 5, 6, 14, 11, 13, 7, 15};
constexpr unsigned char kKsBoxBytes[46] = {
    0xce, 0x3b, 0xcd, 0x37, 0x3f, 0x2e, 0x8b, 0x1d, 0x47, 0xcf, 0x89, 0x19, 0x45, 0x15, 0x46, 0x26,
    0x8a, 0x2a, 0x0a, 0x8a, 0x2a, 0xaa, 0x08, 0x88, 0x08, 0x88, 0x0a, 0x2a, 0x8a, 0xaa, 0x02, 0x22,
    0x02, 0x22, 0x0a, 0x2a, 0x0a, 0x8a, 0x0a, 0x2a, 0x8a, 0xaa, 0x2a, 0xaa, 0x8a, 0xaa};

// The extra set 0x37D5-0x37F8: low nibble the directions, high nibble the
// style (3 double, 5 double horizontal, 6 double vertical; 0 no character).
constexpr unsigned char kExtraBoxBytes[36] = {0x5d, 0x6d, 0x69, 0x59, 0x3d, 0x3c, 0x39, 0x35, 0x65,
                                              0x55, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5e,
                                              0x6e, 0x36, 0x3a, 0x37, 0x3b, 0x3e, 0x33, 0x3f, 0x57,
                                              0x67, 0x5b, 0x6b, 0x66, 0x56, 0x5a, 0x6a, 0x6f, 0x5f};

// How each arm of a box character is drawn: 'l' light, 'h' heavy, 'd'
// double, '.' not at all; indexed left, right, up, down.
using Arms = std::string;

Arms ArmsOf(int mask, char horizontal, char vertical) {
    return {mask & 1 ? horizontal : '.', mask & 2 ? horizontal : '.', mask & 4 ? vertical : '.',
            mask & 8 ? vertical : '.'};
}

// The arms of every box character of KS row 6 and of the IBM PC set, by
// Unicode character, taken from the byte tables above and iconv.
std::vector<std::pair<char32_t, Arms>> KnownBoxCharacters() {
    std::vector<std::pair<char32_t, Arms>> known;
    for (int i = 0; i < 68; ++i) {
        const auto u = ref::Decode("CP949", ref::Pair(0xA6, 0xA1 + i));
        int byte = 0;
        if (i < 11)
            byte = kKsBoxFirstMasks[i];
        else if (i < 22)
            byte = kKsBoxFirstMasks[i - 11] * 0x11;
        else
            byte = kKsBoxBytes[i - 22];
        Arms arms = ArmsOf(byte & 15, 'l', 'l');
        for (int d = 0; d < 4; ++d)
            if (byte >> 4 & 1 << d) arms[d] = 'h';
        if (u) known.emplace_back(*u, arms);
    }
    for (int i = 0; i < 36; ++i) {
        const int byte = kExtraBoxBytes[i];
        if (byte == 0) continue;
        const auto u = ref::Decode("IBM437", std::string(1, static_cast<char>(0xB5 + i)));
        const int style = byte >> 4;
        const char horizontal = style == 6 ? 'l' : 'd';
        const char vertical = style == 5 ? 'l' : 'd';
        if (u) known.emplace_back(*u, ArmsOf(byte & 15, horizontal, vertical));
    }
    return known;
}

std::optional<Arms> ArmsOfUnicode(const std::vector<std::pair<char32_t, Arms>>& known, char32_t u) {
    for (const auto& [unicode, arms] : known)
        if (unicode == u) return arms;
    return std::nullopt;
}

TEST(BoxDrawing, LineDrawingSetShowsEachStyleAndPiece) {
    const auto known = KnownBoxCharacters();
    ASSERT_EQ(known.size(), 68u + 29u);
    // Styles: light, heavy, double, heavy horizontal, heavy vertical,
    // double horizontal, double vertical.
    const std::pair<char, char> styles[7] = {{'l', 'l'}, {'h', 'h'}, {'d', 'd'}, {'h', 'l'},
                                             {'l', 'h'}, {'d', 'l'}, {'l', 'd'}};
    for (int style = 0; style < 7; ++style) {
        for (int k = 0; k < 11; ++k) {
            const auto code = static_cast<HChar>(0x3013 + style * 11 + k);
            const auto arms = ArmsOfUnicode(known, Code_ToUnicode(code));
            ASSERT_TRUE(arms) << Hex(code) << " shows no known box character";
            EXPECT_EQ(*arms, ArmsOf(kPieceMask[k], styles[style].first, styles[style].second))
                << Hex(code);
        }
    }
}

// Line drawing puts the marks 0x3000 + index among the narrow pieces and
// 0x3445 + index (KS A1E5 + index) among wide characters, index 1-4: the
// arrows right, left, up and down. Unicode's arrows come back as the KS
// codes, which are marks of line drawing as well.
TEST(BoxDrawing, LineDrawingMarksAreTheArrows) {
    const struct {
        HChar narrow;
        HChar wide;
        char32_t unicode;
    } marks[] = {{0x3001, 0x3446, U'\u2192'},
                 {0x3002, 0x3447, U'\u2190'},
                 {0x3003, 0x3448, U'\u2191'},
                 {0x3004, 0x3449, U'\u2193'}};
    for (const auto& m : marks) {
        EXPECT_EQ(Code_ToUnicode(m.narrow), m.unicode) << Hex(m.narrow);
        EXPECT_EQ(Code_ToUnicode(m.wide), m.unicode) << Hex(m.wide);
        EXPECT_EQ(Code_FromUnicode(m.unicode), m.wide) << Hex(m.narrow);
    }
}

// The program's signs below the KS rows: the marks and the line set show a
// character, which comes back to a code showing the same one; the codes
// between them, which nothing writes, show none.
TEST(BoxDrawing, EveryLineDrawingSignShowsACharacterThatComesBack) {
    for (HChar code = 0x3000; code <= 0x305F; ++code) {
        const bool sign = (code >= 0x3001 && code <= 0x3004) || code >= 0x3013;
        const auto unicode = Code_TryToUnicode(code);
        ASSERT_EQ(unicode.has_value(), sign) << Hex(code);
        if (!unicode) continue;
        const auto back = Code_TryFromUnicode(*unicode);
        ASSERT_TRUE(back) << Hex(code);
        EXPECT_EQ(Code_ToUnicode(*back), *unicode) << Hex(code);
    }
}

TEST(BoxDrawing, ExtraSetIsTheIbmPcDoublePieces) {
    for (int i = 0; i < 36; ++i) {
        const auto code = static_cast<HChar>(0x37D5 + i);
        const auto pc = ref::Decode("IBM437", std::string(1, static_cast<char>(0xB5 + i)));
        ASSERT_TRUE(pc);
        if (kExtraBoxBytes[i] == 0) {
            EXPECT_FALSE(Code_TryToUnicode(code)) << Hex(code);
        } else {
            EXPECT_EQ(Code_ToUnicode(code), *pc) << Hex(code);
        }
    }
}

}  // namespace
