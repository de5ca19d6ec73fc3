// The Hanja dictionary: readings and words from the installed libhangul
// table, the choice among several readings, and a table file that is
// unsorted, damaged or missing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/input/hanja_table.h"
#include "platform/tests/test_support.h"

namespace {

HChar code(char32_t c) {
    return Code_FromUnicode(c);
}

std::string readingOf(char32_t hanja) {
    const HChar r = L20_HanjaReading(code(hanja));
    return r == 0 ? "" : Code_HStrToUtf8(HString(1, r));
}

std::vector<std::string> wordsFor(const char* korean) {
    std::vector<std::string> out;
    for (const HanjaCandidate& c : L20_HanjaCandidates(Code_Utf8ToHStr(korean)))
        out.push_back(Code_HStrToUtf8(c.text));
    return out;
}

class HanjaTableTest : public ::testing::Test {
  protected:
    ~HanjaTableTest() override { L20_SetHanjaTablePath(""); }
};

TEST_F(HanjaTableTest, TheInstalledTableReadsHanjaAndFindsWords) {
    ASSERT_TRUE(L20_HanjaTableLoaded());
    struct Row {
        char32_t hanja;
        const char* reading;
    };
    // A reading that is only another's form at a word's start is not the
    // reading: 樂 is 락 (낙 only at a word's start), 女 녀, 李 리.
    const std::vector<Row> rows = {{U'學', "학"}, {U'樂', "락"}, {U'女', "녀"},
                                   {U'李', "리"}, {U'國', "국"}, {U'烈', "렬"}};
    for (const Row& r : rows) EXPECT_EQ(readingOf(r.hanja), r.reading) << static_cast<unsigned>(r.hanja);
    EXPECT_EQ(L20_HanjaReading('a'), 0);
    EXPECT_EQ(L20_HanjaReading(code(U'가')), 0);

    const auto hak = wordsFor("학");
    ASSERT_FALSE(hak.empty());
    EXPECT_EQ(hak.front(), "學");
    EXPECT_EQ(wordsFor("대한민국"), std::vector<std::string>{"大韓民國"});
    EXPECT_TRUE(wordsFor("없는말이다").empty());
    EXPECT_TRUE(wordsFor("").empty());
    const auto meaning = L20_HanjaCandidates(Code_Utf8ToHStr("학")).front().meaning;
    EXPECT_EQ(meaning, "배울 학");
}

TEST_F(HanjaTableTest, AnUnsortedDamagedTableIsReadLineByLineAndAMissingOneAnswersNone) {
    test::TestHome home;
    const std::string path = home.path("hanja.txt");
    std::ofstream(path, std::ios::binary) << "# comment\r\n"
                                             "학:鶴:두루미 학\r\n"
                                             "no colon here\n"
                                             ":空:\n"
                                             "가::\n"
                                             "낙:樂:즐길 낙\n"
                                             "가:家:집 가\n"
                                             "락:樂:즐길 락\n"
                                             "학:學:배울 학\n"
                                             "학교:學校\n";  // no meaning, no second colon
    L20_SetHanjaTablePath(path);
    ASSERT_TRUE(L20_HanjaTableLoaded());
    EXPECT_EQ(wordsFor("학"), (std::vector<std::string>{"鶴", "學"}));  // the file's order kept
    EXPECT_EQ(wordsFor("가"), std::vector<std::string>{"家"});
    EXPECT_TRUE(wordsFor("학교").empty());
    EXPECT_EQ(readingOf(U'樂'), "락");

    L20_SetHanjaTablePath(home.path("missing.txt"));
    EXPECT_FALSE(L20_HanjaTableLoaded());
    EXPECT_EQ(readingOf(U'學'), "");
    EXPECT_TRUE(wordsFor("학").empty());
}

}  // namespace
