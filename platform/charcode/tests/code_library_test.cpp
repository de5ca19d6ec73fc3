/*
 * Checks the calls that convert into caller-owned buffers, or one character at a time, under
 * numbered code sets. Many tests hand out just the front of a sentinel-filled buffer, so that a
 * write past the given size shows up. Some calls take their code set as an argument; others follow
 * a mode that outlives the call, which the mode test changes and a scope object puts back.
 */
#include "platform/charcode/code_library.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/charcode/convert.h"

namespace {

HString Internal(std::string_view utf8) {
    return Code_Utf8ToHStr(utf8);
}

// Not zero, so that a stray terminator written past the span is noticed.
constexpr char kSentinel = '#';
constexpr HChar kUnitSentinel = 0x2323;

// A byte buffer whose slots past the span handed out must stay untouched.
struct ByteBuffer {
    std::array<char, 64> data;
    ByteBuffer() { data.fill(kSentinel); }
    std::span<char> first(std::size_t n) { return std::span(data).first(n); }
    // Reads up to the first zero, so the call under test must have ended its output.
    std::string text() const { return std::string(data.data()); }
    bool untouchedFrom(std::size_t n) const {
        for (std::size_t i = n; i < data.size(); ++i)
            if (data[i] != kSentinel) return false;
        return true;
    }
};

struct UnitBuffer {
    std::array<HChar, 64> data;
    UnitBuffer() { data.fill(kUnitSentinel); }
    std::span<HChar> first(std::size_t n) { return std::span(data).first(n); }
    HString text() const { return HString(data.data()); }
    bool untouchedFrom(std::size_t n) const {
        for (std::size_t i = n; i < data.size(); ++i)
            if (data[i] != kUnitSentinel) return false;
        return true;
    }
};

// Size counts destination units with the terminator, so 5 holds four characters, 4 holds three and
// 1 just the terminator. Length counts source bytes, and -1 reads to the zero.
TEST(CodeLibrary, MBToHStrStopsAtTheDestinationOrTheSourceLength) {
    const char* ks =
        "\xB0\xA1\xB3\xAA"
        "ab";  // 가나ab
    struct Case {
        std::size_t size;
        int length;
        HString expected;
    };
    const Case cases[] = {
        {8, -1, Internal("가나ab")},
        {5, -1, Internal("가나ab")},
        {4, -1, Internal("가나a")},
        {1, -1, u""},
        {8, 2, Internal("가")},
        // A length that cuts a pair leaves half a character: the replacement.
        {8, 3, Internal("가") + kInternalReplacement},
        {8, 0, u""},
    };
    for (const auto& c : cases) {
        UnitBuffer buf;
        const int n = Code_MBToHStr(1, ks, buf.first(c.size), c.length);
        EXPECT_EQ(buf.text(), c.expected) << c.size << " " << c.length;
        EXPECT_EQ(n, static_cast<int>(buf.text().size()));
        EXPECT_TRUE(buf.untouchedFrom(c.size));
    }
    UnitBuffer none;
    EXPECT_EQ(Code_MBToHStr(1, ks, none.first(0)), 0);
    EXPECT_TRUE(none.untouchedFrom(0));
}

// Here size is in bytes and length in characters. One byte goes to the terminator, so size 4
// leaves three: one pair fits, and the odd byte is not given half of the next. Size 2 leaves one
// byte, too few for a pair.
TEST(CodeLibrary, HStrToMBKeepsWholeCharacters) {
    const HString text = Internal("가나");
    struct Case {
        std::size_t size;
        int length;
        std::string expected;
    };
    const Case cases[] = {
        {5, -1, "\xB0\xA1\xB3\xAA"},
        {4, -1, "\xB0\xA1"},
        {3, -1, "\xB0\xA1"},
        {2, -1, ""},
        {1, -1, ""},
        {5, 1, "\xB0\xA1"},
    };
    for (const auto& c : cases) {
        ByteBuffer buf;
        const int n = Code_HStrToMB(1, text.c_str(), buf.first(c.size), c.length);
        EXPECT_EQ(buf.text(), c.expected) << c.size << " " << c.length;
        EXPECT_EQ(n, static_cast<int>(c.expected.size()));
        EXPECT_TRUE(buf.untouchedFrom(c.size));
    }
}

TEST(CodeLibrary, FileNamesFitTheirBufferInWholeCharacters) {
    // The name needs 3000 bytes, well past the 2048 offered. 2047 are left for text, and the last
    // odd one cannot hold a pair. The array's extra slot at 2048 catches a write beyond the span.
    const HString name(1500, Internal("한")[0]);
    std::array<char, 2049> buf;
    buf.fill(kSentinel);
    const int n = Code_HStrToMBN(name, std::span(buf).first(2048), 0);
    EXPECT_EQ(n, 2046);  // 1023 two-byte characters and the terminator
    EXPECT_EQ(buf[2046], '\0');
    EXPECT_EQ(buf[2048], kSentinel);
    EXPECT_EQ(Code_MBToHStrN(std::string_view(buf.data(), 4), std::span<HChar>(), 0), 0);

    std::array<HChar, 3> units;
    EXPECT_EQ(Code_MBToHStrN(std::string_view(buf.data(), 6), units, 0), 2);
    EXPECT_EQ(units[0], name[0]);
    EXPECT_EQ(units[2], 0);
}

TEST(CodeLibrary, ConvertMBInPlace) {
    std::array<char, 16> buf{};
    std::strcpy(buf.data(),
                "\xB0\xA1"
                "a");  // 가a in KS
    // Source and destination are the same memory; the source set comes before the target set in
    // the arguments. 가 takes two bytes in both codes, so the length stays 3 and converting back
    // must restore the first bytes.
    EXPECT_EQ(Code_ConvertMB(buf.data(), buf, 1, 0), 3);
    EXPECT_EQ(std::string(buf.data()),
              "\x88\x61"
              "a");
    EXPECT_EQ(Code_ConvertMB(buf.data(), buf, 0, 1), 3);
    EXPECT_EQ(std::string(buf.data()),
              "\xB0\xA1"
              "a");
}

TEST(CodeLibrary, OneCharacterForms) {
    struct Case {
        const char* utf8;
        int codeSet;
        int form;
    };
    // Two-byte forms are expected as signed 16-bit values, so a lead byte of 0x80 or more makes
    // them negative: 0x8861 is -30623. The JIS form 0x2422 stays positive and carries no escape
    // sequence.
    const Case cases[] = {
        {"A", 0, 0x41},
        {"가", 0, static_cast<std::int16_t>(0x8861)},
        {"가", 1, static_cast<std::int16_t>(0xB0A1)},
        {"中", 1, static_cast<std::int16_t>(0xF1E9)},
        {"あ", 5, 0x2422},
        {"あ", 6, static_cast<std::int16_t>(0x82A0)},
        {"中", 8, static_cast<std::int16_t>(0xD6D0)},
        {"中", 9, static_cast<std::int16_t>(0xA4A4)},
        {"あ", 10, static_cast<std::int16_t>(0xA4A2)},
    };
    for (const auto& c : cases) {
        const HChar ch = Internal(c.utf8)[0];
        EXPECT_EQ(Code_Char16ToMB(ch, c.codeSet), c.form) << c.utf8 << " " << c.codeSet;
        EXPECT_EQ(Code_MBToChar16(c.form, c.codeSet), ch) << c.utf8 << " " << c.codeSet;
    }
    EXPECT_LT(Code_Char16ToMB(Internal("가")[0], 1), 0);
    // The 16-bit codes and unknown numbers are read as set 0.
    EXPECT_EQ(Code_Char16ToMB(Internal("가")[0], 4), Code_Char16ToMB(Internal("가")[0], 0));
    EXPECT_EQ(Code_Char16ToMB(Internal("가")[0], 7), Code_Char16ToMB(Internal("가")[0], 0));
    EXPECT_EQ(Code_Char16ToMB(0x3012, 1), '?');                 // no character
    EXPECT_EQ(Code_Char16ToMB(Internal("한")[0], 6), '?');      // no Shift-JIS form
    EXPECT_EQ(Code_MBToChar16(0xB0, 1), kInternalReplacement);  // half a pair
    EXPECT_EQ(Code_MBToChar16(0xC9A1, 1), kInternalReplacement);
}

TEST(CodeLibrary, SystemBytesAndUnicodeUnits) {
    EXPECT_EQ(Code_SystemByteToChar('A'), 'A');
    EXPECT_EQ(Code_SystemByteToChar(0xE9), 0x00E9);                // é, not in KS
    EXPECT_EQ(Code_SystemByteToChar(0xB0), Internal("°")[0]);      // the KS degree sign
    EXPECT_EQ(Code_SystemByteToChar(0x85), kInternalReplacement);  // a C1 control

    EXPECT_EQ(Code_UnicodeToChar(0xC740, 0x10701), 0xB765);
    EXPECT_EQ(Code_CharToUnicode(0xB765, 0x10101), 0xC740);
    EXPECT_EQ(Code_CharToUnicode(0xB765, 0x10501), 0xC740);
    EXPECT_EQ(Code_CharToUnicode(13, 0x10101), 13);
    EXPECT_EQ(Code_CharToUnicode(0x3012, 0x10101), 0xFFFD);
    // D83D is half of a surrogate pair. Pictographs it begins, such as U+1F600, have internal
    // codes, but a single 16-bit unit cannot name one.
    EXPECT_EQ(Code_UnicodeToChar(0xD83D, 0x10701), kInternalReplacement);
}

// Restores the mode on leaving the test, even through a failed check that returns early, so that
// later tests start from the mode this one found.
class ModeScope {
  public:
    ModeScope() : saved_(Code_GetMode()) {}
    ~ModeScope() { Code_SetMode(saved_); }

  private:
    int saved_;
};

TEST(CodeLibrary, ModeChoosesTheSetOfSingleCharacterCalls) {
    ModeScope restore;
    EXPECT_EQ(Code_GetMode(), 0);
    EXPECT_EQ(Code_SetMode(1), 0);
    EXPECT_EQ(Code_SetMode(2), -1);  // the internal code has no byte form
    EXPECT_EQ(Code_GetMode(), 1);

    const HChar ga = Internal("가")[0];
    std::array<char, 2> two;
    EXPECT_EQ(Code_CharToBytes(ga, two), 2);
    EXPECT_EQ(std::string(two.data(), 2), "\xB0\xA1");
    // No terminator is counted, so a pair fits two bytes exactly; one byte is too few, and the
    // answer is 0 instead of half a character.
    EXPECT_EQ(Code_CharToBytes(ga, std::span(two).first(1)), 0);
    EXPECT_EQ(Code_CharToBytes('x', two), 1);
    EXPECT_EQ(two[0], 'x');

    EXPECT_NE(Code_IsSpecialChar(ga), 0);
    EXPECT_EQ(Code_IsSpecialChar(0x3012), 0);
    EXPECT_EQ(Code_IsSpecialChar(9), 0);

    UnitBuffer units;
    EXPECT_EQ(Code_AsciiToHStr("\xB0\xA1"
                               "b",
                               units.first(8)),
              2);
    EXPECT_EQ(units.text(), Internal("가b"));

    Code_SetMode(0);
    EXPECT_EQ(Code_CharToBytes(ga, two), 2);
    EXPECT_EQ(std::string(two.data(), 2), "\x88\x61");
}

// The answer counts characters, not bytes, and no terminator needs room: four bytes hold a, 中 and
// b in Shift-JIS. For code set 5, the a, the opening escape, the pair and the closing escape take
// 1 + 3 + 2 + 3 = 9 bytes, so 8 stops after a, and 10 has room for b.
TEST(CodeLibrary, ArrayConvertersStopBeforeACharacterThatDoesNotFit) {
    const HString text = Internal("a中b");
    struct Case {
        int which;  // 110 with a code set, 204 or 304
        int codeSet;
        std::size_t size;
        int converted;
        std::string bytes;
    };
    const Case cases[] = {
        {110, 6, 4, 3,
         "a\x92\x86"
         "b"},
        {110, 6, 3, 2, "a\x92\x86"},
        {110, 6, 2, 1, "a"},
        {110, 10, 4, 3,
         "a\xC3\xE6"
         "b"},
        {110, 5, 9, 2, "a\x1B$BCf\x1B(B"},
        {110, 5, 10, 3, "a\x1B$BCf\x1B(Bb"},
        {110, 5, 8, 1, "a"},
        {204, 0, 4, 3,
         "a\xD6\xD0"
         "b"},
        {304, 0, 2, 1, "a"},
    };
    for (const auto& c : cases) {
        ByteBuffer buf;
        const auto out = buf.first(c.size);
        int n = 0;
        if (c.which == 110)
            n = Code_ConvertArrayToSet(out, text, c.codeSet);
        else if (c.which == 204)
            n = Code_ConvertArrayToGb(out, text);
        else
            n = Code_ConvertArrayToBig5(out, text);
        EXPECT_EQ(n, c.converted) << c.which << "/" << c.codeSet << " in " << c.size;
        EXPECT_EQ(std::string(buf.data.data(), c.bytes.size()), c.bytes);
        EXPECT_TRUE(buf.untouchedFrom(c.size));
    }
}

TEST(CodeLibrary, MenuItemsAreAtMostFortyBytesOfUtf8) {
    // Thirty characters would take 90 bytes. The limit of 40 includes the terminator, so 13 fit in
    // 39 bytes, though the span offers 64.
    const HString item(30, Internal("한")[0]);  // three bytes each in UTF-8
    ByteBuffer buf;
    EXPECT_EQ(Code_MenuTextToUtf8(item, buf.first(64)), 39);
    EXPECT_EQ(buf.data[39], '\0');
    EXPECT_TRUE(buf.untouchedFrom(40));

    ByteBuffer small;
    // The span is now the tighter limit: seven bytes beside the terminator hold two characters.
    EXPECT_EQ(Code_MenuTextToUtf8(item, small.first(8)), 6);
    EXPECT_EQ(small.text(), std::string("\xED\x95\x9C\xED\x95\x9C"));
    EXPECT_TRUE(small.untouchedFrom(8));

    ByteBuffer ascii;
    EXPECT_EQ(Code_MenuTextToUtf8(u"Open", ascii.first(64)), 4);
    EXPECT_EQ(ascii.text(), "Open");
}

}  // namespace
