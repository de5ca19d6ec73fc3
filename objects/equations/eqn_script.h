// The equation script: collecting it from the box's text, the token
// string, and the tree of nodes the parser builds from it.
//
// An equation's script is ordinary text in a keyword language
// (x over y, SQRT {a+b}, SUM from {i=0} to inf, MATRIX {a & b # c & d}).
// The whole script is parsed as one EQALIGN: "#" at the top starts a new
// line and "&" marks where the lines align.
#pragma once

#include <array>
#include <cstdint>

#include "platform/hstring.h"

struct Paragraph;

// Error numbers of a failed parse (the message is resource text 5369 + n).
enum EqnError : int {
    kEqnOk = 0,
    kEqnErrPoolFull = 1,      // no node left, or a script too long to hold
    kEqnErrNoOpenBrace = 2,   // a pile or matrix without "{"
    kEqnErrNoCloseBrace = 3,  // a group, pile or matrix without "}"
    kEqnErrEmptyMatrix = 4,
    kEqnErrNoItem = 5,       // an item was expected
    kEqnErrNoDelimiter = 6,  // LEFT, RIGHT, BIGG or NOT without its character
    kEqnErrScaleNumber = 7,  // SCALE without a number
    kEqnErrOpenQuote = 8,    // a literal without its closing quote
    kEqnErrUnknownToken = 9,
    kEqnErrTwoScripts = 10,  // a second superscript or subscript
    kEqnErrNoLeftItem = 11,  // OVER, ATOP or CHOOSE with nothing before it
};

// The script limit: "eqalign{" + script + "}" in 2016 units. A longer
// script is refused with kEqnErrPoolFull rather than cut.
inline constexpr int kEqnScriptCapacity = 2016;
inline constexpr int kEqnWrapperUnits = 9;
inline constexpr int kEqnMaxScript = kEqnScriptCapacity - kEqnWrapperUnits;

// The node pool: 255 nodes, node 0 the header, so 254 to build with.
inline constexpr int kEqnPoolNodes = 255;
inline constexpr int kEqnTextUnits = 9;

// Node kinds: the token codes of what the node stands for.
enum EqnNodeType : std::int32_t {
    kNodeText = 1,
    kNodeBigOp = 3,
    kNodeAccent = 4,
    kNodeOver = 8,
    kNodeAtop = 9,
    kNodeBinom = 11,
    kNodeRm = 12,
    kNodeIt = 13,
    kNodeMit = 14,
    kNodeMatrix = 15,
    kNodePhantom = 19,
    kNodePile = 21,
    kNodeLPile = 22,
    kNodeRPile = 23,
    kNodeRel = 24,
    kNodeBuildRel = 25,
    kNodeScale = 27,
    kNodeCases = 28,
    kNodeEqAlign = 29,
    kNodeNot = 33,
    kNodeColumnMark = 38,
    kNodeLeft = 40,
    kNodeRight = 41,
    kNodeBigg = 43,
    kNodeIntegral = 70,
    kNodeRoot = 75,
    kNodeGroup = 123,
};

// Nodes that stack an upper part over a lower one (their upper and lower
// links are parts, not scripts).
inline bool Eqn_IsStacked(std::int32_t type) {
    return type == kNodeOver || type == kNodeAtop || type == kNodeBinom ||
           type == kNodeRel || type == kNodeBuildRel;
}

// Units of a text node's glyph text with a meaning of their own.
inline constexpr HChar kTextRomanMark = 6;  // a roman function name follows
inline constexpr HChar kTextRomanEnd = 4;   // back to the current style
inline constexpr HChar kTextQuarterBlank = '`';
// glyph[0] of a quoted literal; glyph[1], glyph[2] are its start and
// length in the token string.
inline constexpr HChar kGlyphLiteral = 0xFFFF;

struct EqnNode {
    std::int32_t type = 0;
    std::uint16_t child = 0;  // group list, accent base, radicand, first row or column
    std::uint16_t next = 0;   // the following item of the same list
    std::uint16_t upper = 0;  // superscript, numerator, upper limit, text above
    std::uint16_t lower = 0;  // subscript, denominator, lower limit, text below
    std::int32_t sizePct = 100;
    std::int32_t shiftY = 0;  // percent of the base size, upward
    std::int32_t ascent = 0;  // percent of the base size
    std::int32_t descent = 0;
    std::int32_t shiftX = 0;  // units
    std::int32_t width = 0;   // units
    // Text: count, then up to 9 units. Operator, accent, delimiter: the
    // code. Delimiter pair: left, right. SCALE: the percentage.
    std::array<HChar, 1 + kEqnTextUnits> glyph{};
    HChar notGlyph = 0;
    std::int32_t rowCount = 0;    // rows of a pile, matrix or CASES
    std::int32_t matrixForm = 0;  // 0 columns of piles, 1 rows
};

// One formatting run's working memory: the token string and the pool.
struct EqnPool {
    HString tokens;
    std::array<EqnNode, kEqnPoolNodes> nodes{};
    int used = 1;  // node 0 is the header
    std::uint16_t root = 0;

    EqnNode& operator[](std::uint16_t n) { return nodes[n]; }
    const EqnNode& operator[](std::uint16_t n) const { return nodes[n]; }
    void reset();
    // A cleared node, or 0 when the pool is used up.
    std::uint16_t take();
};

// Copies the text of a paragraph list into out (at most capacity - 16
// units): blanks stay blanks; other control codes become blanks (mode 0),
// or end the copy (mode 1; mode 2 also ends at a blank). In mode 0 the
// paragraphs follow one another. Answers the length (mode 0) or the index
// where the copy stopped in the first paragraph.
int Eqn_CollectScript(const Paragraph* list, HString* out, int from, int to, int capacity,
                      int mode);

// Token string markers: a keyword becomes a marker and a value.
inline constexpr HChar kTokRomanName = 2;  // then the keyword row
inline constexpr HChar kTokOperator = 3;   // then the operator glyph
inline constexpr HChar kTokAccent = 4;     // then the accent glyph
inline constexpr HChar kTokCommand = 5;    // then the command number
inline constexpr HChar kTokChar = 7;       // then a symbol that is ASCII punctuation

// The token string of a script (without the wrapper). Answers 0, or
// kEqnErrPoolFull for a script beyond kEqnMaxScript units.
int Eqn_Tokenize(HString* out, HStringView script);

// One token read from the token string.
struct EqnToken {
    int code = 0;  // 0 end, 1 text, 3 big operator, 4 accent, a character or a command
    int start = 0;
    int end = 0;                                   // the position after the token
    std::array<HChar, 1 + kEqnTextUnits> glyph{};  // text: count, units
    bool literal = false;
    bool unterminated = false;
};
// Reads the token at pos (leading blanks skipped).
EqnToken Eqn_NextToken(const HString& tokens, int pos);

// Parses a token string ("eqalign{" + script + "}" as one EQALIGN) into
// the pool. Answers 0 or an error number.
int Eqn_Parse(EqnPool* pool);
// Tokenises and parses a script. Answers 0 or an error number.
int Eqn_ParseScript(EqnPool* pool, HStringView script);
