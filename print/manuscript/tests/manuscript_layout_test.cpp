// The manuscript-paper layout: which characters share a cell, the indent,
// hanging punctuation, alignment shifts, sheets and note sheets, walked as
// the sheet drawing walks them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/text/tests/layout_fixture.h"
#include "model/attr_pool.h"
#include "model/ctrl_data.h"
#include "model/page_setup.h"
#include "print/manuscript/manuscript_layout.h"

namespace {

using test::kHan;

// Text notation: ASCII stands for itself, '#' for a Korean syllable, '<'
// and '>' for the opening and closing double quotation marks.
HString cellText(const std::string& ascii) {
    HString out;
    for (const char ch : ascii) {
        if (ch == '#')
            out += kHan;
        else if (ch == '<')
            out += HChar{129};
        else if (ch == '>')
            out += HChar{130};
        else
            out += static_cast<HChar>(ch);
    }
    return out;
}

std::string asAscii(HStringView cell) {
    std::string out;
    for (const HChar u : cell) {
        if (u == kHan)
            out += '#';
        else if (u == 129)
            out += '<';
        else if (u == 130)
            out += '>';
        else if (u == kCommentMark)
            out += '*';
        else
            out += static_cast<char>(u);
    }
    return out;
}

// One row as drawn: its shift and its cells ("" an empty cell) up to the
// paragraph's end, with each cell's placement.
struct Row {
    int shift = 0;
    std::vector<std::string> cells;
    std::vector<int> placements;
};

class ManuscriptLayoutTest : public test::LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        Wgj_Reset();
    }
    void TearDown() override {
        Wgj_FreeAll(g_curDoc);
        Wgj_Reset();
        LayoutTest::TearDown();
    }

    void setParas(const std::vector<std::string>& paras) {
        setBody({""});
        Paragraph* p = body();
        for (std::size_t k = 0; k < paras.size(); ++k) {
            if (k > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
            const HString u = cellText(paras[k]);
            if (!u.empty()) {
                ASSERT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
            }
        }
        Para_Renumber(body(), body());
    }

    std::vector<Row> rows() {
        EXPECT_EQ(Wgj_LayoutPages(*g_curDoc), 1);
        std::vector<Row> out;
        const int columns = Wgj_Format().columns;
        for (const WgjLine& line : Wgj_Lines()) {
            Row row;
            row.shift = line.shift;
            WgjCursor c;
            EXPECT_TRUE(Wgj_StartCursor(c, line));
            for (int col = 0; col < columns - line.shift; ++col) {
                c.column = col;
                if (Wgj_FillCells(c, WgjPass::kDrawing) != kWgjCellDone) break;
                row.cells.push_back(asAscii(Wgj_CellChars(c)));
                row.placements.push_back(c.cellCount ? c.placement : -1);
            }
            out.push_back(row);
        }
        return out;
    }

    // The cells of the first row, the indent dropped.
    std::vector<std::string> firstCells(const std::string& text) {
        setParas({text});
        const std::vector<Row> r = rows();
        if (r.empty() || r[0].cells.empty()) return {"(no row)"};
        EXPECT_EQ(r[0].cells[0], "") << "the paragraph starts with its indent";
        return {r[0].cells.begin() + 1, r[0].cells.end()};
    }
};

using Cells = std::vector<std::string>;

TEST_F(ManuscriptLayoutTest, CharactersShareCellsByTheGroupingRules) {
    struct Case {
        const char* text;
        Cells cells;
    } cases[] = {
        // 1 with the thousands comma, two zeros, the last zero.
        {"1,000", {"1,", "00", "0"}},
        // a alone; the comma shares its cell with the blank.
        {"a, b", {"a", ", ", "b"}},
        // Lower-case letters and digits pair up; capitals take a cell each.
        {"abc", {"ab", "c"}},
        {"ABC", {"A", "B", "C"}},
        {"2024", {"20", "24"}},
        // A blank takes a cell of its own; Korean a cell each.
        {"## #", {"#", "#", " ", "#"}},
        // A lone full stop takes the blank after it; up to three stops share.
        {"#. #", {"#", ". ", "#"}},
        {"#...#", {"#", "...", "#"}},
        // A full stop with a closing quotation mark right after it.
        {"<#.>", {"<", "#", ".>"}},
        // A comma that is no thousands separator ends a group of letters.
        {"ab,cd", {"ab", ",", "cd"}},
        {"it's", {"it", "'s"}},
    };
    for (const Case& c : cases) EXPECT_EQ(firstCells(c.text), c.cells) << c.text;
}

TEST_F(ManuscriptLayoutTest, SuperscriptsJoinTheCharacterBefore) {
    setParas({"H23X"});
    CharShape sub = *CharShape_Get(0);
    sub.attrs |= 64;
    const std::int32_t s = Pool_Intern(sub);
    ASSERT_EQ(Para_SetCharShapeAt(body(), 1, s), 1);
    ASSERT_EQ(Para_SetCharShapeAt(body(), 2, s), 1);
    const std::vector<Row> r = rows();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].cells, (Cells{"", "H23", "X"}));
}

TEST_F(ManuscriptLayoutTest, QuotationMarksAndLoneCharactersArePlaced) {
    setParas({"<## a>"});
    const std::vector<Row> r = rows();
    ASSERT_FALSE(r.empty());
    ASSERT_EQ(r[0].cells, (Cells{"", "<", "#", "#", " ", "a", ">"}));
    // A lone letter after a blank sits right; lone marks sit left (the
    // drawing turns opening marks to the right); syllables spread.
    EXPECT_EQ(r[0].placements[5], kWgjRight);
    EXPECT_EQ(r[0].placements[1], kWgjLeft);
    EXPECT_EQ(r[0].placements[6], kWgjLeft);
    EXPECT_EQ(r[0].placements[2], kWgjSpread);

    // Two letters spread whatever ends their cell: a blank, a syllable or
    // a third letter.
    setParas({"is iss is#"});
    const std::vector<Row> two = rows();
    ASSERT_FALSE(two.empty());
    ASSERT_EQ(two[0].cells, (Cells{"", "is", " ", "is", "s", " ", "is", "#"}));
    for (const std::size_t cell : {1u, 3u, 6u})
        EXPECT_EQ(two[0].placements[cell], kWgjSpread) << cell;
}

TEST_F(ManuscriptLayoutTest, PunctuationHangsInTheRowsLastCell) {
    // The indent and 19 syllables fill the row; the full stop hangs in the
    // last cell with the syllable, and its blank goes with it.
    setParas({std::string(19, '#') + ". ##"});
    std::vector<Row> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].cells.back(), "#.");
    EXPECT_EQ(r[1].cells, (Cells{"#", "#"}));

    // At the paragraph's end too, without an empty row after it.
    setParas({std::string(19, '#') + ".", "#"});
    r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].cells.back(), "#.");
    EXPECT_EQ(r[1].cells, (Cells{"", "#"}));

    // A full stop followed by a comma does not hang: both open the next row.
    setParas({std::string(19, '#') + ".,"});
    r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].cells.back(), "#");
    EXPECT_EQ(r[1].cells, (Cells{".", ","}));

    // A blank after the last cell does not open the next row.
    setParas({std::string(19, '#') + " ##"});
    r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].cells, (Cells{"#", "#"}));
}

TEST_F(ManuscriptLayoutTest, AlignmentShiftsShortRows) {
    struct Case {
        std::int32_t align;
        const char* text;
        int shift;
    } cases[] = {
        // Indent and two cells used: right ends two cells before the edge.
        {kAlignRight, "abcd", 20 - 3 - 2},
        // Indent and five syllables: 6 used, (20 - 6) / 2 empty before.
        {kAlignCenter, "#####", 7},
        {kAlignLeft, "#####", 0},
        {kAlignJustified, "#####", 0},
        // A full row is never shifted.
        {kAlignRight, "###################", 0},
    };
    for (const Case& c : cases) {
        setParas({c.text});
        setAlign(body(), c.align);
        const std::vector<Row> r = rows();
        ASSERT_EQ(r.size(), 1u) << c.text;
        EXPECT_EQ(r[0].shift, c.shift) << c.text << " align " << c.align;
    }
}

TEST_F(ManuscriptLayoutTest, SheetsHoldTheRowsOfTheirFormat) {
    // An empty document has one sheet.
    setParas({""});
    ASSERT_EQ(Wgj_LayoutPages(*g_curDoc), 1);
    EXPECT_EQ(Wgj_Sheets().size(), 1u);

    // 25 paragraphs of one row each: 3 sheets of 10 rows; empty rows at the
    // top of a new sheet are dropped.
    std::vector<std::string> paras;
    for (int k = 0; k < 25; ++k) paras.push_back(k == 10 ? "" : "###");
    setParas(paras);
    ASSERT_EQ(Wgj_LayoutPages(*g_curDoc), 1);
    ASSERT_EQ(Wgj_Sheets().size(), 3u);
    EXPECT_EQ(Wgj_Sheets()[0].used, 10);
    EXPECT_EQ(Wgj_Sheets()[1].used, 10);
    EXPECT_EQ(Wgj_Sheets()[2].used, 4);
    EXPECT_EQ(Wgj_Sheets()[1].slots[0].para, Para_Nth(body(), 11));
}

TEST_F(ManuscriptLayoutTest, ChangingTheFormatKeepsThePlaceInTheText) {
    std::vector<std::string> paras(130, "###");
    setParas(paras);
    ASSERT_EQ(Wgj_LayoutPages(*g_curDoc), 1);
    ASSERT_EQ(Wgj_Sheets().size(), 13u);
    ASSERT_EQ(Wgj_FindSheet(5), 1);
    // 5 x 200 / 400, rounded down.
    EXPECT_EQ(Wgj_SelectFormat(*g_curDoc, 182), 1);
    EXPECT_EQ(Wgj_CurrentSheet(), 2);
    EXPECT_EQ(Wgj_SelectFormat(*g_curDoc, 182), 0);
    EXPECT_EQ(Wgj_Format().cells, 400);
    // The 1000-cell format has no other paper; the 400 toggles A4 and B4.
    EXPECT_EQ(Wgj_TogglePaper(), 1);
    EXPECT_EQ(Wgj_PaperKind(), 6);
    EXPECT_EQ(Wgj_SelectFormat(*g_curDoc, 183), 1);
    EXPECT_EQ(Wgj_TogglePaper(), 0);
    EXPECT_EQ(Wgj_PaperKind(), 8);
    EXPECT_EQ(Wgj_SelectFormat(*g_curDoc, 182), 1);
    EXPECT_EQ(Wgj_PaperKind(), 6) << "each format keeps its own paper";
}

TEST_F(ManuscriptLayoutTest, GridSizesFollowTheFormat) {
    struct Case {
        int control;
        std::int32_t width, height;
    } cases[] = {
        {181, 20 * 701, 10 * (300 + 701) + 300},
        {182, 20 * 613 + 2 * 180, 3 * 613 + 20 * (180 + 613) + 2 * 180},
        {183, (25 + 11) * 495, 40 * (140 + 495) + 2 * 495 - 140},
    };
    setParas({"#"});
    for (const Case& c : cases) {
        Wgj_SelectFormat(*g_curDoc, c.control);
        EXPECT_EQ(Wgj_GridWidth(), c.width) << c.control;
        EXPECT_EQ(Wgj_GridHeight(), c.height) << c.control;
    }
}

TEST_F(ManuscriptLayoutTest, ATabLeavesAnEmptyCell) {
    setBody({"A{9}B"});
    const std::vector<Row> r = rows();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].cells, (Cells{"", "A", "", "B"}));
}

// A hidden comment with content shows its mark in a cell of its own
// while it is set to show; otherwise it takes no cell.
TEST_F(ManuscriptLayoutTest, AShownHiddenCommentTakesACellWithItsMark) {
    for (const bool shown : {true, false}) {
        setParas({"AB"});
        HChar* unit = insertControl(body(), 1, kCtrlHiddenComment);
        auto* comment = Ctrl_DataAs<CommentBlock>(unit);
        ASSERT_NE(comment, nullptr);
        ASSERT_EQ(Para_InsertChar(comment->text, 0, 'x'), 1);
        comment->values[0] = shown ? kCommentShown : 0;
        const std::vector<Row> r = rows();
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r[0].cells, shown ? (Cells{"", "A", "*", "B"}) : (Cells{"", "A", "B"}))
            << (shown ? "shown" : "hidden");
    }
}

TEST_F(ManuscriptLayoutTest, NotesGoToNoteSheetsAndThePageSetUpStaysAsItWas) {
    setParas({"### ###"});
    // A footnote after the third syllable, with a text of its own.
    HChar* unit = insertControl(body(), 3, kCtrlFootnote);
    auto* note = Ctrl_DataAs<NoteBlock>(unit);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->text, nullptr);
    const HString noteText(40, test::kHan);
    ASSERT_EQ(Para_InsertUnits(note->text, 0, noteText.data(),
                               static_cast<std::int32_t>(noteText.size())),
              1);
    const PageSetup before = g_docInfo->pageSetup;
    ASSERT_EQ(Wgj_LayoutPages(*g_curDoc), 1);
    EXPECT_EQ(g_docInfo->pageSetup, before) << "the layout never changes the page set-up";
    ASSERT_EQ(Wgj_Sheets().size(), 2u);
    const WgjSheet& notes = Wgj_Sheets()[1];
    EXPECT_EQ(notes.kind, WgjSheetKind::kNotes);
    EXPECT_EQ(notes.slots[0].refCount[kWgjFootnotes], 1);
    ASSERT_EQ(Wgj_Refs(kWgjFootnotes).size(), 1u);
    EXPECT_EQ(Wgj_Refs(kWgjFootnotes)[0].sheet, 1) << "referenced on the first sheet";
    // The note is broken to the grid's width while the layout lives, and
    // back to the column's afterwards.
    EXPECT_EQ(note->width, Wgj_GridWidth());
    Wgj_FreeAll(g_curDoc);
    EXPECT_EQ(note->width, g_pageGeom->columnWidth);
    EXPECT_EQ(g_docInfo->pageSetup, before);
}

}  // namespace
