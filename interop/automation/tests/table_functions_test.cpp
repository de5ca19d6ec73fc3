// Tables as a client works with them: cells selected by mode and by name,
// the placement read and set, the spacing of chosen sides, and a table
// split at the current row.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "interop/automation/tests/automation_fixture.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/text_edit.h"
#include "objects/tables/cell_clipboard.h"
#include "model/controls.h"
#include "model/marks/field_names.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/drawing_attrs.h"
#include "objects/object_record.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"

namespace {

using test::Bytes;
using test::ints;

class TableFunctionsTest : public test::AutomationTest {
  protected:
    void SetUp() override {
        AutomationTest::SetUp();
        Tbl_Install();
        DrawObj_InstallAttributeActions();
        Cmd_InstallEditHandlers();
        c_ = connect();
        key_ = std::to_string(addDocument(*Dde_FindClient(c_)));
    }
    void TearDown() override {
        Tbl_Uninstall();
        AutomationTest::TearDown();
    }

    Bytes fx(const std::string& function, const std::string& args) {
        return run(c_, "FX" + function + "(" + key_ + (args.empty() ? "" : ", " + args) + ")");
    }
    // The error of a function's reply.
    Bytes errorOf(const std::string& function, const std::string& args) {
        const Bytes reply = fx(function, args);
        return Bytes(reply.begin(), reply.begin() + 4);
    }

    // A table of rows x cols, the caret in its first cell.
    void table(std::int32_t rows, std::int32_t cols) {
        TableSizeRecord size{rows, cols};
        ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
        ASSERT_EQ(g_edit->textKind, kTextCell);
    }

    // The cell at (row, col) of the current table.
    static TableCell* cellAt(int row, int col) {
        for (TableCell* c : Tbl_LiveCells())
            if (c->row == row && c->col == col) return c;
        return nullptr;
    }
    static void enter(int row, int col) {
        TableCell* c = cellAt(row, col);
        ASSERT_NE(c, nullptr);
        Cell_Enter(Tbl_IndexOf(c));
    }
    static void name(int row, int col, std::string_view utf8) {
        TableCell* c = cellAt(row, col);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(Field_SetCellName(0, *c, Code_Utf8ToHStr(utf8)));
    }

    // (row, col) of the selected cells.
    static std::set<std::pair<int, int>> selected() {
        std::set<std::pair<int, int>> out;
        if (g_edit->mode != 2) return out;
        for (const std::int32_t i : Tbl_SelectionIndexes()) {
            const TableCell& c = Tbl_Cells()[static_cast<std::size_t>(i)];
            out.insert({c.row, c.col});
        }
        return out;
    }

    static int tablesInBody() {
        int n = 0;
        Paragraph* head = g_docInfo->body;
        Paragraph* p = head;
        do {
            for (std::int32_t i = 0; i < p->length - 1; i += Ctrl_UnitLength(Para_Text(p)[i]))
                if (Para_Text(p)[i] == kCtrlBox) ++n;
            p = p->next;
        } while (p != head);
        return n;
    }

    // The record the table-properties action fills for the current table.
    static ObjDlgData properties() {
        ObjDlgData rec;
        EXPECT_EQ(Cmd_Execute(266, kPhaseDefaults, &rec, 0), 1);
        return rec;
    }

    Conversation c_ = 0;
    std::string key_;
};

using Cells = std::set<std::pair<int, int>>;

TEST_F(TableFunctionsTest, CellsAreSelectedByModeAndByTheRunOfANameFromTheCaret) {
    table(3, 3);
    name(0, 0, "금액");
    name(1, 0, "금액");
    name(0, 1, "금액");
    name(2, 0, "other");  // ends the run downwards
    EXPECT_EQ(fx("SelectTable", "field, \"금액\""), ints({0, 0}));
    EXPECT_EQ(selected(), (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // Names compare without case; a cell of another name selects nothing.
    Cmd_Execute(304, kRunWithDialog, nullptr, 0);
    enter(2, 0);
    EXPECT_EQ(fx("SelectTable", "field, \"OTHER\""), ints({0, 0}));
    EXPECT_EQ(selected(), (Cells{{2, 0}}));
    Cmd_Execute(304, kRunWithDialog, nullptr, 0);
    enter(2, 2);
    EXPECT_EQ(fx("SelectTable", "field, \"금액\""), ints({0, 0}));
    EXPECT_TRUE(selected().empty());

    // The cell block of the current cell, then to the row's end.
    enter(1, 1);
    EXPECT_EQ(fx("SelectTable", ""), ints({0, 0}));
    EXPECT_EQ(selected(), (Cells{{1, 1}}));
    EXPECT_EQ(fx("SelectTable", "row"), ints({0, 0}));
    EXPECT_TRUE(selected().contains({1, 2}));
    EXPECT_FALSE(selected().contains({2, 2}));
    Cmd_Execute(304, kRunWithDialog, nullptr, 0);
    enter(1, 1);
    EXPECT_EQ(fx("SelectTable", "cell"), ints({0, 0}));
    EXPECT_EQ(fx("SelectTable", "col"), ints({0, 0}));
    EXPECT_TRUE(selected().contains({2, 1}));
    EXPECT_FALSE(selected().contains({2, 2}));

    EXPECT_EQ(errorOf("SelectTable", "field, 5"), ints({kApiBadArgument}));
    EXPECT_EQ(errorOf("SelectTable", "field, \"\""), ints({kApiNameMismatch}));
}

// Leaving a table from an empty cell keeps the table (an empty text box
// or note left the same way goes away: its only text is empty).
TEST_F(TableFunctionsTest, LeavingAnEmptyCellKeepsTheTable) {
    for (const auto& [rows, cols] : {std::pair{2, 2}, std::pair{1, 1}}) {
        SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
        const int before = tablesInBody();
        table(rows, cols);
        ASSERT_EQ(tablesInBody(), before + 1);
        ASSERT_EQ(Cmd_Execute(78, kRunWithDialog, nullptr, 0), 1);
        EXPECT_EQ(g_edit->textKind, kTextBody);
        EXPECT_EQ(tablesInBody(), before + 1);
    }
}

// A cell's text set from outside its table (as the worksheet reader does)
// stands in the table at once, laid out, and the table stays whole.
TEST_F(TableFunctionsTest, ACellsTextSetFromOutsideItsTableStandsInIt) {
    table(2, 2);
    TableCell* cell = cellAt(1, 1);
    ASSERT_NE(cell, nullptr);
    const std::int32_t height = cell->height;
    ASSERT_EQ(Text_InsertString(u"x", 0), 1);
    ASSERT_EQ(Cmd_Execute(78, kRunWithDialog, nullptr, 0), 1);
    ASSERT_EQ(g_edit->textKind, kTextBody);
    std::u16string text;
    for (int i = 0; i < 12; ++i) text += u"a word or two ";
    ASSERT_EQ(Cell_SetText(cell, reinterpret_cast<const HChar*>(text.data()), static_cast<std::int32_t>(text.size())),
              1);
    EXPECT_EQ(tablesInBody(), 1);
    ASSERT_NE(cell->text, nullptr);
    EXPECT_GT(cell->text->lineCount, 1);  // wrapped at the cell's width
    EXPECT_GT(cell->height, height);
    Cmd_Execute(11, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(Tbl_EnterAtCaret(0, 0), 1);
    enter(1, 1);
    EXPECT_EQ(Tbl_CurCell(), cell);
    EXPECT_EQ(g_edit->textHead, cell->text);
    EXPECT_EQ(g_edit->textHead->length, static_cast<std::int32_t>(text.size()) + 1);
}

TEST_F(TableFunctionsTest, ThePlacementIsReadAsItWasSet) {
    table(2, 2);
    // A table anchored to its paragraph, as the user makes it in its dialog.
    ObjDlgData rec = properties();
    rec.anchor = kAnchorPara;
    ASSERT_EQ(Cmd_Execute(266, kPhasePerform, &rec, 0), 1);
    EXPECT_EQ(fx("SetTablePos", "-1, 0, 300, 0, 500"), ints({0, 0}));
    const Bytes placed = fx("GetTablePos", "");
    ASSERT_EQ(placed.size(), 4u + 20u);
    EXPECT_EQ(Bytes(placed.begin() + 4, placed.end()), ints({-1, 0, 300, 0, 500}));
    EXPECT_EQ(fx("SetTablePos", "-1, 2, 0, 3, 0"), ints({0, 0}));
    const Bytes aligned = fx("GetTablePos", "");
    EXPECT_EQ(Bytes(aligned.begin() + 4, aligned.begin() + 8), ints({-1}));
    EXPECT_EQ(Bytes(aligned.begin() + 8, aligned.begin() + 12), ints({2}));
    // Only -1 as the first value changes anything; every value must be a number.
    EXPECT_EQ(fx("SetTablePos", "5, 0, 10, 0, 10"), ints({0, 0}));
    EXPECT_EQ(fx("GetTablePos", ""), aligned);
    EXPECT_EQ(errorOf("SetTablePos", "-1, 1, 0, \"x\", 0"), ints({kApiBadArgument}));
    EXPECT_EQ(errorOf("SetTablePos", "-1, 1, 0"), ints({kApiBadArgument}));
    // Outside a table there is nothing to read.
    Cmd_Execute(78, kRunWithDialog, nullptr, 0);
    Cmd_Execute(12, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(Cmd_Execute(46, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(errorOf("GetTablePos", ""), ints({kApiFailed}));
}

TEST_F(TableFunctionsTest, SpacingIsSetOnTheSidesNamed) {
    table(2, 2);
    const ObjDlgData before = properties();
    struct Case {
        const char* sides;
        bool left, right, top, bottom;
    };
    std::int32_t value = 100;
    for (const Case c : {Case{"left", true, false, false, false}, Case{"top_bottom", false, false, true, true},
                         Case{"left_right top", true, true, true, false},
                         Case{"RIGHT, bottom", false, true, false, true}}) {
        SCOPED_TRACE(c.sides);
        value += 50;
        ObjDlgData was = properties();
        ASSERT_EQ(fx("SetTableSpace", std::string("\"") + c.sides + "\", " + std::to_string(value)), ints({0, 0}));
        const ObjDlgData now = properties();
        const bool chosen[4] = {c.left, c.right, c.top, c.bottom};
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(now.inner[side], chosen[side] ? value : was.inner[side]) << side;
            EXPECT_EQ(now.outer[side], chosen[side] ? value : was.outer[side]) << side;
        }
    }
    EXPECT_NE(properties().inner[0], before.inner[0]);
    EXPECT_EQ(errorOf("SetTableSpace", "left, 5"), ints({kApiBadArgument}));
    EXPECT_EQ(errorOf("SetTableSpace", "\"left\", \"5\""), ints({kApiBadArgument}));
}

TEST_F(TableFunctionsTest, ATableIsSplitAboveOrBelowTheCurrentRow) {
    table(4, 2);
    enter(2, 0);
    EXPECT_EQ(fx("SplitTableRow", ""), ints({0, 0}));
    EXPECT_EQ(tablesInBody(), 2);
    EXPECT_TRUE(boxes_.empty());  // a script's split asks nothing

    // Below the first row of the first table (two rows); then below the
    // last row of a table, where there is nothing to split.
    Paragraph* first = g_docInfo->body;
    Cmd_Execute(78, kRunWithDialog, nullptr, 0);
    Cmd_Execute(11, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(g_caret->para, first);
    ASSERT_EQ(Tbl_EnterAtCaret(0, 0), 1);
    EXPECT_EQ(fx("SplitTableRow", "bottom"), ints({0, 0}));
    EXPECT_EQ(tablesInBody(), 3);
    EXPECT_EQ(fx("SplitTableRow", "bottom"), ints({0, 0}));
    EXPECT_EQ(tablesInBody(), 3);
}

TEST_F(TableFunctionsTest, WithCheckPageARowWithinItsPageIsNotSplit) {
    table(3, 2);
    enter(1, 0);
    EXPECT_EQ(fx("SplitTableRow", "top, checkpage"), ints({0, 0}));
    EXPECT_EQ(tablesInBody(), 1);
}

// A named cell is found in reading order from the body's start and
// entered, its whole text selected on request.
TEST_F(TableFunctionsTest, MovingToANamedCellEntersItFromAnywhere) {
    table(2, 2);
    name(1, 1, "total");
    enter(1, 1);
    ASSERT_EQ(Text_InsertString(u"12,000", 0), 1);
    Cmd_Execute(78, kRunWithDialog, nullptr, 0);
    ASSERT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(fx("MoveToField", "\"TOTAL\", end"), ints({0, 0}));
    ASSERT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(Tbl_CurCell(), cellAt(1, 1));
    EXPECT_EQ(g_caret->index, 6);
    enter(0, 0);
    EXPECT_EQ(fx("MoveToField", "\"total\", select"), ints({0, 0}));
    EXPECT_EQ(Tbl_CurCell(), cellAt(1, 1));
    ASSERT_TRUE(Block_HasTextBlock());
    EXPECT_EQ(g_block->start.index, 0);
    EXPECT_EQ(g_block->end.index, 6);
    EXPECT_EQ(errorOf("MoveToField", "\"total{{1}}\""), ints({kApiNoSuchField}));
}

// Stepping over the pieces of a paragraph: text, controls passed or
// entered, the next paragraph, the end of an inner text and of the body.
TEST_F(TableFunctionsTest, StepsGoOverOrIntoTheControlsAfterTheCaret) {
    table(1, 2);
    enter(0, 1);
    ASSERT_EQ(Text_InsertString(u"y", 0), 1);
    enter(0, 0);
    ASSERT_EQ(Text_InsertString(u"x", 0), 1);
    Cmd_Execute(78, kRunWithDialog, nullptr, 0);
    // "ab", the table, "cd"; then a second paragraph "ef".
    Paragraph* para = g_docInfo->body;
    const std::int32_t at = 0;
    ASSERT_EQ(Para_Text(para)[at], kCtrlBox);
    const std::int32_t boxUnits = Ctrl_UnitLength(kCtrlBox);
    Caret_DoSetPos(para, at + boxUnits);
    ASSERT_EQ(Text_InsertString(u"cd", 0), 1);
    ASSERT_EQ(Cmd_Execute(46, kRunWithDialog, nullptr, 0), 1);  // a new paragraph
    ASSERT_EQ(Text_InsertString(u"ef", 0), 1);
    Caret_DoSetPos(para, 0);
    ASSERT_EQ(Text_InsertString(u"ab", 0), 1);
    struct Step {
        const char* args;
        std::int32_t answer;
        int textKind;
    };
    Caret_DoSetPos(para, 2);
    for (const Step s : {Step{"skipctrl", 5, kTextBody}, Step{"skipctrl", 1, kTextBody}}) {
        EXPECT_EQ(fx("MoveToGetNext", s.args), ints({0, s.answer})) << s.args;
        EXPECT_EQ(g_edit->textKind, s.textKind);
    }
    EXPECT_EQ(g_caret->index, 2 + boxUnits);
    Caret_DoSetPos(para, 2);
    EXPECT_EQ(fx("MoveToGetNext", ""), ints({0, 3}));  // into the table's first cell
    ASSERT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(fx("MoveToGetNext", ""), ints({0, 1}));  // on its "x"
    Caret_DoSetPos(g_caret->para, 1);
    EXPECT_EQ(fx("MoveToGetNext", ""), ints({0, 3}));  // its end: the next cell
    EXPECT_EQ(Tbl_CurCell(), cellAt(0, 1));
    Caret_DoSetPos(g_caret->para, 1);
    EXPECT_EQ(fx("MoveToGetNext", ""), ints({0, 4}));  // the last cell's end: out, past the table
    ASSERT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(g_caret->para, para);
    EXPECT_EQ(g_caret->index, 2 + boxUnits);
    Caret_DoSetPos(para, para->length - 1);
    EXPECT_EQ(fx("MoveToGetNext", ""), ints({0, 2}));
    EXPECT_EQ(g_caret->para, para->next);
    Caret_DoSetPos(para->next, para->next->length - 1);
    EXPECT_EQ(fx("MoveToGetNext", ""), ints({0, 0}));
}

}  // namespace
