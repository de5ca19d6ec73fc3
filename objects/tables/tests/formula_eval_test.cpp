// The formula evaluator: expressions to values (checked against bc -l) or
// errors, cell names, formats and the 8-bit cell text.
#include "objects/tables/formula_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/charcode/convert.h"

namespace {

// A small table: numbers, texts and formulas by address.
class FakeTable final : public CalcCells {
  public:
    // One address's answer: code becomes the return value of cellValue, while value and format go
    // out through its pointers. The value is passed on whatever the code is, so text cells are set
    // up with 0.
    struct Cell {
        int code;
        double value;
        std::string format;
    };
    std::map<std::pair<int, int>, Cell> cells;
    int maxCol = 3, maxRow = 4;
    int selfCol = -1, selfRow = -1;

    // The order of the checks decides which code an address gets. With the limits 3 and 4 and the
    // cell itself at (3, 4), E1 is (4, 0) and counts as outside, D5 is the cell itself, and D1 is
    // (3, 0), inside the table but absent from the map. On these three paths *value is 0 and
    // *format is left as the caller had it.
    int cellValue(int col, int row, double* value, std::string* format) override {
        *value = 0;
        if (col > maxCol || row > maxRow || col < 0 || row < 0) return kCalcOutside;
        if (col == selfCol && row == selfRow) return kCalcSelf;
        auto it = cells.find({col, row});
        if (it == cells.end()) return kCalcNoCell;
        *value = it->second.value;
        *format = it->second.format;
        return it->second.code;
    }
    // The last valid index, not a count: maxCol = 3 still admits column D. Axis 0 means columns,
    // any other value rows.
    int maxIndex(int axis) override { return axis == 0 ? maxCol : maxRow; }
};

// bc's answer for an expression in its own syntax (scale 20).
std::optional<double> bc(const std::string& expression) {
    // The expression stands between single quotes in a shell command, so it must not contain one
    // itself. The -l option loads the library that supplies s, c, a, l and e. Error messages are
    // discarded, so an expression bc rejects prints nothing and ends as nullopt instead of as a
    // number.
    const std::string command = "echo 'scale=20; " + expression + "' | bc -l 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    char line[256] = {};
    // Only the first line of the answer is kept, and it has to be read before pclose ends the
    // stream.
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    if (!read) return std::nullopt;
    return std::strtod(line, nullptr);
}

class FormulaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A1..A3 = 1.5, 2, 3.25; B1 = 0; B2 text; C1 a formula.
        table_.cells[{0, 0}] = {kCalcNumber, 1.5, ""};
        table_.cells[{0, 1}] = {kCalcNumber, 2, ""};
        table_.cells[{0, 2}] = {kCalcNumber, 3.25, ""};
        table_.cells[{0, 3}] = {kCalcNoNumber, 0, ""};
        table_.cells[{1, 0}] = {kCalcNumber, 0, ""};
        table_.cells[{1, 1}] = {kCalcNoNumber, 0, ""};
        table_.cells[{2, 0}] = {kCalcFormula, 10, "%g"};
        // The position given here and selfCol/selfRow below describe the same cell, D5, and have
        // to agree: the evaluator works from the first, the table recognises a reference to itself
        // by the second.
        cell_ = {&table_, 3, 4};
        table_.selfCol = 3;
        table_.selfRow = 4;
    }
    FakeTable table_;
    CalcCell cell_;
};

TEST_F(FormulaTest, ExpressionsGiveWhatBcGives) {
    // The scope makes cell_ the cell being calculated for as long as the object lives. Without it,
    // the cases below with references or function calls would fail.
    const CalcCellScope scope(&cell_);
    // Some expected values are written out because the rule is the point: MOD takes the sign of
    // the dividend (-7 and 3 give -1), INT rounds down, not towards zero (-2.5 gives -3), and text
    // read by a plain reference counts as 0, so B2+1 is 1.
    struct Case {
        const char* formula;
        const char* bcExpression;
    } cases[] = {
        {"=1+2*3", "1+2*3"},
        {"=(1+2)*3", "(1+2)*3"},
        {"=-(2+3)", "-(2+3)"},
        {"=2--3", "2+3"},
        {"=2*-3", "2*-3"},
        {"= 10 / 4 - 1.25", "10/4-1.25"},
        {"=1/3", "1/3"},
        {"=A1+A2*A3", "1.5+2*3.25"},
        {"=SUM(A1:A3)", "1.5+2+3.25"},
        {"=SUM(A1..A3)", "1.5+2+3.25"},
        {"=sum(a1:a3)/count(a1:a3)", "(1.5+2+3.25)/3"},
        {"=AVG(A1,A2,7)", "(1.5+2+7)/3"},
        {"=PRODUCT(A1:A3)", "1.5*2*3.25"},
        {"=MAX(A1:A3)-MIN(A1:A3)", "3.25-1.5"},
        {"=SQRT(2)", "sqrt(2)"},
        {"=EXP(1.5)", "e(1.5)"},
        {"=LN(10)", "l(10)"},
        {"=LOG(1000)", "l(1000)/l(10)"},
        {"=SIN(RADIAN(30))", "s(30*4*a(1)/180)"},
        {"=COS(0.5)+TAN(0.25)", "c(0.5)+s(0.25)/c(0.25)"},
        {"=ATAN(1)*4", "a(1)*4"},
        {"=RADTODEG(1)", "180/(4*a(1))"},
        {"=ROUND(2.346,2)", "2.35"},
        {"=MOD(7,3)", "1"},
        {"=MOD(-7,3)", "-1"},
        {"=INT(2.7)", "2"},
        {"=INT(-2.5)", "-3"},
        {"=ABS(-4)+SIGN(-2)+CEILING(1.2)+FLOOR(1.8)", "4-1+2+1"},
        {"=C1*2", "20"},
        {"=B2+1", "1"},
        // A small value substituted for a reference stays exact.
        {"=SUM(0.0000001,0)*10000000", "1"},
    };
    for (const Case& c : cases) {
        double value = 0;
        ASSERT_EQ(Calc_EvalFormula(c.formula, &value), 1) << c.formula;
        std::optional<double> expected = bc(c.bcExpression);
        ASSERT_TRUE(expected.has_value()) << c.bcExpression;
        // The tolerance is relative above 1 and absolute below it: an expected 20 allows 2e-11, an
        // expected 0.33 allows 1e-12.
        EXPECT_NEAR(value, *expected, 1e-12 * std::max(1.0, std::fabs(*expected))) << c.formula;
    }
}

TEST_F(FormulaTest, BadExpressionsAreErrors) {
    const CalcCellScope scope(&cell_);
    // Some refusals sit close to accepted forms. A minus after an operator may precede a number
    // (=2*-3) but not a bracket (=2*-(3)). Text in B2 counts as 0 in =B2+1, yet MIN and AVG over
    // B2:B2 fail, because a range without a single number leaves them nothing to work on.
    const char* cases[] = {
        "=A1/B1",  // division by zero
        "=1/0",      "=1/-0",
        "=SQRT(-1)",  // not a number
        "=LN(0)",    "=LOG(-1)",   "=ACOS(2)",    "=EXP(1000)",  "=MOD(7,0)", "=D5",  // the cell
                                                                                      // itself
        "=E1",  // outside the table
        "=D1",  // no cell there
        "=FOO(1)",   "=SQRT(1,2)", "=ROUND(1)",   "=SUM(1",      "=(1+2",     "=1+2)", "=1+*2",
        "=",         "=1+",        "=MIN(B2:B2)", "=AVG(B2:B2)", "=2*-(3)",   "=SUM",
    };
    for (const char* c : cases) {
        // Starts at a value no case could leave by accident, so the check for 0 shows that a
        // failed evaluation overwrites the result.
        double value = 99;
        EXPECT_EQ(Calc_EvalFormula(c, &value), 0) << c;
        EXPECT_EQ(value, 0) << c;
    }
    // Well formed but 262 characters long with 131 terms, so only its size can be the reason for
    // the refusal.
    std::string tooLong = "=1";
    for (int i = 0; i < 130; ++i) tooLong += "+1";
    double value = 0;
    EXPECT_EQ(Calc_EvalFormula(tooLong, &value), 0);
}

TEST_F(FormulaTest, WithoutACellBeingCalculatedCallsAndReferencesFail) {
    double value = 0;
    EXPECT_EQ(Calc_EvalFormula("=1+2", &value), 1);
    EXPECT_EQ(value, 3);
    // Even a call with nothing but literal arguments needs a cell being calculated; only plain
    // arithmetic does without.
    EXPECT_EQ(Calc_EvalFormula("=SUM(1,2)", &value), 0);
    EXPECT_EQ(Calc_EvalFormula("=A1", &value), 0);
}

TEST_F(FormulaTest, DirectionWordsTakeTheLineBeforeOrAfterTheCell) {
    // Column A: rows 0..2 numbers, row 3 text; the sum stands in row 4.
    table_.selfCol = 0;
    // The table's own cell moves from D5 to A5, matching the CalcCell made next, so that ABOVE
    // covers rows 0 to 3: 1.5 + 2 + 3.25 = 6.75.
    table_.selfRow = 4;
    CalcCell below{&table_, 0, 4};
    const CalcCellScope scope(&below);
    double value = 0;
    ASSERT_EQ(Calc_EvalFormula("=SUM(ABOVE)", &value), 1);
    EXPECT_DOUBLE_EQ(value, 6.75);
    CalcCell top{&table_, 0, 0};
    {
        // Replaces the outer scope until the closing brace, after which A5 is the calculated cell
        // again; the AVG(ABOVE) further down relies on that. From row 0 there is no line above,
        // hence the error.
        const CalcCellScope inner(&top);
        EXPECT_EQ(Calc_EvalFormula("=SUM(ABOVE)", &value), 0);
        ASSERT_EQ(Calc_EvalFormula("=SUM(BELOW)", &value), 1);
        EXPECT_DOUBLE_EQ(value, 5.25);  // 2 + 3.25; the text and empty cells give nothing
    }
    // An average over a column that ends in a total leaves the total out.
    table_.cells[{0, 3}] = {kCalcFormula, 6.75, "%.2f"};
    ASSERT_EQ(Calc_EvalFormula("=AVG(ABOVE)", &value), 1);
    EXPECT_DOUBLE_EQ(value, 6.75 / 3);
    // Only the direction word leaves the total out. A range spelled with addresses counts it as a
    // fourth number: 13.5 / 4 = 3.375 against 2.25 for ABOVE.
    ASSERT_EQ(Calc_EvalFormula("=AVG(A1:A4)", &value), 1);
    EXPECT_DOUBLE_EQ(value, (6.75 + 6.75) / 4);
    // "?" is the column or row of the cell being calculated.
    ASSERT_EQ(Calc_EvalFormula("=SUM(?1:?3)", &value), 1);
    EXPECT_DOUBLE_EQ(value, 6.75);
}

TEST(CellNameTest, NamesAndReferences) {
    // Column letters count without a zero digit: 25 is Z, 26 is AA, and 255 is IV because 9 * 26 +
    // 22 = 256, less one. An index of -1 stands for "?" in either place, in both directions of the
    // conversion.
    struct Case {
        int col, row;
        const char* name;
    } cases[] = {{0, 0, "A1"},   {25, 9, "Z10"},      {26, 0, "AA1"}, {51, 2, "AZ3"},
                 {52, 0, "BA1"}, {255, 254, "IV255"}, {-1, 4, "?5"},  {3, -1, "D?"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Calc_CellName(c.col, c.row), c.name);
        int col = 0, row = 0;
        // The return value is the number of characters read, so a full match equals the length of
        // the name; 0 means no reference.
        EXPECT_EQ(Calc_ParseCellRef(c.name, &col, &row),
                  static_cast<int>(std::string(c.name).size()));
        EXPECT_EQ(col, c.col) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
    }
    int col = 0, row = 0;
    // Rows are written from 1, a column has at most two letters, and the letters come first.
    EXPECT_EQ(Calc_ParseCellRef("A0", &col, &row), 0);
    EXPECT_EQ(Calc_ParseCellRef("ABC1", &col, &row), 0);
    EXPECT_EQ(Calc_ParseCellRef("1A", &col, &row), 0);
}

TEST(FormulaFormatTest, OnlyTheNumberFormatsAreUsed) {
    // The accepted formats are %g and %.Nf up to four decimals, with a comma on either side asking
    // for thousands groups. Here %g differs from printf's: 1200000.5 keeps its digits instead of
    // becoming 1.2e+06, and -0.0000001 becomes 0 without a sign.
    struct Case {
        double value;
        const char* format;
        const char* text;  // nullptr: refused
    } cases[] = {
        {1200000.5, "%g,", "1,200,000.5"},
        {2.5, "%g", "2.5"},
        {3, "%g", "3"},
        {-1234567, ",%g", "-1,234,567"},
        {2.345, "%.2f", "2.35"},
        {2.5, "%.0f", "2"},
        {1234.5678, "%.4f,", "1,234.5678"},
        {-0.0000001, "%g", "0"},
        {1e300, "%g", nullptr},  // does not fit a cell's result
        {1, "%s", nullptr},
        {1, "%n", nullptr},
        {1, "%.5f", nullptr},
        {1, "%x", nullptr},
        {1, "%.2f%s", nullptr},
        {1, "%10000.2f", nullptr},
        {NAN, "%g", nullptr},
        {INFINITY, "%.2f", nullptr},
    };
    for (const Case& c : cases) {
        // Left uninitialised, so the comparison with "" holds only if a refusal writes an empty
        // string itself.
        char out[256];
        const int ok = Calc_FormatNumber(c.value, c.format, out, sizeof out);
        EXPECT_EQ(ok, c.text ? 1 : 0) << c.format;
        if (c.text)
            EXPECT_STREQ(out, c.text) << c.format;
        else
            EXPECT_STREQ(out, "") << c.format;
    }
    // Room for three characters and the terminator: 12345 is refused, not cut short, and 123 just
    // fits.
    char small[4];
    EXPECT_EQ(Calc_FormatNumber(12345, "%g", small, sizeof small), 0);
    EXPECT_EQ(Calc_FormatNumber(123, "%g", small, sizeof small), 1);
    EXPECT_STREQ(small, "123");
}

TEST(FormulaFormatTest, AFieldTextSplitsAtItsMark) {
    std::string expression, format;
    Calc_SplitFormat("=SUM(A1:A3)??%.2f,", &expression, &format);
    EXPECT_EQ(expression, "=SUM(A1:A3)");
    EXPECT_EQ(format, "%.2f,");
    Calc_SplitFormat("=1+2", &expression, &format);
    EXPECT_EQ(format, "%g");
    EXPECT_EQ(Calc_JoinFormat("=1+2", "%g"), "=1+2??%g");
    std::string result;
    Calc_FormulaResult("=1+2??%.1f", &result);
    EXPECT_EQ(result, "3.0");
    // The error text itself is not spelled out here; a refused format and a failed expression are
    // only required to give the same one.
    std::string refused;
    Calc_FormulaResult("=1+2??%s", &refused);
    EXPECT_NE(refused, "3");
    std::string failed;
    Calc_FormulaResult("=1/0??%g", &failed);
    EXPECT_EQ(refused, failed);  // both show the error text
}

TEST(CellTextTest, KoreanUnitsTakeTwoBytesAndAreNeverCut) {
    // 254 syllables: the buffer holds all 508 bytes.
    HString text(kCalcCellTextUnits, static_cast<HChar>(0xB765));
    char buffer[kCalcCellTextBytes];
    Calc_To8Bit(text, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer).size(), 2 * kCalcCellTextUnits);
    // A buffer of odd room keeps whole units only.
    char small[5];
    // Four bytes are free beside the terminator. The letter takes one and the first syllable two;
    // the second syllable would need two more where one is left, so it is dropped whole.
    Calc_To8Bit(Code_Utf8ToHStr("a은은"), small, sizeof small);
    EXPECT_EQ(std::string(small).size(), 3u);
    // Commas and other units are dropped.
    char plain[32];
    Calc_To8Bit(Code_Utf8ToHStr("1,234.5"), plain, sizeof plain);
    EXPECT_STREQ(plain, "1234.5");
    double value = 0;
    EXPECT_EQ(Calc_NumberInText(Code_Utf8ToHStr("Total: 1,234.5 kg"), &value), 1);
    EXPECT_DOUBLE_EQ(value, 1234.5);
    EXPECT_EQ(Calc_NumberInText(Code_Utf8ToHStr("합계 -3.5"), &value), 1);
    EXPECT_DOUBLE_EQ(value, -3.5);
    // A minus sign with no digit after it is not a number.
    EXPECT_EQ(Calc_NumberInText(Code_Utf8ToHStr("없음 - 끝"), &value), 0);
    // A heading's digit belongs to its word: the cell holds no number.
    for (const char* heading : {"Q1", "A3", "제2장", "COVID-19", "Q1-Q2"})
        EXPECT_EQ(Calc_NumberInText(Code_Utf8ToHStr(heading), &value), 0) << heading;
    // The 1 of Q1 is skipped with its word, and the search goes on to the separate 7.
    EXPECT_EQ(Calc_NumberInText(Code_Utf8ToHStr("Q1 total 7"), &value), 1);
    EXPECT_DOUBLE_EQ(value, 7);
    // A unit after the figure keeps it a number.
    EXPECT_EQ(Calc_NumberInText(Code_Utf8ToHStr("3,000원"), &value), 1);
    EXPECT_DOUBLE_EQ(value, 3000);
}

// Every number of a text: signs and points start one, commas inside are
// dropped, anything else separates them.
TEST(NumbersInText, EveryNumberInTurn) {
    // A minus directly after a digit starts a new number, so "3-4" gives 3 and -4, whereas the one
    // in "COVID-19" above follows a letter and gives none.
    const std::vector<std::pair<std::string, std::vector<double>>> cases = {
        {"a 1,200 b -3.5 c 10", {1200, -3.5, 10}},
        {"합계 12개와 .5", {12, 0.5}},
        {"no numbers - here", {}},
        {"3-4", {3, -4}},
        {"Q1 12 A3", {12}},
    };
    for (const auto& [text, numbers] : cases)
        EXPECT_EQ(Calc_NumbersInText(Code_Utf8ToHStr(text)), numbers) << text;
}

TEST(FormulaReferences, MoveWithTheirCellsAndNothingElseChanges) {
    // Columns B.. move one right, rows stay.
    std::vector<int> columns(30), rows(30);
    for (int k = 0; k < 30; ++k) {
        // Each table maps an old index to its new one, as when a column is inserted after A: C,
        // index 2, becomes 3 or D, and Z, index 25, becomes 26, so the name grows to AA.
        columns[static_cast<std::size_t>(k)] = k == 0 ? 0 : k + 1;
        rows[static_cast<std::size_t>(k)] = k;
    }
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"=SUM(C2:C4)??%g", "=SUM(D2:D4)??%g"},
        {"=A1+B2*Z3", "=A1+C2*AA3"},
        {"=SUM(ABOVE)??%g,", "=SUM(ABOVE)??%g,"},  // direction words are no cells
        {"=LOG10(B1)+ROUND(C2,1)", "=LOG10(C1)+ROUND(D2,1)"},
        {"=?3+B?", "=?3+C?"},  // the calculated cell's column or row stays
        {"=1.5E2+12", "=1.5E2+12"},
        {"=B1??B1", "=C1??B1"},  // the format is not an expression
    };
    // The E2 in 1.5E2 is an exponent and LOG10 a function name, so neither is moved although both
    // look like addresses.
    for (const auto& c : cases) EXPECT_EQ(Calc_RemapReferences(c.before, columns, rows), c.after);
}

}  // namespace

