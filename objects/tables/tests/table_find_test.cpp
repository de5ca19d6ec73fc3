// Finding and replacing through tables: a search passing a table looks
// into its cells in order, enters the cell that holds a match, goes on in
// the next cells and then in the text after the table; backward the other
// way round.
#include <gtest/gtest.h>

#include "commands/edit_actions.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/find.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "model/layout_link.h"
#include "model/subtext.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"
#include "objects/tables/tests/table_command_fixture.h"
#include "platform/fonts/char_width.h"
#include "platform/ui/message_box.h"

namespace {

class TableFindTest : public tbltest::TableCommandTest {
  protected:
    void SetUp() override {
        tbltest::TableCommandTest::SetUp();
        g_find = FindState{};
        L20_SetMessageBoxHook([](const MessageBoxCall&) { return 101; });
    }
    void TearDown() override {
        L20_SetMessageBoxHook({});
        g_find = FindState{};
        Find_Compile(g_find);
        tbltest::TableCommandTest::TearDown();
    }

    // "abc", a 2 x 2 table (a paragraph of its own) holding a, target, c,
    // target, then "xyz target";
    // the caret at the top of the body.
    FloatObj* document() {
        Paragraph* head = setBody({"abc", "xyz target"});
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        Caret_DoSetPos(head, 3);
        TableSizeRecord size{2, 2};
        EXPECT_EQ(run(260, kPhasePerform, &size), 1);
        FloatObj* box = Tbl_Box();
        const char* texts[] = {"a", "target", "c", "target"};
        for (int i = 0; i < 4; ++i) {
            Cell_Enter(i);
            type(texts[i]);
        }
        Doc_EnsureBodyText();
        Caret_DoSetPos(body(), 0);
        return box;
    }

    static void search(const char* pattern, std::int32_t direction = kFindForward,
                       const char* replacement = "") {
        FindState state;
        Find_SetField(state.pattern, test::units(pattern));
        Find_SetField(state.replacement, test::units(replacement));
        state.direction = direction;
        ASSERT_EQ(Cmd_Execute(101, kPhasePerform, &state, 0), 1);
    }
    static std::pair<std::int32_t, std::int32_t> selection() {
        TextPos s, e;
        if (!Block_HasTextBlock() || !Doc_BlockRange(&s, &e)) return {-1, -1};
        return {s.index, e.index};
    }
};

TEST_F(TableFindTest, ASearchGoesThroughTheCellsAndOnAfterTheTable) {
    FloatObj* box = document();
    search("target");
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(Tbl_Box(), box);
    EXPECT_EQ(Tbl_CurIndex(), 1);
    EXPECT_EQ(selection(), std::make_pair(0, 6));
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(Tbl_CurIndex(), 3);
    EXPECT_EQ(run(104), 1);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(test::textOf(g_caret->para), "xyz target");
    EXPECT_EQ(selection(), std::make_pair(4, 10));
    EXPECT_EQ(run(104), 0);
    EXPECT_EQ(L20_GetError(), kErrNotFound);
    L20_SetError(0);
    // Backward from there (the caret stepped past the last match): that
    // match again, then the last cell.
    EXPECT_EQ(run(191), 1);
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(selection(), std::make_pair(4, 10));
    EXPECT_EQ(run(107), 1);
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(Tbl_CurIndex(), 3);
    EXPECT_EQ(run(107), 1);
    EXPECT_EQ(Tbl_CurIndex(), 1);
}

TEST_F(TableFindTest, ReplaceAllReachesEveryCell) {
    FloatObj* box = document();
    search("target", kFindForward, "hit");
    EXPECT_EQ(run(106), 3);
    Doc_EnsureBodyText();
    EXPECT_EQ(test::textOf(box->box.cells[1].text), "hit");
    EXPECT_EQ(test::textOf(box->box.cells[3].text), "hit");
    EXPECT_EQ(test::textOf(body()->next->next), "xyz hit");
}

}  // namespace
