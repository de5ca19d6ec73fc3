// The parser: token string to a tree of nodes in the pool.
#include <algorithm>

#include "objects/equations/eqn_keywords.h"
#include "objects/equations/eqn_script.h"

namespace {

// Size of a script, or of a label above or below a relation, in percent of the item it belongs to.
// Each product is truncated, so nested scripts run 100, 64, 40, 25.
constexpr int kScriptPct = 64;

// Recursive descent over pool.tokens. The parsing methods return an error number, 0 for success,
// and hand back node indices through out parameters, where index 0 means no node. An error goes
// straight up and leaves the half-built nodes in the pool. list and item call each other for
// nested braces, and scripts hangs upper and lower parts on the node that item has just made.
struct Parser {
    EqnPool& pool;
    int pos = 0;

    // Reading does not advance: pos moves through skip, or directly in delimiter. A token left
    // unskipped is therefore seen again by the caller, which is how list leaves "#" and "}" to
    // group and rows.
    EqnToken peek() const { return Eqn_NextToken(pool.tokens, pos); }
    void skip(const EqnToken& t) { pos = t.end; }
    EqnNode& at(std::uint16_t n) { return pool[n]; }

    // The node comes cleared, so its links are 0 until a part is attached. Kinds with parts take
    // their own node before parsing those parts, so the 254 usable nodes also bound how deep the
    // recursion can go.
    int newNode(std::int32_t type, int pct, std::uint16_t* out) {
        *out = pool.take();
        if (*out == 0) return kEqnErrPoolFull;
        at(*out).type = type;
        at(*out).sizePct = pct;
        return kEqnOk;
    }

    int list(int pct, std::uint16_t* first);
    int item(int pct, std::uint16_t* out);
    int oneItem(int pct, std::uint16_t* out, bool withScripts);
    int scripts(std::uint16_t node, int pct);
    int pile(std::int32_t type, int pct, std::uint16_t* out);
    int matrix(HChar left, HChar right, int pct, std::uint16_t* out);
    int delimiter(std::int32_t type, int pct, std::uint16_t* out);
    int group(int pct, std::uint16_t* out);
    int rows(std::uint16_t node, int pct);
};

bool isInfix(int code) {
    return code == kCmdOver || code == kCmdAtop || code == kCmdChoose;
}

// SUP and SUB are "^" and "_" by name.
bool beginsNoItem(int code) {
    // These tokens continue something already parsed. scripts consumes FROM and TO after a big
    // operator or an integral; after any other node they are left over and refused here.
    return code == kCmdFrom || code == kCmdTo || isInfix(code) || code == '^' || code == '_' ||
           code == kCmdSup || code == kCmdSub;
}

// "&" is missing on purpose: inside a list it is an item of its own, kept as a mark node in the
// row's chain.
bool endsList(int code) {
    return code == 0 || code == '#' || code == '}';
}

// Chains the items through next and returns with the ending token unread. last and beforeLast
// trail behind because an infix command has to pull back an item that is already linked.
int Parser::list(int pct, std::uint16_t* first) {
    *first = 0;
    // An empty list is accepted, but one that opens with a script, limit or infix token is not:
    // "{^2}" fails with kEqnErrNoItem.
    if (beginsNoItem(peek().code)) return kEqnErrNoItem;
    std::uint16_t last = 0;
    std::uint16_t beforeLast = 0;
    for (;;) {
        EqnToken t = peek();
        if (endsList(t.code)) return kEqnOk;
        std::uint16_t node = 0;
        if (isInfix(t.code)) {
            if (last == 0) return kEqnErrNoLeftItem;
            skip(t);
            std::int32_t type = t.code == kCmdOver   ? kNodeOver
                                : t.code == kCmdAtop ? kNodeAtop
                                                     : kNodeBinom;
            if (int e = newNode(type, pct, &node)) return e;
            if (type == kNodeBinom) at(node).glyph = {'(', ')'};
            at(node).upper = last;
            std::uint16_t lower = 0;
            // The lower part is a single item with its scripts, so in "a over b c" the c stays
            // outside the fraction as the next item of the list.
            if (int e = oneItem(pct, &lower, true)) return e;
            at(node).lower = lower;
            // The fraction takes the place of the item before it.
            at(node).next = 0;
            // In "a b over c", beforeLast is a and last is b: a.next moves from b to the fraction,
            // and b becomes its upper part. beforeLast stays at a, so another infix wraps the
            // whole fraction: "a over b over c" groups as (a over b) over c.
            if (beforeLast != 0)
                at(beforeLast).next = node;
            else
                *first = node;
            at(last).next = 0;
            last = node;
            continue;
        }
        if (int e = item(pct, &node)) return e;
        // Scripts are bound before the loop looks for an infix, so in "x^2 over y" the numerator
        // keeps its superscript.
        if (int e = scripts(node, pct)) return e;
        if (last != 0)
            at(last).next = node;
        else
            *first = node;
        beforeLast = last;
        last = node;
    }
}

// Takes scripts in either order until some other token comes. FROM fills lower and TO fills upper,
// the same links as "_" and "^", so "SUM from 1 _2" is a second subscript and fails.
int Parser::scripts(std::uint16_t node, int pct) {
    const int small = pct * kScriptPct / 100;
    const bool bigOp = at(node).type == kNodeBigOp || at(node).type == kNodeIntegral;
    for (;;) {
        EqnToken t = peek();
        bool up = t.code == '^' || t.code == kCmdSup || (bigOp && t.code == kCmdTo);
        bool down = t.code == '_' || t.code == kCmdSub || (bigOp && t.code == kCmdFrom);
        if (!up && !down) return kEqnOk;
        skip(t);
        // The reference stays valid across the recursive call below because the pool's nodes sit
        // in a fixed array that does not move when more are taken.
        std::uint16_t& slot = up ? at(node).upper : at(node).lower;
        if (slot != 0) return kEqnErrTwoScripts;
        std::uint16_t part = 0;
        // The part is read without scripts of its own, so in "x^a_b" the b becomes the subscript
        // of x, not of a. Braces are needed for the other reading: "x^{a_b}".
        if (int e = oneItem(small, &part, false)) return e;
        slot = part;
    }
}

// Reads the operand of a command or script. Unlike list it refuses "&", because an alignment mark
// cannot serve as a numerator, radicand or script.
int Parser::oneItem(int pct, std::uint16_t* out, bool withScripts) {
    EqnToken t = peek();
    if (endsList(t.code) || t.code == '&' || beginsNoItem(t.code) || isInfix(t.code))
        return t.unterminated ? kEqnErrOpenQuote : kEqnErrNoItem;
    if (int e = item(pct, out)) return e;
    return withScripts ? scripts(*out, pct) : kEqnOk;
}

// "{}" is valid and gives a group whose child is 0. "#" ends the inner list but not the group, so
// "{a # b}" outside a pile or matrix fails with kEqnErrNoCloseBrace.
int Parser::group(int pct, std::uint16_t* out) {
    if (int e = newNode(kNodeGroup, pct, out)) return e;
    std::uint16_t first = 0;
    if (int e = list(pct, &first)) return e;
    at(*out).child = first;
    EqnToken close = peek();
    if (close.code != '}') return kEqnErrNoCloseBrace;
    skip(close);
    return kEqnOk;
}

// Rows separated by "#" up to "}", each a list; the rows are group nodes
// chained through `next` under the node's `child`.
int Parser::rows(std::uint16_t node, int pct) {
    std::uint16_t lastRow = 0;
    for (;;) {
        std::uint16_t row = 0;
        if (int e = newNode(kNodeGroup, pct, &row)) return e;
        std::uint16_t first = 0;
        // list returns at once on "#" or "}", so an empty row still gets its group node and is
        // counted: "{a #}" has rowCount 2.
        if (int e = list(pct, &first)) return e;
        at(row).child = first;
        if (lastRow != 0)
            at(lastRow).next = row;
        else
            at(node).child = row;
        lastRow = row;
        ++at(node).rowCount;
        EqnToken t = peek();
        if (t.code == '#') {
            skip(t);
            continue;
        }
        if (t.code != '}') return kEqnErrNoCloseBrace;
        skip(t);
        return kEqnOk;
    }
}

// The type is stored as given, and item passes the command number itself, so the node kinds for
// piles must keep the same numbers as their commands.
int Parser::pile(std::int32_t type, int pct, std::uint16_t* out) {
    if (int e = newNode(type, pct, out)) return e;
    if (type == kNodeCases) at(*out).glyph = {'{', 0};
    EqnToken open = peek();
    if (open.code != '{') return kEqnErrNoOpenBrace;
    skip(open);
    return rows(*out, pct);
}

// The first token inside the brace chooses the form: a pile command means columns, anything else
// means rows whose cells are separated by "&" marks.
int Parser::matrix(HChar left, HChar right, int pct, std::uint16_t* out) {
    if (int e = newNode(kNodeMatrix, pct, out)) return e;
    at(*out).glyph = {left, right};
    EqnToken open = peek();
    if (open.code != '{') return kEqnErrNoOpenBrace;
    skip(open);
    EqnToken t = peek();
    if (t.code == kCmdPile || t.code == kCmdLPile || t.code == kCmdRPile) {
        // Columns, each a pile of its own.
        at(*out).matrixForm = 0;
        std::uint16_t lastColumn = 0;
        while (t.code == kCmdPile || t.code == kCmdLPile || t.code == kCmdRPile) {
            skip(t);
            std::uint16_t column = 0;
            if (int e = pile(t.code, pct, &column)) return e;
            if (lastColumn != 0)
                at(lastColumn).next = column;
            else
                at(*out).child = column;
            lastColumn = column;
            // Columns may differ in length, and the matrix records the longest: piles of 2 and 3
            // rows give 3.
            at(*out).rowCount = std::max(at(*out).rowCount, at(column).rowCount);
            t = peek();
        }
        if (t.code != '}') return kEqnErrNoCloseBrace;
        skip(t);
        return kEqnOk;
    }
    at(*out).matrixForm = 1;
    if (t.code == '}') return kEqnErrEmptyMatrix;
    if (int e = rows(*out, pct)) return e;
    // One row with any item is enough, and a lone "&" counts as an item. "{#}" makes two rows
    // without children and is reported as empty.
    for (std::uint16_t row = at(*out).child; row != 0; row = at(row).next)
        if (at(row).child != 0) return kEqnOk;
    return kEqnErrEmptyMatrix;
}

// LEFT, RIGHT, BIGG and NOT take the one character after them; "." and
// "~" mean none, "||" the double bar.
int Parser::delimiter(std::int32_t type, int pct, std::uint16_t* out) {
    // Reads raw units instead of calling peek, since a text token would swallow what follows the
    // delimiter: in "LEFT (a+b" only "(" may be taken and "a+b" must remain.
    const HString& s = pool.tokens;
    int i = pos;
    while (i < static_cast<int>(s.size()) && s[static_cast<std::size_t>(i)] == ' ') ++i;
    if (i >= static_cast<int>(s.size())) return kEqnErrNoDelimiter;
    HChar c = s[static_cast<std::size_t>(i)];
    int taken = 1;
    if (c == kTokChar && i + 1 < static_cast<int>(s.size())) {
        // A keyword symbol such as LBRACE arrives as the marker and its character, two units, and
        // may name characters that are refused when they stand bare.
        c = s[static_cast<std::size_t>(i) + 1];
        taken = 2;
    } else if (c == '#' || c == '&' || c == '^' || c == '_' || c == '"' || c == '\\' ||
               c == kTokCommand || c == kTokAccent || c == kTokOperator || c == kTokRomanName ||
               (c == '}' && type != kNodeRight)) {
        // Syntax characters and keyword markers cannot be delimiters. A bare "}" is accepted after
        // RIGHT alone; after the others it is left to close the enclosing group.
        return kEqnErrNoDelimiter;
    } else if (c == '|' && i + 1 < static_cast<int>(s.size()) &&
               s[static_cast<std::size_t>(i) + 1] == '|') {
        c = 0x2016;
        taken = 2;
    }
    if (int e = newNode(type, pct, out)) return e;
    at(*out).glyph[0] = (c == '.' || c == '~') ? HChar{0} : c;
    if (type == kNodeNot) at(*out).notGlyph = '/';
    pos = i + taken;
    return kEqnOk;
}

// Reads the leading digits of the token. Zero and values above 100 fall back to 100, so "80" gives
// 80 and "250" gives 100. The cap inside the loop keeps the multiplication from overflowing.
int scaleValue(const EqnToken& t, int* pct) {
    int value = 0;
    int digits = 0;
    for (int i = 1; i <= t.glyph[0] && t.glyph[static_cast<std::size_t>(i)] >= '0' &&
                    t.glyph[static_cast<std::size_t>(i)] <= '9';
         ++i, ++digits)
        value = std::min(value * 10 + (t.glyph[static_cast<std::size_t>(i)] - '0'), 100000);
    if (t.code != 1 || t.literal || digits == 0) return kEqnErrScaleNumber;
    *pct = (value == 0 || value > 100) ? 100 : value;
    return kEqnOk;
}

// Parses one item without the scripts that follow it; list and oneItem decide whether those belong
// to it.
int Parser::item(int pct, std::uint16_t* out) {
    EqnToken t = peek();
    if (t.code == 1) {
        if (t.unterminated) return kEqnErrOpenQuote;
        skip(t);
        if (int e = newNode(kNodeText, pct, out)) return e;
        at(*out).glyph = t.glyph;
        return kEqnOk;
    }
    if (t.code == 0 || t.code == '#' || t.code == '}' || beginsNoItem(t.code) || isInfix(t.code))
        return kEqnErrNoItem;
    skip(t);
    switch (t.code) {
        case 3: {
            const HChar glyph = t.glyph[0];
            // Integrals get their own node type because they are drawn as figures, not as glyphs;
            // scripts accepts FROM and TO on both types.
            bool integral = glyph == kGlyphIntegral || glyph == kGlyphContour;
            if (int e = newNode(integral ? kNodeIntegral : kNodeBigOp, pct, out)) return e;
            at(*out).glyph[0] = glyph;
            return kEqnOk;
        }
        case 4:
        case kCmdOverline:
        case kCmdUnderline:
        case kCmdPhantom:
        case kCmdRoot: {
            std::int32_t type = (t.code == kCmdPhantom) ? kNodePhantom
                                : (t.code == kCmdRoot)  ? kNodeRoot
                                                        : kNodeAccent;
            HChar glyph = t.code == 4               ? t.glyph[0]
                          : t.code == kCmdOverline  ? HChar{kAccentBar}
                          : t.code == kCmdUnderline ? HChar{kAccentUnder}
                                                    : HChar{0};
            if (int e = newNode(type, pct, out)) return e;
            at(*out).glyph[0] = glyph;
            std::uint16_t child = 0;
            // The operand brings its scripts along, so "SQRT x^2" puts the superscript on x under
            // the root, and none is left for the root node itself.
            if (int e = oneItem(pct, &child, true)) return e;
            at(*out).child = child;
            return kEqnOk;
        }
        case kCmdBinom: {
            if (int e = newNode(kNodeBinom, pct, out)) return e;
            at(*out).glyph = {'(', ')'};
            std::uint16_t upper = 0, lower = 0;
            if (int e = oneItem(pct, &upper, true)) return e;
            at(*out).upper = upper;
            if (int e = oneItem(pct, &lower, true)) return e;
            at(*out).lower = lower;
            return kEqnOk;
        }
        case kCmdMatrix:
            return matrix(0, 0, pct, out);
        case kCmdPMatrix:
            return matrix('(', ')', pct, out);
        case kCmdBMatrix:
            return matrix('[', ']', pct, out);
        case kCmdDMatrix:
            return matrix('|', '|', pct, out);
        case kCmdPile:
        case kCmdLPile:
        case kCmdRPile:
        case kCmdEqAlign:
        case kCmdCases:
            return pile(t.code, pct, out);
        case kCmdRel:
        case kCmdBuildRel: {
            if (int e = newNode(t.code, pct, out)) return e;
            EqnToken arrow = peek();
            // The arrow must be an unquoted text token with at least one unit. Then REL reads two
            // labels, above and below, while BUILDREL reads the upper one and leaves lower at 0.
            if (arrow.code != 1 || arrow.literal || arrow.glyph[0] == 0) return kEqnErrNoItem;
            skip(arrow);
            at(*out).glyph[0] = arrow.glyph[1];
            std::uint16_t upper = 0;
            if (int e = oneItem(pct * kScriptPct / 100, &upper, true)) return e;
            at(*out).upper = upper;
            if (t.code == kCmdRel) {
                std::uint16_t lower = 0;
                if (int e = oneItem(pct * kScriptPct / 100, &lower, true)) return e;
                at(*out).lower = lower;
            }
            return kEqnOk;
        }
        case kCmdScale: {
            int scale = 100;
            EqnToken number = peek();
            if (int e = scaleValue(number, &scale)) return e;
            skip(number);
            if (int e = newNode(kNodeScale, pct, out)) return e;
            // The percentage is kept in the node rather than multiplied into pct, so the sizePct
            // of later items is unchanged by it.
            at(*out).glyph[0] = static_cast<HChar>(scale);
            return kEqnOk;
        }
        case kCmdLeft:
            return delimiter(kNodeLeft, pct, out);
        case kCmdRight:
            return delimiter(kNodeRight, pct, out);
        case kCmdBigg:
            return delimiter(kNodeBigg, pct, out);
        case kCmdNot:
            return delimiter(kNodeNot, pct, out);
        case '{':
            return group(pct, out);
        case kCmdRm:
        case kCmdIt:
        case kCmdMit:
        case '&':
            // These have no parts. Their place in the chain carries their meaning, so the order of
            // the list must be kept.
            return newNode(t.code, pct, out);
        default:
            return kEqnErrUnknownToken;
    }
}

}  // namespace

// Expects a freshly reset pool whose tokens open with "{", as Eqn_ParseScript prepares it. root is
// set on success only.
int Eqn_Parse(EqnPool* pool) {
    Parser parser{*pool};
    std::uint16_t root = 0;
    if (int e = parser.pile(kNodeEqAlign, 100, &root)) return e;
    // Whatever follows the wrapper's closing brace is a "}" too many.
    if (parser.peek().code != 0) return kEqnErrNoItem;
    pool->root = root;
    return kEqnOk;
}

int Eqn_ParseScript(EqnPool* pool, HStringView script) {
    pool->reset();
    HString body;
    if (int e = Eqn_Tokenize(&body, script)) return e;
    // The braces go on after tokenising, so the length limit applies to the script alone. On a
    // tokenising error tokens stays empty and root stays 0.
    pool->tokens = u"{";
    pool->tokens += body;
    pool->tokens += u"}";
    return Eqn_Parse(pool);
}
