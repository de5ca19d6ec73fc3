// Kana in Korean letters: single kana of both blocks, a kana with its
// small ya, yu or yo, a closing small tsu or n, and what is no kana.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/charcode/convert.h"
#include "platform/input/kana_korean.h"

namespace {

TEST(KanaKoreanTest, EachKanaAndItsCombinationsGiveOneSyllable) {
    struct Row {
        const char* kana;
        const char* korean;
        int taken;
    };
    const std::vector<Row> rows = {
        {"あ", "아", 1},   {"ア", "아", 1},   {"か", "가", 1},   {"ガ", "가", 1},
        {"し", "시", 1},   {"つ", "쓰", 1},   {"ふ", "후", 1},   {"ぱ", "파", 1},
        {"を", "오", 1},   {"ヴ", "부", 1},   {"きゃ", "갸", 2}, {"キョ", "교", 2},
        {"しゅ", "슈", 2}, {"じゃ", "자", 2}, {"ちょ", "조", 2}, {"りゅう", "류", 2},
        {"かん", "간", 2}, {"きっ", "깃", 2}, {"きゃん", "갼", 3}, {"ん", "응", 1},
        {"っ", "쓰", 1},   {"いゃ", "이", 1},  // a vowel takes no small ya
    };
    for (const Row& r : rows) {
        int taken = -1;
        const HChar k = L20_KanaToKorean(Code_Utf8ToHStr(r.kana), &taken);
        EXPECT_EQ(Code_HStrToUtf8(HString(1, k)), r.korean) << r.kana;
        EXPECT_EQ(taken, r.taken) << r.kana;
    }
    int taken = -1;
    EXPECT_EQ(L20_KanaToKorean(Code_Utf8ToHStr("a"), &taken), 0);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(L20_KanaToKorean(HStringView(), &taken), 0);
    // Only the units it is given: a small ya beyond them is not taken.
    const HString kya = Code_Utf8ToHStr("きゃ");
    EXPECT_EQ(Code_HStrToUtf8(HString(1, L20_KanaToKorean(HStringView(kya).substr(0, 1), &taken))), "기");
    EXPECT_EQ(taken, 1);
}

}  // namespace
