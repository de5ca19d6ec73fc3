#include "platform/input/jamo_code.h"

#include <gtest/gtest.h>

#include "platform/charcode/internal_code.h"

namespace {

TEST(JamoCodeTest, SegmentsAreTheCharactersTheUserSees) {
    struct Case {
        std::u32string text;
        std::vector<std::u32string> segments;
    };
    const Case cases[] = {
        {U"", {}},
        {U"\uAC00.\u3131", {U"\uAC00", U".", U"\u3131"}},
        {U"\uAC00\u1100\u1161\u11A8\uB098", {U"\uAC00", U"\u1100\u1161\u11A8", U"\uB098"}},
        {U"\u1100\u1160\u11AB\u1100", {U"\u1100\u1160\u11AB", U"\u1100"}},
        {U"\u1100\u1100", {U"\u1100", U"\u1100"}},
        {U"\u1161\u1100", {U"\u1161", U"\u1100"}},
        {U"\u115F\u1161\u11AB", {U"\u115F\u1161\u11AB"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Jamo_Segments(c.text), c.segments);
}

TEST(JamoCodeTest, InternalCodesOfSyllablesJamoAndPartialSyllables) {
    struct Case {
        std::u32string segment;
        HChar code;
    };
    const Case cases[] = {
        {U"\uC548", 0xB465},              // 안: initial ㅇ, medial ㅏ, final ㄴ
        {U"\u1100\u1161\u11A8", 0x8862},  // 각 written as conjoining jamo
        {U"\u3131", 0x8841},              // ㄱ alone
        {U"\u314F", 0x8461},              // ㅏ alone
        {U"\u3133", 0x8444},              // ㄳ, which only ends syllables
        {U"\u1100\u1160", 0x8841},        // ㄱ with the medial filler
        {U"\u115F\u1160\u11AB", 0x9041},  // ㄴ as a final alone is the jamo ㄴ
        {U"\u115F\u1160\u11AA", 0x8444},  // ㄳ likewise
        {U"\u1100\u1160\u11AB", 0x8845},  // ㄱ _ ㄴ: the medial keeps its fill code
        {U"\u115F\u1161\u11AB", 0x8465},  // _ ㅏ ㄴ: the initial keeps its fill code
        {U".", '.'},
        {U"\u00B7", Code_FromUnicode(0x00B7)},
        {U"\u1113", 0x1113},  // an old jamo: the code's extension keeps it as itself
        {U"\u11AB\u1161", kInternalReplacement},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int{Jamo_ToInternal(c.segment)}, int{c.code}) << std::hex << int{c.code};
}

}  // namespace
