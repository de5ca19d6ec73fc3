// The text cursor: byte text of every code into a paragraph and back out,
// the byte rules of each code, positions, moves and shapes.
#include <cstring>

#include "files/text/code_cursor.h"
#include "files/text/tests/text_fixture.h"
#include "platform/charcode/code_library.h"

namespace test {
namespace {

class CodeCursorTest : public TextTest {
  protected:
    // A cursor on the body, at the start of its first paragraph.
    CodeCursor cursorAt(int cursorCode, std::int32_t flags, std::int32_t options = 0) {
        CodeCursor c;
        CodeCursor_Open(&c, options, body(), body());
        CodeCursor_SetMode(&c, cursorCode, flags, 0);
        return c;
    }

    std::int32_t insert(CodeCursor& c, const std::string& bytes, std::int32_t start = kPosCursor,
                        std::int32_t end = kPosCursor) {
        return CodeCursor_Insert(&c, bytes.data(), static_cast<std::int32_t>(bytes.size()), start,
                                 end);
    }

    std::string extract(CodeCursor& c, std::int32_t size = 4096) {
        std::string out(static_cast<std::size_t>(size), '\0');
        const std::int32_t n = CodeCursor_Extract(&c, out.data(), size, kPosParaStart, kPosParaEnd);
        out.resize(static_cast<std::size_t>(n));
        return out;
    }

    static std::string units16(const HString& u) {
        return std::string(reinterpret_cast<const char*>(u.data()), u.size() * 2);
    }
};

// Each code: the text's bytes from iconv go in and give the text; taken
// out again they are iconv's bytes.
TEST_F(CodeCursorTest, EveryCodeGoesInAndComesOutAsIconvWritesIt) {
    struct Row {
        int textCode;
        const char* text;
    };
    const Row rows[] = {
        {kTextKs, "한글 똠방각하 漢字 A1"},
        {kTextJohab, "한글 똠방각하 A1"},
        {kTextSystem, "한글, 日本語ひらがな, ASCII"},
        {kTextUnicode, "한글 カタカナ 漢字"},
        {kTextShiftJis, "日本語 ひらがな カタカナ abc"},
        {kTextJis, "日本語 ひらがな abc"},
        {kTextGb, "中文 日本 abc"},
        {kTextBig5, "中文 漢字 abc"},
        {kTextEucJp, "日本語 ひらがな カタカナ abc"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(iconvName(r.textCode));
        const std::string bytes = inCode(r.text, r.textCode);
        ASSERT_FALSE(bytes.empty());
        setBody({""});
        CodeCursor c = cursorAt(TextCode_ToCursorCode(r.textCode), kConvForInsert);
        EXPECT_EQ(insert(c, bytes), static_cast<std::int32_t>(bytes.size()));
        EXPECT_EQ(utf8Of(body()), r.text);
        EXPECT_EQ(c.pos, body()->length - 1);
        EXPECT_EQ(c.replaced, 0);
        CodeCursor x = cursorAt(TextCode_ToCursorCode(r.textCode), kConvForExtract);
        EXPECT_EQ(toUtf8(extract(x), iconvName(r.textCode)), r.text);
        EXPECT_EQ(x.missing, 0);
    }
}

TEST_F(CodeCursorTest, TheInternalCodeTakesUnitsAsTheyAre) {
    setBody({""});
    const HString text = Code_Utf8ToHStr("한 A");
    CodeCursor c = cursorAt(kCursorInternal, kConvForInsert);
    EXPECT_EQ(insert(c, units16(text)), 6);
    EXPECT_EQ(utf8Of(body()), "한 A");
    EXPECT_EQ(extract(c), units16(text));
}

TEST_F(CodeCursorTest, ByteRulesOfTheCodes) {
    struct Row {
        const char* what;
        int cursorCode;
        std::string bytes;
        std::vector<HChar> units;  // what the paragraph holds
    };
    const HChar mark = 0x344B;  // the replacement mark
    const Row rows[] = {
        // Johab pairs start at 0x80; KS, GB and Big Five above it.
        {"Johab 80 41 is a pair", kCursorJohab, "\x80\x41", {mark}},
        {"KS 80 41 is two bytes", kCursorKs, "\x80\x41", {mark, 'A'}},
        {"a KS lead before a blank", kCursorKs, "\xB0 A", {mark, ' ', 'A'}},
        {"a KS lead at the end", kCursorKs, "A\xB0", {'A', mark}},
        // Half-width katakana is one byte whatever follows.
        {"Shift-JIS B1 then a letter",
         kCursorShiftJis,
         "\xB1"
         "A",
         {Code_MBToChar16(0xB1, 6), 'A'}},
        // Escapes switch the shift and are no text; an ESC of no escape is
        // a control character.
        {"JIS escapes", kCursorJis, "\x1B$B\x46\x7C\x1B(B", {Code_MBToChar16(0x467C, 5)}},
        {"an unknown JIS escape", kCursorJis, "\x1BZx", {'Z', 'x'}},
        {"JIS back in one byte",
         kCursorJis,
         "\x1B$B\x46\x7C\x1B(BFx",
         {Code_MBToChar16(0x467C, 5), 'F', 'x'}},
        // A pictograph beyond the 16-bit plane is one character; another
        // plane's ideograph, which the code lacks, and broken UTF-8 become
        // one mark each.
        {"UTF-8 beyond 16 bits",
         kCursorSystem,
         "\xF0\x9F\x98\x80"
         "a",
         {0x7B00, 'a'}},
        {"UTF-8 of a character the code lacks",
         kCursorSystem,
         "\xF0\xA0\x80\x80"
         "a",
         {mark, 'a'}},
        {"a cut UTF-8 sequence",
         kCursorSystem,
         "\xED\x95"
         "a",
         {mark, 'a'}},
        {"a stray continuation",
         kCursorSystem,
         "\x80"
         "a",
         {mark, 'a'}},
        {"an overlong form", kCursorSystem, "\xC0\xAF", {mark, mark}},
        {"a surrogate pair is one character",
         kCursorUnicode,
         std::string("\x3D\xD8\x00\xDE", 4),
         {0x7B00}},
        {"a lone surrogate", kCursorUnicode, std::string("\x00\xDC\x41\x00", 4), {mark, 'A'}},
        {"an odd byte of UTF-16", kCursorUnicode, std::string("\x41\x00\x42", 3), {'A', mark}},
        {"EUC-JP's three-byte set",
         kCursorEucJp,
         "\x8F\xB0\xA1"
         "a",
         {mark, 'a'}},
        {"an EUC-JP lead before ASCII",
         kCursorEucJp,
         "\xB0"
         "a",
         {mark, 'a'}},
    };
    for (const Row& r : rows) {
        setBody({""});
        CodeCursor c = cursorAt(r.cursorCode, kConvForInsert);
        insert(c, r.bytes);
        const HChar* text = Para_Text(body());
        EXPECT_EQ(HString(text, text + body()->length - 1), HString(r.units.begin(), r.units.end()))
            << r.what;
    }
}

TEST_F(CodeCursorTest, WhatEndsAnInsertionAndWhatItAnswers) {
    setBody({"xy"});
    CodeCursor c = cursorAt(kCursorKs, kConvForInsert);
    // A limit of 0, or text that begins with a separator or a zero,
    // inserts nothing.
    EXPECT_EQ(CodeCursor_Insert(&c, "ab", 0, kPosCursor, kPosCursor), 0);
    EXPECT_EQ(insert(c, "\r\nab"), 0);
    EXPECT_EQ(CodeCursor_Insert(&c, "\0ab", 3, kPosCursor, kPosCursor), 0);
    EXPECT_EQ(textOf(body()), "xy");
    // The separator and what follows it are not inserted, nor counted.
    EXPECT_EQ(insert(c, "ab\r\ncd"), 2);
    EXPECT_EQ(textOf(body()), "abxy");
    EXPECT_EQ(c.pos, 2);
    // Without a limit the text ends at its zero.
    EXPECT_EQ(CodeCursor_Insert(&c, "12", -1, kPosCursor, kPosCursor), 2);
    EXPECT_EQ(textOf(body()), "ab12xy");
    // Control bytes that make nothing are still used up, so that a caller
    // stepping through a text goes past them.
    EXPECT_EQ(insert(c, "\x01\x02\r\n"), 2);
    EXPECT_EQ(textOf(body()), "ab12xy");
    // Under flag 1 they become blanks, ESC excepted.
    CodeCursor_SetMode(&c, kCursorKs, kConvControlsToBlanks, 0);
    EXPECT_EQ(insert(c, "\x01\x1B\x02"), 3);
    EXPECT_EQ(textOf(body()), "ab12  xy");
}

TEST_F(CodeCursorTest, TabsBecomeTabControlsAndLeaveAsTabs) {
    setBody({""});
    CodeCursor c = cursorAt(kCursorKs, kConvForInsert);
    insert(c, "a\tb");
    EXPECT_EQ(textOf(body()), "a{9}b");
    EXPECT_TRUE(body()->ctrlBits & Ctrl_Bit(kCtrlTab));
    fill(body(), "{30}{31}");
    CodeCursor x = cursorAt(kCursorKs, kConvForExtract);
    EXPECT_EQ(extract(x), "  a\tb");
    CodeCursor y = cursorAt(kCursorUnicode, kConvForExtract);
    EXPECT_EQ(extract(y), std::string(" \0 \0a\0\t\0b\0", 10));
    CodeCursor z = cursorAt(kCursorKs, 0);
    EXPECT_EQ(extract(z), "ab");
}

TEST_F(CodeCursorTest, ReplacingTheWholeParagraphGivesItsEndTheCursorsShape) {
    setBody({"old text"});
    const std::int32_t shape = Pool_Intern(shapeWith(1, 1200, 2));
    CodeCursor c = cursorAt(kCursorKs, kConvForInsert);
    c.charShape = shape;
    EXPECT_EQ(insert(c, "new", kPosParaStart, kPosParaEnd), 3);
    EXPECT_EQ(textOf(body()), "new");
    for (std::int32_t i = 0; i < body()->length; ++i)
        EXPECT_EQ(Para_CharShapeAt(body(), i), shape) << i;
}

TEST_F(CodeCursorTest, InsertedTextTakesTheCursorsShapeOnly) {
    setBody({"abcd"});
    const std::int32_t shape = Pool_Intern(shapeWith(2, 1000, 1));
    CodeCursor c = cursorAt(kCursorKs, kConvForInsert);
    CodeCursor_Seek(&c, 2);
    c.charShape = shape;
    insert(c, "XY");
    EXPECT_EQ(textOf(body()), "abXYcd");
    const std::int32_t expected[] = {0, 0, shape, shape, 0, 0, 0};
    for (std::int32_t i = 0; i < body()->length; ++i)
        EXPECT_EQ(Para_CharShapeAt(body(), i), expected[i]) << i;
}

TEST_F(CodeCursorTest, ExtractionStopsWhereTheBufferIsFullAndGoesOnFromThere) {
    setUtf8Body({"한글한글"});
    CodeCursor c = cursorAt(kCursorSystem, kConvForExtract);
    std::string out(8, '\0');
    // Three bytes are kept free: two characters of three bytes fit in 8.
    std::int32_t n = CodeCursor_Extract(&c, out.data(), 8, kPosParaStart, kPosParaEnd);
    EXPECT_EQ(n, 6);
    EXPECT_EQ(c.pos, 2);
    std::string rest(64, '\0');
    n = CodeCursor_Extract(&c, rest.data(), 64, kPosCursor, kPosParaEnd);
    EXPECT_EQ(out.substr(0, 6) + rest.substr(0, static_cast<std::size_t>(n)), "한글한글");
}

TEST_F(CodeCursorTest, JisOutputSwitchesItsSetsAndClosesThem) {
    setUtf8Body({"a日本b語"});
    CodeCursor c = cursorAt(kCursorJis, kConvForExtract);
    const std::string bytes = extract(c);
    EXPECT_EQ(bytes.substr(0, 4), "a\x1B$B");
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\x1B(B");
    EXPECT_EQ(toUtf8(bytes, "ISO-2022-JP"), "a日本b語");
    // A short buffer cuts between characters and still closes the set.
    for (std::int32_t size : {7, 8, 9, 10, 11, 12}) {
        CodeCursor s = cursorAt(kCursorJis, kConvForExtract);
        std::string part(static_cast<std::size_t>(size), '\0');
        const std::int32_t n =
            CodeCursor_Extract(&s, part.data(), size, kPosParaStart, kPosParaEnd);
        part.resize(static_cast<std::size_t>(n));
        EXPECT_LE(n, size);
        EXPECT_FALSE(toUtf8(part, "ISO-2022-JP").empty()) << size;
        if (part.find("\x1B$B") != std::string::npos) {
            EXPECT_EQ(part.substr(part.size() - 3), "\x1B(B");
        }
    }
}

TEST_F(CodeCursorTest, CharactersACodeLacksAreCounted) {
    setUtf8Body({"한글 abc"});
    CodeCursor c = cursorAt(kCursorShiftJis, kConvForExtract);
    EXPECT_EQ(extract(c), "?? abc");
    EXPECT_EQ(c.missing, 2);
}

TEST_F(CodeCursorTest, MovesBetweenLinesAndParagraphs) {
    setBody({"first", "second", "third"});
    CodeCursor c = cursorAt(kCursorKs, 0);
    EXPECT_EQ(CodeCursor_Seek(&c, kMovePrevPara), 0);  // on the head
    EXPECT_EQ(CodeCursor_Seek(&c, kMoveNextPara), 1);
    EXPECT_EQ(c.para, body()->next);
    EXPECT_EQ(CodeCursor_Seek(&c, kMoveLastPara), 1);
    EXPECT_EQ(c.para, body()->prev);
    // Past the last paragraph: refused, the cursor stays.
    CodeCursor_Seek(&c, 3);
    EXPECT_EQ(CodeCursor_Seek(&c, kMoveNextPara), 0);
    EXPECT_EQ(c.para, body()->prev);
    EXPECT_EQ(c.pos, 3);
    EXPECT_EQ(CodeCursor_Seek(&c, kMoveParaEnd), 1);
    EXPECT_EQ(c.pos, 5);
    EXPECT_EQ(CodeCursor_Seek(&c, kMovePrevLine), 1);  // into the paragraph before
    EXPECT_EQ(c.para, body()->next);
    EXPECT_EQ(c.pos, 0);
    EXPECT_EQ(CodeCursor_Seek(&c, -20), 1);  // negative positions are the start
    EXPECT_EQ(c.pos, 0);
    EXPECT_EQ(CodeCursor_Seek(&c, 99), 1);
    EXPECT_EQ(c.pos, 6);
    EXPECT_EQ(CodeCursor_Seek(&c, kMoveHead), 1);
    EXPECT_EQ(c.para, body());
    EXPECT_EQ(CodeCursor_Seek(&c, kMovePrevLine), 0);
}

TEST_F(CodeCursorTest, NewParagraphsFollowTheCurrentOneWithTheCursorsShapes) {
    setBody({"a", "z"});
    const std::int32_t shape = Pool_Intern(shapeWith(0, 900, 0));
    CodeCursor c = cursorAt(kCursorKs, kConvForInsert, kCursorNoRenumber);
    c.charShape = shape;
    ASSERT_EQ(CodeCursor_NewParagraph(&c), 1);
    insert(c, "m");
    EXPECT_EQ(textsOf(body()), (std::vector<std::string>{"a", "m", "z"}));
    EXPECT_EQ(body()->next->charShape, shape);
    // Renumbering waited for the caller.
    EXPECT_EQ(body()->next->number, 0);
    CodeCursor r = cursorAt(kCursorKs, kConvForInsert);
    ASSERT_EQ(CodeCursor_NewParagraph(&r), 1);
    EXPECT_EQ(body()->prev->number, 3);
}

// The reader's one step for a line makes the paragraph that a new
// paragraph and an insertion make: the text (short, with a tab, longer
// than the units held on the stack, nothing), the shape, the numbers and
// where the cursor stands.
TEST_F(CodeCursorTest, ALineInANewParagraphIsANewParagraphAndAnInsertion) {
    const std::string texts[] = {"m", "a\tb", std::string(3000, 'x') + "y", ""};
    const std::int32_t shape = Pool_Intern(shapeWith(0, 900, 0));
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        setBody({"a", "z"});
        CodeCursor two = cursorAt(kCursorKs, kConvForInsert | kConvTabs);
        two.charShape = shape;
        ASSERT_EQ(CodeCursor_NewParagraph(&two), 1);
        ASSERT_EQ(insert(two, text), static_cast<std::int32_t>(text.size()));
        const Paragraph* expected = body()->next;
        const std::vector<HChar> expectedText(Para_Text(expected),
                                              Para_Text(expected) + expected->length);
        const auto expectedControls = expected->ctrlBits;
        const std::vector<std::string> expectedTexts = textsOf(body());

        setBody({"a", "z"});
        CodeCursor one = cursorAt(kCursorKs, kConvForInsert | kConvTabs);
        one.charShape = shape;
        ASSERT_EQ(CodeCursor_InsertInNewParagraph(&one, text.data(),
                                                  static_cast<std::int32_t>(text.size())),
                  static_cast<std::int32_t>(text.size()));
        const Paragraph* made = body()->next;
        EXPECT_EQ(textsOf(body()), expectedTexts);
        EXPECT_EQ(std::vector<HChar>(Para_Text(made), Para_Text(made) + made->length),
                  expectedText);
        EXPECT_EQ(made->charShape, shape);
        EXPECT_EQ(made->ctrlBits, expectedControls);
        EXPECT_EQ(made->number, 1);
        EXPECT_EQ(body()->prev->number, 2);
        EXPECT_EQ(one.para, made);
        EXPECT_EQ(one.pos, two.pos);
        EXPECT_EQ(one.line, two.line);
    }
}

TEST_F(CodeCursorTest, ShapesAndStylesThroughTheCursor) {
    setBody({"ab{9}cd"});
    CodeCursor c = cursorAt(kCursorKs, kConvForInsert);
    const CharShape bold = shapeWith(0, 1000, 2);
    // From 1 to 2 takes the whole tab control at 2.
    CodeCursor_SetCharShape(&c, &bold, 1, 2);
    const std::int32_t shape = c.charShape;
    const std::int32_t expected[] = {0, shape, shape, shape, shape, shape, 0, 0, 0};
    for (std::int32_t i = 0; i < body()->length; ++i)
        EXPECT_EQ(Para_CharShapeAt(body(), i), expected[i]) << i;
    // Start and end alike: only the cursor's shape for new text.
    const CharShape small = shapeWith(1, 800, 0);
    CodeCursor_SetCharShape(&c, &small, 3, 3);
    EXPECT_NE(c.charShape, shape);
    EXPECT_EQ(Para_CharShapeAt(body(), 3), shape);
    ParaShape indented;
    indented.leftMargin = 500;
    TabSet tabs;
    tabs.stops[0].pos = 1000;
    CodeCursor_SetParaShapeTabs(&c, &indented, &tabs);
    EXPECT_EQ(Para_GetParaShape(body())->leftMargin, 500);
    EXPECT_EQ(TabSet_Get(Para_GetParaShape(body())->tabSet)->stops[0].pos, 1000);
    EXPECT_EQ(c.paraShape, body()->paraShape);
    std::int32_t index = -1;
    ASSERT_EQ(CodeCursor_AddStyle(&c, "Imported heading", &bold, &indented, &index), 1);
    EXPECT_STREQ(Style_Name(index), "Imported heading");
    CodeCursor_SetStyle(&c, index);
    EXPECT_EQ(body()->style, index);
    CodeCursor_SetStyle(&c, 64);  // beyond the table: the first style
    EXPECT_EQ(body()->style, 0);
}

TEST_F(CodeCursorTest, TheRenderersBlockGrowsByItsSteps) {
    TextBuf buf;
    ASSERT_EQ(TextBuf_Reserve(&buf, 100), 1);
    EXPECT_EQ(buf.capacity, 10240u);
    std::memcpy(buf.data, "kept", 4);
    ASSERT_EQ(TextBuf_Reserve(&buf, 10241), 1);
    EXPECT_EQ(buf.capacity, 20480u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data), 4), "kept");
    ASSERT_EQ(TextBuf_Reserve(&buf, 50000), 1);
    EXPECT_EQ(buf.capacity, 50000u);
    TextBuf_Free(&buf);
}

TEST_F(CodeCursorTest, TextCodesMapToCursorCodes) {
    const std::pair<int, int> rows[] = {{0, 3}, {1, 2}, {2, 1}, {3, 4},   {4, 10}, {5, 9},
                                        {6, 6}, {8, 7}, {9, 8}, {10, 11}, {7, 1}};
    for (const auto& [text, cursor] : rows) EXPECT_EQ(TextCode_ToCursorCode(text), cursor) << text;
}

// A reader keeps the cut end of a block of UTF-8 for the next: at every
// length of a text of one- to four-byte characters, bad leads, stray and
// missing continuation bytes, the complete start is the one found by
// decoding from the first byte.
TEST(CompleteLengthTest, Utf8EndsWhereDecodingFromTheStartStops) {
    const std::string text =
        "a\xC3\xA9\xED\x95\x9C\xF0\x9F\x98\x80z\x80\x80\xC0\xAF\xE0\x80\xE0\xA0"
        "\xF4\x90\xED\xA0\x80\xFF\xE2\x82\xF0\x9F\x98\xEA\xB0";
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(text.data()), n);
        JisShift shift{};
        std::size_t whole = 0;
        while (whole < n) {
            const DecodedValue v = Cursor_DecodeOne(kCursorSystem, bytes.subspan(whole), shift);
            if (v.cut) break;
            whole += v.used;
        }
        EXPECT_EQ(Cursor_CompleteLength(kCursorSystem, bytes, JisShift{}), whole) << n;
    }
}

}  // namespace
}  // namespace test
