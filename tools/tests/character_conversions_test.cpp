// The conversions of the block's characters (case, width, kana, Hanja and
// special codes into Korean) and the Hanja key, on a document of the
// model's fixture; the conversion dialog is driven as a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/tests/model_fixture.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/input/hanja_table.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/message_box.h"
#include "tools/character_conversions.h"
#include "tools/conversion_actions.h"
#include "tools/hanja_key.h"
#include "tools/tests/tools_fixture.h"
#include "tools/tests/ui_environment.h"
#include "tools/writing_tools.h"

namespace {

constexpr int kActHanjaConvert = 198;
constexpr int kHanjaWord = 100;
constexpr int kHanjaList = 101;
constexpr int kHanjaSkip = 102;

class ConversionTest : public toolstest::ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        Tools_InstallHanjaKey();
    }

    // One paragraph of UTF-8 text, or of internal codes.
    Paragraph* setText(const std::string& utf8) { return setUnits(Code_Utf8ToHStr(utf8)); }
    Paragraph* setUnits(const HString& units) {
        Paragraph* p = setBody({""});
        EXPECT_EQ(Para_InsertUnits(p, 0, units.data(), static_cast<std::int32_t>(units.size())), 1);
        return p;
    }
    HString units() const {
        const Paragraph* p = g_docInfo->body;
        return HString(Para_Text(p), static_cast<std::size_t>(p->length - 1));
    }
    void selectAll() {
        Paragraph* p = g_docInfo->body;
        selectBlock(p, 0, p, p->length - 1);
    }
    // The key's result: 1 when the text changed.
    int hanjaKey() {
        EXPECT_EQ(Cmd_Execute(kActHanjaConvert, kRunWithDialog, nullptr, 0), 1);
        return Cmd_GetLastResult();
    }
};

TEST_F(ConversionTest, CaseTypesChangeOnlyLetters) {
    struct Row {
        int kind;
        const char* from;
        const char* to;
    };
    const std::vector<Row> rows = {
        {0, "aB1 ｘｙ", "AB1 ＸＹ"},
        {1, "aB1 ＸＹ", "ab1 ｘｙ"},
        {2, "aB1 ｘＹ", "Ab1 Ｘｙ"},
        {3, "hello world-wide", "Hello World-Wide"},
        {3, "hELLO", "Hello"},
        {4, "hELLO. wORLD", "HELLO. WORLD"},
        {5, "hELLO. wORLD", "Hello. World"},
        {5, "one.two ? three", "One.two ? Three"},
        {5, "a 1b", "A 1b"},  // a digit ends the sentence's start
    };
    for (const Row& r : rows) {
        setText(r.from);
        selectAll();
        Conv_CaseSelection(*g_curDoc, r.kind);
        EXPECT_EQ(text(), r.to) << r.kind << " " << r.from;
    }
    // The Latin letters 256-793 by their pair table.
    setUnits({300, 301, 312, 793, 792});
    selectAll();
    Conv_CaseSelection(*g_curDoc, 2);
    EXPECT_EQ(units(), (HString{301, 300, 312, 792, 793}));
}

// A block marked in a read-only document, for copying, keeps its text
// whichever conversion command runs on it.
TEST_F(ConversionTest, AReadOnlyDocumentKeepsItsTextUnderEveryConversion) {
    Tools_InstallConversionActions();
    struct Record {
        std::int32_t mode = 0, range = 255;
    };
    for (const int action : {116, 412, 413, 273, 278, 502, 503, 504, 505, 506}) {
        SCOPED_TRACE(action);
        setText("abc ｘｙ 漢字 かな");
        selectAll();
        g_edit->flags |= kEditReadOnly;
        Record record;
        Cmd_Execute(action, kPhasePerform, &record, 0);
        g_edit->flags &= ~kEditReadOnly;
        EXPECT_EQ(text(), "abc ｘｙ 漢字 かな");
        EXPECT_EQ(Cmd_GetLastResult(), 0);
    }
    // Writable, the same call converts.
    setText("abc");
    selectAll();
    Record record;
    ASSERT_EQ(Cmd_Execute(116, kPhasePerform, &record, 0), 1);
    EXPECT_EQ(text(), "ABC");
}

TEST_F(ConversionTest, WidthFollowsTheClassesAndKanaShiftStaysInItsBlock) {
    struct Row {
        int direction, classes;
        const char* from;
        const char* to;
    };
    const std::vector<Row> rows = {
        {1, 7, "A1 !", "Ａ１　！"},
        {1, 6, "A1", "Ａ1"},  // digits left as they are
        {1, 1, "A1", "A１"},
        {0, 7, "Ａ１　！", "A1 !"},
        {0, 2, "Ａ１", "A１"},
        {0, 7, "￦가", "￦가"},  // the full-width won sign is never converted
    };
    for (const Row& r : rows) {
        setText(r.from);
        selectAll();
        Conv_WidthSelection(*g_curDoc, r.direction, r.classes);
        EXPECT_EQ(text(), r.to) << r.direction << " " << r.classes << " " << r.from;
    }
    setUnits({0x1F01, 0x1F56, 0x1FB5, 'a'});
    selectAll();
    Conv_KanaSelection(*g_curDoc, 0);
    EXPECT_EQ(units(), (HString{0x1F61, 0x1FB6, 0x1FB5, 'a'}));
    Conv_KanaSelection(*g_curDoc, 1);
    // 0x1FB4-0x1FB6 have no counterpart going back.
    EXPECT_EQ(units(), (HString{0x1F01, 0x1FB6, 0x1FB5, 'a'}));
}

// What ICU's transform `id` makes of each character, one a line.
std::vector<std::string> icuEach(const std::string& id, const std::vector<std::string>& chars) {
    std::string lines;
    for (const std::string& c : chars) lines += c + "\n";
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("jw-icu-" + std::to_string(std::random_device{}()));
    std::ofstream(path, std::ios::binary) << lines;
    std::vector<std::string> out;
    const std::string command =
        "uconv -f UTF-8 -t UTF-8 -x '" + id + "' < '" + path.string() + "'";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::string all;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) all.append(buffer, n);
        pclose(pipe);
        for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
            out.push_back(all.substr(at, end - at));
    }
    std::filesystem::remove(path);
    return out;
}

// The width and case maps of every character they touch, against ICU's
// transforms.
TEST_F(ConversionTest, WidthAndCaseMapsAgreeWithIcu) {
    std::vector<std::string> ascii;
    for (char c = '!'; c <= '~'; ++c) ascii.push_back(std::string(1, c));
    const std::vector<std::string> wide = icuEach("Halfwidth-Fullwidth", ascii);
    ASSERT_EQ(wide.size(), ascii.size()) << "uconv (icu-devtools) is needed";
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        setText(ascii[i]);
        selectAll();
        Conv_WidthSelection(*g_curDoc, 1, 7);
        EXPECT_EQ(text(), wide[i]) << ascii[i];
        Conv_WidthSelection(*g_curDoc, 0, 7);
        EXPECT_EQ(text(), ascii[i]) << "back from " << wide[i];
    }
    const std::vector<std::string> narrow = icuEach("Fullwidth-Halfwidth", wide);
    ASSERT_EQ(narrow, ascii);

    // Latin letters of one case and the other, typed as the program keeps
    // them (some at their KS places), where ICU maps them to one letter (ß
    // and ŉ become two). The pair table pairs ı with İ, and keeps ſ.
    std::vector<std::string> letters;
    for (char32_t u = 0x41; u <= 0x17F; ++u) {
        if ((u > 0x5A && u < 0x61) || (u > 0x7A && u < 0xC0) || u == 0xD7 || u == 0xF7) continue;
        if (u == 0x131 || u == 0x17F) continue;
        letters.push_back(Code_HStrToUtf8(HString(1, Code_FromUnicode(u))));
    }
    for (const auto& [kind, id] : {std::pair{0, "Upper"}, std::pair{1, "Lower"}}) {
        const std::vector<std::string> mapped = icuEach(id, letters);
        ASSERT_EQ(mapped.size(), letters.size());
        for (std::size_t i = 0; i < letters.size(); ++i) {
            if (Code_Utf8ToHStr(mapped[i]).size() != 1) continue;
            setText(letters[i]);
            selectAll();
            Conv_CaseSelection(*g_curDoc, kind);
            EXPECT_EQ(text(), mapped[i]) << id << " " << letters[i];
        }
    }
}

TEST_F(ConversionTest, HanjaBecomeTheirReadingsByTheReadingRules) {
    struct Row {
        const char* from;
        const char* to;
    };
    const std::vector<Row> rows = {
        {"大韓民國", "대한민국"},
        {"先烈", "선열"},   // 렬 after ㄴ
        {"羅列", "나열"},   // 라 at the start, 렬 after no final
        {"樂園", "낙원"},   // 락 at the start
        {"高麗", "고려"},   // only 렬 and 률 change inside a run
        {"a 學生 b", "a 학생 b"},
    };
    for (const Row& r : rows) {
        setText(r.from);
        selectAll();
        Conv_HanjaKanaSelection(*g_curDoc, 0);  // 0 counts as Hanja
        EXPECT_EQ(text(), r.to) << r.from;
    }
    // Special codes only with their flag.
    setUnits({0x1D00, 0x1D03, 0x1E0D});
    selectAll();
    Conv_HanjaKanaSelection(*g_curDoc, 1);
    EXPECT_EQ(units(), (HString{0x1D00, 0x1D03, 0x1E0D}));
    Conv_HanjaKanaSelection(*g_curDoc, 8);
    EXPECT_EQ(units(), (HString{0x8841, 0x8861, 0x1E0D}));
}

TEST_F(ConversionTest, KanaBecomeKoreanByTheirBlockAndTheTextShrinksWithCombinations) {
    struct Row {
        int flags;
        const char* from;
        const char* to;
    };
    const std::vector<Row> rows = {
        {2, "とうきょう 東", "도우교우 東"},
        {2, "カラオケ", "カラオケ"},  // katakana want flag 4
        {4, "カラオケ", "가라오게"},
        {6, "きゃんぷ a ジャム", "갼푸 a 자무"},
    };
    for (const Row& r : rows) {
        setText(r.from);
        selectAll();
        Conv_HanjaKanaSelection(*g_curDoc, r.flags);
        EXPECT_EQ(text(), r.to) << r.flags << " " << r.from;
    }
    // The block ends where the shorter text ends.
    setText("きゃ.");
    selectBlock(g_docInfo->body, 0, g_docInfo->body, 2);
    Conv_HanjaKanaSelection(*g_curDoc, 2);
    EXPECT_EQ(text(), "갸.");
    EXPECT_EQ(g_block->end.index, 1);

    // The Hanja key on kana before the caret, with no block.
    g_block->mode = kBlockNone;
    L20_SetDialogHook([](DialogDriver&) { ADD_FAILURE() << "no dialog expected"; });
    setText("x とうきょう");
    caretAt(7);
    EXPECT_EQ(hanjaKey(), 1);
    EXPECT_EQ(text(), "x 도우교우");
    EXPECT_EQ(g_caret->index, 6);
}

TEST_F(ConversionTest, TheHanjaKeyOffersTheWordBeforeTheCaretAndTurnsHanjaBack) {
    setText("나는 학교");
    caretAt(5);
    std::vector<std::string> offered;
    L20_SetDialogHook([&offered](DialogDriver& d) {
        offered.push_back(d.text(kHanjaWord));
        EXPECT_FALSE(d.enabled(kHanjaSkip));  // skipping belongs to a block
        EXPECT_GT(d.itemCount(kHanjaList), 0);
        EXPECT_EQ(d.itemText(kHanjaList, 0).substr(0, 6), "學校");
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(hanjaKey(), 1);
    EXPECT_EQ(offered, std::vector<std::string>{"학교"});
    EXPECT_EQ(text(), "나는 學校");
    EXPECT_EQ(g_caret->index, 5);

    // Pressed again after the Hanja: their reading, no dialog.
    EXPECT_EQ(hanjaKey(), 1);
    EXPECT_EQ(text(), "나는 학교");
    EXPECT_EQ(offered.size(), 1u);

    // A word the table lacks offers its longest end it knows.
    setText("뷁학교");
    caretAt(3);
    EXPECT_EQ(hanjaKey(), 1);
    EXPECT_EQ(offered.back(), "학교");
    EXPECT_EQ(text(), "뷁學校");

    // Cancel changes nothing.
    setText("학교");
    caretAt(2);
    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(IDCANCEL)); });
    EXPECT_EQ(hanjaKey(), 0);
    EXPECT_EQ(text(), "학교");
}

TEST_F(ConversionTest, NothingFoundAndTooLongARunShowTheBoxAndChangeNothing) {
    std::vector<std::string> boxes;
    L20_SetMessageBoxHook([&boxes](const MessageBoxCall& call) {
        boxes.push_back(call.text);
        return kMessageBoxFirst;
    });
    L20_SetDialogHook([](DialogDriver&) { ADD_FAILURE() << "no dialog expected"; });
    setText("뷁");
    caretAt(1);
    EXPECT_EQ(hanjaKey(), 0);
    EXPECT_EQ(text(), "뷁");
    const std::string thirteen = "大韓民國大韓民國大韓民國大";
    setText(thirteen);
    caretAt(13);
    EXPECT_EQ(hanjaKey(), 0);
    EXPECT_EQ(text(), thirteen);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], L20_LoadResString(L20_CurrentResModule(), 5717));

    // Twelve convert; after a single Hanja the caret steps over the next.
    setText("大韓民國大韓民國大韓民國");
    caretAt(12);
    EXPECT_EQ(hanjaKey(), 1);
    EXPECT_EQ(text(), "대한민국대한민국대한민국");
    setText("大韓");
    caretAt(1);
    EXPECT_EQ(hanjaKey(), 1);
    EXPECT_EQ(text(), "대韓");
    EXPECT_EQ(g_caret->index, 2);
    EXPECT_EQ(boxes.size(), 2u);

    // A Hanja code without a reading stops the run; the caret goes after
    // the characters read.
    HChar unread = 0;
    for (HChar c = 0x4000; c < 0x7FFF && unread == 0; ++c)
        if (L20_HanjaReading(c) == 0) unread = c;
    ASSERT_NE(unread, 0);
    const HString hanja = Code_Utf8ToHStr("大韓");
    setUnits({hanja[0], unread, hanja[1]});
    caretAt(3);
    EXPECT_EQ(hanjaKey(), 1);
    EXPECT_EQ(units(), (HString{Code_Utf8ToHStr("대")[0], unread, hanja[1]}));
    EXPECT_EQ(g_caret->index, 1);
}

TEST_F(ConversionTest, InABlockEachKoreanRunIsOfferedAndTheUnconvertedRestAgain) {
    setText("대한민국만세 a 학교");
    selectAll();
    std::vector<std::string> offered;
    L20_SetDialogHook([&offered](DialogDriver& d) {
        offered.push_back(d.text(kHanjaWord));
        if (offered.size() == 2) {
            EXPECT_TRUE(d.click(kHanjaSkip));  // 만세
        } else {
            EXPECT_TRUE(d.click(IDOK));
        }
    });
    EXPECT_EQ(hanjaKey(), 1);
    EXPECT_EQ(offered, (std::vector<std::string>{"대한민국", "만세", "학교"}));
    EXPECT_EQ(text(), "大韓民國만세 a 學校");
    EXPECT_EQ(g_caret->para, g_docInfo->body);
    EXPECT_EQ(g_caret->index, 11) << "the walk ends at the block's end";

    // Cancelled at its first run, the walk also leaves the caret there.
    setText("학교 대한 x");
    Paragraph* p = g_docInfo->body;
    selectBlock(p, 0, p, 5);
    caretAt(0);
    L20_SetDialogHook([](DialogDriver& d) { EXPECT_TRUE(d.click(IDCANCEL)); });
    EXPECT_EQ(hanjaKey(), 0);
    EXPECT_EQ(text(), "학교 대한 x");
    EXPECT_EQ(g_caret->index, 5);
}

}  // namespace
