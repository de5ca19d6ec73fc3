// Sorting as a user sorts, through the program's actions and the sort
// dialog: 200 Korean names typed one a paragraph, marked and sorted
// ascending and descending; a table of 50 rows made from the menu, filled
// cell by cell with Tab, its second column marked and its rows sorted by it
// both ways, the other columns moving with their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/text_edit.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"
#include "platform/charcode/convert.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "shell/table_settings.h"
#include "shell/tests/program_frame_fixture.h"
#include "tools/sort.h"

namespace {

constexpr int kActSort = 187, kActBreakPara = 46, kActTab = 47, kActInsertTable = 260;
constexpr int kActInsertRowBelow = 530;
constexpr int kActSelectAll = 276, kActCellBlockMode = 167, kActSelectColumn = 485;

// Unicode lays the syllables out in the order of their initial, medial and
// final: the order of names made of syllables alone.
bool unicodeLess(const std::string& a, const std::string& b) {
    const HString ua = Code_Utf8ToHStr(a), ub = Code_Utf8ToHStr(b);
    std::u32string wa, wb;
    for (HChar c : ua) wa.push_back(Code_ToUnicode(c));
    for (HChar c : ub) wb.push_back(Code_ToUnicode(c));
    return wa < wb;
}

std::vector<std::string> koreanNames(int count) {
    const char* families[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임",
                              "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
    const char* given[] = {"민준", "서연", "도윤", "하은", "지호", "수아", "예준", "지우", "시우",
                           "하린", "주원", "채원", "건우", "지민", "우진", "서윤", "선우", "민서"};
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::string(families[(i * 7) % 20]) + given[(i * 5 + i / 20) % 18]);
    return out;
}

class SortUserTest : public ProgramFrameTest {
  protected:
    void installParts() override {
        App_InstallTables();
        Tools_InstallSort();
    }
    void SetUp() override {
        ProgramFrameTest::SetUp();
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    }
    void TearDown() override {
        L20_SetError(0);
        L20_ErrorDiscard();
        ProgramFrameTest::TearDown();
        Tbl_Uninstall();
    }

    static int act(int action, int flags = kRunWithoutDialog, void* record = nullptr) {
        return Cmd_Execute(action, flags, record, 0) == 1 ? Cmd_GetLastResult() : -1;
    }
    static void type(const std::string& utf8) {
        const HString u = Code_Utf8ToHStr(utf8);
        ASSERT_EQ(Text_InsertString(HStringView(u.data(), u.size()), 0), 1);
    }
    // The sort dialog answered as a user answers it: the order chosen,
    // the rest as it opens.
    void sortWithDialog(bool descending, int result = 1) {
        int shown = 0;
        L20_SetDialogHook([&](DialogDriver& d) {
            ++shown;
            ASSERT_EQ(d.templateId(), 549);
            EXPECT_TRUE(d.click(descending ? 1006 : 1005));
            EXPECT_TRUE(d.click(1));
        });
        EXPECT_EQ(act(kActSort, kRunWithDialog), result);
        EXPECT_EQ(shown, 1);
        L20_SetDialogHook({});
    }

    // The cell of a row and column (0-based), made current as a click
    // would.
    static void enterCell(std::uint8_t row, std::uint8_t col) {
        const std::vector<TableCell>& cells = Tbl_Cells();
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (Cell_IsLive(cells[i]) && cells[i].row == row && cells[i].col == col) {
                Cell_Enter(static_cast<std::int32_t>(i));
                return;
            }
        FAIL() << "no cell " << int{row} << "," << int{col};
    }

    static std::vector<std::string> paragraphs() {
        std::vector<std::string> out;
        Paragraph* head = g_docInfo->body;
        Paragraph* p = head;
        do {
            out.push_back(Code_HStrToUtf8(HStringView(Para_Text(p), static_cast<std::size_t>(p->length - 1))));
            p = p->next;
        } while (p != head);
        return out;
    }

    // The table's rows as their cells' texts, top to bottom.
    static std::vector<std::vector<std::string>> rows() {
        std::vector<const TableCell*> cells;
        for (const TableCell& c : Tbl_Cells())
            if (Cell_IsLive(c)) cells.push_back(&c);
        std::sort(cells.begin(), cells.end(), [](const TableCell* a, const TableCell* b) {
            return a->y != b->y ? a->y < b->y : a->x < b->x;
        });
        std::vector<std::vector<std::string>> out;
        std::int32_t y = -1;
        for (const TableCell* c : cells) {
            if (c->y != y) out.emplace_back();
            y = c->y;
            const Paragraph* p = c->text;
            out.back().push_back(Code_HStrToUtf8(HStringView(Para_Text(p), static_cast<std::size_t>(p->length - 1))));
        }
        return out;
    }
};

TEST_F(SortUserTest, TwoHundredKoreanNamesSortAscendingAndDescending) {
    const std::vector<std::string> names = koreanNames(200);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            ASSERT_EQ(act(kActBreakPara), 1);
        }
        type(names[i]);
    }
    ASSERT_EQ(paragraphs(), names);
    std::vector<std::string> expected = names;
    std::stable_sort(expected.begin(), expected.end(), unicodeLess);

    ASSERT_EQ(act(kActSelectAll), 1);
    sortWithDialog(false);
    EXPECT_EQ(paragraphs(), expected);
    EXPECT_EQ(g_docInfo->saved, 0);

    ASSERT_EQ(act(kActSelectAll), 1);
    sortWithDialog(true);
    // Names that are equal keep their order either way.
    std::vector<std::string> descending = names;
    std::stable_sort(descending.begin(), descending.end(),
                     [](const std::string& a, const std::string& b) { return unicodeLess(b, a); });
    EXPECT_EQ(paragraphs(), descending);
}

TEST_F(SortUserTest, AFiftyRowTableSortsByItsSecondColumnBothWays) {
    // A new table has at most 35 rows: the rest are added below the last.
    TableSizeRecord size{35, 3};
    ASSERT_EQ(act(kActInsertTable, kPhasePerform, &size), 1);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    ASSERT_NE(Tbl_Box(), nullptr);
    enterCell(34, 0);
    for (int r = 35; r < 50; ++r) ASSERT_EQ(act(kActInsertRowBelow), 1) << r;
    enterCell(0, 0);
    const char* towns[] = {"서울", "부산", "대구", "인천", "광주", "대전", "울산", "수원", "창원", "고양"};
    const std::vector<std::string> names = koreanNames(50);
    std::vector<std::vector<std::string>> typed;
    for (int r = 0; r < 50; ++r) {
        typed.push_back({names[static_cast<std::size_t>(r)], towns[(r * 3) % 10], std::to_string(r + 1)});
        for (int c = 0; c < 3; ++c) {
            if (r > 0 || c > 0) {
                ASSERT_EQ(act(kActTab), 1) << r << "," << c;
            }
            type(typed.back()[static_cast<std::size_t>(c)]);
        }
    }
    ASSERT_EQ(rows(), typed);

    // Into the second column (the first row's first cell, then Tab), then
    // the whole column marked in the cell-block mode.
    enterCell(0, 0);
    ASSERT_EQ(act(kActTab), 1);
    ASSERT_EQ(act(kActCellBlockMode), 1);
    ASSERT_EQ(act(kActSelectColumn), 1);
    sortWithDialog(false);
    std::vector<std::vector<std::string>> expected = typed;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return unicodeLess(a[1], b[1]); });
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(g_docInfo->saved, 0);

    enterCell(20, 0);
    ASSERT_EQ(act(kActTab), 1);
    ASSERT_EQ(act(kActCellBlockMode), 1);
    ASSERT_EQ(act(kActSelectColumn), 1);
    sortWithDialog(true);
    // Rows of one town keep the order they had before this sort.
    std::vector<std::vector<std::string>> descending = expected;
    std::stable_sort(descending.begin(), descending.end(),
                     [](const auto& a, const auto& b) { return unicodeLess(b[1], a[1]); });
    EXPECT_EQ(rows(), descending);
}

TEST_F(SortUserTest, OneRowOfCellsIsNothingToSortAndSaysSo) {
    TableSizeRecord size{3, 2};
    ASSERT_EQ(act(kActInsertTable, kPhasePerform, &size), 1);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    type("나");
    ASSERT_EQ(act(kActTab), 1);
    type("가");
    const auto before = rows();
    // The row marked in the cell-block mode.
    ASSERT_EQ(act(kActCellBlockMode), 1);
    ASSERT_EQ(act(484), 1);
    sortWithDialog(false, 0);
    EXPECT_EQ(rows(), before);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back(), L20_LoadResString(L20_CurrentResModule(), 6168));
}

}  // namespace
