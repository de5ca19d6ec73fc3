// The SGML parser: which elements are empty, text runs, declarations,
// attributes, two-byte JIS text, strict and lenient end tags, the search
// and inputs deep or wide enough to exhaust any recursion.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/markup/sgml_parser.h"
#include "platform/trace.h"

namespace {

// A tree as text: NAME(children) for elements, NAME/ for empty ones,
// 'text' for text runs, !decl! for declarations, attributes in brackets.
void describe(SgmlTree& tree, SgmlNode* node, std::string& out) {
    // Children are taken in document order and appended to the one shared string, so a nested call
    // continues where its caller stopped.
    for (SgmlNode* c = node->firstChild; c; c = c->next) {
        // A blank goes between siblings but not at the very start or just after an opening
        // bracket, so P with two children prints as P(A/ B/).
        if (!out.empty() && out.back() != '(') out += ' ';
        if (c->kind == SgmlKind::kText) {
            out += "'" + std::string(tree.rawText(c)) + "'";
        } else if (c->kind == SgmlKind::kDeclaration) {
            out += "!" + std::string(tree.rawText(c)) + "!";
        } else {
            out += tree.name(c);
            if (c->attrCount) {
                out += '[';
                const SgmlAttr* a = tree.attributes(c);
                for (std::uint32_t i = 0; i < c->attrCount; ++i)
                    out += (i ? "," : "") + a[i].name + "=" + a[i].value;
                out += ']';
            }
            // The slash keeps an element that was never closed apart from one closed with nothing
            // inside, which prints as A().
            if (c->empty) {
                out += '/';
            } else {
                out += '(';
                // Recursion here is as deep as the nesting, so the test with 100000 levels works
                // on the tree directly and does not go through parse().
                describe(tree, c, out);
                out += ')';
            }
        }
    }
}

struct Parsed {
    int result = 0;
    int error = 0;
    std::string tree;
};

// The stream and tree are locals that end with the call, so whatever a test needs is copied into
// Parsed as plain values; no node pointer may leave.
Parsed parse(const std::string& text, SgmlMode mode = SgmlMode::kStrict) {
    SgmlStream stream(text);
    SgmlTree tree;
    Parsed p;
    p.result = Sgml_ParseStream(stream, tree, mode);
    p.error = tree.errorCode;
    // The tree is described whatever the result was, so after a strict failure this text comes
    // from a parse that stopped early.
    describe(tree, tree.root(), p.tree);
    return p;
}

struct Case {
    const char* name;
    std::string input;
    std::string tree;
};

class TreeCases : public ::testing::TestWithParam<Case> {};

// Every row runs in strict mode and must return 1, so rows with unclosed elements also show that a
// missing end tag is no error there.
TEST_P(TreeCases, ParseTo) {
    const Parsed p = parse(GetParam().input);
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.tree, GetParam().tree);
}

// The escape sequences switch to two-byte text and back to ASCII. Byte 0x3C is also the less-than
// sign, so a parser that ignored the switch would see a tag begin inside the first character.
const std::string kJis = "\x1b$B\x24\x3c\x24\x22\x1b(B";  // two JIS characters, one has 0x3C

// In the last row the first A sees the second A start, and the single end tag belongs to that one.
// B then closes, so the first A is empty and the second is its closed sibling: B(A/ A()). The
// lambda turns the row name into the test name, so names must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Sgml, TreeCases,
    ::testing::Values(
        Case{"LessThanBeforeBlankOrDigitIsText", "a < b <1", "'a < b <1'"},
        Case{"ClosedElementsNest", "<P><TEXT>x</TEXT></P>", "P(TEXT('x'))"},
        Case{"UnclosedSiblingsAreEmpty",
             "<CTRLCODE ID=BOX><BOX TYPE=TABLE><MARGIN><CELL>c</CELL></CTRLCODE>",
             "CTRLCODE[ID=BOX](BOX[TYPE=TABLE]/ MARGIN/ CELL('c'))"},
        Case{"QuotedValueHoldsGreaterThanAndBlanks", "<A HREF=\"x > y\" B='1 2'>t</A>",
             "A[HREF=x > y,B=1 2]('t')"},
        Case{"QuoteAfterLetterDoesNotQuote", "<A X=a\"b C=d>t</A>", "A[X=a\"b,C=d]('t')"},
        Case{"NameWithoutValueIsOne", "<A CHECKED x = 5 >t</A>", "A[CHECKED=1,X=5]('t')"},
        Case{"CommentWithGreaterThanIsOneDeclaration", "<!-- a > b -->x", "!<!-- a > b -->! 'x'"},
        Case{"UnterminatedCommentEndsAtGreaterThan", "<!-- a > b", "!<!-- a >! ' b'"},
        Case{"DeclarationToGreaterThan", "<!DOCTYPE DOVIZ SYSTEM []><D>x</D>",
             "!<!DOCTYPE DOVIZ SYSTEM []>! D('x')"},
        Case{"JisTwoByteTextIsNeverMarkup", "<T>" + kJis + "</T>", "T('" + kJis + "')"},
        Case{"ElementNotClosedBeforeEndIsEmpty", "<P><TEXT>x", "P/ TEXT/ 'x'"},
        Case{"LineEndsBeforeTextAreDropped", "<P>\r\n\nab\ncd</P>\n", "P('ab\ncd')"},
        Case{"LineEndsInTagsAreBlanks", "<A\nX=1\r\nY=2>t</A>", "A[X=1,Y=2]('t')"},
        Case{"NamesAreUpperCased", "<p><Text>x</TEXT></P>", "P(TEXT('x'))"},
        Case{"SameNameNested", "<A><A>x</A></A>", "A(A('x'))"},
        Case{"InnerSameNameIsEmptyWhenOuterCloses", "<B><A><A></A></B>", "B(A/ A())"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Sgml, StrictEndTagMismatchStopsWithCode18AndTracesIt) {
    std::vector<std::string> traces;
    // The sink holds a reference to the local vector, so it has to be replaced before that vector
    // goes out of scope.
    L20_SetTraceSink([&traces](std::string_view t) { traces.emplace_back(t); });
    const Parsed strict = parse("<Y>\n<Z>a</Z>\n</X></Y>");
    // Resetting comes before the assertions because a failing ASSERT returns at once and would
    // leave the sink pointing at a dead vector.
    L20_SetTraceSink({});
    EXPECT_EQ(strict.result, 0);
    EXPECT_EQ(strict.error, 18);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0],
              "ERROR(18) : Close tag is not matching with parent tag in Main function ( </X> ) "
              "<-- 3 line\n");
    // Lenient mode drops the stray end tag and goes on, so Y is still closed by its own.
    const Parsed lenient = parse("<Y>\n<Z>a</Z>\n</X></Y>", SgmlMode::kLenient);
    EXPECT_EQ(lenient.result, 1);
    EXPECT_EQ(lenient.tree, "Y(Z('a'))");
    EXPECT_EQ(parse("</X>").error, 18);  // at the top level every end tag is a mismatch
}

// The look-ahead as written: walk forward from the start tag counting
// tags of the element's and its parent's names. The parser answers the
// same through its index of end tags.
bool naiveIsEmpty(const std::vector<std::pair<bool, char>>& tags, std::size_t at, char parent) {
    const char name = tags[at].second;
    // Count is the number of open elements with this name and depth the same for the parent, both
    // including the one we start from. For the first A in B(A A /A) count goes 1, 2, 1, then the
    // end of B takes depth to 0 and the answer is empty.
    int count = 1, depth = 1;
    for (std::size_t k = at + 1; k < tags.size(); ++k) {
        const auto [start, n] = tags[k];
        if (start) {
            count += n == name;
            // When element and parent share a name both counters rise, but an end tag reaches the
            // own-name branch first, so it is charged to the element and never to the parent.
            depth += n == parent;
        } else if (n == name) {
            if (count == 1) return false;
            --count;
        } else if (n == parent) {
            if (--depth == 0) return true;
        }
    }
    // Input that runs out before either end tag leaves the element unclosed, which counts as
    // empty. Under the root this is the usual way out, since parent 0 matches no letter.
    return true;
}

// Builds the expected text straight from the tags, using the same separators and brackets as
// describe(), because the two strings are compared whole.
void expectedTree(const std::vector<std::pair<bool, char>>& tags, std::string& out) {
    std::vector<char> open;  // 0 is the root
    open.push_back(0);
    for (std::size_t k = 0; k < tags.size(); ++k) {
        const auto [start, n] = tags[k];
        if (!start) {
            // This check also protects the stack: the root entry 0 equals no letter, so a surplus
            // end tag fails here before the root could be popped. ASSERT leaves this helper, not
            // the calling test.
            ASSERT_TRUE(open.back() == n) << "input chosen to parse";
            open.pop_back();
            out += ')';
            continue;
        }
        if (!out.empty() && out.back() != '(') out += ' ';
        out += n;
        // An empty element is not pushed, so the tags after it become its siblings and still
        // belong to the same parent.
        if (naiveIsEmpty(tags, k, open.back())) {
            out += '/';
        } else {
            out += '(';
            open.push_back(n);
        }
    }
}

TEST(Sgml, IndexedLookAheadAgreesWithTheWalkOnRandomInputs) {
    // The fixed seed gives a build the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(7);
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::pair<bool, char>> tags;
        // Inputs have 1 to 14 tags over three names, short enough that equal names for parent,
        // child and sibling turn up often.
        const int n = 1 + static_cast<int>(random() % 14);
        for (int k = 0; k < n; ++k)
            tags.emplace_back(random() % 2 == 0, static_cast<char>('A' + random() % 3));
        std::string input;
        for (const auto& [start, name] : tags)
            input += std::string(start ? "<" : "</") + name + ">";
        const Parsed p = parse(input, SgmlMode::kLenient);
        // Only inputs whose every end tag closes the open element compare:
        // the walk above does not model ignored end tags.
        const Parsed strict = parse(input);
        // The strict parse serves as a filter; the tree that gets compared is the lenient one,
        // which must agree wherever strict mode finds no mismatch.
        if (strict.result != 1) continue;
        std::string expected;
        expectedTree(tags, expected);
        ASSERT_EQ(p.tree, expected) << input;
        ++compared;
    }
    // Guards against the filter above discarding nearly everything, which would let the test pass
    // without having compared much.
    EXPECT_GT(compared, 300);
}

TEST(Sgml, DeepNestingParsesSearchesAndFrees) {
    // Walking ahead from every start tag would cost about 10 billion steps here, since each D
    // closes as far from the middle as it opened. The tree's destructor at the end of the test
    // meets the same depth.
    constexpr int kDepth = 100000;
    std::string input;
    for (int i = 0; i < kDepth; ++i) input += "<D>";
    input += "<LEAF>x</LEAF>";
    for (int i = 0; i < kDepth; ++i) input += "</D>";
    SgmlStream stream(input);
    SgmlTree tree;
    ASSERT_EQ(Sgml_ParseStream(stream, tree, SgmlMode::kStrict), 1);
    SgmlNode* leaf = nullptr;
    ASSERT_EQ(findTagInSGML(tree, tree.root(), &leaf, "LEAF", SgmlFrom::kStart, nullptr), 1);
    ASSERT_NE(leaf, nullptr);
    // Children of the root have level 0, so the D numbered k has level k - 1 and the leaf inside
    // the last one has level 100000.
    EXPECT_EQ(leaf->level, kDepth);
    EXPECT_FALSE(leaf->empty);
}

TEST(Sgml, MillionSiblingsParseSearchAndFree) {
    constexpr int kCount = 1000000;
    std::string input = "<R>";
    // No S is ever closed, so these are a million empty siblings, and a plain look-ahead from each
    // would run on to the end tag of R.
    for (int i = 0; i < kCount; ++i) input += "<S>";
    input += "<LAST></R>";
    SgmlStream stream(input);
    SgmlTree tree;
    ASSERT_EQ(Sgml_ParseStream(stream, tree, SgmlMode::kStrict), 1);
    SgmlNode* r = nullptr;
    ASSERT_EQ(findTagInSGML(tree, tree.root(), &r, "R", SgmlFrom::kStart, nullptr), 1);
    ASSERT_NE(r, nullptr);
    SgmlNode* last = nullptr;
    // LAST follows all the S elements, so the search must pass the whole sibling list. R is at
    // level 0, hence level 1 for its children.
    ASSERT_EQ(Sgml_FindTagAtLevel(tree, r, &last, "LAST", 1, SgmlFrom::kAfterStart, r), 1);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->empty);
    EXPECT_EQ(Sgml_Children(tree, r, "S").size(), static_cast<std::size_t>(kCount));
}

TEST(Sgml, SearchKeepsToItsScopeAndLevel) {
    SgmlStream stream(std::string("<A><B><C>1</C></B><C>2</C></A><C>3</C>"));
    SgmlTree tree;
    ASSERT_EQ(Sgml_ParseStream(stream, tree, SgmlMode::kStrict), 1);
    SgmlNode* a = nullptr;
    findTagInSGML(tree, tree.root(), &a, "A", SgmlFrom::kAfterStart, nullptr);
    ASSERT_NE(a, nullptr);
    auto textOf = [&tree](SgmlNode* element) {
        SgmlNode* t = nullptr;
        // The element is passed as start and as scope, so text following the element is not
        // mistaken for its own.
        findElementInSGML(element, &t, SgmlKind::kText, SgmlFrom::kAfterStart, element);
        return t ? std::string(tree.rawText(t)) : std::string("none");
    };
    // In A's scope the first C is the nested one; at level 1 the direct child.
    SgmlNode* c = nullptr;
    findTagInSGML(tree, a, &c, "C", SgmlFrom::kAfterStart, a);
    EXPECT_EQ(textOf(c), "1");
    // The nested C sits at level 2 and is passed over, although it comes first in document order.
    Sgml_FindTagAtLevel(tree, a, &c, "C", a->level + 1, SgmlFrom::kAfterStart, a);
    EXPECT_EQ(textOf(c), "2");
    SgmlNode* again = nullptr;
    // Starting from a C without getting it back shows that kAfterStart leaves out the start node
    // itself.
    Sgml_FindTagAtLevel(tree, c, &again, "C", a->level + 1, SgmlFrom::kAfterStart, a);
    EXPECT_EQ(again, nullptr);  // the third C lies outside A
    findTagInSGML(tree, c, &again, "C", SgmlFrom::kAfterStart, nullptr);
    EXPECT_EQ(textOf(again), "3");  // with no scope the walk goes on
    SgmlNode* none = nullptr;
    EXPECT_EQ(findTagInSGML(tree, nullptr, &none, "C", SgmlFrom::kStart, nullptr), 0);
    // A result of 1 means the search ran, not that it found something; callers have to look at the
    // returned pointer.
    EXPECT_EQ(findTagInSGML(tree, a, &none, "NOSUCH", SgmlFrom::kStart, nullptr), 1);
    EXPECT_EQ(none, nullptr);
}

TEST(Sgml, AttributesAreFoundWithoutCase) {
    SgmlStream stream(std::string("<A name='v' EMPTY=\"\">"));
    SgmlTree tree;
    ASSERT_EQ(Sgml_ParseStream(stream, tree, SgmlMode::kStrict), 1);
    SgmlNode* a = tree.root()->firstChild;
    bool present = false;
    EXPECT_EQ(Sgml_GetAttribute(tree, a, "Name", &present), "v");
    EXPECT_TRUE(present);
    // The returned value is the same for this attribute and for the missing one below, so the
    // present flag is what tells them apart.
    EXPECT_EQ(Sgml_GetAttribute(tree, a, "empty", &present), "");
    EXPECT_TRUE(present);
    EXPECT_EQ(Sgml_GetAttribute(tree, a, "other", &present), "");
    EXPECT_FALSE(present);
    EXPECT_EQ(Sgml_GetAttribute(tree, tree.root(), "name"), "");
}

TEST(Sgml, StringsConvertFromKsToJohabOnlyWhenAsked) {
    // KS C 5601 B0A1 is the syllable ga, Johab 8861.
    SgmlStream stream(std::string("<T>\xb0\xa1</T>"));
    SgmlTree tree;
    ASSERT_EQ(Sgml_ParseStream(stream, tree, SgmlMode::kStrict), 1);
    SgmlNode* text = tree.root()->firstChild->firstChild;
    // The codes are set after parsing, and changing them alters what the same node returns, so
    // conversion happens when the string is fetched and the tree keeps the original bytes.
    tree.docCode = 1;
    tree.targetCode = 0;
    EXPECT_EQ(SgmlString_Get(tree, text, 100), "\x88\x61");
    tree.docCode = 6;
    EXPECT_EQ(SgmlString_Get(tree, text, 100), "\xb0\xa1");
    // The limit counts bytes, so it can cut a two-byte character in half.
    EXPECT_EQ(SgmlString_Get(tree, text, 1), "\xb0");
}

TEST(Sgml, StreamSeeksOnlyWithinItsBytes) {
    SgmlStream s(std::string("abc"));
    // A failed unget leaves the position at 0, as the next read still gives the first byte.
    EXPECT_EQ(s.unget(), -1);
    EXPECT_EQ(s.getByte(), 'a');
    // This lands on position 2, one before the end, so with origin 2 a positive offset counts
    // backwards, unlike fseek.
    EXPECT_EQ(s.seek(1, 2), 0);
    EXPECT_EQ(s.getByte(), 'c');
    EXPECT_EQ(s.getByte(), -1);
    // Position 4 is past the three bytes, so the seek is refused and the position stays at 3.
    EXPECT_EQ(s.seek(4, 0), -1);
    EXPECT_EQ(s.tell(), 3u);
    EXPECT_EQ(s.seek(-3, 1), 0);
    char buf[8] = {};
    // Asking for more than is left is no error; the count returned says how many bytes were
    // filled.
    EXPECT_EQ(s.read(buf, 8), 3u);
    EXPECT_EQ(SgmlStream_OpenFile("/nonexistent/x.jml"), nullptr);
}

}  // namespace
