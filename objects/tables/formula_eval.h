// Table formulas: cell addresses, the formula field's text and number
// formats, and the evaluator of its expression.
//
// A cell's name is its column letters and its row number (A1, B3, AA12).
// A formula field's text is the expression and a number format joined by
// "??" (=SUM(A1:A3)??%g). The evaluator replaces cell references and
// function calls by their values, turns the arithmetic into postfix form
// and evaluates it on a value stack, on 8-bit text and doubles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hstring.h"

// ---- Addresses ---------------------------------------------------------

// The name of a cell: "A".."Z" for columns 0..25, two letters from 26 on
// (26 AA, 51 AZ, 52 BA), then row + 1; -1 is written "?".
std::string Calc_CellName(int col, int row);
// Reads a reference at the start of text (one or two letters or "?", then
// a row number or "?"). Answers the characters it took, or 0. "?" gives
// -1, meaning the column or row of the cell being calculated.
int Calc_ParseCellRef(std::string_view text, int* col, int* row);
// The formula field's text with each cell reference of its expression
// moved to the column and row the maps give (a "?" stays "?"); the format
// after "??" and everything else is kept as written.
std::string Calc_RemapReferences(std::string_view text, const std::vector<int>& columns,
                                 const std::vector<int>& rows);

// ---- What the evaluator reads of the table ------------------------------

// Value codes of a cell (Calc_CellValue).
enum CalcValueCode : int {
    kCalcNoNumber = 0,  // text or empty: value 0
    kCalcNumber = 1,    // a number found in the cell text
    kCalcFormula = 2,   // a formula field: its shown number (0 when none)
    kCalcNoCell = 3,    // no live cell here, inside the table's indexes
    kCalcSelf = 5,      // the cell being calculated
    kCalcOutside = 6,   // beyond the table's largest column or row index
};

// The table being calculated, as the evaluator sees it.
class CalcCells {
  public:
    virtual ~CalcCells() = default;
    // The value code of a cell, its value, and for a formula field its
    // format text.
    virtual int cellValue(int col, int row, double* value, std::string* format) = 0;
    // The largest column (axis 0) or row (axis 1) index of the table.
    virtual int maxIndex(int axis) = 0;
};

// The cell whose formula fields are being evaluated, and its table; null
// outside a recalculation, when every function call fails.
struct CalcCell {
    CalcCells* cells = nullptr;
    int col = 0;
    int row = 0;
};
extern const CalcCell* g_calcCell;

// Sets g_calcCell for a scope and restores the previous one.
class CalcCellScope {
  public:
    explicit CalcCellScope(const CalcCell* cell) : saved_(g_calcCell) { g_calcCell = cell; }
    ~CalcCellScope() { g_calcCell = saved_; }
    CalcCellScope(const CalcCellScope&) = delete;
    CalcCellScope& operator=(const CalcCellScope&) = delete;

  private:
    const CalcCell* saved_;
};

// ---- Formula text and formats -----------------------------------------

// Splits a field text at "??"; without it the format is "%g".
void Calc_SplitFormat(std::string_view text, std::string* expression, std::string* format);
std::string Calc_JoinFormat(std::string_view expression, std::string_view format);

// 1 for a format the program writes: "%g" or "%.0f" to "%.4f", with a
// comma anywhere asking for thousands separators. A format read from a
// document is used only when it is one of these.
int Calc_IsNumberFormat(std::string_view format);

// Writes a value in a format into out (at most capacity - 1 bytes and a
// zero). "%g": fixed notation, trailing zeros and point removed; "%.Nf":
// N decimals; a comma: "," every three digits of the integer part.
// Answers 0 (out empty) for a format that is not a number format, for a
// value that is not finite, or when the text does not fit.
int Calc_FormatNumber(double value, std::string_view format, char* out, std::size_t capacity);

// ---- Cell texts ---------------------------------------------------------

// A cell text in the 8-bit form the evaluator reads: units from 0x8000 up
// become two bytes (high, low); units below 127 except "," one byte; all
// others are dropped. Bounded by capacity (with the zero); never splits a
// two-byte unit.
void Calc_To8Bit(HStringView text, char* out, std::size_t capacity);
// A cell text is read up to 254 characters, so its 8-bit buffer must hold
// two bytes for each.
inline constexpr std::size_t kCalcCellTextUnits = 254;
inline constexpr std::size_t kCalcCellTextBytes = 2 * kCalcCellTextUnits + 1;

// A digit, sign or point glued to the letter before it belongs to that
// word ("Q1", "A3", "제2", "COVID-19") and is no number: answers where the
// word's run of digits, signs, points and commas ends, or `at` itself when
// no such run starts there.
std::size_t Calc_WordDigitsEnd(HStringView text, std::size_t at);
// The first number of a cell's text: the first digit, "+", "-" or "."
// that does not continue a word starts it; commas are dropped. Answers 1
// with the value, or 0: a heading such as "Q1" holds no number.
int Calc_NumberInText(HStringView text, double* value);
// Every number of a text in turn, read as Calc_NumberInText reads the
// first.
std::vector<double> Calc_NumbersInText(HStringView text);

// ---- Evaluation ----------------------------------------------------------

// Limits of the expression after substitution and of its postfix form.
inline constexpr std::size_t kCalcMaxExpression = 255;

// The entry used by formula fields: upper-cases, normalises and evaluates
// an expression. Answers 1 with the value, or 0 (value 0) for any failure:
// syntax, unknown name, wrong argument count, a reference to the cell
// itself or outside the table, division by zero, a result that is not a
// finite number, an expression too long.
int Calc_EvalFormula(std::string_view expression, double* value);
// Substitution, postfix conversion and evaluation of a normalised text.
int Calc_Evaluate(std::string_view text, double* value);
// Drops leading "=", "@" and blanks, removes blanks, turns ".." into ":"
// and collapses pairs of signs.
std::string Calc_Normalise(std::string_view text);
// 1 when a name is one of the evaluator's functions.
int Calc_IsFunctionName(std::string_view name);

// The integer part of a non-negative x, plus 1 when the fraction exceeds
// 0.99999999999999.
double Calc_IntPart(double x);

// A formula field's refresh: the field text (expression "??" format) to
// its shown result; an evaluation failure or a format that is not a number
// format shows resource text 6265. Answers 1.
int Calc_FormulaResult(std::string_view fieldText, std::string* result);
