// The document's statistics: the counts over a text, the manuscript sheets,
// the text export checked by `wc -m`, and the dialog showing a record.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/statistics_dialog.h"
#include "files/text/text_file.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"

namespace {

// UTF-8 text as units, a tab as the tab control.
HString units(const std::string& utf8) {
    HString out;
    for (HChar c : Code_Utf8ToHStr(utf8)) {
        // A tab cannot go in as one character: the model stores it as a control of
        // Ctrl_UnitLength(kCtrlTab) units, with the control code in the first and last of them and
        // zeros between.
        if (c == '\t') {
            HString tab(static_cast<std::size_t>(Ctrl_UnitLength(kCtrlTab)), HChar{0});
            tab.front() = tab.back() = kCtrlTab;
            out += tab;
        } else {
            out += c;
        }
    }
    return out;
}

// Builds documents from UTF-8 strings, so that the expected counts can be read off the literals in
// the tests.
class StatisticsTest : public test::ModelTest {
  protected:
    // The body made of these UTF-8 paragraphs.
    Paragraph* setUtf8(const std::vector<std::string>& paras) {
        // The paragraphs are first made empty, one for each string, and then filled through
        // Para_InsertUnits, because a tab spans several units. The walk along `next` relies on
        // setBody having linked as many paragraphs as there are strings.
        std::vector<std::string> empty(paras.size());
        setBody(empty);
        Paragraph* p = body();
        for (const std::string& text : paras) {
            const HString u = units(text);
            EXPECT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
            p = p->next;
        }
        return body();
    }
    // Makes a paragraph outside the body, to be hung into a box cell as its text.
    static Paragraph* ring(const std::string& utf8) {
        Paragraph* p = Para_NewEmpty();
        const HString u = units(utf8);
        EXPECT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
        return p;
    }
    // A box of `kind` at the start of the paragraph, its one cell holding
    // `text`.
    FloatObj* box(Paragraph* para, std::int32_t kind, const std::string& text) {
        FloatObj* obj = Ctrl_Obj(insertControl(para, 0, kCtrlBox));
        EXPECT_NE(obj, nullptr);
        obj->box.kind = kind;
        // A new box has to come without cells, or the cell pushed here would not be the cells[0]
        // that gets the text.
        EXPECT_TRUE(obj->box.cells.empty());
        obj->box.cells.push_back({});
        obj->box.cells[0].text = ring(text);
        return obj;
    }
};

// The count is in characters, not bytes: each syllable takes three bytes in UTF-8. Zero gives an
// empty string.
std::string syllables(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "가";
    return out;
}

// A line has 20 cells and a sheet ten lines. `lines` is what remains beyond the full sheets, so 13
// full lines give 1 and 3, and ten give 1 and 0. Half-cell letters pair up, but a syllable needs a
// whole cell: "a" and 19 syllables fill 20 cells, so the last "a" opens a second line, while "ab"
// and 19 syllables just fit. Full stops take a cell for every complete three, so 19 syllables and
// six stops need 21 cells.
TEST_F(StatisticsTest, ManuscriptLinesFollowTheCellRules) {
    const std::string s20 = syllables(20);
    const struct {
        const char* what;
        std::vector<std::string> paras;
        std::int32_t sheets, lines;
    } cases[] = {
        {"25 syllables: a line and 10 cells", {syllables(25)}, 0, 2},
        {"exactly 20 syllables fill one line", {s20}, 0, 1},
        {"ten full lines make a sheet", std::vector<std::string>(10, s20), 1, 0},
        {"thirteen make a sheet and three", std::vector<std::string>(13, s20), 1, 3},
        {"every third full stop takes a cell", {syllables(19) + "..."}, 0, 1},
        {"four full stops: still one cell", {syllables(19) + "...."}, 0, 1},
        {"six full stops take two cells", {syllables(19) + "......"}, 0, 2},
        {"a comma takes none", {syllables(20) + ",,"}, 0, 1},
        {"trailing blanks and tabs take none", {s20 + "  \t "}, 0, 1},
        {"a blank inside takes a cell", {syllables(10) + " " + syllables(10)}, 0, 2},
        {"a full cell starts on a cell's boundary", {"a" + syllables(19) + "a"}, 0, 2},
        {"two half-cell letters share a cell", {"ab" + syllables(19)}, 0, 1},
        {"capitals and brackets take a cell", {"ABCDEFGHIJ()<>?!~_[]K"}, 0, 2},
        {"an empty paragraph takes a line", {"가", "", "나"}, 0, 3},
        {"but not at the end of the document", {"가", ""}, 0, 1},
        {"an empty document takes none", {""}, 0, 0},
    };
    for (const auto& c : cases) {
        setUtf8(c.paras);
        // The tests that check sheets or their lines pass true here; those that check only
        // characters, words, paragraphs or objects pass false.
        const DocStatRecord r = DocStat_CountText(body(), true);
        EXPECT_EQ(r.sheets, c.sheets) << c.what;
        EXPECT_EQ(r.sheetLines, c.lines) << c.what;
    }
}

// Worked from the rows: "two  words" has 10 characters with both blanks and " x" has 2, which
// makes 12, and the empty paragraph between them adds only to the paragraphs. In "값 = 3.5%" the
// lone sign is a word, and "3.5%" is one word, not several. An empty document still has one
// paragraph.
TEST_F(StatisticsTest, CharactersAndWordsLeaveParagraphEndsOut) {
    const struct {
        const char* what;
        std::vector<std::string> paras;
        std::int32_t characters, words, paragraphs;
    } cases[] = {
        {"an empty document", {""}, 0, 0, 1},
        {"blanks count as characters", {"two  words", "", " x"}, 12, 3, 3},
        {"a tab splits words and counts once", {"한국\t漢字 ab"}, 8, 3, 1},
        {"signs are words", {"값 = 3.5%"}, 8, 3, 1},
    };
    for (const auto& c : cases) {
        setUtf8(c.paras);
        const DocStatRecord r = DocStat_CountText(body(), false);
        EXPECT_EQ(r.characters, c.characters) << c.what;
        EXPECT_EQ(r.words, c.words) << c.what;
        EXPECT_EQ(r.paragraphs, c.paragraphs) << c.what;
    }
    // A control counts once and ends a word.
    setBody({"twowords"});
    // Set after "two", the footnote splits the eight letters into two words and adds one
    // character, hence 9 and 2.
    insertControl(body(), 3, kCtrlFootnote);
    const DocStatRecord r = DocStat_CountText(body(), false);
    EXPECT_EQ(r.characters, 9);
    EXPECT_EQ(r.words, 2);
}

TEST_F(StatisticsTest, BoxesCountAsObjectsAndOnlyTextBoxesLendTheirText) {
    // A table alone in its paragraph: an object, but no line, paragraph
    // or text of its cells.
    setUtf8({"본문", ""});
    // The second paragraph holds nothing but the table, so it is left out of the paragraphs and
    // the sheet lines, and only "본문" is counted.
    box(body()->next, kBoxTable, "표 안의 글");
    DocStatRecord r = DocStat_CountText(body(), true);
    EXPECT_EQ(r.objects, 1);
    EXPECT_EQ(r.paragraphs, 1);
    EXPECT_EQ(r.words, 1);
    EXPECT_EQ(r.sheetLines, 1);

    // A text box within a line: its text counts as well.
    setUtf8({"본문 끝"});
    // The box's own paragraph is added to the one in the body, and its two words to the two
    // outside.
    box(body(), kBoxTextBox, "상자 글");
    r = DocStat_CountText(body(), false);
    EXPECT_EQ(r.objects, 1);
    EXPECT_EQ(r.paragraphs, 2);
    EXPECT_EQ(r.words, 2 + 2);
    EXPECT_EQ(r.characters, 4 + 1 + 4);  // the box control counts once
}

// What `wc -m` counts in a file.
int wcChars(const std::string& path) {
    // Reading from standard input makes wc print the bare number without a file name, which is
    // what the scan below expects. With -m it counts characters by the current locale, not bytes.
    std::string command = "wc -m < '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    int n = -1;
    // A failed pipe and an unreadable answer both come back as -1, which the caller's check for a
    // count above 0 turns into a test failure.
    if (std::fscanf(pipe, "%d", &n) != 1) n = -1;
    pclose(pipe);
    return n;
}

TEST_F(StatisticsTest, CharactersAreWhatWcCountsInTheTextExportLessLineEnds) {
    test::TestHome home;
    // Hangul, Han characters, a dash and circled digits take several bytes each in UTF-8, so a
    // count of bytes would not pass for a count of characters. The empty paragraph adds a line end
    // and nothing else.
    setUtf8({"대한민국 헌법 제1조", "", "大韓民國\t憲法 — Article 1.", "  (blanks) 「괄호」 ①②"});
    const std::string path = home.path("stats.txt");
    ASSERT_EQ(TextFile_WritePlain(WriteRange{}, path, kTextSystem, LaidOut::kNo), 1);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    int lineEnds = 0;
    // wc counts carriage returns and line feeds as characters, while the statistics leave
    // paragraph ends out. Each of the two is subtracted on its own, so the check holds for either
    // style of line end.
    for (char c : bytes.str()) lineEnds += c == '\n' || c == '\r';
    const int wc = wcChars(path);
    ASSERT_GT(wc, 0);
    EXPECT_EQ(DocStat_CountText(body(), false).characters, wc - lineEnds);
}

// The number after the point is a count of lines, not a decimal fraction: 3 sheets and 4 lines
// show as "3.4". Without remaining lines the point is dropped, but zero sheets are still written,
// as in "0.7".
TEST_F(StatisticsTest, TheDialogShowsSheetsWithTheirRemainingLines) {
    ASSERT_NE(L20_LoadResModule(), nullptr);
    const struct {
        std::int32_t sheets, lines;
        const char* shown;
    } cases[] = {{3, 0, "3"}, {3, 4, "3.4"}, {0, 7, "0.7"}};
    for (const auto& c : cases) {
        // The values are given by position, so the order of the record's fields matters. They all
        // differ from one another, so a value shown in the wrong control fails the test.
        DocStatRecord rec{1234, 200, 88, 40, 5, c.sheets, c.lines, 2};
        L20_SetDialogHook([&c](DialogDriver& d) {
            EXPECT_EQ(d.text(1009), "1234");
            EXPECT_EQ(d.text(1010), "200");
            EXPECT_EQ(d.text(1011), "88");
            EXPECT_EQ(d.text(1012), "40");
            EXPECT_EQ(d.text(1013), "5");
            EXPECT_EQ(d.text(1014), c.shown);
            EXPECT_EQ(d.text(1015), "2");
            d.click(IDCANCEL);
        });
        EXPECT_EQ(DlgDocStat_Run(&rec), 0);
    }
    // The last hook holds a reference to a loop variable that is gone by now, so it must not stay
    // installed.
    L20_SetDialogHook({});
}

}  // namespace
