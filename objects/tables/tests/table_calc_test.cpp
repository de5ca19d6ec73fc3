// A table's cells read by its formulas: addresses, values found in cell
// texts, and a column sum that follows a changed number.
#include "objects/tables/table_calc.h"

#include <gtest/gtest.h>

#include <string>

#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"

namespace {

class TableCalcTest : public test::ModelTest {
  protected:
    void TearDown() override {
        for (TableCell& c : box_.cells)
            if (c.text) Para_FreeList(c.text, 0);
        box_.cells.clear();
        test::ModelTest::TearDown();
    }
    // A cell at (col, row) holding one paragraph of text.
    TableCell& add(int col, int row, const std::string& utf8) {
        TableCell cell;
        cell.col = static_cast<std::uint8_t>(col);
        cell.row = static_cast<std::uint8_t>(row);
        cell.text = Para_NewEmpty();
        setText(cell, utf8);
        box_.cells.push_back(cell);
        return box_.cells.back();
    }
    static void setText(TableCell& cell, const std::string& utf8) {
        Para_FreeAndRemove(cell.text, 0, cell.text->length - 1, 0);
        const HString u = Code_Utf8ToHStr(utf8);
        if (!u.empty()) {
            ASSERT_EQ(Para_InsertUnits(cell.text, 0, u.data(), static_cast<std::int32_t>(u.size())),
                      1);
        }
    }
    BoxTail box_;
};

TEST_F(TableCalcTest, ASumBelowNumbersFollowsAChangedNumber) {
    box_.cells.reserve(8);
    add(0, 0, "12");
    add(0, 1, "Total: 1,234.5 kg");
    add(0, 2, "품목");  // text gives nothing
    add(0, 3, "-0.5");
    TableCell& sum = add(0, 4, "");
    add(1, 4, "x");
    EXPECT_EQ(Tbl_MaxIndex(0, box_), 1);
    EXPECT_EQ(Tbl_MaxIndex(1, box_), 4);
    BoxCalcCells cells(box_, &sum);
    const CalcCell calculated{&cells, 0, 4};
    const CalcCellScope scope(&calculated);
    std::string result;
    Calc_FormulaResult("=SUM(ABOVE)??%g,", &result);
    EXPECT_EQ(result, "1,246");
    setText(box_.cells[0], "100");
    Calc_FormulaResult("=SUM(ABOVE)??%g,", &result);
    EXPECT_EQ(result, "1,334");
    // The cell itself, a missing cell and one outside are errors.
    double value = 0;
    EXPECT_EQ(Calc_EvalFormula("=A5", &value), 0);
    EXPECT_EQ(Calc_EvalFormula("=B1", &value), 0);
    EXPECT_EQ(Calc_EvalFormula("=C1", &value), 0);
    EXPECT_EQ(Calc_EvalFormula("=A3+1", &value), 1);
    EXPECT_EQ(value, 1);
}

TEST_F(TableCalcTest, TheCellTextIsItsFirstNonBlankParagraphInEightBits) {
    TableCell& cell = add(0, 0, "   ");
    Paragraph* second = Para_InsertNewAfter(cell.text, 1, 1, WithShapes::kNo);
    const HString u = Code_Utf8ToHStr("  값 12");
    ASSERT_EQ(Para_InsertUnits(second, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
    char buffer[kCalcCellTextBytes];
    ASSERT_EQ(Calc_GetCellText(cell, buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer).size(), 2u + 3u);  // one syllable, a blank and two digits
}

}  // namespace
