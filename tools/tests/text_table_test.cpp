// Text to table and back: how rows are cut by each kind of separator, the
// columns by position and by width (and past 40 of them), box-drawn rows
// becoming borders, and the actions turning ten comma-separated lines into
// a table and back, cutting long blocks into several tables, and refusing
// what they cannot convert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/tests/editing_fixture.h"
#include "layout/text/line_break.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/subtext.h"
#include "model/objects/float_obj.h"
#include "objects/tables/table_install.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "tools/text_table.h"

namespace {

constexpr std::int32_t kUnit = 100;  // every unit of a planned row is this wide
// A tab takes four units in the text, with code 9 in the first and the last of them. The helpers
// below and the code under test both step over all four at once.
const HString kTab = {9, 0, 1, 9};

// A row of UTF-8 text, "\t" standing for a tab control at the next
// multiple of 1000; every tab ends a cell.
TextTableRow row(const std::string& utf8) {
    // The three vectors grow together, one entry per unit, because the planner reads positions and
    // tab flags by the same index as the text.
    TextTableRow r;
    std::int32_t x = 0;
    for (const HChar c : Code_Utf8ToHStr(utf8)) {
        if (c == u'\t') {
            // Text that already stands on a stop moves a whole stop further, so a tab at 1000
            // reaches 2000. With "a\tb" the positions are 100 after a, 1000 after the tab and 1100
            // after b.
            x = (x / 1000 + 1) * 1000;
            for (HChar t : kTab) {
                // Each of the four units gets the x after the whole tab. The cutter takes the flag
                // from the first unit of a tab and the position from its last one.
                r.units += t;
                r.xAfter.push_back(x);
                r.tabEnds.push_back(true);
            }
            continue;
        }
        r.units += c;
        r.xAfter.push_back(x += kUnit);
        r.tabEnds.push_back(false);
    }
    return r;
}

std::string cellText(const TextTableRow& r, const TextTableCell& c) {
    HString out;
    // The range is half open, from c.from up to but not including c.to, and counts units rather
    // than characters.
    for (std::int32_t i = c.from; i < c.to; ++i) {
        const HChar u = r.units[static_cast<std::size_t>(i)];
        if (u == 9) {
            out += u'\t';
            // Together with the loop's own step this passes the four units of the tab, so its
            // inner units do not show up as text.
            i += 3;
        } else {
            out += u;
        }
    }
    return Code_HStrToUtf8(out);
}

// The cells' texts, row by row.
std::vector<std::vector<std::string>> texts(const std::vector<TextTableRow>& rows,
                                            const TextTablePlan& plan) {
    std::vector<std::vector<std::string>> out(static_cast<std::size_t>(plan.rows));
    // c.row is the row in the table and c.source the row the text came from. They differ once
    // box-drawn rows have been taken out, so the text is looked up by source.
    for (const TextTableCell& c : plan.cells)
        out[static_cast<std::size_t>(c.row)].push_back(cellText(rows[static_cast<std::size_t>(c.source)], c));
    return out;
}

TextTableOptions opts(std::int32_t separators, std::int32_t options = 0, const char* chars = "",
                      const char* string = "") {
    TextTableOptions o;
    o.separators = separators;
    o.options = options;
    o.chars = Code_Utf8ToHStr(chars);
    o.string = Code_Utf8ToHStr(string);
    return o;
}

using Cells = std::vector<std::string>;

TEST(TextTablePlan, EachSeparatorCutsTheRowWhereItShould) {
    // In the case of three blanks the cut falls on the third one, at index 4 of "ab   cd  e"; the
    // two before it are trimmed off the first cell, and the pair of blanks further on is too short
    // to cut. In the case of the string, "<>" is matched when its last character is reached, and a
    // lone "<" stays in the text.
    const struct {
        const char* what;
        const char* text;
        TextTableOptions options;
        Cells expected;
    } cases[] = {
        {"commas", "a,b,c", opts(kSepComma), {"a", "b", "c"}},
        {"chosen characters", "a;b/c", opts(kSepFirstText, 0, ";/"), {"a", "b", "c"}},
        {"no characters chosen: a colon", "a:b", opts(kSepFirstText), {"a", "b"}},
        {"a string, left out whole", "a<>b<c", opts(kSepSecondText, 0, "", "<>"), {"a", "b<c"}},
        {"three blanks", "ab   cd  e", opts(kSepBlank), {"ab", "cd  e"}},
        {"a tab", "ab\tcd", opts(kSepTab), {"ab", "cd"}},
        {"a tab ending the row is no separator", "ab\t", opts(kSepTab), {"ab"}},
        {"trailing blanks go", "a  ,b ", opts(kSepComma), {"a", "b"}},
        {"unless kept", "a  ,b ", opts(kSepComma, kConvKeepBlanks), {"a  ", "b "}},
        {"separators kept in the text", "a,b", opts(kSepComma, kConvKeepSeparators), {"a,", "b"}},
        {"commas not chosen stay", "a,b;c", opts(kSepFirstText, 0, ";"), {"a,b", "c"}},
    };
    for (const auto& c : cases) {
        const std::vector<TextTableRow> rows = {row(c.text)};
        const TextTablePlan plan = TextTable_Plan(rows, c.options, 20000);
        // An assertion rather than an expectation, because the next line reads the first row and
        // there must be one.
        ASSERT_EQ(plan.rows, 1) << c.what;
        EXPECT_EQ(texts(rows, plan)[0], c.expected) << c.what;
    }
}

// The automatic separators take commas when every line of text has one and
// no line has a tab or three blanks; otherwise commas stay in the text.
TEST(TextTablePlan, AutomaticSeparatorsTakeTheCommasOfCommaSeparatedLines) {
    // An empty line neither prevents the choice of commas nor disappears: it becomes a row with
    // one empty cell. "Busan" has no comma, which turns the choice back to tabs and blanks for all
    // lines, and the single blank in "Seoul, Korea" is too short to cut there.
    const struct {
        const char* what;
        std::vector<const char*> lines;
        std::vector<Cells> expected;
    } cases[] = {
        {"comma-separated lines",
         {"a1,b1,c1", "a2,b2,c2"},
         {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}}},
        {"an empty line among them", {"a1,b1", "", "a2,b2"}, {{"a1", "b1"}, {""}, {"a2", "b2"}}},
        {"a line without a comma", {"Seoul, Korea", "Busan"}, {{"Seoul, Korea"}, {"Busan"}}},
    };
    for (const auto& c : cases) {
        std::vector<TextTableRow> rows;
        for (const char* line : c.lines) rows.push_back(row(line));
        const TextTablePlan plan = TextTable_Plan(rows, opts(0, kConvAutomatic), 20000);
        EXPECT_EQ(texts(rows, plan), c.expected) << c.what;
    }
}

TEST(TextTablePlan, TheFullWidthCommaOfTheInternalCodeSeparates) {
    TextTableRow r = row("ab");
    r.units.insert(r.units.begin() + 1, HChar{13516});
    // The inserted unit makes the row three units long, so positions and flags are given anew to
    // match. The comma is unit 1, which leaves unit 0 to the first cell and unit 2 to the second.
    r.xAfter = {100, 200, 300};
    r.tabEnds = {false, false, false};
    const TextTablePlan plan = TextTable_Plan({r}, opts(kSepComma), 20000);
    ASSERT_EQ(plan.cells.size(), 2u);
    EXPECT_EQ(plan.cells[0].to, 1);
    EXPECT_EQ(plan.cells[1].from, 2);
}

TEST(TextTablePlan, TabsAtSharedStopsGiveOneColumnPerStopAndShortRowsSpan) {
    const std::vector<TextTableRow> rows = {row("a\tb\tc"), row("dd\tee"), row("f")};
    // With no separators given the planner chooses by itself; there are no commas here, so tabs
    // and blanks are taken, and these turn on the columns by position.
    const TextTablePlan plan = TextTable_Plan(rows, opts(0), 20000);
    EXPECT_TRUE(plan.options & kConvPositions);
    // Edges at the stops 1000 and 2000, closed by the widest row (2100) and the gap.
    EXPECT_EQ(plan.bounds, (std::vector<std::int32_t>{1000, 2000, 2100 + kTextTableGap}));
    EXPECT_EQ(texts(rows, plan), (std::vector<Cells>{{"a", "b", "c"}, {"dd", "ee"}, {"f"}}));
    // The short rows' last cells reach the last column.
    for (const TextTableCell& c : plan.cells) {
        // "ee" begins at 1000, which is column 1, and no separator follows it, so it covers
        // columns 1 and 2. The lone "f" covers all three in the same way.
        if (c.row == 1 && c.col == 1) {
            EXPECT_EQ(c.span, 2);
        }
        if (c.row == 2) {
            EXPECT_EQ(c.span, 3);
        }
        // The bounds are right edges, so a cell must end exactly at the bound of the last column
        // it spans.
        EXPECT_EQ(c.x + c.width, plan.bounds[static_cast<std::size_t>(c.col + c.span - 1)]);
    }
}

TEST(TextTablePlan, ColumnsByWidthAreAsWideAsTheirWidestTextAndAtLeast500) {
    // The "e" of the second row is that row's last cell and spans two columns, so it has no say in
    // the width of either. The widest texts are therefore the eight d's and the ten b's.
    const std::vector<TextTableRow> rows = {row("a,bbbbbbbbbb,c"), row("dddddddd,e")};
    const TextTablePlan plan = TextTable_Plan(rows, opts(kSepComma), 20000);
    EXPECT_FALSE(plan.options & kConvPositions);
    // The widest texts (800 and 1000 units) and the cells' margins; the
    // narrow last column is 500 wide and gets the gap.
    const std::int32_t margins = 2 * kTextTableInnerMargin + 1;
    EXPECT_EQ(plan.bounds, (std::vector<std::int32_t>{800 + margins, 1800 + 2 * margins,
                                                      2300 + 2 * margins + kTextTableGap}));
    EXPECT_EQ(plan.width, plan.bounds.back());
    // With the separators kept every column widens by the inner margin.
    const TextTablePlan kept = TextTable_Plan(rows, opts(kSepComma, kConvKeepSeparators), 20000);
    // Compared with its own bounds, because a kept comma counts as text and makes the columns
    // themselves wider than in the first plan.
    EXPECT_EQ(kept.width, kept.bounds.back() + 3 * kTextTableInnerMargin);
    for (const TextTableCell& c : kept.cells)
        if (c.col == 1 && c.row == 0) {
            // One column lies to the left of this cell, so it has moved by one margin.
            EXPECT_EQ(c.x, kept.bounds[0] + kTextTableInnerMargin);
        }
}

TEST(TextTablePlan, MoreThanFortyColumnsAreSaidAndTheirTextIsKept) {
    std::string line;
    // The values are 0 to 44 with a comma before each but the first, which makes 45 segments for
    // 40 columns.
    for (int i = 0; i < 45; ++i) line += (i ? "," : "") + std::to_string(i);
    const std::vector<TextTableRow> rows = {row(line)};
    const TextTablePlan plan = TextTable_Plan(rows, opts(kSepComma), 20000);
    EXPECT_TRUE(plan.columnsDropped);
    ASSERT_EQ(plan.bounds.size(), 40u);
    const Cells cells = texts(rows, plan)[0];
    ASSERT_EQ(cells.size(), 40u);
    // The last cell's range is stretched to the end of the row, so the commas between the surplus
    // values come along with them.
    EXPECT_EQ(cells.back(), "39,40,41,42,43,44");

    // By positions: the rightmost edges go, their text joins the column before.
    std::string tabs;
    for (int i = 0; i < 45; ++i) tabs += (i ? "\t" : "") + std::string("x");
    const std::vector<TextTableRow> wide = {row(tabs)};
    // The 44 tabs give edges from 1000 to 44000. The text width has to lie beyond them: at 20000
    // the edges from there on would be removed for want of room, and the limit of 40 columns would
    // not be reached.
    const TextTablePlan byStops = TextTable_Plan(wide, opts(kSepTab), 100000);
    EXPECT_TRUE(byStops.columnsDropped);
    EXPECT_EQ(byStops.bounds.size(), 40u);
    EXPECT_EQ(texts(wide, byStops)[0].size(), 40u);

    const TextTablePlan narrow = TextTable_Plan({row("a,b")}, opts(kSepComma), 20000);
    EXPECT_FALSE(narrow.columnsDropped);
}

TEST(TextTablePlan, BoxDrawnRowsBecomeBordersAndLeaveTheGrid) {
    // ┌─┬─┐ / │a│b│ / ├─┼─┤ / │c│d│ / └─┴─┘ in the KS row of pieces.
    const HChar tl = 0x35E3, h = 0x35E1, v = 0x35E2, tj = 0x35E8, tr = 0x35E4;
    const HChar lj = 0x35E7, x = 0x35EB, rj = 0x35E9, bl = 0x35E6, bj = 0x35EA, br = 0x35E5;
    // Every unit is 200 wide, so the middle upright of a text row ends at 600 and gives the one
    // inner column edge. The uprights at both ends of the row are dropped from the cells instead
    // of cutting it.
    auto line = [](std::initializer_list<HChar> units) {
        TextTableRow r;
        std::int32_t at = 0;
        for (HChar u : units) {
            r.units += u;
            r.xAfter.push_back(at += 200);
            r.tabEnds.push_back(false);
        }
        return r;
    };
    const std::vector<TextTableRow> rows = {
        line({tl, h, tj, h, tr}), line({v, u'a', v, u'b', v}), line({lj, h, x, h, rj}),
        line({v, u'c', v, u'd', v}), line({bl, h, bj, h, br}),
    };
    // Three rows consist of pieces only, and more than one is enough for the automatic choice to
    // turn on the borders. The middle one counts twice, as the bottom of the first text row and
    // the top of the second.
    const TextTablePlan plan = TextTable_Plan(rows, opts(0), 20000);
    EXPECT_TRUE(plan.options & kConvSymbolBorders);
    EXPECT_EQ(texts(rows, plan), (std::vector<Cells>{{"a", "b"}, {"c", "d"}}));
    for (const TextTableCell& c : plan.cells)
        EXPECT_EQ(c.borders, kPlanTop | kPlanBottom) << "row " << c.row << " col " << c.col;
}

// --- The actions on a document --------------------------------------------------------

class TextTableActionTest : public cmdtest::EditingTest {
  protected:
    void SetUp() override {
        cmdtest::EditingTest::SetUp();
        Tbl_Install();
        Tools_InstallTextTableActions();
        g_pageGeom->columnWidth = g_pageGeom->columnPitch = 9000;
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the table code is uninstalled while the base
        // fixture still stands.
        Doc_EnsureBodyText();
        Tbl_Uninstall();
        cmdtest::EditingTest::TearDown();
    }

    void setLines(const std::vector<std::string>& lines) {
        setBody(lines);
        // The conversion reads the x of each unit and the height of the first line from the
        // laid-out lines, so the paragraphs are broken into lines before an action runs.
        Layout_BreakText(body(), NoWrap::kNo);
    }
    // Runs a conversion with a record of separators; the action's result.
    static int convert(int action, std::int32_t separators, const char16_t* text = u"",
                       std::int32_t rowsPerTable = 0) {
        TextTableRecord rec;
        rec.conv.separators = separators;
        // Copying stops at the terminating zero or when the record's array is full, so a longer
        // text would be cut.
        for (int i = 0; i < kSeparatorUnits && text[i]; ++i) rec.conv.firstText[i] = text[i];
        rec.rowsPerTable = rowsPerTable;
        // Only the perform phase is asked for, so no dialog opens and the record is used as given.
        // -1 means the dispatcher did not run the action, 0 that the action ran and refused.
        if (!Cmd_Execute(action, kPhasePerform, &rec, 0)) return -1;
        return Cmd_GetLastResult();
    }
    void selectAll() {
        // The paragraphs form a ring, so the one before the head is the last. Its final unit is
        // the paragraph end and stays outside the block.
        Paragraph* last = body()->prev;
        selectBlock(body(), 0, last, last->length - 1);
    }
    // The tables of the body, in order.
    std::vector<FloatObj*> tables() {
        std::vector<FloatObj*> out;
        for (Paragraph* p = body();; p = p->next) {
            const HChar* t = Para_Text(p);
            // Stepping by the length of each control keeps its inner units from being taken for
            // the start of a box, and the minimum of 1 keeps the loop moving.
            for (std::int32_t i = 0; i < p->length - 1; i += std::max(1, Ctrl_UnitLength(t[i])))
                if (t[i] == kCtrlBox) out.push_back(Ctrl_Obj(t + i));
            if (p->next == body()) break;
        }
        return out;
    }
    static std::vector<std::vector<std::string>> grid(const FloatObj* table) {
        std::vector<std::vector<std::string>> out;
        for (const TableCell& c : table->box.cells) {
            if (!c.inUse) continue;
            // Rows are added as cells ask for them, so the size of the result is the highest row
            // in use plus one.
            if (out.size() <= c.row) out.resize(c.row + 1u);
            out[c.row].push_back(test::textOf(c.text));
        }
        return out;
    }
};

TEST_F(TextTableActionTest, TenCommaSeparatedLinesBecomeATableAndComeBack) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 10; ++i)
        lines.push_back("item" + std::to_string(i) + "," + std::to_string(i * 7) + ",note " +
                        std::to_string(i));
    setLines(lines);
    // The block ends at the end of the last line, so no paragraph has to be split and each line is
    // one row.
    selectBlock(nth(0), 0, nth(9), static_cast<std::int32_t>(lines.back().size()));
    ASSERT_EQ(convert(420, kSepComma), 1);
    const std::vector<FloatObj*> made = tables();
    ASSERT_EQ(made.size(), 1u);
    const auto cells = grid(made[0]);
    ASSERT_EQ(cells.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(cells[static_cast<std::size_t>(i)],
                  (std::vector<std::string>{"item" + std::to_string(i + 1),
                                            std::to_string((i + 1) * 7),
                                            "note " + std::to_string(i + 1)}));
    // The source text went: the table stands alone.
    EXPECT_EQ(bodyTexts().size(), 1u);

    // And back, joined by commas.
    selectAll();
    // This direction joins the cells with the text in the record; the separator bits decide
    // nothing here.
    ASSERT_EQ(convert(421, kSepComma, u","), 1);
    EXPECT_TRUE(tables().empty());
    EXPECT_EQ(bodyTexts(), lines);
}

TEST_F(TextTableActionTest, TableToTextJoinsCellsWithTheChosenSeparator) {
    setLines({"a,b", "c,d"});
    selectBlock(nth(0), 0, nth(1), 3);
    ASSERT_EQ(convert(420, kSepComma), 1);
    selectAll();
    // A separator text of three characters: all three between cells.
    ASSERT_EQ(convert(421, kSepFirstText, u"<->"), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"a<->b", "c<->d"}));
}

TEST_F(TextTableActionTest, ATabSeparatorIsOneTabBetweenCells) {
    setLines({"a,b"});
    selectBlock(nth(0), 0, nth(0), 3);
    ASSERT_EQ(convert(420, kSepComma), 1);
    selectAll();
    // The separator is below 32 and is inserted as a tab control, which the body's text shows as
    // {9}.
    ASSERT_EQ(convert(421, kSepTab, u"\t"), 1);
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"a{9}b"}));
}

TEST_F(TextTableActionTest, SevenParagraphsByThreeMakeThreeTables) {
    setLines({"1,a", "2,b", "3,c", "4,d", "5,e", "6,f", "7,g"});
    selectBlock(nth(0), 0, nth(6), 3);
    // Seven rows at three per table are cut into chunks of 3, 3 and 1, so the last table holds
    // only the seventh line.
    ASSERT_EQ(convert(420, kSepComma, u"", 3), 1);
    const std::vector<FloatObj*> made = tables();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(grid(made[0]).size(), 3u);
    EXPECT_EQ(grid(made[1]).size(), 3u);
    EXPECT_EQ(grid(made[2]), (std::vector<std::vector<std::string>>{{"7", "g"}}));
}

TEST_F(TextTableActionTest, WhatCannotBeConvertedIsRefusedWithItsError) {
    setLines({"a,b"});
    selectAll();
    // Cleared first, so that the code read after the call can only come from this conversion.
    L20_SetError(0);
    EXPECT_EQ(convert(421, kSepComma, u","), 0);
    EXPECT_EQ(L20_GetError(), kErrNoTableInBlock);
    // The refusal comes before any change, so the text must be as it was.
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"a,b"}));
    L20_SetError(0);

    selectBlock(nth(0), 0, nth(0), 3);
    ASSERT_EQ(convert(420, kSepComma), 1);
    ASSERT_EQ(tables().size(), 1u);
    // A block holding a table is not made into a table.
    selectBlock(nth(0), 0, nth(0), nth(0)->length - 1);
    EXPECT_EQ(convert(420, kSepComma), 0);
    EXPECT_EQ(L20_GetError(), kErrTextTableRefused);
    // The block is checked for objects before the first chunk is converted, so the table already
    // there remains the only one.
    EXPECT_EQ(tables().size(), 1u);
    L20_SetError(0);
}

}  // namespace
