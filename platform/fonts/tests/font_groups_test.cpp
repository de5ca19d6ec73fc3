/*
 * Checks which font group an internal code belongs to and whether it is full width. A table of
 * chosen codes pins the edges of the ranges; two sweeps over all 16-bit values then check that
 * each code has a valid group and that the group agrees with the script of the Unicode character
 * the code maps to. The calls take only the code, so the tests need no font fixture.
 */
#include "platform/fonts/font_groups.h"

#include <gtest/gtest.h>

#include "platform/charcode/internal_code.h"

namespace {

// The numbers are written out here instead of taken from font_group, so renumbering the groups
// makes these tests fail.
constexpr int kKor = 0, kEng = 1, kHanjaGroup = 2, kJapan = 3, kEtc = 4, kSpecial = 5, kUser = 6;

// Group and width are listed separately because neither follows from the other: katakana is in the
// Japanese group at both widths.
struct GroupRow {
    HChar code;
    int group;
    bool fullWidth;
    const char* what;
};

// KS rows start 0x60 apart, counted from row 1 at 0x3401: row 6 starts at 0x3401 + 5 * 0x60 =
// 0x35E1. Neighbouring codes such as 0x0319 and 0x031A catch a range that ends one code early or
// late.
constexpr GroupRow kRows[] = {
    {0x0020, kEng, false, "blank"},
    {0x0041, kEng, false, "A"},
    {0x007E, kEng, false, "tilde"},
    {0x00E9, kEng, false, "e acute"},
    {0x021F, kEng, false, "last of Latin Extended-B"},
    {0x0220, kEng, false, "first of Latin Extended Additional"},
    {0x0319, kEng, false, "last of Latin Extended Additional"},
    {0x031A, kEtc, false, "unassigned after the Latin range"},
    {0x0320, kEng, false, "a combining mark of the extension"},
    {0x2022, kEng, false, "the extension's bullet, with Latin punctuation"},
    {0x2192, kSpecial, false, "the extension's place of an arrow, a sign"},
    {0x03AC, kEtc, false, "the extension's Greek"},
    {0x3880, kEng, false, "the extension's Latin Extended-B end"},
    {0x3DF6, kJapan, false, "the extension's half-width katakana"},
    {0x3D81, kSpecial, true, "the extension's full-width forms"},
    {0x6000, kHanjaGroup, true, "an extra Hanja of the extension"},
    {0x7B00, kEtc, true, "the extension's emoticons"},
    {0x6A50, kHanjaGroup, true, "unassigned in the Hanja range"},
    {0x0085, kEtc, false, "C1 control"},
    {0x8861, kKor, true, "syllable GA"},
    {0xD3BD, kKor, true, "syllable HIH"},
    {0x8841, kKor, true, "jamo KIYEOK written alone"},
    {0x3521, kKor, true, "KS row 4"},
    {0x4000, kHanjaGroup, true, "first Hanja"},
    {0x5317, kHanjaGroup, true, "last KS Hanja"},
    {0x7FFF, kEtc, true, "top of the Hanja range: the extension's last pictograph"},
    {0x1F01, kJapan, true, "first hiragana"},
    {0x1F61, kJapan, true, "first katakana"},
    {0x1FB6, kJapan, true, "last katakana"},
    {0x3401, kSpecial, true, "wide blank"},
    {0x344B, kSpecial, true, "geta mark"},
    {0x34C1, kSpecial, true, "KS row 3 (full-width ASCII)"},
    {0x35E1, kSpecial, true, "KS row 6 box drawing"},
    {0x36A1, kSpecial, true, "KS row 8"},
    {0x3013, kSpecial, true, "first of the line-drawing set"},
    {0x305F, kSpecial, true, "last of the line-drawing set"},
    {0x3001, kSpecial, true, "line drawing's first mark, as wide as the pieces"},
    {0x3004, kSpecial, true, "line drawing's last mark"},
    {0x37D5, kSpecial, true, "first of the extra box set"},
    {0x37F8, kSpecial, true, "last of the extra box set"},
    {0x3581, kEtc, true, "KS row 5 (Roman numerals, Greek)"},
    {0x3821, kEtc, true, "KS row 12 (Cyrillic)"},
};

TEST(FontGroups, TableOfCodes) {
    for (const auto& row : kRows) {
        EXPECT_EQ(L20_GetFontGroup(row.code), row.group) << row.what;
        EXPECT_EQ(Font_IsFullWidth(row.code), row.fullWidth) << row.what;
    }
}

TEST(FontGroups, EveryCodeHasAGroupAndNoneIsUser) {
    // The counter is wider than 16 bits because a 16-bit one would wrap after 0xFFFF and the loop
    // would not end.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        int group = L20_GetFontGroup(static_cast<HChar>(code));
        // ASSERT stops at the first bad code, where EXPECT could print thousands of failures.
        ASSERT_TRUE(Font_IsValidGroup(group)) << code;
        ASSERT_NE(group, kUser) << code;
    }
}

// The group follows the script of what a code shows, across the whole
// generated code table.
TEST(FontGroups, AgreesWithTheScriptOfEveryMappedCode) {
    int checked = 0;
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        auto unicode = Code_TryToUnicode(static_cast<HChar>(code));
        if (!unicode) continue;
        char32_t u = *unicode;
        int group = L20_GetFontGroup(static_cast<HChar>(code));
        // Hangul syllables and the jamo written alone share the Korean group.
        if ((u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x3131 && u <= 0x318E)) {
            EXPECT_EQ(group, kKor) << std::hex << code;
        } else if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF)) {
            EXPECT_EQ(group, kHanjaGroup) << std::hex << code;
        } else if (u >= 0x3041 && u <= 0x30FF) {
            EXPECT_EQ(group, kJapan) << std::hex << code;
        } else if (u >= 0x0391 && u <= 0x03C9) {
            EXPECT_EQ(group, kEtc) << std::hex << code;
        } else if (u >= 0x0410 && u <= 0x044F) {
            EXPECT_EQ(group, kEtc) << std::hex << code;
        } else if (u >= 0x2500 && u <= 0x257F) {
            EXPECT_EQ(group, kSpecial) << std::hex << code;
        } else if (u >= 0x21 && u <= 0x7E) {
            EXPECT_EQ(group, kEng) << std::hex << code;
        } else {
            // Other characters, such as punctuation and symbols, are left out of both the check
            // and the count.
            continue;
        }
        ++checked;
    }
    // There are 11172 modern syllables and 4888 KS Hanja (0x4000 to 0x5317). Asking for more than
    // their sum, 16060, keeps the test from passing when the code table maps little or nothing.
    EXPECT_GT(checked, 11172 + 4888);
}

}  // namespace
