/*
 * Checks whole-text, length-limited and single-character conversion between the internal code and
 * the byte codes, largely from tables of cases. Sample text is written as UTF-8 and passes through
 * Code_Utf8ToHStr first, so a fault in that call can fail tests of other codes too. Parameterized
 * suites cover round trips of clean text and the replacement of malformed bytes; the plain tests
 * cover characters a target code lacks, byte limits and one-character forms.
 */
#include "platform/charcode/convert.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Takes int so that values above 0x7F need no cast in the braces, and keeps zero bytes, at which a
// string built from a plain literal would end.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// ConvertInternal text from UTF-8, checked to convert cleanly.
HString ConvertInternal(std::string_view utf8) {
    CodeStats stats;
    HString text = Code_Utf8ToHStr(utf8, &stats);
    // A character the internal code lacks would become 〓 and the test would go on with the wrong
    // text; this check names the literal instead.
    EXPECT_EQ(stats.replaced, 0u) << utf8;
    return text;
}

const HString kGeta(1, kInternalReplacement);

struct ByteCase {
    TextCode code;
    const char* utf8;
    std::string bytes;
};

void PrintTo(const ByteCase& c, std::ostream* os) {
    *os << "code " << static_cast<int>(c.code) << " \"" << c.utf8 << '"';
}

class ByteCodes : public testing::TestWithParam<ByteCase> {};

TEST_P(ByteCodes, WriteAndReadBack) {
    const auto& c = GetParam();
    const HString text = ConvertInternal(c.utf8);
    CodeStats stats;
    EXPECT_EQ(Code_HStrToBytes(c.code, text, &stats), c.bytes);
    EXPECT_EQ(stats.replaced, 0u);
    EXPECT_EQ(Code_BytesToHStr(c.code, c.bytes, &stats), text);
    EXPECT_EQ(stats.replaced, 0u);
}

// JIS needs 1B 24 42 to enter its two-byte set and 1B 28 42 to return to ASCII before the b; plain
// ASCII gets no escapes. Unicode here is UTF-16, low byte first, with no byte order mark: 中,
// U+4E2D, gives 2D 4E. Internal writes its units the same way, so 한, 0xD065, gives 65 D0, while
// Johab puts the same value lead byte first. The backslash is tested because some code tables give
// 0x5C to a currency sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteCodes,
    testing::Values(
        ByteCase{TextCode::ShiftJis, "a\\~", Bytes({0x61, 0x5C, 0x7E})},
        ByteCase{TextCode::ShiftJis, "aあカ中字漢b",
                 Bytes({0x61, 0x82, 0xA0, 0x83, 0x4A, 0x92, 0x86, 0x8E, 0x9A, 0x8A, 0xBF, 0x62})},
        ByteCase{TextCode::Jis, "aあカ中字漢b",
                 Bytes({0x61, 0x1B, 0x24, 0x42, 0x24, 0x22, 0x25, 0x2B, 0x43, 0x66, 0x3B, 0x7A,
                        0x34, 0x41, 0x1B, 0x28, 0x42, 0x62})},
        ByteCase{TextCode::Jis, "plain", "plain"},
        ByteCase{TextCode::EucJp, "aあカ中字漢b",
                 Bytes({0x61, 0xA4, 0xA2, 0xA5, 0xAB, 0xC3, 0xE6, 0xBB, 0xFA, 0xB4, 0xC1, 0x62})},
        ByteCase{TextCode::Gb, "aあカ中字漢b",
                 Bytes({0x61, 0xA4, 0xA2, 0xA5, 0xAB, 0xD6, 0xD0, 0xD7, 0xD6, 0x9D, 0x68, 0x62})},
        ByteCase{TextCode::Big5, "a中字漢b",
                 Bytes({0x61, 0xA4, 0xA4, 0xA6, 0x72, 0xBA, 0x7E, 0x62})},
        ByteCase{TextCode::Unicode, "a中한", Bytes({0x61, 0x00, 0x2D, 0x4E, 0x5C, 0xD5})},
        ByteCase{TextCode::System, "한글 ascii ─",
                 Bytes({0xED, 0x95, 0x9C, 0xEA, 0xB8, 0x80, 0x20, 0x61, 0x73, 0x63, 0x69, 0x69,
                        0x20, 0xE2, 0x94, 0x80})},
        ByteCase{TextCode::Johab, "a\\한中", Bytes({0x61, 0x5C, 0xD0, 0x65, 0xF3, 0xE9})},
        ByteCase{TextCode::Ks, "a\\한中", Bytes({0x61, 0x5C, 0xC7, 0xD1, 0xF1, 0xE9})},
        ByteCase{TextCode::Internal, "a한", Bytes({0x61, 0x00, 0x65, 0xD0})}));

struct BadCase {
    // Ends the GoogleTest test name, so it must be unique and hold letters and digits only.
    const char* name;
    TextCode code;
    std::string bytes;
    HString expected;  // 〓 marks each replacement
    std::size_t replaced;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadInput : public testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsReplacedAndSkipped) {
    const auto& c = GetParam();
    CodeStats stats;
    EXPECT_EQ(Code_BytesToHStr(c.code, c.bytes, &stats), c.expected);
    EXPECT_EQ(stats.replaced, c.replaced);
}

HString With(std::string_view before, std::size_t geta, std::string_view after = {}) {
    HString out = Code_Utf8ToHStr(before);
    for (std::size_t i = 0; i < geta; ++i) out += kGeta;
    return out + Code_Utf8ToHStr(after);
}

// The cases fix how much one replacement covers. In UTF-8 a cut sequence that was valid so far, E4
// B8, counts once; where the second byte cannot follow the lead, the bytes count singly: C0 AF
// gives 2, ED A0 80 gives 3. A well-formed character the internal code lacks counts once for its
// four bytes. In KS an unassigned pair such as C9 A1 is swallowed whole, but a lead before a blank
// is replaced alone and the blank survives. The UTF-16 pair D840 DC00 is one character, hence one
// replacement.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    testing::Values(
        BadCase{"Utf8Overlong", TextCode::System, Bytes({'a', 0xC0, 0xAF, 'b'}), With("a", 2, "b"),
                2},
        BadCase{"Utf8OverlongThreeBytes", TextCode::System, Bytes({0xE0, 0x80, 0xAF}), With("", 3),
                3},
        BadCase{"Utf8TruncatedInside", TextCode::System, Bytes({0xE4, 0xB8, 'a'}), With("", 1, "a"),
                1},
        BadCase{"Utf8TruncatedAtEnd", TextCode::System, Bytes({'a', 0xE4, 0xB8}), With("a", 1), 1},
        BadCase{"Utf8LoneContinuation", TextCode::System, Bytes({'a', 0x80, 'b'}),
                With("a", 1, "b"), 1},
        BadCase{"Utf8Surrogate", TextCode::System, Bytes({0xED, 0xA0, 0x80, 'a'}), With("", 3, "a"),
                3},
        BadCase{"Utf8BeyondUnicode", TextCode::System, Bytes({0xF5, 0x80, 'a'}), With("", 2, "a"),
                2},
        // An ideograph of another plane, which the internal code lacks.
        BadCase{"Utf8OtherPlane", TextCode::System, Bytes({'a', 0xF0, 0xA0, 0x80, 0x80, 'b'}),
                With("a", 1, "b"), 1},
        BadCase{"KsTruncatedPair", TextCode::Ks, Bytes({0xB0, 0xA1, 0xB0}), With("가", 1), 1},
        BadCase{"KsLeadBeforeBlank", TextCode::Ks, Bytes({0xB0, ' ', 'a'}), With("", 1, " a"), 1},
        BadCase{"KsUnassignedPair", TextCode::Ks, Bytes({0xC9, 0xA1, 'a'}), With("", 1, "a"), 1},
        BadCase{"KsLoneHighByte", TextCode::Ks, Bytes({0xFF, 'a'}), With("", 1, "a"), 1},
        BadCase{"JohabTruncatedPair", TextCode::Johab, Bytes({0x88, 0x61, 0x88}), With("가", 1), 1},
        BadCase{"JohabLeadBeforeBlank", TextCode::Johab, Bytes({0x88, ' '}), With("", 1, " "), 1},
        BadCase{"ShiftJisTruncatedPair", TextCode::ShiftJis, Bytes({0x82, 0xA0, 0x82}),
                With("あ", 1), 1},
        BadCase{"ShiftJisUnassignedPair", TextCode::ShiftJis, Bytes({0x85, 0x40, 'a'}),
                With("", 1, "a"), 1},
        BadCase{"JisTruncatedPair", TextCode::Jis, Bytes({0x1B, 0x24, 0x42, 0x24}), With("", 1), 1},
        BadCase{"GbTruncatedPair", TextCode::Gb, Bytes({'a', 0xD6}), With("a", 1), 1},
        BadCase{"Big5TruncatedPair", TextCode::Big5, Bytes({'a', 0xA4}), With("a", 1), 1},
        BadCase{"EucJpTruncatedPair", TextCode::EucJp, Bytes({'a', 0xA4}), With("a", 1), 1},
        BadCase{"Utf16OddByte", TextCode::Unicode, Bytes({'a', 0, 'b'}), With("a", 1), 1},
        BadCase{"Utf16LoneSurrogate", TextCode::Unicode, Bytes({0x00, 0xD8, 'a', 0}),
                With("", 1, "a"), 1},
        BadCase{"Utf16OtherPlane", TextCode::Unicode, Bytes({0x40, 0xD8, 0x00, 0xDC}), With("", 1),
                1},
        BadCase{"InternalOddByte", TextCode::Internal, Bytes({'a', 0, 'b'}), With("a", 1), 1}),
    [](const testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

TEST(Unmappable, CharactersWithoutFormBecomeQuestionMarks) {
    CodeStats stats;
    EXPECT_EQ(Code_HStrToBytes(TextCode::ShiftJis, ConvertInternal("a한b"), &stats), "a?b");
    EXPECT_EQ(stats.replaced, 1u);
    // A stateful code leaves its two-byte set before the mark.
    EXPECT_EQ(Code_HStrToBytes(TextCode::Jis, ConvertInternal("あ한い"), &stats),
              Bytes({0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42, '?', 0x1B, 0x24, 0x42, 0x24,
                     0x24, 0x1B, 0x28, 0x42}));
    EXPECT_EQ(stats.replaced, 1u);
    EXPECT_EQ(Code_HStrToBytes(TextCode::Big5, ConvertInternal("あ"), &stats), "?");
    EXPECT_EQ(stats.replaced, 1u);
}

TEST(Unmappable, InternalCodesWithoutUnicode) {
    // 0x3012 lies in the gap between the arrows and the line-drawing set. 0x8842 is in the Johab
    // range but has an initial and a final consonant with no vowel, so it makes no syllable.
    const HString text = {'a', 0x3012, 0x8842, 'b'};
    CodeStats stats;
    // Targets that can hold U+FFFD get it, as EF BF BD in UTF-8 or FD FF in UTF-16; the Korean
    // byte codes below get a question mark. Johab too refuses 0x8842 rather than passing the value
    // through.
    EXPECT_EQ(Code_HStrToUtf8(text, &stats),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(stats.replaced, 2u);
    EXPECT_EQ(Code_HStrToBytes(TextCode::Unicode, text, &stats),
              Bytes({'a', 0, 0xFD, 0xFF, 0xFD, 0xFF, 'b', 0}));
    EXPECT_EQ(stats.replaced, 2u);
    EXPECT_EQ(Code_HStrToBytes(TextCode::Ks, text, &stats), "a??b");
    EXPECT_EQ(stats.replaced, 2u);
    EXPECT_EQ(Code_HStrToBytes(TextCode::Johab, text, &stats), "a??b");
    EXPECT_EQ(stats.replaced, 2u);
}

TEST(Unmappable, StatsCountOneCallOnly) {
    CodeStats stats;
    Code_Utf8ToHStr("\xF0\xA0\x80\x80", &stats);
    // Stops the test unless the first call counted something; the zero below would otherwise prove
    // nothing.
    ASSERT_EQ(stats.replaced, 1u);
    Code_Utf8ToHStr("clean", &stats);
    EXPECT_EQ(stats.replaced, 0u);
}

TEST(Bounded, NeverSplitsACharacter) {
    struct Case {
        TextCode code;
        const char* utf8;
        std::size_t maxBytes;
        std::string expected;
        std::size_t taken;
    };
    // The limit covers text alone, with no byte for a terminator, and taken counts the source
    // characters written. In JIS あい needs 3 + 2 + 2 + 3 = 10 bytes; 9 leaves room for あ alone, in
    // 8, and 7 for nothing.
    const Case cases[] = {
        {TextCode::Ks, "가나", 4, Bytes({0xB0, 0xA1, 0xB3, 0xAA}), 2},
        {TextCode::Ks, "가나", 3, Bytes({0xB0, 0xA1}), 1},
        {TextCode::Ks, "가나", 1, "", 0},
        {TextCode::System, "a한", 3, "a", 1},
        {TextCode::System, "a한", 4, "a\xED\x95\x9C", 2},
        // ISO-2022-JP keeps room for its closing escape.
        {TextCode::Jis, "あい", 10,
         Bytes({0x1B, 0x24, 0x42, 0x24, 0x22, 0x24, 0x24, 0x1B, 0x28, 0x42}), 2},
        {TextCode::Jis, "あい", 9, Bytes({0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42}), 1},
        {TextCode::Jis, "あい", 7, "", 0},
    };
    for (const auto& c : cases) {
        // A value no case expects, so a call that leaves taken unset fails even where 0 is
        // expected.
        std::size_t taken = 99;
        EXPECT_EQ(Code_HStrToBytesBounded(c.code, ConvertInternal(c.utf8), c.maxBytes, &taken),
                  c.expected)
            << c.utf8 << " in " << c.maxBytes;
        EXPECT_EQ(taken, c.taken) << c.utf8 << " in " << c.maxBytes;
    }
}

// A form holds the character's bytes as one number, lead byte high and without JIS escapes, so あ
// is 0x2422 although as text it takes eight bytes.
TEST(CharByteForm, OneCharacterEachWay) {
    struct Case {
        TextCode code;
        const char* utf8;
        unsigned form;
    };
    const Case cases[] = {
        {TextCode::Johab, "가", 0x8861},    {TextCode::Ks, "가", 0xB0A1},
        {TextCode::Ks, "A", 0x41},          {TextCode::Jis, "あ", 0x2422},
        {TextCode::ShiftJis, "あ", 0x82A0}, {TextCode::Gb, "中", 0xD6D0},
        {TextCode::Big5, "中", 0xA4A4},     {TextCode::EucJp, "中", 0xC3E6},
        {TextCode::System, "z", 0x7A},
    };
    for (const auto& c : cases) {
        const HString text = ConvertInternal(c.utf8);
        EXPECT_EQ(Code_CharByteForm(c.code, text[0]), c.form) << c.utf8;
        EXPECT_EQ(Code_CharFromByteForm(c.code, c.form), text[0]) << c.utf8;
    }
    EXPECT_FALSE(Code_CharByteForm(TextCode::ShiftJis, ConvertInternal("한")[0]));
    // UTF-8 gives a form to the ASCII z above, but 한 takes three bytes and gets none.
    EXPECT_FALSE(Code_CharByteForm(TextCode::System, ConvertInternal("한")[0]));
    EXPECT_FALSE(Code_CharFromByteForm(TextCode::Ks, 0xB0));       // a lone lead byte
    EXPECT_FALSE(Code_CharFromByteForm(TextCode::Ks, 0xC9A1));     // unassigned
    EXPECT_FALSE(Code_CharFromByteForm(TextCode::Johab, 0x8820));  // no pair
}

}  // namespace
