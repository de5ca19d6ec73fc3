// Scripts to trees or errors: the keyword table, the tokens and the parser.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "objects/equations/eqn_keywords.h"
#include "objects/equations/eqn_script.h"
#include "objects/equations/tests/eqn_test_support.h"

namespace {

using eqn_test::h;

// The tree is empty whenever error is not 0, so a test that compares the tree should check the
// error too.
struct ParseResult {
    int error;
    std::string tree;
};

// One pool serves every call, so a parse also has to cope with nodes left by the script before it.
// The tree is written out as a string before returning, so the next call cannot change an earlier
// result.
ParseResult parse(std::string_view script) {
    static EqnPool pool;
    int e = Eqn_ParseScript(&pool, h(script));
    return {e, e == 0 ? eqn_test::dumpScript(pool) : std::string()};
}

TEST(EqnKeywordsTest, SectionsAreSortedAndHoldTheirRows) {
    // Each row is compared with the one before it, starting from the section's second row, so the
    // last exact name is not compared with the first upper-case one. The strict comparison rejects
    // duplicates as well as wrong order.
    for (int row = kEqnExactFirst + 1; row < kEqnUpperFirst; ++row)
        EXPECT_LT(g_eqnKeywords[row - 1].name, g_eqnKeywords[row].name) << row;
    for (int row = kEqnUpperFirst + 1; row <= kEqnUpperLast; ++row)
        EXPECT_LT(g_eqnKeywords[row - 1].name, g_eqnKeywords[row].name) << row;
    // The first and last rows of the table have no name and lie outside both sorted sections.
    EXPECT_EQ(g_eqnKeywords[0].name, "");
    EXPECT_EQ(g_eqnKeywords[kEqnKeywordRows - 1].name, "");
    for (int row = kEqnUpperFirst; row <= kEqnUpperLast; ++row)
        for (char c : g_eqnKeywords[row].name) EXPECT_TRUE(c >= 'A' && c <= 'Z') << row;
}

TEST(EqnKeywordsTest, EveryKeywordIsFoundByItsOwnName) {
    // The bounds are inclusive. Both lookups must return the row itself, so the prefix search may
    // not stop at a shorter keyword: "sinh" has to give its own row, not that of "sin".
    const auto find = [](EqnSection section, int first, int last) {
        for (int row = first; row <= last; ++row) {
            const HString name = h(std::string(g_eqnKeywords[row].name));
            EXPECT_EQ(Eqn_FindWholeKeyword(section, name.data(), static_cast<int>(name.size())), row)
                << g_eqnKeywords[row].name;
            EXPECT_EQ(Eqn_FindKeyword(section, name.data(), static_cast<int>(name.size())), row)
                << g_eqnKeywords[row].name;
        }
    };
    find(EqnSection::Exact, kEqnExactFirst, kEqnUpperFirst - 1);
    find(EqnSection::Upper, kEqnUpperFirst, kEqnUpperLast);
}

// A keyword is matched at the start of the text, and letters may follow it. "pile" is taken whole,
// while "pil" falls back to "pi", the longest name that fits. Case counts: "sum" matches nothing
// in the upper section.
TEST(EqnKeywordsTest, LongestNameWinsAndWordsMayGoOn) {
    struct Case {
        EqnSection section;
        const char* text;
        const char* name;  // "" for no match
    } cases[] = {
        {EqnSection::Exact, "pile", "pile"},
        {EqnSection::Exact, "pix", "pi"},
        {EqnSection::Exact, "pil", "pi"},
        {EqnSection::Exact, "sinx", "sin"},
        {EqnSection::Exact, "sinhx", "sinh"},
        {EqnSection::Exact, "<->", "<->"},
        {EqnSection::Exact, "<<<a", "<<<"},
        {EqnSection::Exact, "xyz", ""},
        {EqnSection::Upper, "SUMx", "SUM"},
        {EqnSection::Upper, "INTEGRALS", "INTEGRAL"},
        {EqnSection::Upper, "SQSUBSETEQ", "SQSUBSETEQ"},
        {EqnSection::Upper, "sum", ""},
    };
    for (const Case& c : cases) {
        HString text = h(c.text);
        // The result indexes the table unchecked, so a failed search must still return a valid
        // row, one whose name is empty.
        int row = Eqn_FindKeyword(c.section, text.data(), static_cast<int>(text.size()));
        EXPECT_EQ(g_eqnKeywords[row].name, c.name) << c.text;
    }
}

// The caret is an offset into the returned text, or -1 where there is no group to fill, as for
// INT. In "{ } over { }" offset 2 is the first closing brace, so typing there lands inside the
// first group; in the MATRIX template offset 12 does the same for the first cell.
TEST(EqnKeywordsTest, PaletteCodesGiveTemplatesOrNames) {
    int caret = 0;
    EXPECT_EQ(Eqn_GetSymbolScript(15, &caret), "{ } over { }");
    EXPECT_EQ(caret, 2);
    EXPECT_EQ(Eqn_GetSymbolScript(7, &caret), "INT");
    EXPECT_EQ(caret, -1);
    EXPECT_EQ(Eqn_GetSymbolScript(32, &caret).substr(0, 14), "MATRIX  { { }&");
    EXPECT_EQ(caret, 12);
    EXPECT_EQ(Eqn_GetSymbolScript(33, &caret).substr(0, 14), "PMATRIX { { }&");
    EXPECT_EQ(Eqn_GetSymbolScript(0x2252, &caret), "Image");
    EXPECT_EQ(Eqn_GetSymbolScript(0x396, &caret), "ZETA");
    EXPECT_EQ(Eqn_GetSymbolScript(0x2260, &caret), "!=");
    EXPECT_EQ(caret, -1);
    EXPECT_EQ(Eqn_GetSymbolScript(0x3B1, &caret), "alpha");
    EXPECT_EQ(Eqn_GetSymbolScript(0x4E00, &caret), "");
    // Every template has an id of its own, is what its palette code gives,
    // and parses once its empty groups are filled.
    std::set<int> ids;
    // Palette codes count from 1 and the template array from 0, hence code - 1.
    for (int code = 1; code <= kEqnTemplateCount; ++code) {
        const EqnTemplate& t = g_eqnTemplates[code - 1];
        EXPECT_TRUE(ids.insert(t.id).second) << t.id;
        EXPECT_EQ(Eqn_GetSymbolScript(code, &caret), t.text) << code;
        EXPECT_EQ(caret, t.caret) << code;
        // The cast keeps the comparison signed; against an unsigned size a caret of -1 would
        // become a huge number and fail.
        EXPECT_LE(t.caret, static_cast<int>(t.text.size())) << t.id;
        EqnPool pool;
        std::string script(t.text);
        for (char& ch : script)
            if (ch == '\r') ch = ' ';
        // The added x is an operand for a template that ends expecting one, since "sqrt" alone,
        // for example, is kEqnErrNoItem. The groups keep their blank content, so "{ }" must parse
        // as well.
        EXPECT_EQ(Eqn_ParseScript(&pool, h(script + " x")), 0) << t.id << " " << script;
    }
}

// In the dumps ^ marks the upper part, _ the lower one and @64 a part set at 64 percent. Signs
// inside angle brackets are in hexadecimal but those in parentheses in decimal, so the same arrow
// is <2192> under lim and rel(8594) after rel. OVER and ATOP group from the left: "a atop b over
// c" puts the whole atop in the fraction's upper part. SCALE 150 is held to 100.
TEST(EqnParseTest, ScriptsGiveTrees) {
    struct Case {
        const char* script;
        const char* tree;
    } cases[] = {
        {"a over b", "over^a_b"},
        {"{a+b} over c", "over^{a+b}_c"},
        {"x^2_i", "x^2@64_i@64"},
        {"x sup 2 sub i", "x^2@64_i@64"},
        {"pile{a#b}", "pile[{a} {b}]"},
        {"PILE{a#b}", "pile[{a} {b}]"},
        {"Pile", "Pile"},
        {"sinx", "R:sin|x"},
        {"\\sin", "sin"},
        {"SCALE 150 x", "scale(100) x"},
        {"SCALE 40 x", "scale(40) x"},
        {"MATRIX{a&b#c&d}", "matrix[{a & b} {c & d}]"},
        {"PMATRIX{a#b}", "matrix(())[{a} {b}]"},
        {"MATRIX{pile{a#b} rpile{c#d}}", "matrix[pile[{a} {b}] rpile[{c} {d}]]"},
        {"LEFT ( a RIGHT )", "left(40) a right(41)"},
        {"LEFT { a RIGHT }", "left(123) a right(125)"},
        {"LEFT . a RIGHT |", "left(0) a right(124)"},
        {"LEFT || a RIGHT ||", "left(8214) a right(8214)"},
        {"x = {-b +- sqrt {b^2 - 4ac}} over {2a}", "x = over^{-b <B1> sqrt[{b^2@64 - 4ac}]}_{2a}"},
        {"SUM from {i=0} to inf x_i", "op(8721)^<221E>@64_@64{i=0} x_i@64"},
        {"INT _0 ^1 f", "int(8747)^1@64_0@64 f"},
        {"lim from {n -> inf}", "op(72)_@64{n <2192> <221E>}"},
        {"a choose b", "binom^a_b"},
        {"binom n k", "binom^n_k"},
        {"a atop b over c", "over^atop^a_b_c"},
        // ABOVE separates rows as "#" does.
        {"a above b", "a # b"},
        {"pile{1 above 2}", "pile[{1} {2}]"},
        {"hat x vec y", "accent(1186)[x] accent(1273)[y]"},
        {"overline {ab}", "accent(1189)[{ab}]"},
        {"x rel -> a b", "x rel(8594)^a@64_b@64"},
        {"cases{a & b # c}", "cases[{a & b} {c}]"},
        {"a # b & c", "a # b & c"},
        {"rm x it y", "rm x it y"},
        {"NOT = alpha Alpha", "not(61) <3B1> <391>"},
        {"\"x over y\"", "\"lit\""},
        {"LBRACE x RBRACE", "{ x }"},
        {"x \\", "x"},
        {"f'' g'", "f<2033> g<2032>"},
        {"phantom {x}", "phantom[{x}]"},
    };
    for (const Case& c : cases) {
        ParseResult r = parse(c.script);
        EXPECT_EQ(r.error, 0) << c.script;
        EXPECT_EQ(r.tree, c.tree) << c.script;
    }
}

// The number depends on where the parser stops, not only on the character there. A stray closing
// brace is a missing item in "a } b" but a missing delimiter after LEFT, and FROM after a plain
// letter is a missing item because it needs an operator before it.
TEST(EqnParseTest, BadScriptsGiveTheirErrorNumbers) {
    struct Case {
        const char* script;
        int error;
    } cases[] = {
        {"x^2^3", kEqnErrTwoScripts},
        {"x_1_2", kEqnErrTwoScripts},
        {"SUM from a from b", kEqnErrTwoScripts},
        {"SCALE x", kEqnErrScaleNumber},
        {"SCALE", kEqnErrScaleNumber},
        {"MATRIX{}", kEqnErrEmptyMatrix},
        {"MATRIX{#}", kEqnErrEmptyMatrix},
        {"MATRIX a", kEqnErrNoOpenBrace},
        {"pile a", kEqnErrNoOpenBrace},
        {"{a", kEqnErrNoCloseBrace},
        {"pile{a#b", kEqnErrNoCloseBrace},
        {"over a", kEqnErrNoItem},
        {"^2", kEqnErrNoItem},
        {"x over", kEqnErrNoItem},
        {"x^", kEqnErrNoItem},
        {"sqrt", kEqnErrNoItem},
        {"x^&", kEqnErrNoItem},
        {"sup 2", kEqnErrNoItem},
        {"SUB i x", kEqnErrNoItem},
        {"x^ sub i", kEqnErrNoItem},
        {"LEFT", kEqnErrNoDelimiter},
        {"NOT ^", kEqnErrNoDelimiter},
        {"LEFT }", kEqnErrNoDelimiter},
        {"\"abc", kEqnErrOpenQuote},
        {"x^\"abc", kEqnErrOpenQuote},
        {"x from y", kEqnErrNoItem},
        {"a } b", kEqnErrNoItem},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.script).error, c.error) << c.script;
}

TEST(EqnParseTest, TheNodePoolAndTheScriptLengthHaveLimits) {
    // The top EQALIGN and its row take two nodes; 252 items fill the pool.
    auto items = [](int n) {
        // The space keeps each letter an item of its own; written together they could join into
        // one, as 4ac does in the trees above.
        std::string s;
        for (int i = 0; i < n; ++i) s += "a ";
        return s;
    };
    EXPECT_EQ(parse(items(252)).error, 0);
    // 252 items and the two fixed nodes make 254, the most that fit; one more item needs a 255th.
    EXPECT_EQ(parse(items(253)).error, kEqnErrPoolFull);
    // A literal is one node however long; the script itself is bounded.
    std::string atLimit =
        "\"" + std::string(static_cast<std::size_t>(kEqnMaxScript - 2), 'x') + "\"";
    // The two quotes and kEqnMaxScript - 2 letters make exactly kEqnMaxScript units, which is
    // still accepted.
    EXPECT_EQ(parse(atLimit).error, 0);
    // One unit over the limit gives the same error as a full pool, although the script holds only
    // two items.
    EXPECT_EQ(parse("x" + atLimit).error, kEqnErrPoolFull);
}

TEST(EqnScriptTest, ATrailingBackslashOrQuoteStopsAtTheScriptsEnd) {
    HString tokens;
    // The C++ literal ends in a single backslash. With nothing after it to escape it is dropped,
    // and the space before it stays.
    EXPECT_EQ(Eqn_Tokenize(&tokens, h("x \\")), 0);
    EXPECT_EQ(tokens, h("x "));
    // Tokenizing reports no error for an open quote and keeps it in the text; it shows up only
    // when the token is read, where the parser turns it into kEqnErrOpenQuote.
    EXPECT_EQ(Eqn_Tokenize(&tokens, h("x \"ab")), 0);
    EXPECT_EQ(tokens, h("x \"ab"));
    EqnToken t = Eqn_NextToken(tokens, 1);
    EXPECT_TRUE(t.unterminated);
    EXPECT_EQ(t.end, static_cast<int>(tokens.size()));
    // The backslash escapes within the script only: the closing wrapper
    // brace stays a brace.
    EXPECT_EQ(parse("x \\").error, 0);
}

}  // namespace
