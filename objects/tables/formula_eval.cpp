// The formula evaluator: substitution of references and calls, postfix
// conversion and evaluation.
#include "objects/tables/formula_eval.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

bool isLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Substituted values are kept exact: the text holds "$k", the k-th value,
// instead of the value written with a few decimals.
constexpr char kValueMark = '$';

// Holds the values behind the marks of one evaluate call; the third one added is written as $2. A
// negative value stays behind its mark, so A1-B1 becomes $0-$1 and forms no pair of signs for
// Calc_Normalise to merge.
struct Values {
    std::vector<double> list;
    std::string mark(double v) {
        list.push_back(v);
        return std::string(1, kValueMark) + std::to_string(list.size() - 1);
    }
};

// toPostfix pops the stack while its precedence is at least that of the incoming operator. Equal
// levels therefore run from left to right: in 8-3-2 the second minus finds 1 against 1 and pops
// the first, giving 5-2 = 3.
int incomingPrecedence(char c) {
    switch (c) {
        case '(':
            return 99;
        case '+':
        case '-':
            return 1;
        case '*':
        case '/':
            return 2;
        case ')':
            return -1;
        default:
            return 0;
    }
}

int stackPrecedence(char c) {
    switch (c) {
        case '+':
        case '-':
            return 1;
        case '*':
        case '/':
            return 2;
        // The marker at the bottom ranks below the operators, so popping stops there before the
        // stack runs empty; an open bracket stops it in the same way until its closing one
        // arrives.
        case '~':
            return -99;
        default:
            return 0;  // "("
    }
}

bool isOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

std::optional<double> finite(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Declared early because the calls form a circle: evaluate substitutes calls, a call evaluates its
// arguments, and an argument may be an expression again.
int evaluate(std::string_view text, double* value);

// ---- Arguments -----------------------------------------------------------

struct ArgValue {
    double value;
    int code;
    std::string format;
};

// The arguments split at the commas of the top parenthesis level.
std::vector<std::string> splitArguments(std::string_view args) {
    // substitute adds a comma at the end, so the last argument is closed like the others.
    // A1,MOD(B1,2), gives A1 and MOD(B1,2), as the inner comma stands at depth 1. An empty place
    // between commas yields an empty argument, which fails later.
    std::vector<std::string> out;
    int depth = 0;
    std::string current;
    for (char c : args) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            out.push_back(current);
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    if (!current.empty()) out.push_back(current);
    return out;
}

// A question mark in a reference is parsed as -1 and means the column or row of the cell being
// calculated.
int resolve(int index, int own) {
    return index < 0 ? own : index;
}

// A whole argument that is exactly one reference.
bool wholeReference(std::string_view arg, int* col, int* row) {
    // A1+1 starts with a reference of 2 characters out of 4, so it is not a whole one and is
    // evaluated as an expression.
    const int n = Calc_ParseCellRef(arg, col, row);
    return n > 0 && static_cast<std::size_t>(n) == arg.size();
}

// Values of one argument; false for an error.
bool argumentValues(const std::string& arg, std::vector<ArgValue>* out, bool* rangeLine,
                    int* lastCode, std::string* lastFormat) {
    // g_calcCell must be set, as evalFunction has checked. rangeLine, lastCode and lastFormat are
    // written for a range alone.
    const CalcCell& cell = *g_calcCell;
    const std::size_t colon = arg.find(':');
    if (colon != std::string::npos) {
        int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        if (!wholeReference(std::string_view(arg).substr(0, colon), &c1, &r1) ||
            !wholeReference(std::string_view(arg).substr(colon + 1), &c2, &r2))
            return false;
        c1 = resolve(c1, cell.col);
        c2 = resolve(c2, cell.col);
        r1 = resolve(r1, cell.row);
        r2 = resolve(r2, cell.row);
        *rangeLine = c1 == c2 || r1 == r2;
        // Both corners are included. A range whose first corner lies behind its second one runs no
        // step and adds nothing, without an error.
        for (int c = c1; c <= c2; ++c)
            for (int r = r1; r <= r2; ++r) {
                double v = 0;
                std::string format;
                const int code = cell.cells->cellValue(c, r, &v, &format);
                // The far corner is noted even when it adds no value; when it is a formula, it is
                // also the last value added.
                if (c == c2 && r == r2) {
                    *lastCode = code;
                    *lastFormat = format;
                }
                // Cells without a number are passed over here but count as 0 as a single
                // reference. With no number in A2, COUNT(A1:A3) over two numbers gives 2, while
                // COUNT(A1,A2,A3) gives 3.
                if (code == kCalcNumber || code == kCalcFormula) out->push_back({v, code, format});
            }
        return true;
    }
    int col = 0, row = 0;
    if (wholeReference(arg, &col, &row)) {
        double v = 0;
        std::string format;
        const int code =
            cell.cells->cellValue(resolve(col, cell.col), resolve(row, cell.row), &v, &format);
        if (code == kCalcNoCell || code == kCalcSelf || code == kCalcOutside) return false;
        out->push_back({code == kCalcNoNumber ? 0.0 : v, code, format});
        return true;
    }
    double v = 0;
    if (!evaluate(arg, &v)) return false;
    out->push_back({v, kCalcNumber, {}});
    return true;
}

// A direction word as the range it stands for, or the arguments as they
// are; empty for a range with no cells.
std::optional<std::string> directionRange(std::string_view args, bool* direction) {
    const CalcCell& cell = *g_calcCell;
    *direction = true;
    const int maxCol = cell.cells->maxIndex(0);
    const int maxRow = cell.cells->maxIndex(1);
    auto range = [](int c1, int r1, int c2, int r2) -> std::optional<std::string> {
        if (c1 > c2 || r1 > r2) return std::nullopt;
        return Calc_CellName(c1, r1) + ":" + Calc_CellName(c2, r2) + ",";
    };
    // For the cell B4, column 1 and row 3, ABOVE becomes B1:B3; in the first row the end would be
    // -1, so there is no range and the call fails. The word is compared together with the comma
    // that substitute appends, so it must be the sole argument.
    if (args == "ABOVE,") return range(cell.col, 0, cell.col, cell.row - 1);
    if (args == "BELOW,") return range(cell.col, cell.row + 1, cell.col, maxRow);
    if (args == "LEFT,") return range(0, cell.row, cell.col - 1, cell.row);
    if (args == "RIGHT,") return range(cell.col + 1, cell.row, maxCol, cell.row);
    *direction = false;
    return std::string(args);
}

// ---- Functions -------------------------------------------------------------

bool emptyArgumentsAllowed(std::string_view name) {
    // Says which functions accept an argument that adds no value, such as a range without numbers.
    // SUM, PRODUCT and COUNT then give 0, while MIN and MAX still need a value from another
    // argument.
    return name == "SUM" || name == "PRODUCT" || name == "MIN" || name == "MAX" || name == "COUNT";
}

// Rounds halves away from zero by working on the absolute value and putting the sign back. -2.5 to
// 0 places gives trunc(3.0) and so -3; a negative count rounds to tens or hundreds, as 1260 to -2
// places gives 1300.
double roundTo(double x, double y) {
    const double scale = std::pow(10.0, y);
    const double shifted = std::trunc(std::fabs(x) * scale + 0.5);
    return std::copysign(shifted / scale, x);
}

double intOf(double x) {
    if (x > 0) return Calc_IntPart(x);
    // Negative fractions go down to the next whole number: -2.5 gives -2 - 1 = -3. A whole
    // negative number skips this branch, or -2 would become -3.
    if (x < 0 && x != std::floor(x)) return -Calc_IntPart(-x) - 1;
    return x;
}

std::optional<double> oneValueFunction(std::string_view name, double x) {
    if (name == "SQRT") return x < 0 ? std::nullopt : finite(std::sqrt(x));
    // The exact factors: the stored ones of the original tables were off
    // in the tenth digit.
    if (name == "RADIAN" || name == "DEGTORAD") return x * (std::numbers::pi / 180);
    if (name == "RADTODEG") return x * (180 / std::numbers::pi);
    if (name == "COS") return std::cos(x);
    if (name == "SIN") return std::sin(x);
    if (name == "TAN") return finite(std::tan(x));
    if (name == "ACOS") return (x < -1 || x > 1) ? std::nullopt : finite(std::acos(x));
    if (name == "ASIN") return (x < -1 || x > 1) ? std::nullopt : finite(std::asin(x));
    if (name == "ATAN") return std::atan(x);
    if (name == "ABS") return std::fabs(x);
    if (name == "INT") return intOf(x);
    if (name == "CEILING") return std::ceil(x);
    if (name == "FLOOR") return std::floor(x);
    if (name == "SIGN") return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
    if (name == "EXP") return finite(std::exp(x));
    if (name == "LN") return x <= 0 ? std::nullopt : finite(std::log(x));
    if (name == "LOG") return x <= 0 ? std::nullopt : finite(std::log10(x));
    return std::nullopt;
}

// This list decides that a name takes exactly one value, so a new function needs its name here and
// a branch in oneValueFunction. Calc_IsFunctionName reads both lists too.
constexpr std::string_view kOneValueNames[] = {
    "SQRT", "RADIAN", "DEGTORAD", "RADTODEG", "COS",   "SIN",  "TAN", "ACOS", "ASIN",
    "ATAN", "ABS",    "INT",      "CEILING",  "FLOOR", "SIGN", "EXP", "LN",   "LOG"};
constexpr std::string_view kListNames[] = {"SUM", "AVERAGE", "AVG",   "PRODUCT", "MIN",
                                           "MAX", "COUNT",   "ROUND", "MOD"};

std::optional<double> listFunction(std::string_view name, const std::vector<ArgValue>& values,
                                   bool skipLast) {
    const std::size_t n = values.size();
    if (name == "SUM" || name == "AVERAGE" || name == "AVG") {
        // Leaving out the last value affects averages but not SUM: 10, 20, 30 and a total of 60
        // average to 60 / 3 = 20.
        const std::size_t used = (skipLast && name != "SUM" && n > 0) ? n - 1 : n;
        double sum = 0;
        for (std::size_t i = 0; i < used; ++i) sum += values[i].value;
        if (name == "SUM") return finite(sum);
        return used == 0 ? std::nullopt : finite(sum / static_cast<double>(used));
    }
    if (name == "PRODUCT") {
        if (n == 0) return 0.0;
        double p = 1;
        for (const ArgValue& v : values) p *= v.value;
        return finite(p);
    }
    if (name == "MIN" || name == "MAX") {
        if (n == 0) return std::nullopt;
        double best = values[0].value;
        for (const ArgValue& v : values)
            best = name == "MIN" ? std::min(best, v.value) : std::max(best, v.value);
        return best;
    }
    if (name == "COUNT") return static_cast<double>(n);
    // From here on exactly two values are needed, however the arguments supplied them; a range of
    // two numbers will do.
    if (n != 2) return std::nullopt;
    if (name == "ROUND") return finite(roundTo(values[0].value, values[1].value));
    // MOD: both truncated, the remainder with the dividend's sign.
    const double a = std::trunc(values[0].value);
    const double b = std::trunc(values[1].value);
    // The test comes after truncation, so a divisor of 0.4 counts as 0. -7.9 and 3.2 become -7 and
    // 3, which gives -1.
    if (b == 0) return std::nullopt;
    return std::fmod(a, b);
}

bool evalFunction(std::string_view name, std::string_view args, double* value) {
    *value = 0;
    // Even a call with plain numbers needs the current cell, since a direction word is looked for
    // first.
    if (g_calcCell == nullptr || g_calcCell->cells == nullptr) return false;
    bool direction = false;
    std::optional<std::string> expanded = directionRange(args, &direction);
    if (!expanded) return false;
    std::vector<ArgValue> values;
    bool rangeLine = false;
    int lastCode = kCalcNoNumber;
    std::string lastFormat;
    for (const std::string& arg : splitArguments(*expanded)) {
        const std::size_t before = values.size();
        if (!argumentValues(arg, &values, &rangeLine, &lastCode, &lastFormat)) return false;
        // An argument that added nothing is an error for most names. Averages may go on here
        // because they fail below when no argument gave a value.
        if (values.size() == before && !emptyArgumentsAllowed(name) && name != "AVERAGE" &&
            name != "AVG")
            return false;
    }
    // Averages over a direction leave out a last cell that is a formula
    // of another kind than the values before it (a total below numbers).
    bool skipLast = false;
    // At least two values are needed so that one remains after the last is dropped. With 10, 20
    // and 30 above a formula, the first is a plain number, so the formula is left out; a column of
    // formulas with one format keeps its last.
    if (direction && rangeLine && values.size() > 1 && lastCode == kCalcFormula) {
        const ArgValue& first = values.front();
        skipLast = first.code != kCalcFormula || first.format != lastFormat;
    }
    std::optional<double> result;
    if (std::find(std::begin(kOneValueNames), std::end(kOneValueNames), name) !=
        std::end(kOneValueNames)) {
        if (values.size() != 1) return false;
        result = oneValueFunction(name, values[0].value);
    } else if (std::find(std::begin(kListNames), std::end(kListNames), name) !=
               std::end(kListNames)) {
        if ((name == "AVERAGE" || name == "AVG") && values.empty()) return false;
        result = listFunction(name, values, skipLast);
    }
    if (!result) return false;
    *value = *result;
    return true;
}

// ---- Substitution ------------------------------------------------------------

// Replaces calls and references by value marks.
bool substitute(std::string_view text, std::string* out, Values* values) {
    out->clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!isLetter(c) && c != '?') {
            out->push_back(c);
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i + run < text.size() && isLetter(text[i + run])) ++run;
        const char after = i + run < text.size() ? text[i + run] : '\0';
        // Three or more letters, or one or two without a row behind them, are a call. LN( is a
        // call, AB12 and A? are references, and LOG10 fails because no bracket follows its
        // letters.
        const bool call = c != '?' && (run >= 3 || (!isDigit(after) && after != '?'));
        if (call) {
            if (after != '(') return false;
            const std::size_t open = i + run;
            int depth = 0;
            std::size_t close = open;
            for (; close < text.size(); ++close) {
                if (text[close] == '(') ++depth;
                if (text[close] == ')' && --depth == 0) break;
            }
            if (close >= text.size()) return false;
            std::string args(text.substr(open + 1, close - open - 1));
            args.push_back(',');
            double v = 0;
            if (!evalFunction(text.substr(i, run), args, &v)) return false;
            *out += values->mark(v);
            i = close + 1;
            continue;
        }
        int col = 0, row = 0;
        const int taken = Calc_ParseCellRef(text.substr(i), &col, &row);
        if (taken == 0 || g_calcCell == nullptr || g_calcCell->cells == nullptr) return false;
        double v = 0;
        std::string format;
        const int code = g_calcCell->cells->cellValue(resolve(col, g_calcCell->col),
                                                      resolve(row, g_calcCell->row), &v, &format);
        if (code == kCalcNoCell || code == kCalcSelf || code == kCalcOutside) return false;
        *out += values->mark(code == kCalcNoNumber ? 0.0 : v);
        i += static_cast<std::size_t>(taken);
    }
    return true;
}

// ---- Postfix ----------------------------------------------------------------

// A number or value mark at text[i], with an optional sign; answers the
// characters taken or 0.
std::size_t readNumber(std::string_view text, std::size_t i) {
    std::size_t j = i;
    // Reads no sign itself: toPostfix passes the place behind it. A second decimal point ends the
    // number, so 1.2.3 is read as 1.2 and then refused by toPostfix.
    if (j < text.size() && text[j] == kValueMark) {
        ++j;
        while (j < text.size() && isDigit(text[j])) ++j;
        return j - i > 1 ? j - i : 0;
    }
    bool point = false;
    while (j < text.size() && (isDigit(text[j]) || (text[j] == '.' && !point))) {
        point = point || text[j] == '.';
        ++j;
    }
    return j - i;
}

// Sorts the text into postfix order with a stack of operators: 2+3*4 becomes 2 3 4 * +. The flag
// operand alternates between waiting for a number and waiting for an operator, which is how two
// numbers or two operators in a row are found.
bool toPostfix(std::string_view text, std::vector<std::string>* out) {
    out->clear();
    std::string ops = "~";
    bool operand = true;  // an operand is expected next
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (operand && (c == '+' || c == '-')) {
            // A sign: part of the number after it; before "(" it is read
            // as 0 and the operator, which only holds where nothing binds
            // tighter (at the start or after "(").
            const std::size_t n = readNumber(text, i + 1);
            if (n > 0) {
                out->push_back(std::string(text.substr(i, n + 1)));
                i += n + 1;
                operand = false;
                continue;
            }
            const bool open = ops.back() == '~' || ops.back() == '(';
            if (i + 1 < text.size() && text[i + 1] == '(' && open) {
                // The character is not consumed; it falls through to the operator branch below, so
                // -(2+3) becomes 0 2 3 + -. In 2*-(3) the stack top is the star and the text is
                // refused, while 2*-3 is read as a signed number.
                out->push_back("0");
                operand = false;
            } else {
                return false;
            }
        }
        const char d = text[i];
        if (isDigit(d) || d == '.' || d == kValueMark) {
            if (!operand) return false;
            const std::size_t n = readNumber(text, i);
            if (n == 0) return false;
            out->push_back(std::string(text.substr(i, n)));
            i += n;
            operand = false;
            continue;
        }
        if (d == '(') {
            if (!operand) return false;
            ops.push_back('(');
            ++i;
            continue;
        }
        if (d == ')') {
            if (operand) return false;
            while (ops.back() != '(') {
                if (ops.back() == '~') return false;  // unbalanced
                out->push_back(std::string(1, ops.back()));
                ops.pop_back();
            }
            ops.pop_back();
            ++i;
            continue;
        }
        if (!isOperator(d) || operand) return false;
        while (stackPrecedence(ops.back()) >= incomingPrecedence(d)) {
            out->push_back(std::string(1, ops.back()));
            ops.pop_back();
        }
        if (ops.size() > 500) return false;
        ops.push_back(d);
        operand = true;
        ++i;
    }
    // Catches an empty text and one that ends in an operator.
    if (operand) return false;
    while (ops.back() != '~') {
        if (ops.back() == '(') return false;
        out->push_back(std::string(1, ops.back()));
        ops.pop_back();
    }
    std::size_t length = 0;
    for (const std::string& t : *out) length += t.size() + 1;
    return length <= kCalcMaxExpression;
}

bool evalPostfix(const std::vector<std::string>& postfix, const Values& values, double* value) {
    std::vector<double> stack;
    bool anyNumber = false;
    for (const std::string& t : postfix) {
        // The length tells an operator from a signed number: - is one, -3 is not.
        if (t.size() == 1 && isOperator(t[0])) {
            if (stack.size() < 2) return false;
            // The right operand was pushed last, so it comes off first; 8 3 - has to give 8 - 3.
            const double right = stack.back();
            stack.pop_back();
            const double left = stack.back();
            stack.pop_back();
            double r = 0;
            switch (t[0]) {
                case '+':
                    r = left + right;
                    break;
                case '-':
                    r = left - right;
                    break;
                case '*':
                    r = left * right;
                    break;
                default:
                    if (right == 0) return false;
                    r = left / right;
                    break;
            }
            stack.push_back(r);
            continue;
        }
        anyNumber = true;
        const bool negative = t[0] == '-';
        const std::size_t start = (t[0] == '-' || t[0] == '+') ? 1 : 0;
        double v = 0;
        if (t[start] == kValueMark) {
            const std::size_t k = std::strtoul(t.c_str() + start + 1, nullptr, 10);
            if (k >= values.list.size()) return false;
            v = values.list[k];
        } else {
            v = std::strtod(t.c_str() + start, nullptr);
        }
        stack.push_back(negative ? -v : v);
        if (stack.size() > 500) return false;
    }
    if (!anyNumber || stack.size() != 1 || !std::isfinite(stack.back())) return false;
    *value = stack.back();
    return true;
}

// Runs substitution, clean-up, conversion and calculation in that order, and a step that fails
// leaves 0 in value. Each call has its own list of values, so the marks of a nested argument
// cannot mix with the outer ones.
int evaluate(std::string_view text, double* value) {
    *value = 0;
    std::string substituted;
    Values values;
    if (!substitute(text, &substituted, &values)) return 0;
    substituted = Calc_Normalise(substituted);
    if (substituted.size() > kCalcMaxExpression) return 0;
    std::vector<std::string> postfix;
    if (!toPostfix(substituted, &postfix)) return 0;
    double v = 0;
    if (!evalPostfix(postfix, values, &v)) return 0;
    *value = v;
    return 1;
}

}  // namespace

// Set this before evaluating a reference or a call, and keep the cell alive meanwhile, as the
// pointer is not owned. Plain arithmetic works without it.
const CalcCell* g_calcCell = nullptr;

std::string Calc_CellName(int col, int row) {
    std::string name;
    if (col < 0)
        name = "?";
    else if (col < 26)
        name.push_back(static_cast<char>('A' + col));
    else {
        // 26 gives AA, 27 gives AB and 701 gives ZZ, the last column that two letters can name.
        name.push_back(static_cast<char>('A' + col / 26 - 1));
        name.push_back(static_cast<char>('A' + col % 26));
    }
    return name + (row < 0 ? std::string("?") : std::to_string(row + 1));
}

// Answers the number of characters taken, or 0 for no reference. AB12 gives column 1 * 26 + 1 =
// 27, row 11 and the answer 4. The column is written before the row has been checked, so the
// outputs mean nothing after a 0.
int Calc_ParseCellRef(std::string_view text, int* col, int* row) {
    std::size_t i = 0;
    if (!text.empty() && text[0] == '?') {
        *col = -1;
        i = 1;
    } else {
        std::size_t run = 0;
        while (run < text.size() && isLetter(text[run])) ++run;
        if (run == 0 || run > 2) return 0;
        *col = run == 1 ? text[0] - 'A' : (text[0] - 'A' + 1) * 26 + (text[1] - 'A');
        i = run;
    }
    if (i < text.size() && text[i] == '?') {
        *row = -1;
        return static_cast<int>(i + 1);
    }
    std::size_t digits = 0;
    int number = 0;
    while (i + digits < text.size() && isDigit(text[i + digits]) && digits < 5) {
        number = number * 10 + (text[i + digits] - '0');
        ++digits;
    }
    // Rows run from 1 to 99999: a sixth digit or the number 0 makes it no reference.
    if (digits == 0 || number == 0 || (i + digits < text.size() && isDigit(text[i + digits])))
        return 0;
    *row = number - 1;
    return static_cast<int>(i + digits);
}

std::string Calc_RemapReferences(std::string_view text, const std::vector<int>& columns,
                                 const std::vector<int>& rows) {
    const auto moved = [](int index, const std::vector<int>& map) {
        // An index outside its map stays as it is, and so does the -1 of a question mark. With
        // rows mapped to 0, 2, 1 the text A2+B3 becomes A3+B2.
        return index >= 0 && static_cast<std::size_t>(index) < map.size() ? map[index] : index;
    };
    const std::size_t end = std::min(text.find("??"), text.size());
    std::string out;
    std::size_t i = 0;
    while (i < end) {
        // A word of letters, digits and "?" is a reference when it is one
        // whole (SUM, LOG10 and ABOVE are not).
        std::size_t j = i;
        while (j < end && (isLetter(text[j]) || isDigit(text[j]) || text[j] == '?')) ++j;
        if (j == i) {
            out += text[i++];
            continue;
        }
        const std::string_view word = text.substr(i, j - i);
        int col = 0, row = 0;
        if (!isDigit(word[0]) &&
            Calc_ParseCellRef(word, &col, &row) == static_cast<int>(word.size()))
            out += Calc_CellName(moved(col, columns), moved(row, rows));
        else
            out += word;
        i = j;
    }
    out += text.substr(end);
    return out;
}

void Calc_SplitFormat(std::string_view text, std::string* expression, std::string* format) {
    const std::size_t at = text.find("??");
    *expression = std::string(text.substr(0, at));
    *format = at == std::string_view::npos ? std::string("%g") : std::string(text.substr(at + 2));
}

std::string Calc_JoinFormat(std::string_view expression, std::string_view format) {
    return std::string(expression) + "??" + std::string(format);
}

int Calc_IsNumberFormat(std::string_view format) {
    std::string bare;
    // Commas ask for digit groups and are ignored in this test. What remains must be %g or one of
    // %.0f to %.4f.
    for (char c : format)
        if (c != ',') bare.push_back(c);
    if (bare == "%g") return 1;
    return bare.size() == 4 && bare[0] == '%' && bare[1] == '.' && bare[2] >= '0' &&
                   bare[2] <= '4' && bare[3] == 'f'
               ? 1
               : 0;
}

int Calc_FormatNumber(double value, std::string_view format, char* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) return 0;
    out[0] = '\0';
    if (!Calc_IsNumberFormat(format) || !std::isfinite(value)) return 0;
    // Fixed notation of any finite double fits: 309 digits, a sign and the
    // decimals.
    char text[400];
    // The general format prints six decimals and strips the zeros, so 2.5 goes through 2.500000
    // back to 2.5, and exponents do not occur. Otherwise the digit behind the point gives the
    // number of decimals.
    const bool general = format.find('g') != std::string_view::npos;
    const int decimals = general ? 6 : format[format.find('.') + 1] - '0';
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) return 0;
    std::string s(text, static_cast<std::size_t>(n));
    if (general && s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    if (format.find(',') != std::string_view::npos) {
        const std::size_t sign = s[0] == '-' ? 1 : 0;
        std::size_t end = s.find('.');
        if (end == std::string::npos) end = s.size();
        // Works from the right so that the places still to come do not shift; 1234567 gets its
        // commas at 4 and then at 1. The test against sign + 3 keeps a comma from landing directly
        // after the minus of -123456.
        for (std::size_t k = end; k > sign + 3; k -= 3) s.insert(k - 3, ",");
    }
    if (s.size() + 1 > capacity) return 0;
    std::copy(s.begin(), s.end(), out);
    out[s.size()] = '\0';
    return 1;
}

void Calc_To8Bit(HStringView text, char* out, std::size_t capacity) {
    if (out == nullptr || capacity == 0) return;
    std::size_t n = 0;
    for (HChar u : text) {
        // A unit from 0x8000 up takes two bytes, high byte first, and is written whole or not at
        // all. Commas are dropped so that strtod reads 1,234 as 1234; one byte is kept for the end
        // mark.
        if (u >= 0x8000) {
            if (n + 2 >= capacity) break;
            out[n++] = static_cast<char>(u >> 8);
            out[n++] = static_cast<char>(u & 0xFF);
        } else if (u > 0 && u < 127 && u != ',') {
            if (n + 1 >= capacity) break;
            out[n++] = static_cast<char>(u);
        }
    }
    out[n] = '\0';
}

namespace {

bool startsNumber(HChar u) {
    return (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.';
}

// Letters of words: Latin and the other alphabets the internal code keeps
// at their Unicode values, Hanja and Hangul.
bool isWordLetter(HChar u) {
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
           (u >= 0xC0 && u < 0x1D00 && u != 0xD7 && u != 0xF7) || (u >= 0x4000 && u <= 0x7FFF) ||
           u >= 0x8000;
}

}  // namespace

// Digits that follow a word letter directly belong to the word. For the 5 in No5 at place 2 the
// answer is 3; a result equal to at means that no such digits start here.
std::size_t Calc_WordDigitsEnd(HStringView text, std::size_t at) {
    if (at == 0 || at >= text.size() || !startsNumber(text[at]) || !isWordLetter(text[at - 1]))
        return at;
    std::size_t k = at + 1;
    while (k < text.size() && (startsNumber(text[k]) || text[k] == ',')) ++k;
    return k;
}

int Calc_NumberInText(HStringView text, double* value) {
    *value = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const HChar u = text[i];
        if (!startsNumber(u)) continue;
        if (const std::size_t end = Calc_WordDigitsEnd(text, i); end != i) {
            // One less than the end, since the loop adds one.
            i = end - 1;
            continue;
        }
        char buffer[kCalcCellTextBytes];
        Calc_To8Bit(text.substr(i, kCalcCellTextUnits), buffer, sizeof buffer);
        char* end = nullptr;
        // strtod stops at the first character that is no part of the number, so 30 kg gives 30. A
        // lone sign gives nothing and the search goes on.
        const double v = std::strtod(buffer, &end);
        if (end != buffer && std::isfinite(v)) {
            *value = v;
            return 1;
        }
    }
    return 0;
}

// Collects the numbers one after another, where Calc_NumberInText stops at the first. 3-5 gives 3
// and -5, because a sign starts a new number. An exponent is not read: 1e3 gives 1, and the 3 is
// skipped as part of a word.
std::vector<double> Calc_NumbersInText(HStringView text) {
    std::vector<double> out;
    const auto digit = [](HChar u) { return u >= '0' && u <= '9'; };
    for (std::size_t i = 0; i < text.size();) {
        const HChar u = text[i];
        if (!digit(u) && u != '+' && u != '-' && u != '.') {
            ++i;
            continue;
        }
        if (const std::size_t end = Calc_WordDigitsEnd(text, i); end != i) {
            i = end;
            continue;
        }
        // A sign, then digits with points and commas (commas are dropped).
        std::string number(1, static_cast<char>(u));
        std::size_t k = i + 1;
        for (; k < text.size() && (digit(text[k]) || text[k] == '.' || text[k] == ','); ++k)
            if (text[k] != ',') number.push_back(static_cast<char>(text[k]));
        char* end = nullptr;
        const double v = std::strtod(number.c_str(), &end);
        if (end != number.c_str() && std::isfinite(v)) out.push_back(v);
        i = k;
    }
    return out;
}

// Takes a value just short of a whole number as that number, which undoes rounding errors: (0.1 +
// 0.7) * 10 is 7.999999999999999 and gives 8.
double Calc_IntPart(double x) {
    const double whole = std::floor(x);
    return x - whole > 0.99999999999999 ? whole + 1 : whole;
}

std::string Calc_Normalise(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == '=' || text[start] == '@' || text[start] == ' '))
        ++start;
    std::string s;
    for (char c : text.substr(start))
        if (c != ' ') s.push_back(c);
    for (std::size_t at; (at = s.find("..")) != std::string::npos;) s.replace(at, 2, ":");
    // Repeats because a replacement can form a new pair: 5---3 becomes 5+-3 and then 5-3. Each
    // replacement shortens the text, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            const char a = s[i], b = s[i + 1];
            if ((a == '+' || a == '-') && (b == '+' || b == '-')) {
                s.replace(i, 2, a == b ? "+" : "-");
                changed = true;
            }
        }
    }
    return s;
}

int Calc_IsFunctionName(std::string_view name) {
    for (std::string_view n : kOneValueNames)
        if (n == name) return 1;
    for (std::string_view n : kListNames)
        if (n == name) return 1;
    return 0;
}

// Expects upper-case text, since lower-case letters are not raised here and end in an error.
int Calc_Evaluate(std::string_view text, double* value) {
    return evaluate(text, value);
}

int Calc_EvalFormula(std::string_view expression, double* value) {
    std::string upper(expression);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Normalising before evaluate as well turns .. into a colon and drops spaces before the calls
    // are parsed: =sum(a1 .. a3) becomes SUM(A1:A3).
    return evaluate(Calc_Normalise(upper), value);
}

// The answer is 1 in both cases: a bad format, a failed evaluation or a number too long for the
// buffer puts the resource text into the result instead. The format is tested first, so a bad one
// skips the evaluation.
int Calc_FormulaResult(std::string_view fieldText, std::string* result) {
    std::string expression, format;
    Calc_SplitFormat(fieldText, &expression, &format);
    double value = 0;
    char text[kCalcMaxExpression + 1];
    if (Calc_IsNumberFormat(format) && Calc_EvalFormula(expression, &value) &&
        Calc_FormatNumber(value, format, text, sizeof text)) {
        *result = text;
        return 1;
    }
    *result = L20_LoadResString(L20_CurrentResModule(), RES_TEXT(6265));
    return 1;
}
