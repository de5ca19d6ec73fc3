// Sorting: Korean dictionary order by the jamo of each syllable (checked
// against the C library's Korean collation and against a list put in order
// by hand), ignorable characters and separators, numbers, words compared
// from their ends, Hanja by reading and by code; the paragraph sort in a
// document (stable, in place, at the text's start and in its middle) and
// the sort dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "model/text_edit.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/input/hanja_table.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "tools/sort.h"
#include "tools/tests/tools_fixture.h"
#include "tools/tests/ui_environment.h"

namespace {

constexpr int kActSort = 187;

// A key over a whole text that ends as a paragraph does.
struct Key {
    explicit Key(const std::string& utf8) : units(Code_Utf8ToHStr(utf8)) { units.push_back(13); }
    SortKeyText text() const {
        SortKeyText t;
        t.text = units.data();
        t.start = 0;
        t.length = static_cast<std::int32_t>(units.size()) - 1;
        t.end = static_cast<std::int32_t>(units.size());
        return t;
    }
    HString units;
};

int compare(const SortOptions& o, const std::string& a, const std::string& b) {
    const SortCompareSet set(o, o.charCode);
    return set.compareKey(0, Key(a).text(), Key(b).text());
}

std::vector<std::string> sorted(const SortOptions& o, std::vector<std::string> words) {
    const SortCompareSet set(o, o.charCode);
    std::stable_sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
        return set.compareKey(0, Key(a).text(), Key(b).text()) < 0;
    });
    return words;
}

TEST(SortOrder, SyllablesGoByTheirInitialThenMedialThenFinal) {
    // Each pair in ascending order; the reverse rule looks at the final
    // first, then the medial, then the initial.
    const struct {
        const char* first;
        const char* second;
        bool fromFinal;
    } pairs[] = {
        {"가", "각", false},  {"각", "갂", false}, {"갂", "갃", false}, {"갃", "간", false},
        {"갛", "개", false},  {"개", "갸", false}, {"걔", "거", false}, {"과", "괘", false},
        {"괘", "괴", false},  {"괴", "교", false}, {"긱", "까", false}, {"깋", "나", false},
        {"하", "힣", false},  {"A", "가", false},  {"z", "ㄱ", false},
        {"낙", "갑", true},   {"가", "낙", true},  {"가", "아", true},  {"가", "개", true},
    };
    for (const auto& p : pairs) {
        const HString a = Code_Utf8ToHStr(p.first), b = Code_Utf8ToHStr(p.second);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        auto rule = p.fromFinal ? &Sort_CompareKoreanReverse : &Sort_CompareKorean;
        EXPECT_EQ(rule(a[0], b[0]), -1) << p.first << " " << p.second;
        EXPECT_EQ(rule(b[0], a[0]), 1) << p.first << " " << p.second;
        EXPECT_EQ(rule(a[0], a[0]), 0) << p.first;
    }
}

TEST(SortOrder, AListPutInDictionaryOrderByHand) {
    const std::vector<std::string> expected = {
        "가", "가나", "가나다", "가다", "각", "간", "갈", "감", "값", "강", "개", "객", "갸", "거",
        "겨", "고", "과", "괴", "구", "궈", "귀", "그", "긔", "기", "까", "꼬", "나", "날", "냐",
        "너", "다", "따", "라", "마", "바", "빠", "사", "싸", "아", "애", "야", "어", "와", "왜",
        "외", "요", "우", "워", "위", "유", "으", "의", "이", "자", "짜", "차", "카", "타", "파",
        "하", "학", "한", "할", "해", "헤", "혀", "호", "화", "회", "후", "훼", "휘", "흐", "희",
        "히", "힣"};
    std::vector<std::string> shuffled = expected;
    std::mt19937 random(57);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    SortOptions o;
    EXPECT_EQ(sorted(o, shuffled), expected);
    o.direction[0] = -1;
    const std::vector<std::string> descending(expected.rbegin(), expected.rend());
    EXPECT_EQ(sorted(o, shuffled), descending);
}

// The same words as the C library's collation for Korean puts them, the
// locale made for the test where the system has its source.
TEST(SortOrder, PureHangulWordsSortAsTheKoreanLocaleDoes) {
    const test::TestHome dir;
    const std::string locales = dir.path("locales");
    std::filesystem::create_directories(locales);
    const std::string make =
        "localedef -i ko_KR -f UTF-8 '" + locales + "/ko_KR.UTF-8' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "the Korean locale cannot be made here";
    // Syllables of every initial, medial and final, in words of one to four.
    std::mt19937 random(59);
    std::vector<std::string> words;
    for (int w = 0; w < 400; ++w) {
        HString word;
        const int length = 1 + static_cast<int>(random() % 4);
        for (int s = 0; s < length; ++s) {
            // Few initials and medials, so that long shared starts occur.
            const int initial = static_cast<int>(random() % 4) * 5;
            const int medial = static_cast<int>(random() % 21) / (s == 0 ? 1 : 7);
            const int final = static_cast<int>(random() % 28);
            const char32_t u = 0xAC00 + static_cast<char32_t>((initial * 21 + medial) * 28 + final);
            word.push_back(Code_FromUnicode(u));
        }
        words.push_back(Code_HStrToUtf8(word));
    }
    const std::string in = dir.path("words.txt"), out = dir.path("sorted.txt");
    {
        std::ofstream f(in);
        for (const std::string& w : words) f << w << "\n";
    }
    const std::string sortCommand = "LOCPATH='" + locales + "' LC_ALL=ko_KR.UTF-8 sort '" + in +
                                    "' > '" + out + "'";
    ASSERT_EQ(std::system(sortCommand.c_str()), 0);
    std::vector<std::string> expected;
    std::ifstream f(out);
    for (std::string line; std::getline(f, line);) expected.push_back(line);
    ASSERT_EQ(expected.size(), words.size());
    EXPECT_EQ(sorted(SortOptions{}, words), expected);
}

TEST(SortOrder, IgnorableCharactersArePassedAndSeparatorsEndAKey) {
    SortOptions o;
    // By default the hyphen, the soft hyphen (24), codes 30 and 31 and ';'
    // are passed over.
    EXPECT_EQ(compare(o, "co-op", "coop"), 0);
    EXPECT_EQ(compare(o, "가;나", "가나"), 0);
    // The soft hyphen is a control of three units.
    Key soft("ab");
    const HChar hyphen[] = {24, '-', 24};
    soft.units.insert(soft.units.begin() + 1, std::begin(hyphen), std::end(hyphen));
    EXPECT_EQ(SortCompareSet(o, 0).compareKey(0, soft.text(), Key("ab").text()), 0);
    // A blank counts unless it is asked to be passed.
    EXPECT_NE(compare(o, "가 나", "가나"), 0);
    o.ignoreFlags |= kSortIgnoreBlank;
    EXPECT_EQ(compare(o, "가 나", "가나"), 0);
    // A text that ends first ranks first; a separator ends it.
    o = SortOptions{};
    EXPECT_EQ(compare(o, "가나", "가나다"), -1);
    EXPECT_EQ(compare(o, "가나,하", "가나,다"), 1);
    o.separatorFlags = kSortSepList;
    o.separators[0] = ',';
    EXPECT_EQ(compare(o, "가나,하", "가나,다"), 0);
    // Letters by reading order compare without their case.
    o = SortOptions{};
    EXPECT_EQ(compare(o, "Apple", "apple"), 0);
    EXPECT_EQ(compare(o, "apple", "Banana"), -1);
    o.orderFlags = 0;
    EXPECT_EQ(compare(o, "apple", "Banana"), 1);
}

TEST(SortOrder, NumbersCompareAsExactDecimals) {
    SortOptions o;
    o.keyType[0] = kSortKeyNumber;
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1,200", "1200", 0},  {"-5", "-3", -1},   {"3.5", "3.25", 1},  {"abc", "0", 0},
        {"10", "9", 1},        {"-0.5", "0", -1},  {"-10", "-9", -1},   {"+7", "7", 0},
        {"  42 kg", "42", 0},  {"0.001", "0.0001", 1},
        {"123456789012345678901234567890", "123456789012345678901234567891", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare(o, c.a, c.b), c.order) << c.a << " : " << c.b;
        EXPECT_EQ(compare(o, c.b, c.a), -c.order) << c.b << " : " << c.a;
    }
    // Dates written year first with their zeros compare in time order as
    // text, and their years as numbers.
    const std::vector<std::string> dates = {"2024-03-05", "2023-12-31", "2024-01-15", "2024-03-04"};
    SortOptions text;
    text.ignoreFlags = 0;
    EXPECT_EQ(sorted(text, dates),
              (std::vector<std::string>{"2023-12-31", "2024-01-15", "2024-03-04", "2024-03-05"}));
}

TEST(SortOrder, FromTheEndWordsWithOneEndingGoTogether) {
    SortOptions o;
    o.orderFlags = kSortByReading | kSortFromEnd;
    const std::vector<std::string> words = {"사과", "학교", "과", "수박", "박", "모과", "대박"};
    const std::vector<std::string> out = sorted(o, words);
    auto at = [&](const char* w) { return std::find(out.begin(), out.end(), w) - out.begin(); };
    // A word that is the ending of another ranks first.
    EXPECT_LT(at("과"), at("사과"));
    EXPECT_LT(at("과"), at("모과"));
    EXPECT_LT(at("박"), at("수박"));
    EXPECT_LT(at("박"), at("대박"));
    // Words of one ending stand together.
    const auto block = [&](std::initializer_list<const char*> ws) {
        std::vector<long> places;
        for (const char* w : ws) places.push_back(at(w));
        std::sort(places.begin(), places.end());
        return places.back() - places.front() + 1 == static_cast<long>(places.size());
    };
    EXPECT_TRUE(block({"과", "사과", "모과"}));
    EXPECT_TRUE(block({"박", "수박", "대박"}));
    // A blank ends a word only as a separator.
    EXPECT_EQ(compare(o, "수박 하나", "박"), -1);
    o.separatorFlags = kSortSepBlank;
    EXPECT_EQ(compare(o, "수박 하나", "박"), 1);
}

TEST(SortOrder, HanjaSortByTheirReadingOrByTheirCode) {
    if (!L20_HanjaTableLoaded()) GTEST_SKIP() << "no Hanja table here";
    SortOptions o;  // by reading
    // 韓 reads 한: among the syllables.
    EXPECT_EQ(sorted(o, {"할", "韓", "하", "학"}), (std::vector<std::string>{"하", "학", "韓", "할"}));
    // 李 reads 리, but starting a word it is read 이.
    EXPECT_EQ(sorted(o, {"자", "李", "리본"}), (std::vector<std::string>{"리본", "李", "자"}));
    // 列 after a syllable without a final is read 열: 羅列 is 나열.
    EXPECT_EQ(compare(o, "나여", "羅列"), -1);
    EXPECT_EQ(compare(o, "나열", "羅列"), 0);
    // By code every Hanja comes before the syllables, in the code's order.
    o.orderFlags = kSortHanjaByCode;
    o.charCode = kSortCodeInternal;
    EXPECT_EQ(sorted(o, {"하", "韓", "가"}), (std::vector<std::string>{"韓", "가", "하"}));
    EXPECT_EQ(compare(o, "羅", "韓"), -1);
}

// ---- The paragraph sort in a document -------------------------------------------------------

class SortParagraphsTest : public toolstest::ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        Tools_InstallSort();
    }
    // One paragraph for each UTF-8 text.
    void setParagraphs(const std::vector<std::string>& texts) {
        setBody(std::vector<std::string>(texts.size(), ""));
        Paragraph* p = g_docInfo->body;
        for (const std::string& t : texts) {
            const HString u = Code_Utf8ToHStr(t);
            ASSERT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
            p = p->next;
        }
    }
    std::vector<std::string> paragraphs() const {
        std::vector<std::string> out;
        Paragraph* head = g_docInfo->body;
        Paragraph* p = head;
        do {
            out.push_back(Code_HStrToUtf8(HString(Para_Text(p), static_cast<std::size_t>(p->length - 1))));
            p = p->next;
        } while (p != head);
        return out;
    }
    static SortOptions marked(std::int32_t first, std::int32_t last) {
        SortOptions o;
        o.first = Para_Nth(g_docInfo->body, first);
        o.last = Para_Nth(g_docInfo->body, last);
        return o;
    }
};

TEST_F(SortParagraphsTest, ARunSortsInPlaceAndStably) {
    // "다-라" and "다라" compare equal (the hyphen is passed over): they
    // keep their order either way.
    setParagraphs({"바", "다-라", "가", "다라", "나"});
    SortOptions o = marked(0, 4);
    ASSERT_EQ(Sort_Paragraphs(*g_curDoc, o), 1);
    EXPECT_EQ(paragraphs(), (std::vector<std::string>{"가", "나", "다-라", "다라", "바"}));
    EXPECT_EQ(g_docInfo->body->number, 0);
    EXPECT_EQ(g_docInfo->body->prev->number, 4);
    o = marked(0, 4);
    o.direction[0] = -1;
    ASSERT_EQ(Sort_Paragraphs(*g_curDoc, o), 1);
    EXPECT_EQ(paragraphs(), (std::vector<std::string>{"바", "다-라", "다라", "나", "가"}));
    // Only the run moves: the paragraphs around it stay.
    setParagraphs({"첫째", "하", "가", "마", "끝"});
    ASSERT_EQ(Sort_Paragraphs(*g_curDoc, marked(1, 3)), 1);
    EXPECT_EQ(paragraphs(), (std::vector<std::string>{"첫째", "가", "마", "하", "끝"}));
    std::int32_t n = 0;
    for (Paragraph* p = g_docInfo->body; n == 0 || p != g_docInfo->body; p = p->next)
        EXPECT_EQ(p->number, n++);
    EXPECT_EQ(g_edit->textHead, g_docInfo->body);
    // One paragraph is nothing to sort.
    EXPECT_EQ(Sort_Paragraphs(*g_curDoc, marked(2, 2)), 0);
    EXPECT_EQ(paragraphs(), (std::vector<std::string>{"첫째", "가", "마", "하", "끝"}));
}

TEST_F(SortParagraphsTest, TheActionSortsTheMarkedParagraphsAsTheDialogSays) {
    setParagraphs({"3", "20", "100", "-1"});
    Caret_DoSetPos(g_docInfo->body, 0);
    Paragraph* last = g_docInfo->body->prev;
    Block_Begin(kBlockLinear, g_docInfo->body, 0, 0);
    Block_Extend(last, last->length - 1, 0);
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_EQ(d.templateId(), 549);
        // Numbers, descending; key 2 is off as the dialog opens.
        EXPECT_EQ(d.checkState(10001), 0);
        EXPECT_TRUE(d.select(1017, 1));
        EXPECT_TRUE(d.click(1006));
        EXPECT_TRUE(d.click(1));
    });
    EXPECT_EQ(run(kActSort, kPhaseDefaults | kPhaseDialog | kPhasePerform), 1);
    EXPECT_EQ(paragraphs(), (std::vector<std::string>{"100", "20", "3", "-1"}));
    EXPECT_FALSE(Block_HasTextBlock());
}

TEST_F(SortParagraphsTest, TheDialogOffersTheKindsTheCodesAndThePreviousSettings) {
    SortOptions previous;
    previous.keyType[0] = kSortKeyNumber;
    previous.direction[0] = previous.direction[1] = previous.direction[2] = -1;
    SortOptions current;
    current.charCode = 5;  // no code of the list: the first is shown
    current.keyPosition[1] = 900;
    current.first = g_docInfo->body;
    current.last = g_docInfo->body;
    int step = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1017), 2);
        EXPECT_EQ(d.selection(1013), 0);
        EXPECT_FALSE(d.enabled(1013));
        EXPECT_EQ(d.checkState(1005), 1);
        if (step++ == 0) {
            // Confirmed as it opens: key 1 alone.
            EXPECT_TRUE(d.click(1));
            return;
        }
        // Hanja in the order of Big Five, and the previous settings back.
        EXPECT_TRUE(d.click(1012));
        EXPECT_TRUE(d.enabled(1013));
        EXPECT_TRUE(d.select(1013, 3));
        if (!Dlg_IsExpanded(d.dialog())) {
            EXPECT_TRUE(d.click(10000));
        }
        EXPECT_EQ(Dlg_IsExpanded(d.dialog()), 1);
        EXPECT_TRUE(d.click(10013));
        EXPECT_EQ(d.selection(1017), 1);
        EXPECT_EQ(d.checkState(1006), 1);
        EXPECT_TRUE(d.click(10001));
        EXPECT_TRUE(d.enabled(10004));
        EXPECT_FALSE(d.enabled(10010));
        EXPECT_TRUE(d.click(1012));
        EXPECT_TRUE(d.select(1013, 3));
        EXPECT_TRUE(d.click(1));
    });
    SortOptions first = current;
    ASSERT_EQ(DlgSort_Run(&first, previous, 10000), 1);
    EXPECT_EQ(first.keyPosition[1], -1);
    EXPECT_EQ(first.keyPosition[2], -1);
    EXPECT_EQ(first.orderFlags, kSortByReading);
    SortOptions second = current;
    ASSERT_EQ(DlgSort_Run(&second, previous, 10000), 1);
    EXPECT_EQ(second.keyType[0], kSortKeyNumber);
    EXPECT_EQ(second.direction[0], -1);
    EXPECT_GE(second.keyPosition[1], 0);
    EXPECT_EQ(second.keyPosition[2], -1);
    EXPECT_EQ(second.orderFlags, kSortHanjaByCode);
    EXPECT_EQ(second.charCode, kSortCodeBig5);
    // The block to sort stays the one marked now.
    EXPECT_EQ(second.first, g_docInfo->body);
}

}  // namespace
