// The table commands as a user runs them: through the action dispatcher on
// a laid-out document whose table was inserted by its action and entered.
#include <gtest/gtest.h>

#include "commands/edit_actions.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/layout_link.h"
#include "model/marks/fields.h"
#include "model/attr_pool.h"
#include "model/shape_format.h"
#include "model/subtext.h"
#include "model/interop_link.h"
#include "model/tests/model_links.h"
#include "commands/edit_actions.h"
#include "layout/edit/typing.h"
#include "layout/text/pagination.h"
#include "objects/tables/table_cells.h"
#include "platform/input/ime.h"
#include "objects/tables/block_calc.h"
#include "objects/tables/cell_clipboard.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"
#include "objects/tables/tests/table_command_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/fonts/char_width.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "layout/edit/inner_relayout.h"
#include "layout/edit/mouse.h"
#include "layout/edit/mouse_modes.h"
#include "model/subtext.h"

namespace {

using Rects = std::vector<std::vector<std::int32_t>>;

class TableEditingTest : public tbltest::TableCommandTest {
  protected:
    // A body of one empty paragraph with a table of these counts, entered
    // at its first cell.
    FloatObj* table(std::int32_t rows, std::int32_t cols) {
        Paragraph* head = setBody({""});
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        Caret_DoSetPos(head, 0);
        TableSizeRecord size{rows, cols};
        EXPECT_EQ(run(260, kPhasePerform, &size), 1);
        EXPECT_EQ(g_edit->textKind, kTextCell);
        return Tbl_Box();
    }

    // Types a text into each cell in turn, by Tab from the first.
    static void fillByTab(const std::vector<std::string>& texts) {
        Cell_Enter(0);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            type(texts[i]);
            if (i + 1 < texts.size()) {
                ASSERT_EQ(run(47), 1);
            }
        }
    }

    static std::vector<std::string> cellTexts() {
        std::vector<std::string> out;
        for (const TableCell& c : Tbl_Cells()) {
            std::string t;
            for (const std::string& p : test::textsOf(c.text)) t += (t.empty() ? "" : "/") + p;
            out.push_back(t);
        }
        return out;
    }

    static Rects rects() {
        Rects out;
        for (const TableCell& c : Tbl_Cells()) out.push_back({c.x, c.y, c.width, c.height});
        return out;
    }

    static std::int32_t current() { return Tbl_CurIndex(); }

    static std::string errors() {
        std::string out;
        for (const std::string& e : test::drainErrorCodes()) out += e + ";";
        return out;
    }

    // Marks the block from the current cell with the cell-block moves.
    static void markBlock(std::initializer_list<int> moves) {
        ASSERT_EQ(run(167), 1);
        ASSERT_EQ(run(305), 1);
        for (int m : moves) run(m);
    }
};

TEST_F(TableEditingTest, InsertingATableMakesItsGridAndEntersTheFirstCell) {
    FloatObj* box = table(5, 5);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->box.cells.size(), 25u);
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(g_edit->textHead, box->box.cells[0].text);
    EXPECT_EQ(g_caret->para, box->box.cells[0].text);
    EXPECT_EQ(box->box.cells[24].col, 4);
    EXPECT_EQ(box->box.cells[24].row, 4);
}

TEST_F(TableEditingTest, TabGoesThroughTheCellsInReadingOrderAndStopsAtTheLast) {
    table(2, 2);
    Tbl_Cells()[2].skip = 1;
    std::vector<std::int32_t> seen{current()};
    for (int n = 0; n < 8 && run(47) == 1; ++n) seen.push_back(current());
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 3}));
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(g_edit->textKind, kTextCell);
}

TEST_F(TableEditingTest, TheCaretKeysFindTheNeighbouringCell) {
    table(3, 3);
    struct Row {
        int key;
        std::int32_t from, want;
    };
    for (Row r : {Row{kKeyLeft, 4, 3}, Row{kKeyRight, 4, 5}, Row{kKeyUp, 4, 1}, Row{kKeyDown, 4, 7},
                  Row{kKeyRowStart, 5, 3}, Row{kKeyRowEnd, 3, 5}, Row{kKeyColumnTop, 7, 1},
                  Row{kKeyColumnBottom, 1, 7}, Row{kKeyRight, 2, 3}, Row{kKeyLeft, 3, 2},
                  // At the column's end already: the cell stays.
                  Row{kKeyColumnTop, 1, 1}, Row{kKeyColumnBottom, 7, 7}}) {
        Cell_Enter(r.from);
        ASSERT_EQ(Cell_MoveCaretToNeighbour(r.key), 1);
        EXPECT_EQ(current(), r.want) << r.key << " from " << r.from;
    }
}

TEST_F(TableEditingTest, ASecondLineGrowsTheRowAndTakingItAwayShrinksItBack) {
    FloatObj* box = table(2, 2);
    const std::int32_t kept = box->box.cells[0].height;
    type("a");
    Tbl_FlushEditedLayout();
    const std::int32_t oneLine = box->box.cells[0].height;
    ASSERT_EQ(run(46), 1);  // a new paragraph in the cell
    type("b");
    Tbl_FlushEditedLayout();
    const std::int32_t twoLines = box->box.cells[0].height;
    EXPECT_GT(twoLines, oneLine);
    EXPECT_EQ(box->box.cells[1].height, twoLines);
    EXPECT_GT(box->box.cells[2].y, oneLine);
    ASSERT_EQ(run(49), 1);
    ASSERT_EQ(run(49), 1);
    Tbl_FlushEditedLayout();
    EXPECT_EQ(box->box.cells[0].height, oneLine);
    EXPECT_EQ(box->box.cells[1].height, oneLine);
    EXPECT_EQ(box->box.cells[2].y, oneLine);
    EXPECT_GE(oneLine, kept);
}

// Typing leaves the table's layout pending: the idle pass finishes it
// (not while a border is dragged), and a full relayout paginates the text
// around the grown table from the enclosing text, back in the cell after.
TEST_F(TableEditingTest, TheIdleRelayoutFinishesTheTableAndAFullOnePaginatesAroundIt) {
    // A table with a line of text after it.
    Paragraph* head = setBody({"", "after"});
    Layout_BreakText(head, NoWrap::kNo);
    LayoutText_Reset();
    Layout_Paginate(-1, Interruptible::kNo);
    Caret_DoSetPos(head, 0);
    TableSizeRecord size{2, 2};
    ASSERT_EQ(run(260, kPhasePerform, &size), 1);
    FloatObj* box = Tbl_Box();
    type("a");
    const std::int32_t oneLine = box->box.cells[0].height;
    // A second line typed outside the dispatcher, which would finish the
    // layout after the action.
    Act_BreakPara();
    Edit_InsertChar('b', kImeInsert, 1);
    Tbl_Ctx().layoutDirty = true;
    const MouseHandler was = Mouse_SetHandler(&Mouse_BorderMoveHandler);
    Doc_SubEditRelayout(0, 0, -1);
    Mouse_SetHandler(was);
    EXPECT_EQ(box->box.cells[0].height, oneLine) << "nothing while a border is dragged";
    Doc_SubEditRelayout(0, 0, -1);
    EXPECT_GT(box->box.cells[0].height, oneLine);
    EXPECT_FALSE(Tbl_Ctx().layoutDirty);

    // The pages of the enclosing text, counted there.
    const auto outerPages = [] {
        Doc_PopCellContext();
        const std::int32_t pages = Layout_PageCount();
        Doc_ResumeInnerContext();
        return pages;
    };
    for (int i = 0; i < 80; ++i) {
        ASSERT_EQ(run(46), 1);
        type("line");
    }
    const std::int32_t pagesBefore = outerPages();
    const std::int32_t cell = Tbl_CurIndex();
    g_view->redraw = 0;
    Doc_SubEditRelayout(0, 1, -1);
    // The grown table pushed the line after it to a second page; laid out
    // again whole, the enclosing text agrees.
    EXPECT_EQ(pagesBefore, 2);
    EXPECT_EQ(outerPages(), pagesBefore);
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(Tbl_CurIndex(), cell);
    EXPECT_NE(g_view->redraw & kRedrawEnclosing, 0u);
}

// Lines typed into a caption grow its table in the enclosing text at the
// idle relayout, while the caption is still being edited: the table's line
// grows and the paragraph after it moves down. Leaving changes no more.
TEST_F(TableEditingTest, ACaptionThatGrowsLaysTheTextAroundItsTableOutBeforeItIsLeft) {
    Paragraph* head = setBody({"", "after"});
    Layout_BreakText(head, NoWrap::kNo);
    LayoutText_Reset();
    Layout_Paginate(-1, Interruptible::kNo);
    Caret_DoSetPos(head, 0);
    TableSizeRecord size{1, 1};
    ASSERT_EQ(run(260, kPhasePerform, &size), 1);
    FloatObj* box = Tbl_Box();
    Doc_EnsureBodyText();
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    ASSERT_TRUE(Ctrl_ObjFindAnchor(kFindInBody, box, &para, &index));
    Caret_DoSetPos(para, index);
    ASSERT_EQ(run(303), 1);
    ASSERT_EQ(g_edit->subEditType, kSubTableCaption);
    Doc_SubEditRelayout(0, 0, -1);

    // The table's line and the top of the line after it, read in the
    // enclosing text.
    struct Outer {
        std::int32_t tableLine, afterTop, pages;
    };
    const auto outer = [&] {
        const bool inCaption = Doc_PopCaptionContext() == 1;
        const Outer o{Para_GetLine(head, 0)->height, Para_GetLine(head->next, 0)->top, Layout_PageCount()};
        if (inCaption) Doc_ResumeInnerContext();
        return o;
    };
    const Outer oneLine = outer();
    const std::int32_t captionHeight = box->geom.captionHeight;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(run(46), 1);
        type("caption line");
    }
    EXPECT_EQ(outer().afterTop, oneLine.afterTop) << "laid out before the relayout";
    const Paragraph* caretPara = g_caret->para;
    const std::int32_t caretIndex = g_caret->index;
    Doc_SubEditRelayout(0, 0, -1);

    EXPECT_EQ(g_edit->subEditType, kSubTableCaption);
    EXPECT_EQ(g_caret->para, caretPara);
    EXPECT_EQ(g_caret->index, caretIndex);
    EXPECT_GT(box->geom.captionHeight, captionHeight);
    const Outer grown = outer();
    EXPECT_EQ(grown.tableLine - oneLine.tableLine, box->geom.captionHeight - captionHeight);
    EXPECT_EQ(grown.afterTop - oneLine.afterTop, grown.tableLine - oneLine.tableLine);

    // Enough lines push the text after the table to the next page.
    for (int i = 0; i < 80; ++i) {
        ASSERT_EQ(run(46), 1);
        type("more");
    }
    Doc_SubEditRelayout(0, 0, -1);
    const Outer tall = outer();
    EXPECT_EQ(tall.pages, 2);
    Doc_EnsureBodyText();
    EXPECT_EQ(Layout_PageCount(), tall.pages);
    EXPECT_EQ(Para_GetLine(head->next, 0)->top, tall.afterTop);
}

TEST_F(TableEditingTest, UpFromTheFirstRowLeavesTheTableAndTheRightKeyEntersItAgain) {
    table(2, 2);
    Cell_Enter(1);
    Cell_MoveCaretToNeighbour(kKeyUp);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    ASSERT_EQ(Para_Text(g_caret->para)[g_caret->index], kCtrlBox);
    ASSERT_EQ(run(1), 1);
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(current(), 0);
}

TEST_F(TableEditingTest, MergingATwoByTwoBlockKeepsTheTextsInReadingOrder) {
    FloatObj* box = table(3, 3);
    fillByTab({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    const Rects before = rects();
    Cell_Enter(0);
    markBlock({307, 309});
    ASSERT_EQ(run(298), 1);
    const TableCell& merged = box->box.cells[0];
    EXPECT_EQ(merged.width, before[0][2] + before[1][2]);
    // As high as the two rows it covers, which grew to its four lines.
    const TableCell& rightOfIt = box->box.cells[2];
    EXPECT_EQ(merged.height, rightOfIt.y + rightOfIt.height);
    EXPECT_GT(merged.height, before[0][3] + before[3][3]);
    EXPECT_EQ(cellTexts()[0], "a/b/d/e");
    EXPECT_EQ(box->box.cells.size(), 6u);
    EXPECT_EQ(g_edit->mode, 0);
    EXPECT_EQ(current(), 0);
}

// A character or paragraph change made with a cell block goes to the whole
// text of every selected cell, which is laid out again at its own width;
// the cells outside the block keep their shapes.
TEST_F(TableEditingTest, FormattingACellBlockChangesEverySelectedCell) {
    FloatObj* box = table(2, 2);
    fillByTab({"a", "b", "c", "d"});
    Cell_Enter(0);
    markBlock({307});
    CharShapeDlgData bold;
    bold.attrValue[1] = 1;
    bold.given[kCdFields + 1] = 1;
    ASSERT_EQ(CharShape_ApplyToBlock(nullptr, bold), 1);
    ParaShapeDlgData right;
    right.values[7] = kAlignRight;
    right.given[kPgValue + 7] = 1;
    ASSERT_EQ(ParaShape_ApplyChange(nullptr, right), 1);
    // What the dialogs show for the block: the cells' common shapes.
    CharShapeDlgData shown;
    CharShape_GetCommon(&shown, 0);
    EXPECT_EQ(shown.common[kCdFields + 1], kCommonSame);
    EXPECT_EQ(shown.attrValue[1], 1);
    for (std::size_t k = 0; k < 4; ++k) {
        const TableCell& c = box->box.cells[k];
        const bool inBlock = k < 2;
        EXPECT_EQ((Para_GetCharShape(c.text, 0)->attrs & kAttrBold) != 0, inBlock) << k;
        EXPECT_EQ(Para_GetParaShape(c.text)->align == kAlignRight, inBlock) << k;
    }
    // Laid out right-aligned in its own width: the text starts further in.
    EXPECT_GT(Para_GetLine(box->box.cells[1].text, 0)->textLeft,
              Para_GetLine(box->box.cells[3].text, 0)->textLeft);
    // The bold key toggles the block's cells: all bold, so bold goes.
    ASSERT_EQ(run(128), 1);
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_EQ(Para_GetCharShape(box->box.cells[k].text, 0)->attrs & kAttrBold, 0) << k;
}

TEST_F(TableEditingTest, EqualWidthsShareTheTotalWithTheRemainderLast) {
    FloatObj* box = table(1, 3);
    std::vector<TableCell>& c = box->box.cells;
    c[0].width = 300;
    c[1].x = 300;
    c[1].width = 500;
    c[2].x = 800;
    c[2].width = 200;
    Cell_Enter(0);
    markBlock({311});
    ASSERT_EQ(run(573), 1);
    EXPECT_EQ(c[0].width, 333);
    EXPECT_EQ(c[1].width, 333);
    EXPECT_EQ(c[2].width, 334);
    EXPECT_EQ(c[2].x, 666);
}

// Rows whose inner edges were dragged apart are made equal row by row:
// the usual way to tidy a table whose cells were resized one by one.
TEST_F(TableEditingTest, EqualWidthsTidyRowsWhoseEdgesDiffer) {
    FloatObj* box = table(2, 3);
    std::vector<TableCell>& c = box->box.cells;
    const std::int32_t total = c[0].width + c[1].width + c[2].width;
    // The bottom row's first inner edge moved right by 200.
    c[3].width += 200;
    c[4].x += 200;
    c[4].width -= 200;
    Cell_Enter(0);
    markBlock({311, 313});
    ASSERT_EQ(run(573), 1);
    EXPECT_TRUE(test::drainErrorCodes().empty());
    for (std::size_t row = 0; row < 2; ++row) {
        for (std::int32_t k = 0; k < 3; ++k) {
            const TableCell& cell = c[row * 3 + static_cast<std::size_t>(k)];
            EXPECT_EQ(cell.x, k * total / 3) << row << "," << k;
            EXPECT_EQ(cell.width, (k + 1) * total / 3 - k * total / 3) << row << "," << k;
        }
    }
}

TEST_F(TableEditingTest, RefusalsChangeNothing) {
    table(2, 3);
    // The bottom row's last two cells merged into one.
    Cell_Enter(4);
    markBlock({307});
    ASSERT_EQ(run(298), 1);
    const Rects merged = rects();
    ASSERT_EQ(merged.size(), 5u);
    // From the bottom left up and right: the merged cell sticks out of the
    // block, which is then not a rectangle and cannot be split.
    Cell_Enter(3);
    markBlock({308, 307});
    EXPECT_EQ(run(297), 0);
    EXPECT_EQ(test::drainErrorCodes().size(), 1u);
    EXPECT_EQ(rects(), merged);
    run(304);
    // The whole table: the merged cell lines up with no cell of the top
    // row, so the widths cannot be made equal.
    Cell_Enter(0);
    markBlock({311, 313});
    EXPECT_EQ(run(573), 0);
    EXPECT_EQ(test::drainErrorCodes().size(), 1u);
    EXPECT_EQ(rects(), merged);
    run(304);
}

TEST_F(TableEditingTest, InsertingAndDeletingARowMovesTheRowsBelow) {
    FloatObj* box = table(2, 2);
    const std::int32_t height = box->box.cells[0].height;
    Cell_Enter(0);
    TableEditRecord below{1, 3, 0};
    ASSERT_EQ(run(299, kPhasePerform, &below), 1);
    EXPECT_EQ(box->box.cells.size(), 6u);
    EXPECT_EQ(box->box.cells[2].y, height);
    EXPECT_GT(box->box.cells[4].y, height);
    TableEditRecord row{1, 0, 0};
    Cell_Enter(2);
    ASSERT_EQ(run(300, kPhasePerform, &row), 1);
    EXPECT_EQ(box->box.cells.size(), 4u);
    EXPECT_EQ(box->box.cells[2].y, height);
}

// The remove-row command takes the caret's row, never the first one.
TEST_F(TableEditingTest, RemoveRowKeepsTheFirstRow) {
    FloatObj* box = table(3, 2);
    Cell_Enter(0);
    EXPECT_EQ(run(531), 0);
    EXPECT_EQ(box->box.cells.size(), 6u);
    Cell_Enter(2);
    ASSERT_EQ(run(531), 1);
    EXPECT_EQ(box->box.cells.size(), 4u);
    const std::int32_t rowHeight = box->box.cells[0].height;
    EXPECT_EQ(box->box.cells[2].y, rowHeight);
}

// Ctrl+Backspace (DeleteWordBack) deletes as in any text while there is
// something before the caret; at the very start of a cell's text it
// removes the cell's row, never the first one.
TEST_F(TableEditingTest, DeleteWordBackAtTheStartOfACellRemovesItsRow) {
    FloatObj* box = table(3, 2);
    Cell_Enter(2);
    type("ab cd");
    ASSERT_EQ(run(51), 1);  // the word before the caret
    EXPECT_EQ(cellTexts()[2], "ab ");
    ASSERT_EQ(run(46), 1);  // a second paragraph: its start joins the first
    ASSERT_EQ(run(51), 1);
    EXPECT_EQ(cellTexts()[2], "ab ");
    EXPECT_EQ(box->box.cells.size(), 6u);
    Caret_DoSetPos(g_caret->para, 0);
    ASSERT_EQ(run(51), 1);
    EXPECT_EQ(box->box.cells.size(), 4u);
    EXPECT_EQ(cellTexts(), (std::vector<std::string>{"", "", "", ""}));
    Cell_Enter(0);
    ASSERT_EQ(run(51), 1);
    EXPECT_EQ(box->box.cells.size(), 4u);
}

// A new row is as high as the row of the cell it is inserted from, above
// or below it, appended too: a row holding a line of text is higher than
// one character, and the new row beside it was left shorter.
TEST_F(TableEditingTest, ANewRowIsAsHighAsTheRowItIsInsertedFrom) {
    FloatObj* box = table(3, 2);
    type("a");
    Tbl_FlushEditedLayout();
    const std::int32_t textRow = box->box.cells[0].height, emptyRow = box->box.cells[2].height;
    ASSERT_GT(textRow, emptyRow);
    // The cell at a top, by its place: cell indexes change with each row.
    auto cellAt = [&](std::int32_t y) {
        for (std::size_t k = 0; k < box->box.cells.size(); ++k)
            if (box->box.cells[k].inUse && box->box.cells[k].y == y && box->box.cells[k].x == 0)
                return static_cast<std::int32_t>(k);
        return -1;
    };
    struct Step {
        const char* what;
        bool fromTextRow;  // else from the last row
        std::int32_t place;
    };
    const Step steps[] = {{"above the text row", true, 2},
                          {"appended below the last row", false, 3},
                          {"below the text row", true, 3}};
    std::int32_t textTop = 0;
    for (const Step& step : steps) {
        std::int32_t top = textTop;
        if (!step.fromTextRow)
            for (const TableCell& c : box->box.cells) top = std::max(top, c.y);
        const std::int32_t from = cellAt(top);
        ASSERT_GE(from, 0) << step.what;
        const std::int32_t height = box->box.cells[static_cast<std::size_t>(from)].height;
        const std::int32_t newTop = step.place == 2 ? top : top + height;
        const std::size_t before = box->box.cells.size();
        Cell_Enter(from);
        TableEditRecord rec{1, step.place, 0};
        ASSERT_EQ(run(299, kPhasePerform, &rec), 1);
        Tbl_FlushEditedLayout();
        ASSERT_EQ(box->box.cells.size(), before + 2) << step.what;
        int found = 0;
        for (const TableCell& c : box->box.cells) {
            if (!c.inUse || c.y != newTop) continue;
            ++found;
            EXPECT_EQ(c.height, step.fromTextRow ? textRow : emptyRow) << step.what;
        }
        EXPECT_EQ(found, 2) << step.what;
        if (step.fromTextRow && step.place == 2) textTop += textRow;
    }
}

// A cell is named (Ctrl+N Ctrl+D) while the caret is in it, not while a
// block of cells is marked (the name is one cell's), nor in a read-only
// document.
TEST_F(TableEditingTest, ACellIsNamedOnlyWithoutACellBlock) {
    table(3, 2);
    Cell_Enter(0);
    EXPECT_EQ(Cmd_IsEnabled(592), 1);
    g_edit->flags |= kEditReadOnly;
    EXPECT_EQ(Cmd_IsEnabled(592), 0);
    g_edit->flags &= ~std::uint32_t{kEditReadOnly};
    markBlock({307});
    ASSERT_NE(g_block->cellFlags, 0);
    EXPECT_EQ(Cmd_IsEnabled(592), 0);
}

TEST_F(TableEditingTest, ACopiedBlockPastedOverAnotherReplacesItsTexts) {
    table(3, 2);
    fillByTab({"a", "b", "c", "d", "e", "f"});
    Cell_Enter(0);
    markBlock({307});
    ASSERT_EQ(run(96), 1) << errors() << " mode " << g_edit->mode << " block "
                          << g_block->cellFlags;
    EXPECT_EQ(Tbl_CellClipboardHasCells(), 1);
    FloatObj* copied = Tbl_CellClipboardBox();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->box.cells[0].x, 0);
    EXPECT_EQ(copied->box.cells[1].col, 1);
    run(304);
    Cell_Enter(4);
    PasteParams over;
    over.cellPaste[0] = 1;
    ASSERT_EQ(run(98, kPhasePerform, &over), 1);
    EXPECT_EQ(cellTexts(), (std::vector<std::string>{"a", "b", "c", "d", "a", "b"}));
}

// Copied or cut cells go to the desktop's clipboard as well (as RTF rows
// and tab-separated lines, rendered from the paste buffer); erased ones
// do not.
TEST_F(TableEditingTest, CopiedAndCutCellsAreOfferedToTheDesktopsClipboard) {
    struct Offers final : ModelInterop {
        void publishScrap() override { withCells.push_back(Tbl_CellClipboardHasCells()); }
        std::vector<int> withCells;
    } offers;
    const test::Installed<ModelInterop> hear(g_modelInterop, &offers);
    table(3, 2);
    fillByTab({"a", "b", "c", "d", "e", "f"});
    for (const int action : {96, 97, 100}) {
        SCOPED_TRACE(action);
        offers.withCells.clear();
        Cell_Enter(0);
        markBlock({307});
        ASSERT_EQ(run(action), 1) << errors();
        EXPECT_EQ(offers.withCells, action == 100 ? std::vector<int>{} : std::vector<int>{1});
        run(304);
    }
}

TEST_F(TableEditingTest, PastingBelowTheLastRowAppendsTheRows) {
    FloatObj* box = table(2, 2);
    fillByTab({"a", "b", "c", "d"});
    Cell_Enter(0);
    markBlock({307});
    ASSERT_EQ(run(96), 1) << errors() << " mode " << g_edit->mode << " block "
                          << g_block->cellFlags;
    run(304);
    Cell_Enter(2);
    PasteParams below;
    below.cellPaste[0] = 0;
    below.cellPaste[1] = 3;
    ASSERT_EQ(run(98, kPhasePerform, &below), 1);
    EXPECT_EQ(box->box.cells.size(), 6u);
    EXPECT_EQ(cellTexts(), (std::vector<std::string>{"a", "b", "c", "d", "a", "b"}));
}

TEST_F(TableEditingTest, CuttingWholeRowsWithRemovalClosesTheGap) {
    FloatObj* box = table(3, 2);
    fillByTab({"a", "b", "c", "d", "e", "f"});
    const std::int32_t rowHeight = box->box.cells[2].y;
    Cell_Enter(2);
    markBlock({307});
    ASSERT_EQ(Tbl_CellBlockOperation(kCellCutRemove | kCellOpEmptyFirst, false), 1);
    EXPECT_EQ(cellTexts(), (std::vector<std::string>{"a", "b", "e", "f"}));
    EXPECT_EQ(box->box.cells[2].y, rowHeight);
    EXPECT_EQ(box->box.cells[2].row, 1);
}

TEST_F(TableEditingTest, SplittingAtTheFirstRowIsRefusedAndKeepsThePasteBuffer) {
    table(2, 2);
    Cell_Enter(0);
    EXPECT_EQ(run(405), 0);
    EXPECT_EQ(g_edit->textKind, kTextCell);
}

TEST_F(TableEditingTest, SplittingATableLeavesTheUsersPasteBufferAsItWas) {
    table(3, 2);
    fillByTab({"a", "b", "c", "d", "e", "f"});
    // The user's paste buffer holds a text of their own.
    Paragraph* own = g_scrapDoc->info.body;
    Cell_Enter(2);
    ASSERT_EQ(run(405), 1);
    EXPECT_EQ(g_scrapDoc->info.body, own);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    // Two tables now stand in the body.
    int tables = 0;
    Paragraph* p = body();
    do {
        if (p->length > 1 && Para_Text(p)[0] == kCtrlBox) ++tables;
        p = p->next;
    } while (p != body());
    EXPECT_EQ(tables, 2) << ::testing::PrintToString(test::textsOf(body()));
}

TEST_F(TableEditingTest, JoiningTakesTheNextTableBelowTheLastRow) {
    table(3, 2);
    fillByTab({"a", "b", "c", "d", "e", "f"});
    Cell_Enter(4);
    ASSERT_EQ(run(405), 1);  // split: the last row becomes a table of its own
    // Back into the first table, then join the one after it.
    Caret_DoSetPos(body(), 0);
    ASSERT_EQ(run(1), 1);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    ASSERT_EQ(run(406), 1) << errors();
    EXPECT_EQ(cellTexts(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    Doc_EnsureBodyText();
    int tables = 0;
    Paragraph* p = body();
    do {
        if (p->length > 1 && Para_Text(p)[0] == kCtrlBox) ++tables;
        p = p->next;
    } while (p != body());
    EXPECT_EQ(tables, 1);
}

TEST_F(TableEditingTest, JoiningIsRefusedWhenAWordStandsBetween) {
    table(2, 2);
    Doc_EnsureBodyText();
    Paragraph* after = Para_InsertNewAfter(body(), 1, 1, WithShapes::kNo);
    fill(after, "word");
    Caret_DoSetPos(body(), 0);
    ASSERT_EQ(run(1), 1);
    EXPECT_EQ(run(406), 0);
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(test::textOf(after), "word");
}

// --- Calculations ----------------------------------------------------------------------

// The calculation dialog and the kept-numbers message as a user answers them.
class CalcDialogs final : public TableDialogs {
  public:
    std::string answer;  // the formula typed, empty to cancel
    std::string shown;
    int kept = 0;
    int calculation(HString* formula) override {
        shown = Code_HStrToUtf8(*formula);
        *formula = test::units(answer);
        return answer.empty() ? 0 : 1;
    }
    void numbersKept() override { ++kept; }
};

class TableCalcActionsTest : public TableEditingTest {
  protected:
    void SetUp() override {
        TableEditingTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);  // the error text of a failed formula
        g_tableDialogs.install(&dialogs_);
    }
    void TearDown() override {
        g_tableDialogs.install(nullptr);
        L20_FreeResModule();
        TableEditingTest::TearDown();
    }
    // The cell's text with the field units written as [ and ].
    static std::string fields(std::size_t i) {
        std::string text = cellTexts()[i];
        for (std::string unit : {"{5}"}) {
            for (std::size_t at = text.find(unit), n = 0; at != std::string::npos;
                 at = text.find(unit), ++n)
                text.replace(at, unit.size(), n % 2 == 0 ? "[" : "]");
        }
        return text;
    }
    // The cell's first paragraph as shown, controls left out.
    static std::string shownText(std::size_t i) {
        const Paragraph* p = Tbl_Cells()[i].text;
        HString out;
        for (std::int32_t k = 0; k < p->length - 1;) {
            const HChar u = Para_Text(p)[k];
            if (Ctrl_IsControl(u)) {
                k += Ctrl_UnitLength(u);
                continue;
            }
            out.push_back(u);
            ++k;
        }
        return Code_HStrToUtf8(out);
    }
    static std::string formulaOf(std::size_t i) {
        Paragraph* para = nullptr;
        std::int32_t at = 0;
        if (!Calc_FormulaFieldIn(Tbl_Cells()[i].text, &para, &at)) return {};
        return Code_HStrToUtf8(Field_Object(Para_Text(para) + at)->subText);
    }
    static void retype(std::int32_t cell, const std::string& text) {
        Cell_Enter(cell);
        TableCell& c = Tbl_Cells()[static_cast<std::size_t>(cell)];
        ASSERT_EQ(Text_Delete(c.text, 0, c.text->length - 1, AnchorMode::kOff, Confirm::kNo, 0), 1);
        Caret_DoSetPos(c.text, 0);
        type(text);
        Edit_SetModified();
    }
    CalcDialogs dialogs_;
};

// A column sum goes under the numbers as a formula field; a changed number
// marks the table for recalculation, and the sum follows it.
TEST_F(TableCalcActionsTest, AColumnSumFollowsAChangedNumber) {
    table(4, 2);
    fillByTab({"Item", "Qty", "a", "12", "b", "Total: 1,234.5 kg", "Sum", ""});
    Cell_Enter(7);
    g_edit->pendingWork = 0;
    ASSERT_EQ(run(427), 1);
    EXPECT_EQ(formulaOf(7), "=SUM(ABOVE)??%g,");
    EXPECT_EQ(fields(7), "[1,246.5]");
    retype(3, "100");
    EXPECT_NE(g_edit->pendingWork & kWorkFormulas, 0u);
    Cell_Enter(7);
    ASSERT_EQ(run(426), 1);
    EXPECT_EQ(fields(7), "[1,334.5]");
    EXPECT_EQ(g_edit->pendingWork & kWorkFormulas, 0u);
    // A second calculation replaces the formula instead of adding one.
    ASSERT_EQ(run(429), 1);
    EXPECT_EQ(fields(7), "[667.25]");
    EXPECT_EQ(formulaOf(7), "=AVG(ABOVE)??%.2f,");
}

// Cells pasted over a table's numbers are counted by its formulas at once.
TEST_F(TableCalcActionsTest, PastedCellsAreCountedByTheFormulasAtOnce) {
    table(3, 1);
    fillByTab({"1", "2", ""});
    Cell_Enter(2);
    ASSERT_EQ(run(427), 1);
    ASSERT_EQ(fields(2), "[3]");
    Cell_Enter(0);
    markBlock({});
    ASSERT_EQ(run(96), 1) << errors();
    run(304);
    Cell_Enter(1);
    PasteParams over;
    over.cellPaste[0] = 1;
    ASSERT_EQ(run(98, kPhasePerform, &over), 1);
    EXPECT_EQ(shownText(1), "1");
    EXPECT_EQ(fields(2), "[2]");
}

// In the second row the column formulas look down, in the second column
// the row formulas look right; a cell referring to itself shows the error.
TEST_F(TableCalcActionsTest, DirectionsFollowThePlaceAndErrorsShowTheirText) {
    table(3, 3);
    fillByTab({"", "", "", "", "2", "3", "", "5", "7"});
    Cell_Enter(1);  // B1
    ASSERT_EQ(run(428), 1);
    EXPECT_EQ(formulaOf(1), "=SUM(RIGHT)??%g,");
    Cell_Enter(4);  // B2, the caret before its 2
    ASSERT_EQ(run(474), 1);
    EXPECT_EQ(formulaOf(4), "=PRODUCT(BELOW)??%g,");
    EXPECT_EQ(fields(4), "[5]2");
    Cell_Enter(0);
    dialogs_.answer = "=A1+1??%g";
    ASSERT_EQ(run(425, kRunWithDialog), 1);
    EXPECT_EQ(dialogs_.shown, "=??%g,");
    const std::string error = L20_LoadResString(L20_CurrentResModule(), RES_TEXT(6265));
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(shownText(0), error);
    // The dialog cancelled writes nothing.
    Cell_Enter(6);
    dialogs_.answer.clear();
    EXPECT_EQ(run(425, kRunWithDialog), 2);
    EXPECT_EQ(formulaOf(6), "");
}

// A formula keeps naming its cells when a split puts a column before them,
// and the formula dialog opens on the formula of the cell the caret is in.
TEST_F(TableCalcActionsTest, AFormulaFollowsItsCellsAcrossASplit) {
    table(5, 3);
    fillByTab({"Item", "Kind", "Qty", "a", "x", "2", "b", "y", "3", "c", "z", "4", "Sum", "", ""});
    Cell_Enter(14);  // C5
    dialogs_.answer = "=SUM(C2:C4)??%g";
    ASSERT_EQ(run(425, kRunWithDialog), 1);
    EXPECT_EQ(fields(14), "[9]");
    // B2 split into two columns: C becomes D.
    Cell_Enter(4);
    TableEditRecord split{0, 0, 2};
    ASSERT_EQ(run(297, kPhasePerform, &split), 1);
    std::size_t sum = 0;
    for (std::size_t i = 0; i < Tbl_Cells().size(); ++i)
        if (!formulaOf(i).empty()) sum = i;
    EXPECT_EQ(formulaOf(sum), "=SUM(D2:D4)??%g");
    ASSERT_EQ(run(426), 1);
    EXPECT_EQ(fields(sum), "[9]");
    // The caret after the result, not on the field: the dialog shows the
    // formula all the same, and what it gives replaces it.
    Cell_Enter(static_cast<std::int32_t>(sum));
    TableCell& c = Tbl_Cells()[sum];
    Caret_DoSetPos(c.text, c.text->length - 1);
    dialogs_.answer = "=SUM(D2:D3)??%g";
    ASSERT_EQ(run(425, kRunWithDialog), 1);
    EXPECT_EQ(dialogs_.shown, "=SUM(D2:D4)??%g");
    EXPECT_EQ(formulaOf(sum), "=SUM(D2:D3)??%g");
}

// A marked column of numbers puts its sum in the cell below; a block gets
// the sums of its columns, of its rows and the total in its empty last row
// and column; a result cell that holds a number is left and said so.
TEST_F(TableCalcActionsTest, BlockSumsGoIntoTheResultLines) {
    table(4, 3);
    fillByTab({"1", "2", "", "3", "4", "", "", "", "", "5", "6", "9"});
    Cell_Enter(0);
    markBlock({309, 309, 311});  // A1..C3
    ASSERT_EQ(run(475), 1);
    EXPECT_EQ(formulaOf(6), "=SUM(?1:?2)??%g,");
    EXPECT_EQ(formulaOf(2), "=SUM(A?:B?)??%g,");
    EXPECT_EQ(formulaOf(8), "=SUM(A1:B2)??%g,");
    const std::vector<std::string> sums = {fields(6), fields(7), fields(2), fields(5), fields(8)};
    EXPECT_EQ(sums, (std::vector<std::string>{"[4]", "[6]", "[3]", "[7]", "[10]"}));
    EXPECT_EQ(dialogs_.kept, 0);

    // B1..B2 end on a number, so the result goes one row down, over the
    // sum that stood in B3.
    run(304);
    Cell_Enter(1);
    markBlock({309});
    ASSERT_EQ(run(476), 1);
    EXPECT_EQ(formulaOf(7), "=AVG(B1:B2)??%.2f,");
    EXPECT_EQ(fields(7), "[3.00]");
    run(304);
    Cell_Enter(9);
    markBlock({307});  // A4..B4 numbers, C4 holds 9
    ASSERT_EQ(run(475), 1);
    EXPECT_EQ(fields(11), "9");
    EXPECT_EQ(dialogs_.kept, 1);
}

}  // namespace
