// The RTF writer: the header's first words, escapes, paragraph words only
// where the format changes and their cases, the font table by output code,
// no paragraph end after the last paragraph, line breaking, Korean for
// every kind of reader, tables from the cell grid, pictures, and the round
// trip through our own reader, AbiWord and pandoc.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "files/markup/jml_reader.h"
#include "files/native/native_state.h"
#include "files/open_dispatch.h"
#include "files/rtf/rtf.h"
#include "files/rtf/rtf_reader.h"
#include "files/rtf/rtf_writer.h"
#include "files/text/code_cursor.h"
#include "files/text/tests/text_fixture.h"
#include "layout/edit/caret.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/objects/small_controls.h"
#include "model/page_background.h"
#include "model/page_setup.h"
#include "model/styles.h"
#include "objects/drawing/drawing_install.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "platform/charcode/byte_codes.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/errors.h"
#include "platform/fonts/font_catalog.h"
#include "platform/fonts/font_substitution.h"
#include "platform/tests/test_support.h"

namespace test {
namespace {

class RtfWriterTest : public TextTest {
  protected:
    std::string written() {
        const std::string path = file("out.rtf");
        EXPECT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1) << L20_GetErrorStr();
        return slurp(path);
    }

    // Gives units from..to of a paragraph a shape with these attributes
    // and size.
    static void shape(Paragraph* p, std::int32_t from, std::int32_t to, std::int32_t attrs,
                      std::int32_t size) {
        CharShape cs = *CharShape_Get(Para_CharShapeAt(p, from));
        cs.attrs = attrs;
        cs.size = size;
        const std::int32_t index = Pool_Intern(cs);
        for (std::int32_t k = from; k < to; ++k) ASSERT_EQ(Para_SetCharShapeAt(p, k, index), 1);
        Para_CollapseCharShapes(p);
    }

    static std::string run(const std::string& command) {
        std::string result;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) result.append(buffer, n);
            if (pclose(p) != 0) result = "failed: " + result;
        }
        return result;
    }

    // RTF read into a fresh document, the way a paste reads it.
    void readIn(const std::string& rtf) {
        freshDocument();
        CodeCursor c;
        CodeCursor_Open(&c, kCursorNoRenumber, body(), body());
        ASSERT_EQ(Rtf_Import(&c, kRtfFromMemory, rtf.data(), rtf.size(), 1), 1)
            << L20_GetErrorStr();
        CodeCursor_Close(&c);
    }

    static void setParaShape(Paragraph* p, const ParaShape& shape) {
        ParaShape copy = shape;
        ASSERT_EQ(Para_SetParaShape(p, copy), 1);
    }

    // A character of the internal code beyond ASCII that KS cannot hold.
    static HChar notInKs() {
        for (const CodePair& pair : Code_InternalToUnicodeTable())
            if (pair.to > 0x7F && !ByteCode_CharForm(TextCode::Ks, pair.from)) return pair.from;
        return 0;
    }

    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(RtfWriterTest, TheHeaderEscapesAndParagraphEnds) {
    setUtf8Body({"a {brace} and \\", "second", "third"});
    const std::string rtf = written();
    EXPECT_EQ(rtf.rfind("{\\rtf1 \\ansi \\kis94 \\deff0 \\deflang1042\n{\\fonttbl\n", 0), 0u)
        << rtf;
    EXPECT_NE(rtf.find("a \\{brace\\} and \\\\"), std::string::npos) << rtf;
    // The same shape throughout: \pard for the first and the last only.
    EXPECT_EQ(count(rtf, "\\pard "), 2u) << rtf;
    EXPECT_EQ(count(rtf, "\\par\n"), 2u) << rtf;
    EXPECT_NE(rtf.find("third}\n"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.substr(rtf.size() - 2), "}\n");
}

TEST_F(RtfWriterTest, ALongLineBreaksBeforeColumn128) {
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    setUtf8Body({words});
    const std::string rtf = written();
    std::size_t start = 0;
    while (start < rtf.size()) {
        const std::size_t end = rtf.find('\n', start);
        const std::size_t length = (end == std::string::npos ? rtf.size() : end) - start;
        EXPECT_LE(length, 128u) << rtf.substr(start, length);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

TEST_F(RtfWriterTest, KoreanIsWrittenForReadersOfEveryKind) {
    // A character of the internal code that KS cannot hold: written as \u
    // with "?", never lost.
    const HChar noKs = notInKs();
    ASSERT_NE(noKs, 0);
    const std::string other = Code_HStrToUtf8(HString(1, noKs));
    // 한 is KS C7D1.
    setUtf8Body({"한글 " + other, "둘째 한"});
    const std::string rtf = written();
    EXPECT_NE(rtf.find("\\uc2\\u-10916\\'c7\\'d1"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\uc1\\u" +
                       std::to_string(static_cast<std::int16_t>(*Code_TryToUnicode(noKs))) + "?"),
              std::string::npos)
        << rtf;
    const auto paras = open(rtf, "RTF");
    ASSERT_EQ(paras.size(), 2u);
    EXPECT_EQ(paras[0], "한글 " + other) << rtf;
    EXPECT_EQ(paras[1], "둘째 한") << rtf;
}

// A paragraph that left \uc2 in force: the next paragraph's first \u
// states its count again, so that a reader keeping \uc across paragraph
// ends skips only its fallback, and one dropping it too.
TEST_F(RtfWriterTest, TheSkipCountIsStatedAgainAfterAParagraphEnd) {
    const HChar noKs = notInKs();
    ASSERT_NE(noKs, 0);
    setUtf8Body({"한", Code_HStrToUtf8(HString(1, noKs))});
    const std::string rtf = written();
    const std::size_t end = rtf.find("\\par\n");
    ASSERT_NE(end, std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\uc2\\u"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\uc1\\u", end), std::string::npos) << rtf;
}

// The style sheet of the text of a range: from "{\stylesheet" to its own
// closing line.
std::string styleSheetOf(const std::string& rtf) {
    const std::size_t at = rtf.find("{\\stylesheet\n");
    if (at == std::string::npos) return {};
    return rtf.substr(at, rtf.find("\n}\n", at) + 1 - at);
}

// The clipboard's style sheet lists every style, the first under the
// normal style's name.
TEST_F(RtfWriterTest, TheClipboardListsEveryStyle) {
    setUtf8Body({"text"});
    std::string rtf;
    ASSERT_EQ(RtfW_Render(WriteRange{}, kTextKs, &rtf), 1);
    const std::string sheet = styleSheetOf(rtf);
    ASSERT_FALSE(sheet.empty()) << rtf;
    EXPECT_EQ(count(sheet, ";}\n"), static_cast<std::size_t>(g_styles->count)) << sheet;
    EXPECT_EQ(sheet.find("\\s0 "), std::string::npos) << "style 0 has no number";
    if (g_styles->count > 1) {
        EXPECT_NE(sheet.find("{\\s1 \\q"), std::string::npos) << sheet;
    }
    ASSERT_EQ(RtfW_Render(WriteRange{}, kTextShiftJis, &rtf), 1);
    EXPECT_NE(rtf.find("normal;}\n"), std::string::npos) << rtf;
    readIn(rtf);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{"text"});
}

// The document's comment is the RTF's title.
TEST_F(RtfWriterTest, TheDocumentsCommentIsItsTitle) {
    setUtf8Body({"x"});
    const std::uint8_t comment[24] = "Notes {1}";
    Info_SetComment(g_docInfo->pageSetup, comment);
    EXPECT_NE(written().find("{\\info{\\title Notes \\{1\\}}\n}\n"), std::string::npos);
}

// Outside Korean output a face goes by its other name, marked " KOR".
TEST_F(RtfWriterTest, FaceNamesOutsideKoreanOutputTakeTheirOtherNames) {
    setUtf8Body({"한글 abc"});
    const CharShape* cs = CharShape_Get(Para_CharShapeAt(body(), 0));
    ASSERT_NE(cs, nullptr);
    const std::string name(L20_GetFontName(cs->face[0], 0));
    char converted[256] = {};
    const std::string expected = L20_FontNameConvert(name, converted, sizeof converted)
                                     ? std::string(converted) + " KOR"
                                     : name;
    const auto ascii = [](const std::string& t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return c > 0; });
    };
    // The test's faces have Latin names, which every output code holds.
    ASSERT_TRUE(ascii(name) && ascii(expected)) << name << " / " << expected;
    std::string rtf;
    ASSERT_EQ(RtfW_Render(WriteRange{}, kTextShiftJis, &rtf), 1);
    EXPECT_NE(rtf.find("{\\f0\\fnil\\fcharset129\\cpg949 " + expected + ";}"),
              std::string::npos)
        << rtf;
    ASSERT_EQ(RtfW_Render(WriteRange{}, kTextKs, &rtf), 1);
    EXPECT_NE(rtf.find("{\\f0\\fnil\\fcharset129\\cpg949 " + name + ";}"), std::string::npos)
        << rtf;
}

TEST_F(RtfWriterTest, FormattingSurvivesOurOwnReader) {
    setUtf8Body({"보통 굵게 기울여 크게", "둘째 문단 {괄호}"});
    Paragraph* p = body();
    shape(p, 3, 5, kAttrBold, 250);
    shape(p, 6, 9, kAttrItalic, 250);
    shape(p, 10, 12, 0, 500);
    const std::string rtf = written();
    const auto paras = open(rtf, "RTF");
    ASSERT_EQ(paras.size(), 2u) << rtf;
    EXPECT_EQ(paras[0], "보통 굵게 기울여 크게");
    EXPECT_EQ(paras[1], "둘째 문단 {괄호}");
    p = body();
    auto at = [&](std::int32_t i) { return *CharShape_Get(Para_CharShapeAt(p, i)); };
    EXPECT_EQ(at(0).attrs & (kAttrBold | kAttrItalic), 0);
    EXPECT_EQ(at(3).attrs & (kAttrBold | kAttrItalic), kAttrBold);
    EXPECT_EQ(at(6).attrs & (kAttrBold | kAttrItalic), kAttrItalic);
    EXPECT_EQ(at(10).size, 500);
    EXPECT_EQ(at(0).size, 250);
}

TEST_F(RtfWriterTest, PageAndColumnBreaksComeBack) {
    setUtf8Body({"one", "two", "three", "four"});
    body()->breakFlags = kBreakColumn;
    nth(2)->breakFlags = kBreakPage;
    const std::string rtf = written();
    EXPECT_NE(rtf.find("one\\column\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("three\\page\n"), std::string::npos) << rtf;
    EXPECT_EQ(open(rtf, "RTF"), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(body()->breakFlags & (kBreakPage | kBreakColumn), kBreakColumn);
    EXPECT_EQ(nth(1)->breakFlags & (kBreakPage | kBreakColumn), 0u);
    EXPECT_EQ(nth(2)->breakFlags & (kBreakPage | kBreakColumn), kBreakPage);
    // AbiWord's column break stands inside its paragraph.
    readIn("{\\rtf1 a\\column b\\par c}");
    EXPECT_EQ(utf8Paragraphs(body()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(body()->breakFlags & (kBreakPage | kBreakColumn), kBreakColumn);
}

TEST_F(RtfWriterTest, AbiWordAndPandocReadWhatWeWrite) {
    setUtf8Body({"한글 문서입니다. English too.", "둘째 문단 {괄호} 끝"});
    shape(body(), 0, 2, kAttrBold, 250);
    const std::string path = file("shared.rtf");
    ASSERT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1);
    const std::string expected = "한글 문서입니다. English too.\n둘째 문단 {괄호} 끝";
    const std::string home = file("abihome");
    const std::string abi = run("mkdir -p '" + home + "' && HOME='" + home +
                                "' abiword --to=txt --to-name=fd://1 '" + path + "' 2>/dev/null");
    EXPECT_EQ(abi.substr(0, expected.size()), expected) << abi;
    const std::string pandoc = run("pandoc -f rtf -t markdown --wrap=none '" + path + "'");
    EXPECT_EQ(pandoc.substr(0, pandoc.find_last_not_of('\n') + 1),
              "**한글** 문서입니다. English too.\n\n둘째 문단 {괄호} 끝")
        << pandoc;
}

// A value field (a summary text, a date) and a ruby field stand in the
// text as what they show: their text is written in their place, and
// other programs read it there.
TEST_F(RtfWriterTest, FieldsAreWrittenAsTheTextTheyShow) {
    setUtf8Body({"Made by  on 2 May."});
    struct Field {
        std::int32_t at;
        std::uint8_t kind;
        const char* text;
    };
    // From the end, so that the earlier places stay where they are.
    for (const Field f : {Field{11, 1, "Kyiv"}, Field{8, 0, "Kim"}}) {
        FieldObj* field = Ctrl_DataAs<FieldObj>(insertControl(body(), f.at, kCtrlField));
        ASSERT_NE(field, nullptr);
        field->kind = f.kind;
        field->text = Code_Utf8ToHStr(f.text);
    }
    const std::string path = file("fields.rtf");
    ASSERT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1);
    const std::string rtf = slurp(path);
    EXPECT_NE(rtf.find("Made by Kim onKyiv 2 May."), std::string::npos) << rtf;
    const std::string pandoc = run("pandoc -f rtf -t plain --wrap=none '" + path + "'");
    EXPECT_EQ(pandoc, "Made by Kim onKyiv 2 May.\n");
}

// A mail-merge field goes out as a MERGEFIELD field showing what the
// document shows: our reader takes it back as the merge field of its
// name, and other programs read its result in its place.
TEST_F(RtfWriterTest, MergeFieldsGoOutAsMergeFieldsAndComeBack) {
    setUtf8Body({"Dear , you owe ."});
    struct Field {
        std::int32_t at;
        const char* name;
    };
    const auto name = [](const Paragraph* p, std::int32_t at) {
        return Code_HStrToUtf8(Ctrl_MergeName(Para_Text(p) + at));
    };
    // From the end, so that the earlier place stays where it is.
    for (const Field f : {Field{15, "금액"}, Field{5, "name"}}) {
        CtrlRecord<kMergeUnits> record;
        ASSERT_EQ(Ctrl_MergeRecord(Code_Utf8ToHStr(f.name), &record), 1);
        std::copy(record.begin(), record.end(), insertControl(body(), f.at, kCtrlMailMerge));
    }
    const std::string path = file("letter.rtf");
    ASSERT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1);
    const std::string rtf = slurp(path);
    EXPECT_NE(rtf.find("MERGEFIELD name}"), std::string::npos) << rtf;

    readIn(rtf);
    EXPECT_EQ(utf8Of(body()), "Dear , you owe .");
    const HChar* text = Para_Text(body());
    ASSERT_EQ(text[5], kCtrlMailMerge);
    EXPECT_EQ(name(body(), 5), "name");
    ASSERT_EQ(text[5 + kMergeUnits + 10], kCtrlMailMerge);
    EXPECT_EQ(name(body(), 5 + kMergeUnits + 10), "금액");

    // AbiWord shows the result (pandoc passes over every field but a link).
    const std::string home = file("abihome");
    const std::string abi = run("mkdir -p '" + home + "' && HOME='" + home +
                                "' abiword --to=txt --to-name=fd://1 '" + path + "' 2>/dev/null");
    EXPECT_EQ(abi.substr(0, abi.find_last_not_of('\n') + 1), "Dear {{ name }, you owe {{ 금액 }.");

    // Other writers' instructions: the keyword in any case, the name
    // quoted or followed by switches; a name no merge field may have, or
    // another field, leaves the result as text.
    struct Case {
        const char* instruction;
        const char* merged;  // the merge field's name, or "" for the result as text
    };
    for (const Case c : {Case{" MERGEFIELD  Surname \\\\* MERGEFORMAT ", "Surname"},
                         Case{"mergefield \"City\"", "City"},
                         Case{"MERGEFIELD \"First name\"", ""},
                         Case{"MERGEFIELDS x", ""}, Case{"PAGE", ""}}) {
        SCOPED_TRACE(c.instruction);
        readIn(std::string("{\\rtf1 a{\\field{\\*\\fldinst {") + c.instruction +
               "}}{\\fldrslt {R}}}b\\par}");
        if (*c.merged == 0) {
            EXPECT_EQ(utf8Of(body()), "aRb");
            EXPECT_FALSE(body()->ctrlBits & (1u << kCtrlMailMerge));
            continue;
        }
        EXPECT_EQ(utf8Of(body()), "ab");
        ASSERT_EQ(Para_Text(body())[1], kCtrlMailMerge);
        EXPECT_EQ(name(body(), 1), c.merged);
    }
}

TEST_F(RtfWriterTest, ParagraphWordsAndTheirCases) {
    setUtf8Body({"one", "two", "three", "four"});
    Paragraph* p = body();
    ParaShape words;
    words.align = kAlignCenter;
    words.indent = 360;
    words.leftMargin = 1800;
    words.rightMargin = 900;
    words.spaceBefore = 225;
    words.spaceAfter = 450;
    words.borderShade = 25;
    words.borderLine = 2;
    words.borderBits = 0x80 | 0x40;
    words.lineSpacing = static_cast<std::int32_t>(0x80000000u | 375);  // fixed, 300 twips
    setParaShape(p, words);
    ParaShape tall = words;
    tall.lineSpacing = static_cast<std::int32_t>(0x80000000u | 1250);  // fixed, 1000 twips
    setParaShape(p->next, tall);
    ParaShape proportional = words;
    proportional.lineSpacing = 200;
    proportional.align = kAlignRight;
    proportional.borderLine = 0;
    setParaShape(p->next->next, proportional);
    ParaShape plain;
    plain.align = kAlignLeft;
    plain.lineSpacing = 120;  // RTF's single line
    setParaShape(p->next->next->next, plain);
    const std::string rtf = written();
    EXPECT_NE(rtf.find("\\pard \\qc \\shading2500 \\brdrb\\brdrt\\brdrth \\fi288 \\li1440 \\ri720 "
                       "\\sl300 \\sb180 \\sa360 "),
              std::string::npos)
        << rtf;
    // Fixed spacing of 1000 twips and more goes as exactly that height
    // (a negative \sl, as readers take a large positive one for single);
    // a percent as a multiple of the single line, which is 120 percent.
    EXPECT_NE(rtf.find("\\pard \\qc \\shading2500 \\brdrb\\brdrt\\brdrth \\fi288 \\li1440 \\ri720 "
                       "\\sl-1000 \\sb180 \\sa360 two"),
              std::string::npos)
        << rtf;
    EXPECT_NE(
        rtf.find("\\pard \\qr \\shading2500 \\fi288 \\li1440 \\ri720 \\sl400\\slmult1 \\sb180 "
                 "\\sa360 three"),
        std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\pard \\ql \\sl240\\slmult1 four"), std::string::npos) << rtf;
    // Each spacing comes back from our own reader.
    readIn(rtf);
    const std::int32_t spacings[] = {static_cast<std::int32_t>(0x80000000u | 375),
                                     static_cast<std::int32_t>(0x80000000u | 1250), 200, 120};
    p = body();
    for (const std::int32_t spacing : spacings) {
        EXPECT_EQ(Para_GetParaShape(p)->lineSpacing, spacing) << utf8Of(p);
        p = p->next;
    }
}

TEST_F(RtfWriterTest, TheFontTableFollowsTheOutputCode) {
    setUtf8Body({"한글 abc"});
    struct Row {
        int code;
        const char* start;
        const char* hangulFont;
    };
    const Row rows[] = {
        {kTextKs, "{\\rtf1 \\ansi \\kis94 \\deff0 \\deflang1042\n", "\\fcharset129\\cpg949 "},
        {kTextJohab, "{\\rtf1 \\ansi \\deff0 \\deflang2066\n", "\\fcharset130\\cpg949 "},
        {kTextShiftJis, "{\\rtf1 \\ansi \\deff0 \\deflang1041\n", "\\fcharset129\\cpg949 "},
        {kTextGb, "{\\rtf1 \\ansi \\deff0 \\deflang2052\n", "\\fcharset129\\cpg949 "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        std::string rtf;
        ASSERT_EQ(RtfW_Render(WriteRange{}, r.code, &rtf), 1);
        EXPECT_EQ(rtf.rfind(r.start, 0), 0u) << rtf;
        // The Hangul group's face first, then the Latin group's.
        const auto table = rtf.substr(0, rtf.find("{\\colortbl"));
        EXPECT_NE(table.find("{\\f0\\fnil" + std::string(r.hangulFont)), std::string::npos)
            << table;
        EXPECT_NE(table.find("{\\f1\\fnil\\fcharset0 "), std::string::npos) << table;
        // Codes without \kis94 name the font before each run.
        EXPECT_EQ(rtf.find("\\dbch ") != std::string::npos, r.code != kTextKs) << rtf;
    }
}

TEST_F(RtfWriterTest, ATableIsWrittenRowByRowAndReadBack) {
    readIn(
        "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}"
        "\\trowd\\trgaph144\\clbrdrl\\brdrs\\clbrdrb\\brdrdb\\clshdng2500\\cellx1440\\cellx2880"
        "\\pard\\intbl \\u54620?\\cell b\\cell\\row"
        "\\trowd\\cellx1440\\cellx2880\\pard\\intbl c\\cell{d\\}}\\cell\\row after}");
    ASSERT_EQ(objects(kCtrlBox).size(), 1u);
    const std::string rtf = written();
    EXPECT_EQ(count(rtf, "\\trowd "), 2u) << rtf;
    EXPECT_EQ(count(rtf, "\\cellx1440\n"), 2u) << rtf;
    EXPECT_EQ(count(rtf, "\\cellx2880\n"), 2u) << rtf;
    EXPECT_EQ(count(rtf, "\\cell\n"), 4u) << rtf;
    EXPECT_EQ(count(rtf, "\\pard \\intbl \\row\n"), 2u) << rtf;
    EXPECT_NE(rtf.find("\\clshdng2500\\clbrdrl\\brdrs \\clbrdrb\\brdrdb \\cellx1440"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("d\\}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("after"), std::string::npos) << rtf;

    // Our own reader makes the same table of it.
    const auto paras = open(rtf, "RTF");
    EXPECT_EQ(paras, (std::vector<std::string>{"", "after"})) << rtf;
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u) << rtf;
    const auto& cells = tables[0]->box.cells;
    ASSERT_EQ(cells.size(), 4u);
    const char* texts[] = {"한", "b", "c", "d}"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(utf8Paragraphs(cells[i].text)[0], texts[i]) << i;
        EXPECT_EQ(cells[i].width, 1800) << i;
    }
    EXPECT_EQ(cells[0].shadePercent, 25u);
    EXPECT_EQ(cells[0].borders[0], 1);  // left single
    EXPECT_EQ(cells[0].borders[3], 4);  // bottom double
    // The row's gap is the cells' two inner margins, read and written so.
    EXPECT_EQ(count(rtf, "\\trgaph144 "), 2u) << rtf;
    EXPECT_EQ(tables[0]->geom.cellLeft, Rtf_TwipsToUnits(72));
    EXPECT_EQ(tables[0]->geom.cellRight, Rtf_TwipsToUnits(72));
}

// A table in its line goes where its paragraph aligns it, written as the
// row's alignment and read back so.
TEST_F(RtfWriterTest, ATablesAlignmentInItsLineGoesThereAndBack) {
    struct Row {
        const char* word;
        std::int32_t align;
    };
    for (const Row& r : {Row{"\\trqc ", kAlignCenter}, Row{"\\trqr ", kAlignRight}}) {
        SCOPED_TRACE(r.word);
        readIn(std::string("{\\rtf1 before\\par\\trowd") + r.word +
               "\\cellx1440\\pard\\intbl a\\cell\\row after}");
        ASSERT_EQ(objects(kCtrlBox).size(), 1u);
        const std::string rtf = written();
        EXPECT_EQ(count(rtf, r.word), 1u) << rtf;
        open(rtf, "RTF");
        ASSERT_EQ(objects(kCtrlBox).size(), 1u);
        Paragraph* p = body();
        while (p->next != body() && !(p->ctrlBits & Ctrl_Bit(kCtrlBox))) p = p->next;
        EXPECT_EQ(ParaShape_Get(p->paraShape)->align, r.align);
        EXPECT_NE(ParaShape_Get(p->next->paraShape)->align, r.align);
    }
}

TEST_F(RtfWriterTest, CellMarginsAboveAndBelowAreReadAndWritten) {
    struct Row {
        const char* what;
        std::string row;
        std::int32_t top, bottom;  // twips, -1: the table's default
    };
    const Row rows[] = {
        {"the row's", "\\trowd\\trpaddt100\\trpaddft3\\trpaddb60\\trpaddfb3\\cellx1440", 100, 60},
        {"the widest cell's",
         "\\trowd\\clpadt40\\clpadft3\\cellx1440\\clpadt200\\clpadb80\\cellx2880", 200, 80},
        {"none", "\\trowd\\cellx1440", -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        readIn("{\\rtf1" + r.row + "\\pard\\intbl a\\cell b\\cell\\row}");
        auto tables = objects(kCtrlBox);
        ASSERT_EQ(tables.size(), 1u);
        const ObjGeom before = tables[0]->geom;
        if (r.top >= 0) {
            EXPECT_EQ(before.cellTop, Rtf_TwipsToUnits(r.top));
            EXPECT_EQ(before.cellBottom, Rtf_TwipsToUnits(r.bottom));
        }
        const std::string rtf = written();
        if (r.top >= 0)
            EXPECT_EQ(count(rtf, "\\trpaddt" + std::to_string(r.top) + " \\trpaddft3 \\trpaddb" +
                                     std::to_string(r.bottom) + " \\trpaddfb3 "),
                      1u)
                << rtf;
        else
            EXPECT_EQ(count(rtf, "\\trpadd"), 0u) << rtf;
        open(rtf, "RTF");
        tables = objects(kCtrlBox);
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0]->geom.cellTop, before.cellTop);
        EXPECT_EQ(tables[0]->geom.cellBottom, before.cellBottom);
    }
}

TEST_F(RtfWriterTest, ATableWiderThanThePageKeepsItsWidths) {
    // Three columns of 5000 twips: wider than any page's text, read as the
    // file gives them and written so again.
    readIn(
        "{\\rtf1\\trowd\\cellx5000\\cellx10000\\cellx15000\\pard\\intbl a\\cell b\\cell "
        "c\\cell\\row}");
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    for (const TableCell& c : tables[0]->box.cells) EXPECT_EQ(c.width, Rtf_TwipsToUnits(5000));
    EXPECT_EQ(tables[0]->geom.innerWidth, 3 * Rtf_TwipsToUnits(5000));
    const std::string rtf = written();
    EXPECT_NE(rtf.find("\\cellx15000\n"), std::string::npos) << rtf;
}

TEST_F(RtfWriterTest, MergedCellsAreWrittenWithTheirMergeWords) {
    readIn(
        "{\\rtf1\\trowd\\clmgf\\cellx1440\\clmrg\\cellx2880\\clvmgf\\cellx4320"
        "\\pard\\intbl a\\cell\\cell b\\cell\\row"
        "\\trowd\\cellx1440\\cellx2880\\clvmrg\\cellx4320\\pard\\intbl c\\cell "
        "d\\cell\\cell\\row}");
    const std::string rtf = written();
    // Every grid column keeps its own right edge.
    EXPECT_NE(rtf.find("\\clmgf \\clshdng0\\cellx1440\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\clmrg \\clshdng0\\cellx2880\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\clvmgf \\clshdng0\\cellx4320\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\clvmrg \\clshdng0\\cellx4320\n"), std::string::npos) << rtf;
    // A cell's single paragraph has no \par.
    EXPECT_NE(rtf.find("a\\cell\n"), std::string::npos) << rtf;
    open(rtf, "RTF");
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    const auto& cells = tables[0]->box.cells;
    // a over two columns, b over two rows, c and d.
    ASSERT_EQ(cells.size(), 4u) << rtf;
    EXPECT_EQ(cells[0].width, 3600);
    EXPECT_EQ(cells[1].height, cells[0].height + cells[2].height);
    EXPECT_EQ(utf8Paragraphs(cells[1].text), (std::vector<std::string>{"b"}));
    // Rows without \trrh start at 280 twips and grow to what their text needs.
    std::vector<int> heights;
    for (auto at = rtf.find("\\trrh"); at != std::string::npos; at = rtf.find("\\trrh", at + 1))
        heights.push_back(std::stoi(rtf.substr(at + 5)));
    ASSERT_EQ(heights.size(), 2u) << rtf;
    EXPECT_GE(heights[0], 280);
    EXPECT_EQ(heights[0], heights[1]);
}

TEST_F(RtfWriterTest, PicturesAreWrittenAsTheirOwnKinds) {
    const std::string png = "89504e470d0a1a0a0000000d49484452";
    readIn("{\\rtf1 a{\\pict\\pngblip\\picwgoal720\\pichgoal360 " + png +
           "}b{\\pict\\wmetafile8\\picwgoal1440\\pichgoal1440 0100090000030c00}c}");
    ASSERT_EQ(objects(kCtrlImage).size(), 2u);
    const std::string rtf = written();
    // Pictures too short to measure give their size in pixels at 96 to the
    // inch (720 twips, half an inch, is 48 pixels), a metafile its size in
    // hundredths of a millimetre (an inch is 2540).
    EXPECT_NE(
        rtf.find("{\\pict\\pngblip\\picw48\\pich24\\picwgoal720\\pichgoal360\n" + png + "\n}"),
        std::string::npos)
        << rtf;
    // The metafile without the placeable header its file has.
    EXPECT_NE(rtf.find("{\\pict\\wmetafile8\\picw2540\\pich2540\\picwgoal1440\\pichgoal1440\n"
                       "0100090000030c00\n}"),
              std::string::npos)
        << rtf;
    const auto paras = open(rtf, "RTF");
    EXPECT_EQ(paras[0], "abc");
    EXPECT_EQ(objects(kCtrlImage).size(), 2u);
}

// An OS/2 metafile (".MET") goes out as \pmmetafile, a device-independent
// bitmap (".DIB") as it is.
TEST_F(RtfWriterTest, MetafilesAndBitmapsByTheirExtensions) {
    const struct {
        const char* name;
        const char* word;
    } cases[] = {{"chart.met", "\\pmmetafile0"}, {"scan.dib", "\\dibitmap0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setUtf8Body({"x"});
        const std::string path = file(c.name);
        {
            std::ofstream out(path, std::ios::binary);
            out << "\x01\x02\x03";
        }
        Caret_DoSetPos(body(), 0);
        ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlImage), 1);
        FloatObj* obj = Ctrl_Obj(Para_Text(body()));
        ASSERT_NE(obj, nullptr);
        obj->pic.source = kPicLinked;
        ASSERT_EQ(Pic_SetSourceName(obj, path), 1);
        obj->geom.innerWidth = 1800;
        obj->geom.innerHeight = 900;
        const std::string rtf = written();
        EXPECT_NE(rtf.find(std::string("{\\pict") + c.word +
                           "\\picw96\\pich48\\picwgoal1440\\pichgoal720\n010203\n}"),
                  std::string::npos)
            << rtf;
    }
}

// What a drawing's shapes are, in drawing order: enough to tell a drawing
// read back from the one written.
struct ShapeFacts {
    std::int32_t type, w, h, angle;
    std::int32_t lineColor, faceColor, lineThick;
    std::uint32_t dirBits, tile;
    std::size_t vertices;
    bool closed;
};
std::vector<ShapeFacts> factsOf(const FloatObj* o) {
    std::vector<ShapeFacts> out;
    DrawTree* tree = DrawObj_TreeOf(o);
    if (!tree) return out;
    DrawObj_Walk(tree->root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
        out.push_back({s->type, s->width, s->height,
                       s->type == kShapeGroup ? 0 : DrawObj_ShapeAngle(s, 1000), s->attrs.lineColor,
                       s->attrs.faceColor, s->attrs.lineThick, s->data.dirBits, s->attrs.tileKind,
                       s->data.vertices.size(), (s->attrs.etc & kEtcClosed) != 0});
        return true;
    });
    return out;
}

TEST_F(RtfWriterTest, DrawingsComeBackThroughTheirShapeGroups) {
    DrawObj_InstallModelHooks();
    g_drawDefaults = DrawObj_BuiltInDefaults();
    const auto prop = [](const std::string& name, const std::string& value) {
        return "{\\sp{\\sn " + name + "}{\\sv " + value + "}}";
    };
    const auto box = [](int l, int t, int r, int b) {
        return "\\shpleft" + std::to_string(l) + "\\shptop" + std::to_string(t) + "\\shpright" +
               std::to_string(r) + "\\shpbottom" + std::to_string(b);
    };
    const auto rel = [&](int l, int t, int r, int b) {
        return prop("relLeft", std::to_string(l)) + prop("relTop", std::to_string(t)) +
               prop("relRight", std::to_string(r)) + prop("relBottom", std::to_string(b));
    };
    const std::string shapes =
        // A turned, coloured rectangle.
        "{\\shp{\\*\\shpinst" + box(0, 0, 1440, 720) + prop("shapeType", "1") +
        prop("rotation", std::to_string(30 * 65536)) + prop("lineColor", "255") +
        prop("fillColor", "65280") + prop("lineWidth", "19050") + "}}" +
        // A line from the bottom left, an ellipse without fill.
        "{\\shp{\\*\\shpinst" + box(0, 0, 1440, 1440) + prop("shapeType", "20") +
        prop("fFlipV", "1") + "}}" + "{\\shp{\\*\\shpinst" + box(0, 0, 2160, 1440) +
        prop("shapeType", "3") + prop("fFilled", "0") + "}}" +
        // A closed free form.
        "{\\shp{\\*\\shpinst" + box(0, 0, 1440, 1440) + prop("shapeType", "0") +
        prop("pVerticies", "8;4;(0,0);(21600,0);(10800,21600);(0,0)") +
        prop("pSegmentInfo", "2;5;16384;2;24577;32768") + "}}" +
        // A group of a rectangle and an ellipse.
        "{\\shpgrp{\\*\\shpinst" + box(0, 0, 2880, 1440) + prop("groupLeft", "0") +
        prop("groupTop", "0") + prop("groupRight", "200") + prop("groupBottom", "100") +
        "{\\shp{\\*\\shpinst" + rel(0, 0, 100, 100) + prop("shapeType", "1") + "}}" +
        "{\\shp{\\*\\shpinst" + rel(100, 0, 200, 50) + prop("shapeType", "3") + "}}}}" +
        // A picture fill.
        "{\\shp{\\*\\shpinst" + box(0, 0, 1440, 1440) + prop("shapeType", "1") +
        prop("fillType", "2") +
        prop("fillBlip",
             "{\\pict\\pngblip\\picwgoal100\\pichgoal100 "
             "89504e470d0a1a0a0000000d49484452}") +
        "}}";
    readIn("{\\rtf1 a" + shapes + "b}");
    const auto first = objects(kCtrlImage);
    ASSERT_EQ(first.size(), 6u);
    std::vector<std::vector<ShapeFacts>> before;
    for (FloatObj* o : first) before.push_back(factsOf(o));
    const std::string rtf = written();
    EXPECT_EQ(count(rtf, "{\\shp "), 5u + 2u) << rtf;
    EXPECT_EQ(count(rtf, "{\\shpgrp "), 1u) << rtf;
    EXPECT_EQ(count(rtf, "{\\sn pVerticies}"), 1u) << rtf;
    EXPECT_EQ(count(rtf, "{\\sn fillBlip}{\\sv {\\pict\\pngblip"), 1u) << rtf;

    const auto paras = open(rtf, "RTF");
    ASSERT_FALSE(paras.empty());
    EXPECT_EQ(paras[0], "ab");
    const auto again = objects(kCtrlImage);
    ASSERT_EQ(again.size(), first.size()) << rtf;
    // Lengths come back within the rounding of twips and units.
    constexpr std::int32_t kRoundingSlack = 6;
    for (std::size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(i);
        const auto after = factsOf(again[i]);
        ASSERT_EQ(after.size(), before[i].size());
        for (std::size_t k = 0; k < after.size(); ++k) {
            SCOPED_TRACE(k);
            const ShapeFacts &a = after[k], &b = before[i][k];
            EXPECT_EQ(a.type, b.type);
            EXPECT_NEAR(a.w, b.w, kRoundingSlack);
            EXPECT_NEAR(a.h, b.h, kRoundingSlack);
            EXPECT_NEAR(a.angle, b.angle, 1);
            EXPECT_EQ(a.lineColor, b.lineColor);
            EXPECT_EQ(a.faceColor, b.faceColor);
            EXPECT_NEAR(a.lineThick, b.lineThick, 1);
            EXPECT_EQ(a.dirBits, b.dirBits);
            EXPECT_EQ(a.tile, b.tile);
            EXPECT_EQ(a.vertices, b.vertices);
            EXPECT_EQ(a.closed, b.closed);
        }
    }
    // The rectangle stands turned by 30 degrees, as the file asked.
    ASSERT_FALSE(before[0].empty());
    EXPECT_NEAR(before[0][0].angle, 30, 1);
    // The picture fill has a file of its own again.
    const DrawTree* filled = DrawObj_TreeOf(again[5]);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(DrawObj_FillName(filled, 0).empty(), false);

    // AbiWord shows no drawings of RTF; the text around them comes through.
    const std::string path = file("drawings.rtf");
    ASSERT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1);
    const std::string home = file("abihome");
    const std::string text = run("mkdir -p '" + home + "' && HOME='" + home +
                                 "' abiword --to=txt --to-name=fd://1 '" + path + "' 2>/dev/null");
    EXPECT_NE(text.find("ab"), std::string::npos) << text;
}

// A shape lands where its position words put it, on a paper whose text
// area starts below a header: across from the page, the margin or the
// column, down from the page, the margin or the paragraph (or where its
// properties say when the words are to be ignored). Written again, each
// keeps its anchor, its place and its wrapping through our own reader.
TEST_F(RtfWriterTest, ShapesLandWhereTheirPositionWordsSayAndKeepTheirPlace) {
    DrawObj_InstallModelHooks();
    g_drawDefaults = DrawObj_BuiltInDefaults();
    freshDocument();
    PageSetup ps = g_docInfo->pageSetup;
    ps[kPsLeftMargin] = 2000;
    ps[kPsTopMargin] = 1000;
    ps[kPsHeaderHeight] = 1500;
    Doc_SetPageSetup(ps);
    const PaperOrigin origin = PageSetup_TextOrigin(g_docInfo->pageSetup);
    ASSERT_EQ(origin.x, 2000);
    ASSERT_EQ(origin.y, 2500);
    // Each shape stands 400 twips (500 units) across and 800 twips (1000
    // units) down from what it counts from; offsets in units, on the paper
    // from its edge, on the page from the text area's corner (2000, 2500),
    // by the paragraph from the column and the paragraph.
    const auto shape = [](const std::string& words, int left = 400, int top = 800) {
        return "{\\shp{\\*\\shpinst" + words + "\\shpleft" + std::to_string(left) + "\\shptop" +
               std::to_string(top) + "\\shpright" + std::to_string(left + 1440) + "\\shpbottom" +
               std::to_string(top + 720) + "{\\sp{\\sn shapeType}{\\sv 1}}}}";
    };
    const auto ignored = [&](const std::string& words, int relH, int relV) {
        return shape(words + "\\shpbxignore\\shpbyignore{\\sp{\\sn posrelh}{\\sv " +
                     std::to_string(relH) + "}}{\\sp{\\sn posrelv}{\\sv " + std::to_string(relV) +
                     "}}");
    };
    const auto older = [](const std::string& words) {
        return "{\\*\\do" + words + "\\dprect\\dpx400\\dpy800\\dpxsize1440\\dpysize720}";
    };
    struct Case {
        std::string rtf;
        std::int32_t anchor, x, y;
    };
    const Case cases[] = {
        {shape(""), kAnchorPara, 500, 1000},
        {shape("\\shpbxcolumn\\shpbypara"), kAnchorPara, 500, 1000},
        {shape("\\shpbxmargin\\shpbypara"), kAnchorPara, 500, 1000},
        {shape("\\shpbxpage\\shpbypara"), kAnchorPara, 500 - 2000, 1000},
        {shape("\\shpbxpage\\shpbypage"), kAnchorPaper, 500, 1000},
        {shape("\\shpbxcolumn\\shpbypage"), kAnchorPaper, 500 + 2000, 1000},
        {shape("\\shpbxmargin\\shpbypage"), kAnchorPaper, 500 + 2000, 1000},
        {shape("\\shpbxmargin\\shpbymargin"), kAnchorPage, 500, 1000},
        {shape("\\shpbxcolumn\\shpbymargin"), kAnchorPage, 500, 1000},
        {shape("\\shpbxpage\\shpbymargin"), kAnchorPaper, 500, 1000 + 2500},
        // The words are ignored for the properties: 0 the margin, 1 the
        // page, 2 the column or paragraph, 3 the character or line; without
        // them the column and the paragraph.
        {ignored("\\shpbxpage\\shpbypage", 0, 0), kAnchorPage, 500, 1000},
        {ignored("\\shpbxcolumn\\shpbypara", 1, 1), kAnchorPaper, 500, 1000},
        {ignored("\\shpbxpage\\shpbypage", 2, 3), kAnchorPara, 500, 1000},
        {shape("\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore"), kAnchorPara, 500, 1000},
        // Standing in the line: no offsets of its own.
        {shape("\\shpbxcolumn\\shpbypara{\\sp{\\sn fPseudoInline}{\\sv 1}}"), kAnchorChar, 0, 0},
        // Aligned where they count from (1 left or top, 2 centred, 3 right
        // or bottom); by the paragraph a shape stands at its offset down.
        {shape("\\shpbxmargin\\shpbymargin{\\sp{\\sn posh}{\\sv 2}}{\\sp{\\sn posv}{\\sv 3}}"),
         kAnchorPage, kAlignCentred, kAlignFar},
        {shape("\\shpbxpage\\shpbypage{\\sp{\\sn posh}{\\sv 1}}"), kAnchorPaper, kAlignNear, 1000},
        {shape("\\shpbxcolumn\\shpbypara{\\sp{\\sn posh}{\\sv 3}}{\\sp{\\sn posv}{\\sv 1}}"),
         kAnchorPara, kAlignFar, 1000},
        // Three twips left of the margin would read as an alignment.
        {shape("\\shpbxmargin\\shpbymargin", -3, 800), kAnchorPage, 0, 1000},
        {older("\\dobxpage\\dobypage"), kAnchorPaper, 500, 1000},
        {older("\\dobxmargin\\dobymargin"), kAnchorPage, 500, 1000},
        {older("\\dobxpage\\dobypara"), kAnchorPara, 500 - 2000, 1000},
        {older("\\dobxcolumn\\dobypage"), kAnchorPaper, 500 + 2000, 1000},
    };
    std::string shapes;
    for (const Case& c : cases) shapes += c.rtf;
    const std::string in = "{\\rtf1 a" + shapes + "b}";
    CodeCursor c;
    CodeCursor_Open(&c, kCursorNoRenumber, body(), body());
    ASSERT_EQ(Rtf_Import(&c, kRtfFromMemory, in.data(), in.size(), 1), 1) << L20_GetErrorStr();
    CodeCursor_Close(&c);
    const auto read = objects(kCtrlImage);
    ASSERT_EQ(read.size(), std::size(cases));
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(cases[i].rtf);
        EXPECT_EQ(read[i]->anchor, cases[i].anchor);
        EXPECT_EQ(read[i]->xOffset, cases[i].x);
        EXPECT_EQ(read[i]->yOffset, cases[i].y);
    }

    // Written, each counts from what its anchor counts from, in twips.
    const std::string rtf = written();
    for (const char* words :
         {"\\shpbxpage\\shpbypage", "\\shpbxmargin\\shpbymargin", "\\shpbxcolumn\\shpbypara"}) {
        EXPECT_NE(rtf.find(words), std::string::npos) << words;
    }
    EXPECT_NE(rtf.find("\\shpleft400\\shptop800\\shpright1840\\shpbottom1520\\shpfhdr0"
                       "\\shpbxpage\\shpbypage"),
              std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\shpleft400\\shptop800\\shpright1840\\shpbottom1520\\shpfhdr0"
                       "\\shpbxmargin\\shpbymargin"),
              std::string::npos);
    EXPECT_NE(rtf.find("\\shpleft400\\shptop800\\shpright1840\\shpbottom1520\\shpfhdr0"
                       "\\shpbxcolumn\\shpbypara"),
              std::string::npos);
    EXPECT_NE(rtf.find("{\\sp{\\sn fPseudoInline}{\\sv 1}}"), std::string::npos);
    EXPECT_NE(rtf.find("{\\sp{\\sn posh}{\\sv 2}}{\\sp{\\sn posrelh}{\\sv 0}}"
                       "{\\sp{\\sn posv}{\\sv 3}}{\\sp{\\sn posrelv}{\\sv 0}}"),
              std::string::npos);
    const auto paras = open(rtf, "RTF");
    ASSERT_FALSE(paras.empty());
    EXPECT_EQ(PageSetup_TextOrigin(g_docInfo->pageSetup).y, origin.y);
    const auto again = objects(kCtrlImage);
    ASSERT_EQ(again.size(), std::size(cases));
    for (std::size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(cases[i].rtf);
        EXPECT_EQ(again[i]->anchor, cases[i].anchor);
        // An alignment comes back as it was; an offset within rounding.
        const auto aligned = [](std::int32_t v) { return v >= kAlignCentred && v <= kAlignNear; };
        EXPECT_NEAR(again[i]->xOffset, cases[i].x, aligned(cases[i].x) ? 0 : 2);
        EXPECT_NEAR(again[i]->yOffset, cases[i].y, aligned(cases[i].y) ? 0 : 2);
    }
}

// \shpwr says how text goes past a shape and \shpfblwtxt whether it lies
// behind the text; both come back from our own files as they were.
TEST_F(RtfWriterTest, ShapesKeepHowTextGoesPastThem) {
    DrawObj_InstallModelHooks();
    g_drawDefaults = DrawObj_BuiltInDefaults();
    freshDocument();
    struct Case {
        std::string words;
        std::int32_t flow;
        bool behind;
    };
    const Case cases[] = {
        {"\\shpwr1", kFlowBlock, false},
        {"\\shpwr2\\shpfblwtxt0", kFlowBeside, false},
        {"\\shpwr3\\shpfblwtxt1", kFlowIgnore, true},
        {"\\shpwr4", kFlowBeside, false},
        {"\\shpwr5", kFlowBeside, false},
        // Our older files spelt the behind word so.
        {"\\shpwr3\\shpfplwtxt1", kFlowIgnore, true},
        {"\\shpwr3{\\sp{\\sn fBehindDocument}{\\sv 1}}", kFlowIgnore, true},
    };
    std::string shapes;
    for (const Case& c : cases)
        shapes += "{\\shp{\\*\\shpinst\\shpbxpage\\shpbypage" + c.words +
                  "\\shpleft0\\shptop0\\shpright1440\\shpbottom720"
                  "{\\sp{\\sn shapeType}{\\sv 1}}}}";
    readIn("{\\rtf1 a" + shapes + "b}");
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto read = objects(kCtrlImage);
        ASSERT_EQ(read.size(), std::size(cases));
        for (std::size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(cases[i].words);
            EXPECT_EQ(read[i]->flow, cases[i].flow);
            const DrawTree* t = DrawObj_TreeOf(read[i]);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ((t->zKey & kZKeyBehind) != 0, cases[i].behind);
        }
    };
    check("read");
    const std::string rtf = written();
    EXPECT_NE(rtf.find("\\shpwr1\\shpwrk0\\shpfblwtxt0"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\shpwr2\\shpwrk0\\shpfblwtxt0"), std::string::npos);
    EXPECT_NE(rtf.find("\\shpwr3\\shpwrk0\\shpfblwtxt1"), std::string::npos);
    ASSERT_FALSE(open(rtf, "RTF").empty());
    check("written and read again");
}

// Notes, captions and equations go out as other programs read them: a
// note as its mark and a \footnote group (which comes back as a note), a
// caption as its paragraphs after its object, an equation as its picture.
TEST_F(RtfWriterTest, NotesCaptionsAndEquationsGoOutAsOthersReadThem) {
    setUtf8Body({"A note and an equation"});
    Paragraph* p = body();
    Caret_DoSetPos(p, 6);
    ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlFootnote), 1);
    fill(Ctrl_DataAs<NoteBlock>(Para_Text(p) + 6)->text, "Noted");
    const std::int32_t at = p->length - 1;
    Caret_DoSetPos(p, at);
    ASSERT_EQ(Ctrl_InsertAtCaret(kCtrlBox), 1);
    FloatObj* eq = Ctrl_Obj(Para_Text(p) + at);
    ASSERT_NE(eq, nullptr);
    eq->box.kind = kBoxEquation;
    TableCell script;
    script.text = Para_NewEmpty();
    fill(script.text, "x^2 over 3");
    eq->box.cells.push_back(script);
    eq->geom.innerWidth = 900;
    eq->geom.innerHeight = 700;
    fill(eq->text, "Equation 1");
    const std::string rtf = written();
    EXPECT_NE(rtf.find("{\\super\\chftn}{\\footnote"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\pngblip"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Equation 1"), std::string::npos) << rtf;
    readIn(rtf);
    const auto paras = utf8Paragraphs(body());
    ASSERT_GE(paras.size(), 2u);
    EXPECT_EQ(paras[0], "A note and an equation");
    EXPECT_EQ(paras[1], "Equation 1");
    Paragraph* first = body();
    const HChar* text = Para_Text(first);
    int notes = 0;
    for (std::int32_t i = 0; i < first->length - 1; i += std::max(1, Ctrl_UnitLength(text[i])))
        if (text[i] == kCtrlFootnote) {
            ++notes;
            EXPECT_EQ(utf8Paragraphs(Ctrl_DataAs<NoteBlock>(text + i)->text),
                      std::vector<std::string>{"Noted"});
        }
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(objects(kCtrlImage).size(), 1u);  // the equation's picture
}

// Files of AbiWord and pandoc (notes, lists, colours, tables, pictures,
// signs) opened and saved as RTF: AbiWord reads what we wrote with the
// same text, in the same order (list marks may be added as text), and the
// same tables, cells and pictures as it reads in the file it was given.
TEST_F(RtfWriterTest, FilesOfOtherProgramsGoBackToAbiWordWhole) {
    const std::string home = file("abihome");
    const auto abiword = [&](const std::string& to, const std::string& path) {
        return run("mkdir -p '" + home + "' && HOME='" + home + "' abiword --to=" + to +
                   " --to-name=fd://1 '" + path + "' 2>/dev/null");
    };
    // Words as AbiWord shows them: a no-break space parts words too, and a
    // bare number is a note's mark, which AbiWord shows for its own notes
    // only (the text after the mark is what must survive).
    const auto words = [](std::string text) {
        for (std::size_t at; (at = text.find("\xC2\xA0")) != std::string::npos;)
            text.replace(at, 2, " ");
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string w; in >> w;)
            if (w.find_first_not_of("0123456789") != std::string::npos) out.push_back(w);
        return out;
    };
    for (const char* name : {"pandoc_notes.rtf", "abiword_notes.rtf", "abiword_lists.rtf",
                             "abiword_korean.rtf", "pandoc_korean.rtf", "abiword_rows.rtf"}) {
        SCOPED_TRACE(name);
        const std::string source = test::sourcePath("files/rtf/tests/fixtures/") + name;
        open(slurp(source), "RTF");
        drainErrors();
        const std::string ours = file("ours.rtf");
        ASSERT_EQ(RtfW_WriteFile(WriteRange{}, ours, kTextKs), 1) << L20_GetErrorStr();
        const std::vector<std::string> theirs = words(abiword("txt", source));
        const std::vector<std::string> back = words(abiword("txt", ours));
        ASSERT_FALSE(theirs.empty());
        // Every word of theirs, in their order, among ours.
        std::size_t at = 0;
        for (const std::string& w : back)
            if (at < theirs.size() && w == theirs[at]) ++at;
        EXPECT_EQ(at, theirs.size()) << "missing from " << (at < theirs.size() ? theirs[at] : "")
                                     << "\ntheirs: " << abiword("txt", source)
                                     << "\nours: " << abiword("txt", ours);
        const std::string theirHtml = abiword("html", source);
        const std::string ourHtml = abiword("html", ours);
        // AbiWord loses the lists and the table after its own footnote; ours
        // must keep at least what it keeps of its own file.
        for (const char* tag : {"<table", "<tr", "<td", "<img"})
            EXPECT_GE(count(ourHtml, tag), count(theirHtml, tag)) << tag;
    }
    // What AbiWord drops after its note, ours keeps.
    open(slurp(test::sourcePath("files/rtf/tests/fixtures/abiword_notes.rtf")), "RTF");
    drainErrors();
    const std::string ours = file("ours.rtf");
    ASSERT_EQ(RtfW_WriteFile(WriteRange{}, ours, kTextKs), 1) << L20_GetErrorStr();
    const std::string ourHtml = abiword("html", ours);
    EXPECT_EQ(count(ourHtml, "<td"), 4);
    EXPECT_NE(abiword("txt", ours).find("second item"), std::string::npos);
}

TEST_F(RtfWriterTest, AbiWordAndPandocReadOurTablesAsTables) {
    readIn(
        "{\\rtf1\\trowd\\clbrdrt\\brdrs\\cellx1440\\clbrdrt\\brdrs\\cellx2880"
        "\\pard\\intbl \\u54620?\\cell \\u44544?\\cell\\row"
        "\\trowd\\cellx1440\\cellx2880\\pard\\intbl x\\cell y\\cell\\row}");
    const std::string path = file("table.rtf");
    ASSERT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1);
    const std::string home = file("abihome");
    const std::string abiword = "mkdir -p '" + home + "' && HOME='" + home + "' abiword --to=";
    const std::string html = run(abiword + "html --to-name=fd://1 '" + path + "' 2>/dev/null");
    EXPECT_NE(html.find("<table"), std::string::npos) << html;
    EXPECT_EQ(count(html, "<tr"), 2u) << html;
    const std::string text = run(abiword + "txt --to-name=fd://1 '" + path + "' 2>/dev/null");
    for (const char* cell : {"한", "글", "x", "y"})
        EXPECT_NE(text.find(cell), std::string::npos) << cell << " in " << text;
    const std::string pandoc = run("pandoc -f rtf -t html '" + path + "'");
    EXPECT_NE(pandoc.find("<table"), std::string::npos) << pandoc;
    EXPECT_NE(pandoc.find("<td><p>한</p></td>"), std::string::npos) << pandoc;
}

// Text colours go out as the colour table's entries of the colours they
// are drawn in, black as automatic, and come back from our own reader.
TEST_F(RtfWriterTest, TextColoursAreWrittenAndReadBack) {
    setUtf8Body({"plain red green blue"});
    const auto colour = [&](std::int32_t from, std::int32_t to, std::int32_t c) {
        CharShape cs = *CharShape_Get(Para_CharShapeAt(body(), from));
        cs.color = c;
        const std::int32_t index = Pool_Intern(cs);
        for (std::int32_t k = from; k < to; ++k)
            ASSERT_EQ(Para_SetCharShapeAt(body(), k, index), 1);
        Para_CollapseCharShapes(body());
    };
    colour(6, 9, 4);
    colour(10, 15, 2);
    colour(16, 20, 1);
    const std::string rtf = written();
    EXPECT_NE(rtf.find("\\cf6 red"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\cf11 green"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\cf2 blue"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\cf0  "), std::string::npos) << rtf;
    readIn(rtf);
    const auto at = [&](std::int32_t i) {
        return CharShape_Get(Para_CharShapeAt(body(), i))->color;
    };
    EXPECT_EQ(at(0), 0);
    EXPECT_EQ(at(6), 4);
    EXPECT_EQ(at(10), 2);
    EXPECT_EQ(at(16), 1);
}

// \pard takes a paragraph back to the normal style: every paragraph
// that starts with it names its style again, so that a run of one style
// whose paragraph shapes differ keeps it in other programs and in ours.
TEST_F(RtfWriterTest, EveryParagraphNamesItsStyleAfterPard) {
    setUtf8Body({"one", "two", "three"});
    StyleEntry entry;
    std::snprintf(entry.name, sizeof entry.name, "Quote");
    entry.paraShape = body()->paraShape;
    entry.charShape = body()->charShape;
    const std::int32_t style = Style_AddOrReplace(g_curDoc, entry, StyleAddMode::kKeepExisting);
    ASSERT_GT(style, 0);
    ParaShape indented = *ParaShape_Get(body()->next->paraShape);
    indented.leftMargin = 1800;
    Para_ShareParaShape(body()->next, Pool_Intern(indented));
    for (Paragraph* p : {body(), body()->next, body()->prev}) p->style = style;
    const std::string rtf = written();
    const std::string word = "\\s" + std::to_string(style) + " ";
    EXPECT_EQ(count(rtf, "\\pard " + word), 3u) << rtf;
    readIn(rtf);
    for (Paragraph* p : {body(), body()->next, body()->next->next})
        EXPECT_STREQ(Style_Name(p->style), "Quote");
}

// A letter with named styles, colours, line spacing, a note, a captioned
// picture and a captioned table, read from our markup.
class RtfLetterTest : public RtfWriterTest {
  protected:
    void openLetter(const std::string& markup) {
        freshDocument();
        JmlReadRequest request;
        request.bytes = std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(markup.data()), markup.size());
        request.head = JmlHead::kApply;
        ASSERT_EQ(Jml_ReadDocument(request), 1) << L20_GetErrorStr();
    }
    static std::string letter() {
        return slurp(test::sourcePath("files/rtf/tests/fixtures/letter.jml"));
    }
    std::string abiword(const std::string& to, const std::string& path) {
        const std::string home = file("abihome");
        return run("mkdir -p '" + home + "' && HOME='" + home + "' abiword --to=" + to +
                   " --to-name=fd://1 '" + path + "' 2>/dev/null");
    }
};

// A file's style sheet lists the normal style and the styles its text
// uses, under their names, so that they come back; the clipboard's lists
// every style.
TEST_F(RtfLetterTest, AFilesStyleSheetListsTheStylesItsTextUses) {
    openLetter(letter());
    const std::string rtf = written();
    const std::string sheet = styleSheetOf(rtf);
    EXPECT_EQ(count(sheet, ";}\n"), 3u) << sheet;
    for (const char* name : {"Letter Title;}", "Closing;}"}) {
        const std::size_t at = sheet.find(name);
        ASSERT_NE(at, std::string::npos) << sheet;
        // The number the entry gives is the one its paragraphs name.
        const std::size_t number = sheet.rfind("{\\s", at);
        const std::string word = sheet.substr(number + 1, sheet.find(' ', number) - number);
        EXPECT_NE(rtf.find("\\pard " + word), std::string::npos) << word;
    }
    EXPECT_EQ(sheet.find("Unused"), std::string::npos) << sheet;
    std::string copy;
    ASSERT_EQ(RtfW_Render(WriteRange{}, kTextKs, &copy), 1);
    EXPECT_NE(styleSheetOf(copy).find("Unused;}"), std::string::npos);
    readIn(rtf);
    EXPECT_STREQ(Style_Name(body()->style), "Letter Title");
    EXPECT_STREQ(Style_Name(body()->prev->style), "Closing");
}

// Captions keep their numbers and stand in paragraphs of their own after
// their objects, in the objects' order, whatever else the paragraph holds.
TEST_F(RtfLetterTest, CaptionsKeepTheirNumbersAndTheirOwnParagraphs) {
    openLetter(letter());
    std::string rtf = written();
    EXPECT_NE(rtf.find("Figure 1 A red square"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Table 1 Numbers"), std::string::npos) << rtf;
    readIn(rtf);
    EXPECT_EQ(utf8Paragraphs(body()),
              (std::vector<std::string>{"Dear friend",
                                        "Plain words and red words and green words with a note "
                                        "here.",
                                        "", "Figure 1 A red square", "", "Table 1 Numbers",
                                        "Yours truly"}));
    // The table and the picture in one paragraph: the picture after the
    // table's caption, in a paragraph of its own.
    std::string markup = letter();
    const auto image = markup.find("<CTRLCODE ID=IMAGE>");
    const auto imageEnd = markup.find("</CTRLCODE>\n</P>", image) + 12;
    const std::string picture = markup.substr(image, imageEnd - image);
    markup.erase(image, imageEnd - image);
    markup.insert(markup.find("</CTRLCODE>\n</P>\n<P STYLEID=2>") + 12, picture);
    openLetter(markup);
    rtf = written();
    readIn(rtf);
    const auto paras = utf8Paragraphs(body());
    const auto table = std::find(paras.begin(), paras.end(), "Table 1 Numbers");
    ASSERT_NE(table, paras.end()) << rtf;
    ASSERT_GE(paras.end() - table, 3);
    EXPECT_EQ(table[1], "") << "the picture's own paragraph";
    EXPECT_EQ(table[2], "Figure 1 A red square");
    EXPECT_EQ(objects(kCtrlImage).size(), 1u);
}

// The letter's formatting goes out: colours, line spacing, the page border
// and background, a picture's own size; AbiWord keeps the colours, the
// named styles, the note and the captions, pandoc the note and the
// captions, unrtf reads the picture's size.
TEST_F(RtfLetterTest, OtherProgramsKeepTheLettersFormatting) {
    openLetter(letter());
    g_docInfo->pageSetup[kPsBorderKind] = 4;
    for (int i = 0; i < 4; ++i) g_docInfo->pageSetup[kPsBorderDistance + i] = 500;
    PageBackground bg = PageBg_Current();
    bg.colour = 0xE0F0FF;
    PageBg_SetCurrent(bg);
    const std::string path = file("letter.rtf");
    ASSERT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1) << L20_GetErrorStr();
    const std::string rtf = slurp(path);
    EXPECT_NE(rtf.find("\\sl400\\slmult1 "), std::string::npos) << "200 percent";
    EXPECT_NE(rtf.find("\\pgbrdropt32\\pgbrdrl\\brdrdb\\brdrw10\\brsp20"), std::string::npos);
    EXPECT_NE(rtf.find("{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv " +
                       std::to_string(0xE0F0FF) + "}}"),
              std::string::npos);
    EXPECT_NE(rtf.find("\\pngblip\\picw16\\pich16\\picwgoal1440\\pichgoal1440"), std::string::npos);

    const std::string abw = abiword("abw", path);
    EXPECT_NE(abw.find("color:ff0000"), std::string::npos) << abw;
    EXPECT_NE(abw.find("color:007f00"), std::string::npos) << abw;
    EXPECT_NE(abw.find("name=\"Letter Title\""), std::string::npos) << abw;
    EXPECT_NE(abw.find("name=\"Closing\""), std::string::npos) << abw;
    // 200 percent is 400 / 240 of a single line.
    EXPECT_NE(abw.find("line-height:1.666667"), std::string::npos) << abw;
    const std::string html = abiword("html", path);
    EXPECT_NE(html.find("footnote"), std::string::npos) << html;
    const std::string text = abiword("txt", path);
    for (const char* kept : {"The note text.", "Figure 1 A red square", "Table 1 Numbers"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in " << text;

    const std::string pandoc = run("pandoc -f rtf -t html '" + path + "'");
    EXPECT_NE(pandoc.find("class=\"footnote-ref\""), std::string::npos) << pandoc;
    for (const char* kept : {"The note text.", "Figure 1 A red square", "Table 1 Numbers"})
        EXPECT_NE(pandoc.find(kept), std::string::npos) << kept << " in " << pandoc;

    if (std::system("command -v unrtf >/dev/null 2>&1") == 0) {
        // unrtf writes the pictures it finds into the folder it runs in.
        const std::string unrtf = run("cd '" + file("") + "' && unrtf --html '" + path + "' 2>&1");
        EXPECT_NE(unrtf.find("picture dimensions are 16 by 16"), std::string::npos) << unrtf;
    }
}

// A picture followed by a table in one paragraph stays above the table:
// what stands before a table ends its paragraph there, where pandoc would
// take it into the table's first cell.
TEST_F(RtfLetterTest, APictureBeforeATableInItsParagraphStaysAboveIt) {
    std::string markup = letter();
    const auto table = markup.find("<CTRLCODE ID=BOX>");
    const auto tableEnd = markup.find("</CTRLCODE>\n</P>", table) + 12;
    const std::string box = markup.substr(table, tableEnd - table);
    markup.erase(table, tableEnd - table);
    const auto image = markup.find("<CTRLCODE ID=IMAGE>");
    markup.insert(markup.find("</CTRLCODE>\n</P>", image) + 12, box);
    markup.insert(image, "<TEXT>lead text </TEXT>\n");
    // The picture without its caption, which would end the paragraph.
    const auto caption = markup.find("<CAPTION>", image);
    markup.erase(caption, markup.find("</CAPTION>", caption) + 11 - caption);
    openLetter(markup);
    const std::string path = file("above.rtf");
    ASSERT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1) << L20_GetErrorStr();
    const std::string pandoc = run("pandoc -f rtf -t html '" + path + "'");
    const auto img = pandoc.find("<img");
    ASSERT_NE(img, std::string::npos) << pandoc;
    EXPECT_LT(img, pandoc.find("<table")) << pandoc;
    EXPECT_LT(pandoc.find("lead text"), pandoc.find("<table")) << pandoc;
    const std::string html = abiword("html", path);
    EXPECT_LT(html.find("<img"), html.find("<table")) << html;
    readIn(slurp(path));
    EXPECT_EQ(objects(kCtrlImage).size(), 1u);
    EXPECT_EQ(objects(kCtrlBox).size(), 1u);
}

// A document saved with a page border and a background opens with them
// again: the border's kind and distances, the background's colour, and
// its picture kept with the document, tiled or stretched as it was; a
// paste of the same RTF leaves the document's own page alone.
TEST_F(RtfLetterTest, ThePageBorderAndBackgroundComeBackWhenTheFileIsOpened) {
    struct Case {
        const char* what;
        std::int32_t kind;
        std::int32_t distance;
        std::int32_t placement;
    };
    const Case cases[] = {
        {"double, tiled", 4, 500, kBgTiled},
        {"thick, stretched", 2, 250, kBgOverPaper},
        {"dotted, stretched over the text", 3, 0, kBgOverText},
        {"single, tiled, spaced beyond RTF's limit", 1, 750, kBgTiled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openLetter(letter());
        const auto images = objects(kCtrlImage);
        ASSERT_EQ(images.size(), 1u);
        const std::string picture = Pic_EmbeddedPath(images.front());
        ASSERT_FALSE(picture.empty());
        const std::string red = slurp(picture);
        g_docInfo->pageSetup[kPsBorderKind] = c.kind;
        for (int i = 0; i < 4; ++i)
            g_docInfo->pageSetup[kPsBorderDistance + i] = c.distance + 25 * i;
        PageBackground bg;
        bg.colour = 0xE0F0FF;
        bg.path = picture;  // linked by its full path
        bg.placement = c.placement;
        PageBg_SetCurrent(bg);
        const std::string path = file("bordered.rtf");
        ASSERT_EQ(RtfW_WriteFile(WriteRange{}, path, kTextKs), 1) << L20_GetErrorStr();
        const std::string rtf = slurp(path);

        freshDocument();
        std::string tag;
        ASSERT_EQ(DocFile_Open(path, "RTF", &tag, kLoadOpen), 1) << L20_GetErrorStr();
        const PageSetup& ps = g_docInfo->pageSetup;
        EXPECT_EQ(ps[kPsBorderKind], c.kind);
        // RTF's border spaces stop at 31 points.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ps[kPsBorderDistance + i], std::min(c.distance + 25 * i, 31 * 25)) << i;
        const PageBackground back = PageBg_Current();
        EXPECT_EQ(back.colour, 0xE0F0FF);
        ASSERT_TRUE(back.hasPicture()) << rtf.substr(rtf.find("\\viewbksp"), 200);
        EXPECT_EQ(back.storage, kBgStorageKept);
        // RTF knows tiled and stretched pictures: the rest come back
        // stretched over the paper.
        EXPECT_EQ(back.placement, c.placement == kBgTiled ? kBgTiled : kBgOverPaper);
        EXPECT_EQ(slurp(PageBg_PictureFile(back)), red);
        // The border's words are the page's, not the first paragraph's.
        EXPECT_EQ(ParaShape_Get(body()->paraShape)->borderLine, 0);

        // A paste brings text, never the page.
        readIn(rtf);
        EXPECT_EQ(g_docInfo->pageSetup[kPsBorderKind], 0);
        EXPECT_FALSE(PageBg_Any());
    }
}

}  // namespace
}  // namespace test
