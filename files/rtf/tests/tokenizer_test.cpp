// The tokenizer: control words and their parameters, hexadecimal bytes,
// ignorable groups, the keyword table's hash and the refusals of hostile
// input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/rtf/rtf_tokenizer.h"
#include "files/rtf/tests/rtf_test_support.h"

namespace {

class Tokenizer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(Rtf_ReaderInit(r, RtfSetup{}), 1); }
    void TearDown() override { Rtf_ReaderFree(r); }

    void feed(std::string text) {
        source_.data = std::move(text);
        source_.pos = 0;
        r.source = &MemorySource::next;
        r.sourceContext = &source_;
        r.error = 0;
    }

    RtfReader r;
    MemorySource source_;
};

struct ParamCase {
    const char* input;
    int major, minor;
    std::int32_t param;
    const char* text;
    const char* next;  // the text of the token after it
};

TEST_F(Tokenizer, ControlWordsTakeTheirParameterAndDelimiter) {
    const ParamCase cases[] = {
        {"\\b0 x", kRtfCharAttr, 1, 0, "\\b0", "x"},
        {"\\b0\\i", kRtfCharAttr, 1, 0, "\\b0", "\\i"},
        {"\\li-360 x", kRtfParAttr, 7, -360, "\\li-360", "x"},
        {"\\li- x", kRtfParAttr, 7, 0, "\\li-", "x"},
        {"\\li x", kRtfParAttr, 7, kRtfNoParam, "\\li", "x"},
        {"\\fs24;", kRtfCharAttr, 10, 24, "\\fs24", ";"},
        // Digits beyond 32 bits keep the value at the limit.
        {"\\li99999999999999999999 x", kRtfParAttr, 7, INT32_MAX, "\\li99999999999999999999", "x"},
        {"\\li-99999999999999999999 x", kRtfParAttr, 7, -INT32_MAX, "\\li-99999999999999999999",
         "x"},
        {"\\picwGoal100 x", kRtfPictAttr, 5, 100, "\\picwGoal100", "x"},
    };
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(c.input);
        feed(c.input);
        ASSERT_EQ(Rtf_NextToken(r), kRtfControl);
        EXPECT_EQ(r.token.major, c.major);
        EXPECT_EQ(r.token.minor, c.minor);
        EXPECT_EQ(r.token.param, c.param);
        EXPECT_STREQ(r.token.text, c.text);
        Rtf_NextToken(r);
        EXPECT_STREQ(r.token.text, c.next);
    }
}

TEST_F(Tokenizer, HexadecimalBytesAreText) {
    feed("\\'41\\'0d\\'C7");
    ASSERT_EQ(Rtf_NextToken(r), kRtfText);
    EXPECT_EQ(r.token.major, 'A');
    ASSERT_EQ(Rtf_NextToken(r), kRtfText);
    EXPECT_EQ(r.token.major, 32);  // below 32 is given as a blank
    ASSERT_EQ(Rtf_NextToken(r), kRtfText);
    EXPECT_EQ(r.token.major, 0xC7);
    feed("\\'4");
    EXPECT_EQ(Rtf_NextToken(r), kRtfUnknown);
    EXPECT_EQ(Rtf_NextToken(r), kRtfEof);
}

TEST_F(Tokenizer, SymbolsAndRawCharacters) {
    feed("\t\\\n\\\r\\par \\{\\}\\\\\\~\\-\r\nz");
    ASSERT_EQ(Rtf_GetToken(r), kRtfControl);
    EXPECT_EQ(r.token.minor, rtf_minor::kTab);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Rtf_GetToken(r), kRtfControl);
        EXPECT_EQ(r.token.major, kRtfSpecialChar);
        EXPECT_EQ(r.token.minor, rtf_minor::kPar);
    }
    for (const int ch : {'{', '}', '\\'}) {
        ASSERT_EQ(Rtf_GetToken(r), kRtfText);
        EXPECT_EQ(r.token.major, ch);
    }
    ASSERT_EQ(Rtf_GetToken(r), kRtfControl);
    EXPECT_EQ(r.token.minor, 6);
    ASSERT_EQ(Rtf_GetToken(r), kRtfControl);
    EXPECT_EQ(r.token.minor, 7);
    // Raw CR and LF never become text.
    ASSERT_EQ(Rtf_GetToken(r), kRtfText);
    EXPECT_EQ(r.token.major, 'z');
}

TEST_F(Tokenizer, ElevenControlBytesEndTheInput) {
    feed(std::string("a") + std::string(11, '\x01') + "b");
    EXPECT_EQ(Rtf_NextToken(r), kRtfText);
    EXPECT_EQ(Rtf_NextToken(r), kRtfEof);
    feed(std::string("a") + std::string(10, '\x01') + "b");
    Rtf_NextToken(r);
    ASSERT_EQ(Rtf_NextToken(r), kRtfText);
    EXPECT_EQ(r.token.major, 'b');
}

TEST_F(Tokenizer, ALongWordKeepsItsStartAndIsUnknown) {
    feed("\\" + std::string(1100, 'a') + " x");
    EXPECT_EQ(Rtf_NextToken(r), kRtfUnknown);
    EXPECT_EQ(r.token.textLength, 1023);
    Rtf_NextToken(r);
    EXPECT_STREQ(r.token.text, "x");
}

TEST_F(Tokenizer, IgnorableGroupsAreSkippedButObjectWordsAreNot) {
    feed("{\\*\\foo {inner}\\bar}{\\b x}");
    ASSERT_EQ(Rtf_GetToken(r), kRtfGroup);
    EXPECT_EQ(r.token.major, kRtfBeginGroup);
    ASSERT_EQ(Rtf_GetToken(r), kRtfControl);
    EXPECT_STREQ(r.token.text, "\\b");
}

TEST_F(Tokenizer, UngetKeepsOneToken) {
    feed("ab");
    EXPECT_EQ(Rtf_UngetToken(r), 0);
    EXPECT_EQ(r.error, kRtfErrUngetNothing);
    r.error = 0;
    Rtf_NextToken(r);
    EXPECT_EQ(Rtf_UngetToken(r), 1);
    EXPECT_EQ(Rtf_UngetToken(r), 0);
    EXPECT_EQ(r.error, kRtfErrUngetTwice);
    Rtf_NextToken(r);
    EXPECT_EQ(r.token.major, 'a');
}

// Whatever bytes a document's control word holds, its hash names a bucket.
TEST(RtfKeywords, TheHashStaysInsideItsBuckets) {
    std::string high;
    for (int b = 0x80; b < 0x100; ++b) high.push_back(static_cast<char>(b));
    for (const std::string& name : {std::string(), std::string("b"), std::string(4096, 'z'),
                                    std::string("SHAPETYPE"), high}) {
        EXPECT_LT(Rtf_Hash(name), kRtfHashBuckets) << name.size();
        EXPECT_EQ(Rtf_Hash(name), Rtf_Hash(std::string(name))) << name.size();
    }
    EXPECT_EQ(Rtf_Lookup(high, false), nullptr);
    EXPECT_EQ(Rtf_Lookup(high, true), nullptr);
}

TEST(RtfKeywords, EveryRowIsFoundAndSynonymsAgree) {
    // Every row is found by its own name, with its own codes: no name is
    // listed twice with different meanings.
    for (const RtfKeyword& row : Rtf_Keywords()) {
        SCOPED_TRACE(row.name);
        EXPECT_LT(row.hash, kRtfHashBuckets);
        const RtfKeyword* found = Rtf_Lookup(row.name, false);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::string_view(found->name), row.name);
        EXPECT_EQ(found->major, row.major);
        EXPECT_EQ(found->minor, row.minor);
    }
    struct Row {
        const char* name;
        int major, minor;
    };
    const Row rows[] = {
        {"rtf", 0, -1},        {"deff", 1, -1},     {"kis", 2, 4},          {"colortbl", 3, 17},
        {"annotation", 3, 17}, {"field", 3, 18},    {"atnid", 3, 18},       {"*", 3, 47},
        {"|", 6, 5},           {"\n", 6, 11},       {"\r", 6, 11},          {"chddg", 6, 38},
        {"cldiagb", 10, 15},   {"cldgll", 10, 15},  {"nooverflow", 11, 60}, {"wratio", 12, 25},
        {"picwgoal", 13, 5},   {"picwGoal", 13, 5}, {"dibitmap", 13, 20},   {"result", 19, 15},
        {"shpbypage", 20, 12}, {"sp", 22, -2},      {"dolock", 22, 0},      {"dpendgroup", 22, 10},
        {"dptxbx", 23, 18},    {"dpshady", 24, 64}, {"u", 25, 0},           {"uc", 25, 1},
        {"bullet", 6, 39},     {"qmspace", 6, 48}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const RtfKeyword* k = Rtf_Lookup(r.name, false);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->major, r.major);
        EXPECT_EQ(k->minor, r.minor);
    }
    // Capital names only through the upper-cased lookup.
    EXPECT_EQ(Rtf_Lookup("shapetype", false), nullptr);
    const RtfKeyword* shape = Rtf_Lookup("shapeType", true);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->minor, 0);
    EXPECT_EQ(Rtf_Lookup("Par", false), nullptr);
}

// ---- Parsing whole texts ----------------------------------------------------------------------

// Each text is read by a reader of its own; *cutShort tells whether the
// input ended inside a picture or a \bin block.
int parse(const std::string& text, std::string* message = nullptr, bool* cutShort = nullptr) {
    RtfReader r;
    if (!Rtf_ReaderInit(r, RtfSetup{})) return -1;
    MemorySource source{text};
    const int ok = Rtf_Parse(r, &MemorySource::next, &source);
    if (message) {
        char buffer[200];
        Rtf_ErrorText(r, buffer, sizeof buffer);
        *message = buffer;
    }
    const int error = r.error;
    if (cutShort) *cutShort = r.cutShort;
    Rtf_ReaderFree(r);
    return ok ? 0 : error;
}

TEST(RtfParse, RefusesWhatIsNoRtfOrHostile) {
    std::string message;
    EXPECT_EQ(parse("hello", &message), kRtfErrNoOpenBrace);
    EXPECT_EQ(message, "malformed rtf file - does not begin with '{'. Last token read was [h]");

    // Deep nesting is refused, not recursed into.
    EXPECT_EQ(parse(std::string(1000, '{') + std::string(1000, '}'), &message), kRtfErrNesting);
    EXPECT_NE(message.find("nested too deeply"), std::string::npos);
    EXPECT_EQ(parse(std::string(200, '{') + "x" + std::string(200, '}')), 0);

    // A \bin of 4 GB, and one longer than what follows.
    EXPECT_EQ(parse("{\\rtf1{\\pict\\bin4294967296 abc}}", &message), kRtfErrBinaryLength);
    EXPECT_NE(message.find("binary data longer than allowed"), std::string::npos);
    // A \bin cut by the end of the input ends it; the cut is noted.
    bool cut = false;
    EXPECT_EQ(parse("{\\rtf1{\\pict\\bin10 abc", nullptr, &cut), 0);
    EXPECT_TRUE(cut);
    EXPECT_EQ(parse("{\\rtf1{\\pict\\bin-5 abc}}"), kRtfErrBinaryLength);
    // Binary bytes may hold braces: they are not read as groups.
    EXPECT_EQ(parse("{\\rtf1{\\pict\\bin3 }}{}x}"), 0);

    // A hexadecimal picture cut short: the input ends there, noted as cut,
    // not refused (what came before it is kept by the import).
    cut = false;
    EXPECT_EQ(parse("{\\rtf1{\\pict\\wmetafile8 0100090000", &message, &cut), 0);
    EXPECT_TRUE(cut);
    cut = false;
    EXPECT_EQ(parse("{\\rtf1{\\*\\shppict{\\pict\\pngblip 89504e47", nullptr, &cut), 0);
    EXPECT_TRUE(cut);
    // Other groups may end with the input, and that is no cut.
    EXPECT_EQ(parse("{\\rtf1{\\b text", nullptr, &cut), 0);
    EXPECT_FALSE(cut);
}

TEST(RtfParse, ErrorTextStaysEmptyWhenTheTokenIsTooLong) {
    RtfReader r;
    ASSERT_EQ(Rtf_ReaderInit(r, RtfSetup{}), 1);
    MemorySource source{"\\b" + std::string(200, '9')};
    Rtf_Parse(r, &MemorySource::next, &source);
    char buffer[80];
    Rtf_ErrorText(r, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    Rtf_ReaderFree(r);
}

}  // namespace
