// The markup format: its value tables, the writer's output, the reader,
// and a document saved as markup and read again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/actions/shell_link.h"
#include "files/markup/jml_format.h"
#include "files/markup/jml_reader.h"
#include "files/markup/jml_writer.h"
#include "files/native/tests/native_fixture.h"
#include "files/open_dispatch.h"
#include "layout/edit/caret.h"
#include "model/controls.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/small_controls.h"
#include "model/page_setup.h"
#include "model/styles.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/picture_install.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/ole/tests/ole_samples.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/font_table.h"
#include "platform/fonts/font_catalog.h"
#include "platform/fonts/missing_faces.h"
#include "platform/tests/test_support.h"
#include "platform/utf8_cut.h"

namespace test {
namespace {

// --- Value tables ---------------------------------------------------------------------------

TEST(MarkupValues, ColoursSizesAndNumbers) {
    // The rows cover three spellings: a colour name in either case, six hexadecimal digits after
    // H_ with or without the #, and a plain index. Near colours count too: 000010 goes to 0 like
    // black, while F0F0F0 gives 6 and FFFFFF gives 7.
    const struct {
        const char* text;
        std::int32_t colour;
    } colours[] = {{"BLACK", 0},     {"blue", 1},      {"HRED", 4},
                   {"H_#000010", 0}, {"H_#F0F0F0", 6}, {"H_FFFFFF", 7},
                   {"H_#00FFF0", 3}, {"5", 5},         {"H_GREEN", 2}};
    for (const auto& c : colours) EXPECT_EQ(Jml_ColourIndex(c.text), c.colour) << c.text;
    // The heading sizes do not grow by a fixed step, 150 for H1, 250 for H3 and 500 for H6, so
    // they are a table and not a formula. Plain digits pass through as the size itself.
    EXPECT_EQ(Jml_SizeValue("H3"), 250);
    EXPECT_EQ(Jml_SizeValue("h6"), 500);
    EXPECT_EQ(Jml_SizeValue("H1"), 150);
    EXPECT_EQ(Jml_SizeValue("320"), 320);
    // Negative values are written as unsigned 32-bit numbers: 4294966796 is 2 to the power 32 less
    // 500, so it reads as -500. The next rows show that leading spaces are skipped, that reading
    // stops at the first character that is no digit, and that no digits at all give 0.
    EXPECT_EQ(Jml_Number("4294966796"), -500);
    EXPECT_EQ(Jml_Number("  -12x"), -12);
    EXPECT_EQ(Jml_Number("x"), 0);
    EXPECT_EQ(Jml_CodeSetOfName("kssm").number, 0);
    // An empty name falls back to set 1, the same number the tree uses as its default docCode.
    EXPECT_EQ(Jml_CodeSetOfName("").number, 1);
    EXPECT_EQ(Jml_CodeSetOfName("JPNJIS").number, 5);
    // The writer's code type and the code set's number are separate scales: type 2 stands for set
    // 6. A type outside the known ones, here 7, falls back to KS.
    EXPECT_EQ(Jml_WriterCodeSet(2).number, 6);
    EXPECT_STREQ(Jml_WriterCodeSet(7).name, "KS");
}

TEST(MarkupValues, EnumerationsByNameOrNumber) {
    // A control may be given by name in either case or by its number as digits. What is neither,
    // such as the asterisk, gives 0, and a code without a name gives a null pointer, not an empty
    // string.
    EXPECT_EQ(Jml_CtrlCodeId("REFERENCE"), 29);
    EXPECT_EQ(Jml_CtrlCodeId("29"), 29);
    EXPECT_EQ(Jml_CtrlCodeId("*"), 0);
    EXPECT_EQ(Jml_CtrlCodeId("footnote"), 17);
    EXPECT_EQ(Jml_CtrlCodeName(5), nullptr);
    EXPECT_STREQ(Jml_CtrlCodeName(24), "HYPEN");
    EXPECT_EQ(Jml_AlignValue("center"), 3);
    EXPECT_EQ(Jml_AlignValue("6"), 6);
    // The attribute list is the union of the bits of its names, parted by a comma with or without
    // a space: B and U together give 0x06. A string of digits is taken as the finished mask, so 9
    // stays 9.
    EXPECT_EQ(Jml_AttrBits("B,U"), 0x06);
    EXPECT_EQ(Jml_AttrBits("SUB, R"), 0xC0);
    EXPECT_EQ(Jml_AttrBits("9"), 9);
    // Unknown names are handled in two ways here: a box kind falls back to 0, while a paper kind
    // below answers with no value, so the caller can tell it from a real kind.
    EXPECT_EQ(Jml_BoxKindValue("BOGUS"), 0);
    EXPECT_EQ(Jml_BoxKindValue("MATH"), 2);
    EXPECT_EQ(Jml_PaperValue("a3"), 8);
    EXPECT_FALSE(Jml_PaperValue("3").has_value());  // paper kinds by name only
    EXPECT_EQ(Jml_AnchorValue("PAPER"), 3);
    EXPECT_EQ(Jml_FlowValue("ARRANGED"), 2);
    EXPECT_EQ(Jml_MarkKind("end"), 2);
}

TEST(MarkupValues, EntitiesAndEscapes) {
    // These rows fix what counts as an entity. Names match without case, and an unknown name
    // becomes one space. An ampersand followed by a digit or by nothing stays as text but loses
    // its semicolon: &1x; reads as &1x and &; as &. An ampersand before a space is left alone.
    EXPECT_EQ(Jml_DecodeText("&#65;", 1), u"A");
    EXPECT_EQ(Jml_DecodeText("a&amp;b&LT;&gt;&Quot;", 1), u"a&b<>\"");
    EXPECT_EQ(Jml_DecodeText("&Foo;", 1), u" ");
    EXPECT_EQ(Jml_DecodeText("&1x;", 1), u"&1x");
    EXPECT_EQ(Jml_DecodeText("& b", 1), u"& b");
    EXPECT_EQ(Jml_DecodeText("&;", 1), u"&");
    EXPECT_EQ(Jml_DecodeText("&nbsp;", 1), u" ");
    EXPECT_EQ(Jml_DecodeText("&eacute;", 1), HString(1, Code_UnicodeToChar(0xE9, 0x10101)));
    // The literal is split after \x01 because a hexadecimal escape takes in every hex digit that
    // follows: \x01b would be the single byte 0x1B. The control byte 1 turns into a space, while
    // the tab is kept as a tab.
    EXPECT_EQ(Jml_DecodeText("a\x01"
                             "b\tc",
                             1),
              u"a b\tc");
    // KS B0A1 is the syllable ga.
    EXPECT_EQ(Jml_DecodeText("\xb0\xa1", 1), HString(1, HChar{0x8861}));
    // The same unit 0x8861 comes from the bytes 88 61 under code set 0 and from B0 A1 under set 1,
    // so both paths must meet in one internal code.
    EXPECT_EQ(Jml_DecodeText("\x88\x61", 0), HString(1, HChar{0x8861}));
    const HString escaped = u"<&\">'";
    // The apostrophe is left as it is; the four characters that are escaped are the two angle
    // brackets, the ampersand and the double quote.
    EXPECT_EQ(Jml_EncodeText(escaped, 1), "&lt;&amp;&quot;&gt;'");
    EXPECT_EQ(Jml_EncodeText(HString(1, HChar{0x8861}), 1), "\xb0\xa1");
    // A Korean syllable has no Shift-JIS form: its internal code is written.
    EXPECT_EQ(Jml_EncodeText(HString(1, HChar{0xB765}), 6), "&#46949;");
    // A unit in the control range has no text form and is written as nothing, not as a numbered
    // reference.
    EXPECT_EQ(Jml_EncodeText(HString(1, HChar{7}), 1), "");
}

TEST(MarkupValues, JisTwoByteRunsAndOneByteEntities) {
    // Hiragana a (JIS 2422) between the shifts; an entity outside them.
    const HString text = Jml_DecodeText("x\x1b$B\x24\x22\x1b(B&amp;", 5);
    // Three units are expected: x, then the bytes 24 22 joined into one character, then the
    // ampersand. Read as single bytes, 24 22 would be a dollar sign and a quote, and the text
    // would have four units.
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0], u'x');
    EXPECT_EQ(Code_CharToUnicode(text[1], 0x10101), 0x3042);
    EXPECT_EQ(text[2], u'&');
}

// --- Documents ---------------------------------------------------------------------------------

class MarkupTest : public NativeTest {
  protected:
    // The base fixture is set up first and the picture hooks go in after it. MarkupDrawingTest
    // does not override this, so its tests run with the hooks too.
    void SetUp() override {
        NativeTest::SetUp();
        Pic_InstallModelHooks();
    }

    // Writes the whole body ring. The check is an EXPECT because googletest's ASSERT macros return
    // without a value and cannot stand in a function that returns a string; after a failure the
    // caller still gets whatever out holds.
    std::string write() {
        std::string out;
        EXPECT_EQ(JmlW_WriteToMemory(body(), JmlRange::kWholeRing, out), 1) << L20_GetErrorStr();
        return out;
    }

    // The request holds a span over the caller's string and no copy, so the string must live until
    // the call returns. The result is passed back unchecked, since some tests expect 0. By default
    // the head of the markup is applied to the document.
    int read(const std::string& text, JmlHead head = JmlHead::kApply) {
        JmlReadRequest r;
        r.bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        r.head = head;
        return Jml_ReadDocument(r);
    }

    // Adds two styles that differ in each value the format carries. For i = 1 the size is 300,
    // bold, colour 1, face 1, margin 300 and centred; for i = 2 it is 400, plain, colour 2, face
    // 2, margin 600 and right-aligned. A mix-up of the two therefore shows.
    void giveStyles() {
        for (int i = 1; i <= 2; ++i) {
            StyleEntry e;
            // The name contains double quotes so that it must be escaped when it is written as an
            // attribute value.
            std::snprintf(e.name, sizeof e.name, "Style \"%d\"", i);
            CharShape cs;
            cs.size = 200 + 100 * i;
            cs.attrs = i == 1 ? kAttrBold : 0;
            cs.color = i;
            for (int g = 0; g < kFontGroups; ++g) cs.face[g] = i % 3;
            e.charShape = Pool_Intern(cs);
            ParaShape ps;
            ps.leftMargin = 300 * i;
            ps.align = i == 1 ? kAlignCenter : kAlignRight;
            e.paraShape = Pool_Intern(ps);
            Style_AddOrReplace(g_curDoc, e, StyleAddMode::kOverwrite);
            // The interned paragraph shape is released once the style has been added; the
            // character shape has no matching call here.
            ParaShape_Release(e.paraShape);
        }
    }

    // Interns a character shape and answers its id. The colour is fixed at 4, which the writer
    // spells RED, and all font groups get the same face number, so the expected markup in the
    // tests stays short.
    static std::int32_t shapeWith(std::int32_t size, std::int32_t attrs, int face) {
        CharShape cs;
        cs.size = size;
        cs.attrs = attrs;
        cs.color = 4;
        for (int g = 0; g < kFontGroups; ++g) cs.face[g] = face;
        return Pool_Intern(cs);
    }
};

// What the format carries of a document, with shapes by value.
std::string carried() {
    // Shapes are spelled out by value because their pool ids may differ between a document and its
    // reopened copy. Two descriptions can then be compared as plain strings, and a difference
    // points at the paragraph or unit it belongs to.
    std::string out = "styles";
    for (int i = 0; i < g_styles->count; ++i) {
        const StyleEntry& e = g_styles->entries[i];
        const CharShape& cs = *CharShape_Get(e.charShape);
        const ParaShape& ps = *ParaShape_Get(e.paraShape);
        out += std::string(" [") + e.name + " " + std::to_string(cs.size) + "," +
               std::to_string(cs.attrs) + "," + std::to_string(cs.color) + "," +
               std::to_string(cs.face[0]) + " " + std::to_string(ps.leftMargin) + "," +
               std::to_string(ps.align) + "]";
    }
    out += "\nsetup";
    for (int i = 0; i <= kPsGutter; ++i) out += " " + std::to_string(g_docInfo->pageSetup[i]);
    out += "\nsummary";
    for (int k = 0; k < 4; ++k)
        for (const HChar u : g_docInfo->summary[k]) out += " " + std::to_string(u);
    out += "\n";
    // A std::function is used because the lambda calls itself, once for the text of a table cell
    // and once for an object's caption, with depth giving the indent.
    std::function<void(Paragraph*, int)> ring = [&](Paragraph* head, int depth) {
        Paragraph* p = head;
        // Paragraphs form a closed ring, so the walk ends on coming back to the head. The body
        // runs before the test, which means head must not be null.
        do {
            const ParaShape& ps = *Para_GetParaShape(p);
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "P" +
                   std::to_string(p->style) + " b" + std::to_string(p->breakFlags) + " m" +
                   std::to_string(ps.leftMargin) + " a" + std::to_string(ps.align) + " c" +
                   std::to_string(std::max(1, ps.columns)) + ":";
            const HChar* t = Para_Text(p);
            // The last unit of a paragraph is left out, so a paragraph of length 1 is an empty
            // one. The loop has no step of its own because a control and a character advance by
            // different amounts.
            for (std::int32_t i = 0; i < p->length - 1;) {
                const CharShape& cs = *Para_GetCharShape(p, i);
                const HChar u = t[i];
                out += " " + std::to_string(u) + "/" + std::to_string(cs.size) + "," +
                       std::to_string(cs.attrs) + "," + std::to_string(cs.color) + "," +
                       std::to_string(cs.face[0]);
                if (Ctrl_IsControl(u)) {
                    // Controls without an object, such as a tab, give null here and are described
                    // by their code and shape alone.
                    if (const FloatObj* o = Ctrl_Obj(t + i)) {
                        out += "{anchor" + std::to_string(o->anchor) + " w" +
                               std::to_string(o->geom.innerWidth) + " h" +
                               std::to_string(o->geom.innerHeight);
                        // The first and the fourth border are printed side by side with no comma,
                        // so borders 1 and 2 come out as 12. The cell's own text follows, one
                        // level deeper.
                        for (const TableCell& c : o->box.cells) {
                            out += " cell" + std::to_string(c.x) + "," + std::to_string(c.y) + "," +
                                   std::to_string(c.width) + "," + std::to_string(c.height) + "," +
                                   std::to_string(c.borders[0]) + std::to_string(c.borders[3]) +
                                   "," + std::to_string(c.shadePercent) + "\n";
                            ring(c.text, depth + 1);
                        }
                        // For a picture the file's size and its first eight bytes are printed, not
                        // its name: the reopened document may keep the same bytes under another
                        // temporary name.
                        if (o->code == 11) {
                            std::string bytes;
                            File_ReadAll(Pic_EmbeddedPath(o), bytes);
                            out += " pic" + std::to_string(o->pic.source) + " bytes" +
                                   std::to_string(bytes.size()) + ":" + bytes.substr(0, 8);
                        }
                        out += " caption\n";
                        ring(o->text, depth + 1);
                        out += "}";
                    }
                    // A control takes several units; stepping by its whole length keeps its inner
                    // data from being read as characters.
                    i += Ctrl_UnitLength(u);
                } else {
                    ++i;
                }
            }
            out += "\n";
            p = p->next;
        } while (p != head);
    };
    ring(g_docInfo->body, 0);
    return out;
}

TEST_F(MarkupTest, WriterNestsCharFontIdAndAttributesAndReopensThemForBold) {
    Paragraph* p = setBody({"ab"});
    // The paragraph needs an array of shapes before single positions can be given their own; until
    // then one shape stands for the whole text.
    ASSERT_EQ(Para_EnsureShapeArray(p), 1);
    Para_SetCharShapeAt(p, 0, shapeWith(300, 0, 1));
    Para_SetCharShapeAt(p, 1, shapeWith(300, kAttrBold | kAttrItalic, 1));
    const std::string out = write();
    // The two characters share size, colour and faces and differ in bold and italic alone, yet
    // CHAR and FONTID are closed and opened again. The attribute tags come innermost, italic
    // outside bold.
    EXPECT_NE(out.find("<TEXT><CHAR SIZE=300 COLOR=RED><FONTID KOR=1 ENG=1 HANJA=1 JAPAN=1 ETC=1 "
                       "SPECIAL=1 USER=1>a</FONTID></CHAR><CHAR SIZE=300 COLOR=RED><FONTID KOR=1 "
                       "ENG=1 HANJA=1 JAPAN=1 ETC=1 SPECIAL=1 USER=1><I><B>b</B></I></FONTID>"
                       "</CHAR></TEXT>"),
              std::string::npos)
        << out;
}

TEST_F(MarkupTest, HeadDefaultsAreLeftOutAndNamesAreQuotedAndEscaped) {
    PageSetup& ps = g_docInfo->pageSetup;
    // With the default paper, orientation and margins in place, both head tags are expected bare.
    // The loop relies on the seven margins lying next to each other from kPsTopMargin in the order
    // of kJmlDefaultMargins.
    ps[kPsPaperKind] = kJmlPaperA4;
    ps[kPsOrientation] = 0;
    for (int i = 0; i < 7; ++i) ps[kPsTopMargin + i] = kJmlDefaultMargins[i];
    giveStyles();
    const std::string out = write();
    EXPECT_NE(out.find("<INFORMATION>\n<PAPERMARGIN>\n"), std::string::npos) << out;
    EXPECT_NE(out.find("NAME=\"Style &quot;1&quot;\">"), std::string::npos) << out;
    // Searching backwards from position 0 can match at the very start alone, so this checks that
    // the file begins with the document type line and then the opening tag.
    EXPECT_EQ(out.rfind(std::string(kJmlDocTypeLine) + "<DOVIZ VER=\"DOVIZ1.1\" CODE=KS>\n", 0),
              0u);
}

// The document type says what the character numbers are: "&#n;" is the
// internal code n, as the writer writes every character its code set
// lacks; a number beyond 16 bits and "&#xhhhh;" are Unicode. Simplified
// Chinese, a pictograph and a Hangul syllable Shift-JIS lacks survive a
// save and a reopen in each code set.
TEST_F(MarkupTest, CharacterNumbersAreInternalCodesAndLargerOnesUnicode) {
    // The rule is also stated inside the document type line itself, which travels with each file;
    // this keeps that text and the reader in step.
    EXPECT_NE(kJmlDocTypeLine.find("internal 16-bit code"), std::string_view::npos);
    const HChar jian = Code_FromUnicode(0x7B80), ti = Code_FromUnicode(0x4F53);
    const HChar smile = Code_FromUnicode(0x1F600);
    // Were one of these the replacement character, the round trip below could pass while losing
    // the text, so the conversion is checked first.
    ASSERT_NE(jian, kInternalReplacement);
    ASSERT_NE(smile, kInternalReplacement);
    // The x of a hexadecimal reference may be in either case.
    EXPECT_EQ(Jml_DecodeText("&#x7B80;&#X4f53;", 1), (HString{jian, ti}));
    // 128512 is 0x1F600. It does not fit in 16 bits, so it cannot be an internal code and is read
    // as Unicode.
    EXPECT_EQ(Jml_DecodeText("&#128512;", 1), HString(1, smile));
    // 31616 is 0x7B80, the very number used in hexadecimal above. Written in decimal and within 16
    // bits it is the internal code 31616 and not the Unicode character, so the two spellings give
    // different results.
    EXPECT_EQ(Jml_DecodeText("&#31616;", 1), HString(1, HChar{31616}));
    // A number past the end of Unicode, 0x10FFFF, becomes the replacement character; a hexadecimal
    // reference without digits gives the unit 0.
    EXPECT_EQ(Jml_DecodeText("&#x110000;&#x;", 1), (HString{kInternalReplacement, 0}));
    const HString text = {jian, ti, u' ', smile, u' ', HChar{0xB765}};
    for (const int codeType : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(codeType);
        Paragraph* p = setBody({""});
        // The units are inserted directly because these characters are internal codes and not
        // plain text for setBody.
        ASSERT_EQ(Para_InsertUnits(p, 0, text.data(), static_cast<std::int32_t>(text.size())), 1);
        std::string out;
        JmlWriteOptions options;
        options.codeType = codeType;
        ASSERT_EQ(JmlW_WriteToMemory(body(), JmlRange::kWholeRing, out, options), 1);
        // The document is emptied before reading, so text left over from the one just written
        // cannot satisfy the comparison.
        freshDocument();
        ASSERT_EQ(read(out), 1) << out;
        EXPECT_EQ(HString(Para_Text(body()), Para_Text(body()) + body()->length - 1), text) << out;
    }
}

TEST_F(MarkupTest, NegativeMarginsTravelAsUnsignedAndReadBack) {
    Paragraph* p = setBody({"x"});
    // A copy of the paragraph's present shape is changed and set again, so the other values stay
    // as they were.
    ParaShape shape = *Para_GetParaShape(p);
    shape.leftMargin = -500;
    Para_SetParaShape(p, shape);
    const std::string out = write();
    // The margin goes out as an unsigned 32-bit number: 4294967296 less 500 is 4294966796.
    EXPECT_NE(out.find("LMARGIN=4294966796"), std::string::npos) << out;
    freshDocument();
    ASSERT_EQ(read(out), 1) << L20_GetErrorStr();
    EXPECT_EQ(Para_GetParaShape(body())->leftMargin, -500);
}

TEST_F(MarkupTest, ALineSpacingIsKeptToWhatADocumentHolds) {
    // Percent to 65535, a fixed height (the top bit, written unsigned) to
    // 32767 units: beyond, a line was millions of units tall on the screen
    // and its file kept another value.
    struct Row {
        const char* lspace;
        std::uint32_t want;
    };
    // The top bit selects a fixed height. 2147484048 is that bit plus 400 and is kept; 2147549184
    // is the bit plus 65536 and is cut to 32767. -1 has all bits set, so it is also a fixed height
    // at its limit. 70000 lacks the bit and is a percentage cut to 65535.
    const Row rows[] = {{"250", 250},
                        {"70000", 0xFFFF},
                        {"2147484048", 0x80000000u | 400},
                        {"2147549184", 0x80000000u | 0x7FFF},
                        {"-1", 0x80000000u | 0x7FFF}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lspace);
        freshDocument();
        ASSERT_EQ(read(std::string("<DOVIZ><BODY><P><PSTYLE LSPACE=") + r.lspace +
                       "><TEXT>x</TEXT></P></BODY></DOVIZ>"),
                  1)
            << L20_GetErrorStr();
        EXPECT_EQ(static_cast<std::uint32_t>(Para_GetParaShape(body())->lineSpacing), r.want);
    }
}

TEST_F(MarkupTest, APageSetUpThatCannotBeLaidOutIsRepaired) {
    // Margins beyond the paper, and a paper of the user's own larger than
    // any: repaired as a document file's are, not laid out as they stand.
    for (const char* head :
         {"<PAPERMARGIN TOP=30000 BOTTOM=30000 LEFT=20000>",
          "<INFORMATION PAPER=USER PAGELEN=900000 PAGEWID=0>"}) {
        SCOPED_TRACE(head);
        freshDocument();
        ASSERT_EQ(read(std::string("<DOVIZ><HEAD>") + head +
                       "</HEAD><BODY><P><TEXT>x</TEXT></P></BODY></DOVIZ>"),
                  1)
            << L20_GetErrorStr();
        // The repair is run once more, on a copy so that the document is left alone. The answer
        // false means it found nothing more to mend, so the reader must have done it already.
        PageSetup copy = g_docInfo->pageSetup;
        EXPECT_FALSE(PageSetup_Repair(copy));
    }
}

TEST_F(MarkupTest, DocumentWithStylesScriptsTableAndPictureReadsBackTheSame) {
    giveStyles();
    PageSetup& ps = g_docInfo->pageSetup;
    // Kind 0 stands with a length and a width of its own, so this pair must travel in the markup
    // and cannot be recovered from a paper name.
    ps[kPsPaperKind] = 0;
    ps[kPsLength] = 20000;
    ps[kPsWidth] = 14000;
    ps[kPsOrientation] = kPsLandscape;
    ps[kPsLeftMargin] = 999;
    const char* title = "Title <&>";
    for (int i = 0; title[i]; ++i) g_docInfo->summary[kSumTitle][i] = static_cast<HChar>(title[i]);
    g_docInfo->summary[kSumAuthor][0] = 0xB765;

    Paragraph* head = setBody({"Korean Hanja kana", "", "after"});
    HChar* t = Para_Text(head);
    // The three positions are the first letters of the words: K at 0, H at 7 and k at 13. Each is
    // replaced by a unit from another part of the internal code, and the rest of the text stays as
    // it is.
    t[0] = 0xB765;        // a syllable
    t[7] = 0x4000 + 100;  // a Hanja
    t[13] = 0x1F02;       // a hiragana
    head->style = 1;
    head->breakFlags = kBreakPage;
    ASSERT_EQ(Para_EnsureShapeArray(head), 1);
    // The first six units get size 300, underline, colour 4 and face 2. The syllable at position 0
    // is therefore described as 46949/300,4,4,2, where 46949 is 0xB765.
    for (std::int32_t i = 0; i < 6; ++i)
        Para_SetCharShapeAt(head, i, shapeWith(300, kAttrUnderline, 2));
    head->next->next->style = 2;

    HChar* box = insertControl(head->next, 0, kCtrlBox);
    FloatObj* table = Ctrl_Obj(box);
    // Four cells in two columns and two rows. For k = 3 the place is x 2000, y 500 and the shade
    // 30, and with borders 1 and 2 the description reads cell2000,500,2000,500,12,30.
    for (int k = 0; k < 4; ++k) {
        TableCell c;
        c.text = Para_NewEmpty();
        fill(c.text, std::string("cell ") + static_cast<char>('a' + k));
        c.x = (k % 2) * 2000;
        c.y = (k / 2) * 500;
        c.width = 2000;
        c.height = 500;
        c.vAlign = 1;
        // The fourth border differs from the other three, so a reader that swaps or copies borders
        // is noticed.
        std::fill_n(c.borders, 4, 1);
        c.borders[3] = 2;
        c.shadePercent = k * 10;
        table->box.cells.push_back(c);
    }
    table->geom.innerWidth = 4000;
    table->geom.innerHeight = 1000;

    std::string name;
    const std::vector<std::uint8_t> bitmap = smallBitmapFile();
    // The picture's bytes first go into a temporary file; the name it was given is what the
    // picture control refers to.
    ASSERT_EQ(Pic_BytesToTempFile(&name, TempExt::kFromSource, "dot.bmp", bitmap), 1);
    // Position 4 lies behind the box control just inserted at 0.
    HChar* pic = insertControl(head->next, 4, kCtrlImage);
    FloatObj* image = Ctrl_Obj(pic);
    image->pic.source = kPicEmbedded;
    Pic_SetSourceName(image, name);
    image->geom.innerWidth = 1200;
    image->geom.innerHeight = 800;
    // Done before the description is taken, so both descriptions are of a numbered document.
    Para_Renumber(body(), body());

    const std::string before = carried();
    // The description holds what is compared: the table's cells, the
    // picture's bytes, the Korean, Hanja and kana units.
    EXPECT_NE(before.find("cell2000,500,2000,500,12,30"), std::string::npos) << before;
    EXPECT_NE(before.find("pic2 bytes70:BM"), std::string::npos) << before;
    // The next three checks look for the decimal forms of the special units: 46949 for the
    // syllable, 16484 for 0x4000 + 100 and 7938 for 0x1F02.
    EXPECT_NE(before.find(" 46949/300,4,4,2"), std::string::npos) << before;
    EXPECT_NE(before.find(" 16484/"), std::string::npos) << before;
    EXPECT_NE(before.find(" 7938/"), std::string::npos) << before;
    const std::string markup = write();
    freshDocument();
    ASSERT_EQ(read(markup), 1) << L20_GetErrorStr();
    const std::string after = carried();
    // An empty string means the two descriptions agree; otherwise the message holds the first
    // place where they part, followed by the markup.
    EXPECT_EQ(firstDifference(before, after), "") << markup;
}

TEST_F(MarkupTest, InlineControlsAndInnerTextsReadBackTheSame) {
    // A number in braces stands for the control with that code, so the second paragraph is made of
    // the controls 7, 23, 18 and 28 with no text between them.
    Paragraph* p = setBody({"a{9}b{30}c{24}", "{7}{23}{18}{28}", "notes here"});
    HChar* t = Para_Text(nth(1));
    const char* format = "YYYY-MM-DD";
    // Unit 0 of a control is its own code, so its data starts at unit 1.
    for (int i = 0; format[i]; ++i) t[1 + i] = static_cast<HChar>(format[i]);
    // The length table is indexed by code plus one: the length of control 7 is at 8, that of 23 at
    // 24 and that of 18 at 19. Each step thus lands on the first unit of the next control in the
    // paragraph.
    HChar* compose = t + g_ctrlCodeLen[8];
    compose[1] = 'a';
    compose[2] = 0xB765;
    HChar* number = compose + g_ctrlCodeLen[24];
    number[1] = 2;
    HChar* outline = number + g_ctrlCodeLen[19];
    outline[1] = 1;
    outline[2] = 0x0305;
    outline[3 + 3] = 1;  // the first number of level 3
    Paragraph* notes = nth(2);
    // The controls go in at 0, 4, 8, 12, 16 and 20, each right behind the one before. Data is
    // filled in through the pointer to each control's own block, which depends on the control's
    // type.
    auto* note = Ctrl_DataAs<NoteBlock>(insertControl(notes, 0, kCtrlFootnote));
    note->width = 5000;
    // The control may come with a paragraph ring already; one is made if it is missing, so that
    // fill has something to write into.
    if (!note->text) note->text = Para_NewEmpty();
    fill(note->text, "note text");
    auto* header = Ctrl_DataAs<HeadFootBlock>(insertControl(notes, 4, kCtrlHeadFoot));
    header->kind = 1;
    header->scope = 2;
    if (!header->text) header->text = Para_NewEmpty();
    fill(header->text, "header");
    auto* comment = Ctrl_DataAs<CommentBlock>(insertControl(notes, 8, kCtrlHiddenComment));
    if (!comment->text) comment->text = Para_NewEmpty();
    fill(comment->text, "hidden <&>");
    auto* f = Ctrl_DataAs<FieldObj>(insertControl(notes, 12, kCtrlField));
    f->kind = 4;
    f->subKind = 1;
    f->position = 1;
    f->text = u"shown";
    f->subText = u"sub";
    // The second byte is above 0x7F, so a path that treats the field's data as text or as signed
    // values would change it.
    f->data = {std::byte{7}, std::byte{0xA8}};
    auto* mark = Ctrl_DataAs<BookmarkData>(insertControl(notes, 16, kCtrlBookmark));
    mark->name[0] = 'B';
    mark->name[1] = 0xB765;
    mark->kind = 2;
    FloatObj* line = Ctrl_Obj(insertControl(notes, 20, kCtrlLine));
    line->captionPos = 10;
    line->number = 20;
    line->x2 = 900;
    line->y2 = 40;
    line->lineWidth = 12;
    // The line's end points are set by hand, so the object is normalised before it is described
    // and written.
    Ctrl_ObjNormalizeLine(line);
    Para_Renumber(p, p);
    // No error may be pending at this point, so one reported later belongs to the write or the
    // read.
    ASSERT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
    // Counted as an opened document is (outline numbers take their
    // counters), and laid out as it will be (tabs take their widths).
    constexpr std::uint32_t kRescanOpen = 0x402;
    Ctrl_RescanFrom(g_docInfo->body, kRescanOpen, 255, 0);
    breakLines();

    const std::string before = describeDocument();
    const std::string markup = write();
    freshDocument();
    ASSERT_EQ(read(markup), 1) << L20_GetErrorStr();
    EXPECT_EQ(firstDifference(before, describeDocument()), "") << markup;
}

TEST_F(MarkupTest, PasteKeepsTheTargetsPageSetupAndSummary) {
    g_docInfo->pageSetup[kPsLeftMargin] = 4321;
    g_docInfo->summary[kSumTitle][0] = 'T';
    // The fragment carries a paper kind, a margin and a title that all differ from the target's.
    // The same string serves both modes below, so the head mode alone decides the outcome.
    const std::string markup =
        "<!DOCTYPE DOVIZ SYSTEM []><DOVIZ><HEAD><INFORMATION PAPER=B5><PAPERMARGIN LEFT=100>"
        "<SUMMATION><TITLE>other</TITLE></SUMMATION></HEAD><BODY><P><TEXT>pasted</TEXT></P>"
        "</BODY></DOVIZ>";
    setBody({"ab"});
    // The caret is put between a and b, which is why the expected text is apastedb. The pasted
    // paragraph joins the one it lands in and does not start a new one.
    Caret_DoSetPos(body(), 1);
    ASSERT_EQ(read(markup, JmlHead::kKeepTarget), 1) << L20_GetErrorStr();
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"apastedb"}));
    EXPECT_EQ(g_docInfo->pageSetup[kPsLeftMargin], 4321);
    EXPECT_EQ(g_docInfo->summary[kSumTitle][0], u'T');
    // The unit after the T must be 0: had the longer title from the markup been copied and its
    // first letter alone restored, this would show it.
    EXPECT_EQ(g_docInfo->summary[kSumTitle][1], 0);
    // The same markup applied as an opened document does change the page: left margin 100 and
    // paper kind 5.
    ASSERT_EQ(read(markup, JmlHead::kApply), 1);
    EXPECT_EQ(g_docInfo->pageSetup[kPsLeftMargin], 100);
    EXPECT_EQ(g_docInfo->pageSetup[kPsPaperKind], 5);
}

TEST_F(MarkupTest, AnEmbeddedPicturesNameIsOnlyALabel) {
    const std::filesystem::path temp = L20_GetDir(kDirTemp);
    // A path outside the temporary folder, tried once as a relative label and once as an absolute
    // one.
    const std::string outside = (temp.parent_path().parent_path() / "x.png").string();
    // A file left by an earlier run would make the check below fail for the wrong reason.
    std::filesystem::remove(outside);
    for (const std::string& label : {std::string("../../x.png"), outside}) {
        setBody({""});
        const std::string markup =
            "<DOVIZ><BODY><P><CTRLCODE ID=IMAGE><DATA TYPE=2 NAME=\"" + label +
            "\" WIDTH=100 HEIGHT=100><IMAGEDUMP SIZE=3>414243</IMAGEDUMP></CTRLCODE></P></BODY>"
            "</DOVIZ>";
        ASSERT_EQ(read(markup), 1) << L20_GetErrorStr();
        EXPECT_FALSE(std::filesystem::exists(outside)) << label;
        const FloatObj* o = Ctrl_Obj(Para_Text(body()));
        ASSERT_NE(o, nullptr);
        // The picture's name must be one in the form the program gives its temporary files, so the
        // label from the markup did not become a file name.
        EXPECT_EQ(Pic_IsTempName(Pic_SourceName(o)), 1) << Pic_SourceName(o);
        std::string bytes;
        // The dump 414243 is three bytes in hexadecimal, A, B and C, and they are found in the
        // file under the new name.
        EXPECT_EQ(File_ReadAll(Pic_EmbeddedPath(o), bytes), 0);
        EXPECT_EQ(bytes, "ABC");
    }
}

TEST_F(MarkupTest, AFileThatCannotBeMadeFailsTheWrite) {
    setBody({"x"});
    // The folder does not exist, so the file cannot be created; the write must answer 0 and also
    // leave an error to report.
    EXPECT_EQ(JmlW_WriteDocument("/nonexistent-folder/x.jml"), 0);
    EXPECT_NE(L20_GetError(), 0u);
    // The error is taken away before the successful write, so it does not carry over.
    drainErrors();
    const std::string path = file("ok.jml");
    EXPECT_EQ(JmlW_WriteDocument(path), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(MarkupTest, SavesAndOpensByFormatTagAndFindsMarkupByItsStart) {
    Paragraph* p = setBody({"first", "second"});
    p->breakFlags = kBreakColumn;
    const std::string path = file("saved.jml");
    // The part of the tag after the slash names the code set, and the file's opening tag must say
    // the same.
    ASSERT_EQ(DocFile_SaveByTag(path, "JML/KSSM", Overwrite::kNoQuestion, 0), 1)
        << L20_GetErrorStr();
    std::string bytes;
    ASSERT_EQ(File_ReadAll(path, bytes), 0);
    EXPECT_NE(bytes.find("CODE=KSSM>"), std::string::npos);
    // The file from the save above is still there, so the mode that refuses to overwrite answers
    // 0.
    EXPECT_EQ(DocFile_SaveByTag(path, "JML/KS", Overwrite::kRefuse, 0), 0);  // it exists
    const std::string renamed = file("saved.txt");  // found by its start, not its name
    std::filesystem::rename(path, renamed);
    freshDocument();
    std::string tag;
    // No format is passed in, so it has to be found from the contents, and the call hands back the
    // tag it settled on.
    ASSERT_EQ(DocFile_Open(renamed, "", &tag, kLoadOpen), 1) << L20_GetErrorStr();
    EXPECT_EQ(tag, "JML");
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(body()->breakFlags, kBreakColumn);
    // Inserted into a document, it keeps that document's page set-up.
    g_docInfo->pageSetup[kPsTopMargin] = 77;
    // Position 6 is the end of the word second. Inserting there joins the first inserted paragraph
    // to it, giving secondfirst, and the rest follows as a paragraph of its own.
    Caret_DoSetPos(nth(1), 6);
    ASSERT_EQ(DocFile_Open(renamed, "", &tag, kLoadInsert), 1) << L20_GetErrorStr();
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"first", "secondfirst", "second"}));
    EXPECT_EQ(g_docInfo->pageSetup[kPsTopMargin], 77);
}

TEST_F(MarkupTest, CellsADocumentCannotHoldAreNotTakenIn) {
    // Cells whose places overlap, and a text box of several cells: the
    // document file holds neither, so what was read could be saved but
    // not opened again.
    struct Row {
        const char* what;
        const char* cells;
        const char* kind;
        std::size_t keep;  // cells kept, 0 for a file refused
    };
    // In the first row the cells span 0 to 2000 and 1000 to 3000 at the same height, so they share
    // 1000 units and the file is refused. The other rows are accepted with the first cell alone,
    // even where the two cells are placed side by side without overlap.
    const Row rows[] = {
        {"overlapping cells",
         "<CELL HPOSX=0 HPOSY=0 HWIDTH=2000 HHEIGHT=500><P><TEXT>one</TEXT></P></CELL>"
         "<CELL HPOSX=1000 HPOSY=0 HWIDTH=2000 HHEIGHT=500><P><TEXT>two</TEXT></P></CELL>",
         "TABLE", 0},
        {"text box of two cells",
         "<CELL><P><TEXT>one</TEXT></P></CELL><CELL><P><TEXT>two</TEXT></P></CELL>", "TEXTBOX", 1},
        {"equation of two placed cells",
         "<CELL HPOSX=0 HPOSY=0 HWIDTH=2000 HHEIGHT=500><P><TEXT>one</TEXT></P></CELL>"
         "<CELL HPOSX=2000 HPOSY=0 HWIDTH=2000 HHEIGHT=500><P><TEXT>two</TEXT></P></CELL>",
         "MATH", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        freshDocument();
        const std::string text = std::string(
                                     "<DOVIZ><BODY><P><TEXT>a</TEXT><CTRLCODE ID=BOX>"
                                     "<BOX TYPE=") +
                                 r.kind + ">" + r.cells + "</CTRLCODE></P></BODY></DOVIZ>";
        if (r.keep == 0) {
            // A refused file must leave the fresh document as it was, with one empty paragraph.
            EXPECT_EQ(read(text), 0);
            EXPECT_EQ(bodyTexts(), std::vector<std::string>{""});
            continue;
        }
        ASSERT_EQ(read(text), 1) << L20_GetErrorStr();
        // The control stands behind the letter a, hence the offset of 1.
        const FloatObj* box = Ctrl_Obj(Para_Text(body()) + 1);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->box.cells.size(), r.keep);
        EXPECT_EQ(textOf(box->box.cells[0].text), "one");
        const std::string path = file("cells.jwd");
        // What was kept is saved in the native format and loaded again, which is the point of the
        // limit: whatever the reader accepts can make that trip.
        ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        freshDocument();
        EXPECT_EQ(DocFile_Load(path, kLoadOpen), 1) << L20_GetErrorStr();
    }
}

TEST_F(MarkupTest, HandWrittenExampleOpens) {
    freshDocument();
    // The file is given by path here; the read helper above passes bytes instead, so this test
    // covers the other way into the reader.
    JmlReadRequest r;
    r.path = test::sourcePath("files/markup/tests/fixtures/example.jml");
    ASSERT_EQ(Jml_ReadDocument(r), 1) << L20_GetErrorStr();
    const std::vector<std::string> texts = bodyTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Dear <friend>, A? ");
    EXPECT_EQ(texts[1], "big plain slanted{9}after tab");
    EXPECT_EQ(texts[2], "{10}");
    EXPECT_EQ(g_docInfo->pageSetup[kPsPaperKind], 4);
    EXPECT_EQ(g_docInfo->pageSetup[kPsOrientation] & kPsLandscape, kPsLandscape);
    EXPECT_EQ(g_docInfo->pageSetup[kPsLeftMargin], 1800);
    // A negative margin in a hand-written file, expected with its sign.
    EXPECT_EQ(Para_GetParaShape(nth(1))->leftMargin, -500);
    EXPECT_EQ(Para_GetParaShape(nth(1))->align, kAlignRight);
    EXPECT_EQ(nth(1)->breakFlags, kBreakPage);
    const CharShape& big = *Para_GetCharShape(nth(1), 0);
    EXPECT_EQ(big.size, 500);
    EXPECT_EQ(big.color, 6);  // H_#F0F0F0: white is nearest, but yellow shows
    // The mask keeps the comparison to the low eight attribute bits; what the higher bits hold is
    // not checked.
    EXPECT_EQ(big.attrs & 0xFF, kAttrBold);
    EXPECT_EQ(Para_GetCharShape(nth(1), 4)->attrs & 0xFF, 0);
    // The style's number depends on the list it was added to, so it is taken from the paragraph
    // and checked by name.
    const std::int32_t heading = body()->style;
    EXPECT_STREQ(g_styles->entries[heading].name, "Heading");
    EXPECT_EQ(Para_GetCharShape(body(), 0)->size, 400);
    const FloatObj* table = Ctrl_Obj(Para_Text(nth(2)));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->box.cells.size(), 4u);
    // The second cell starts at 4750 and is 4750 wide, so two equal columns fill 9500 units.
    EXPECT_EQ(table->box.cells[1].x, 4750);
    EXPECT_EQ(table->box.cells[1].width, 4750);
    EXPECT_EQ(textOf(table->box.cells[3].text), "d");
}

// A face the machine lacks is written again under the name it came with,
// not under its stand-in's.
TEST_F(MarkupTest, AFaceTheProgramLacksIsWrittenAgainUnderItsOwnName) {
    setBody({"ab"});
    CharShape cs = *Para_GetCharShape(body(), 0);
    // Changing the English group alone makes its face list differ from the lists of the other
    // groups, which the search below relies on.
    cs.face[kGroupEng] = 1;
    body()->charShape = Pool_Intern(cs);
    std::string out = write();
    // The text's face is the second of the list; name it as one the
    // machine lacks.
    const std::string lacked = "Missing Face Q";
    // The search for the font entry starts from the English list, because the same ID can occur in
    // another group's list.
    const std::size_t group = out.find("<ENGFONT N=2>");
    ASSERT_NE(group, std::string::npos) << out;
    const std::size_t start = out.find("<FONT ID=1>", group);
    ASSERT_NE(start, std::string::npos) << out;
    const std::size_t nameAt = start + std::string("<FONT ID=1>").size();
    const std::size_t end = out.find("</FONT>", nameAt);
    ASSERT_NE(end, std::string::npos);
    // The text between the opening and the closing font tag is swapped for the made-up name; the
    // ID stays, so the characters still refer to this entry.
    out.replace(nameAt, end - nameAt, lacked);
    freshDocument();
    ASSERT_EQ(read(out), 1) << L20_GetErrorStr();
    const std::int32_t face = Para_GetCharShape(body(), 0)->face[kGroupEng];
    // The face must answer with the name from the file and be marked as missing at the same time:
    // the first check alone would also pass for an installed face.
    EXPECT_EQ(L20_GetFontName(face, kGroupEng), lacked) << out;
    EXPECT_TRUE(Font_IsMissingFace(face, kGroupEng));
    const std::string again = write();
    // The second write must repeat the missing name in the same list, under ID 1.
    const std::size_t engAgain = again.find("<ENGFONT N=2>");
    ASSERT_NE(engAgain, std::string::npos) << again;
    EXPECT_NE(again.find("<FONT ID=1>" + lacked + "</FONT>", engAgain), std::string::npos)
        << again;
}

// The first six units of a text whose second is a tab control, the tab's
// width (which layout gives it) left out.
HString tabUnits(const HChar* text) {
    // Six units are copied, so the text must have at least that many: a, the four units of the
    // tab, then b. Unit 2 is where layout stores the width.
    HString units(text, 6);
    units[2] = 0;
    return units;
}

// A tab typed into the text of a hand-written file is a tab, whatever
// the code set; written again it is a tab control and reads back as one.
TEST_F(MarkupTest, TabCharactersInTextAreTabControls) {
    for (const char* code : {"KS", "KSSM", "JPNSJIS"}) {
        setBody({""});
        // The tabs in this literal are real tab bytes inside the text, one of them before the bold
        // run, two within it and one alone in a paragraph.
        const std::string markup = std::string("<DOVIZ CODE=") + code +
                                   "><BODY><P><TEXT>a\tb<B>\t\tc</B></TEXT></P><P><TEXT>\t"
                                   "</TEXT></P></BODY></DOVIZ>";
        ASSERT_EQ(read(markup), 1) << code << " " << L20_GetErrorStr();
        ASSERT_EQ(bodyTexts(), (std::vector<std::string>{"a{9}b{9}{9}c", "{9}"})) << code;
        // A tab takes four units, with the code 9 at both ends: 9, width, 0, 9. The letter b
        // therefore stands at index 5.
        EXPECT_EQ(tabUnits(Para_Text(body())), (HString{u'a', 9, 0, 0, 9, u'b'})) << code;
        // The paragraph also keeps a bit for the kinds of control it holds, and it must be set for
        // tabs that came from plain characters.
        EXPECT_TRUE(body()->ctrlBits & Ctrl_Bit(kCtrlTab)) << code;
        // Index 1 is the first tab, outside the bold run. Index 6 is the first unit of the second
        // tab: a is at 0, the first tab at 1 to 4 and b at 5. A tab made from a character takes
        // the attributes in force where it stood.
        EXPECT_EQ(Para_GetCharShape(body(), 1)->attrs & kAttrBold, 0) << code;
        EXPECT_EQ(Para_GetCharShape(body(), 6)->attrs & kAttrBold, kAttrBold) << code;

        // The markup carries no shape for a control: the units travel.
        const std::string out = write();
        // The raw byte must be gone from the output; in its place stands a control element.
        EXPECT_EQ(out.find('\t'), std::string::npos) << out;
        EXPECT_NE(out.find("<CTRLCODE ID=TAB>"), std::string::npos) << out;
        freshDocument();
        ASSERT_EQ(read(out), 1) << L20_GetErrorStr();
        EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"a{9}b{9}{9}c", "{9}"})) << out;
        EXPECT_EQ(tabUnits(Para_Text(body())), (HString{u'a', 9, 0, 0, 9, u'b'}));
        EXPECT_TRUE(body()->ctrlBits & Ctrl_Bit(kCtrlTab));
    }
}

// A paragraph longer than a text block holds goes on in new paragraphs:
// one run of 40,000 characters, and a run that takes a long paragraph past
// the limit, read whole and in order.
TEST_F(MarkupTest, AParagraphLongerThanATextBlockGoesOnInTheNext) {
    // The first round is a single run of 40,000 letters. The second has 20,000 plain and 20,000
    // bold ones, so the limit is crossed in a later run, when the paragraph already holds text.
    for (const std::size_t first : {std::size_t{40000}, std::size_t{20000}}) {
        setBody({""});
        std::string runs = std::string(first, 'a');
        if (first == 20000) runs += "<B>" + std::string(20000, 'b') + "</B>";
        ASSERT_EQ(read("<DOVIZ><BODY><P><TEXT>" + runs + "</TEXT></P></BODY></DOVIZ>"), 1)
            << first << " " << L20_GetErrorStr();
        std::string all;
        // The paragraphs are joined without a separator, so a lost or doubled character at a break
        // changes the total of 40,000.
        for (const std::string& t : bodyTexts()) all += t;
        EXPECT_EQ(all.size(), 40000u) << first;
        // In the second round the first b must be at index 20,000, which shows that the order
        // survived the split; in the first round there is nothing but a.
        EXPECT_EQ(all.find_first_not_of('a'), first == 40000 ? std::string::npos : first);
        EXPECT_GT(bodyTexts().size(), 2u) << first;
    }
}

TEST_F(MarkupTest, BadMarkupChangesNothing) {
    setBody({"keep"});
    // The failures come at different stages: a tree that does not parse, text without the document
    // element, and markup that parses but is refused by the reader. The reader must not have
    // touched the document in any of these cases.
    const std::string inputs[] = {
        "<DOVIZ><BODY><P>x</Q></BODY></DOVIZ>",  // end tag mismatch
        "no markup at all",                      // no DOVIZ
        "<DOVIZ><BODY><P><TEXT>x</TEXT><CTRLCODE ID=ENTER></CTRLCODE></P></BODY></DOVIZ>",
        "<DOVIZ><HEAD><STYLELIST><STYLE NAME=x></STYLE></STYLELIST></HEAD></DOVIZ>",
    };
    for (const std::string& input : inputs) {
        EXPECT_EQ(read(input), 0) << input;
        EXPECT_NE(L20_GetError(), 0u) << input;
        // Errors are cleared in each round, or the check for a reported error would pass on the
        // one left from the round before.
        drainErrors();
        EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"keep"})) << input;
    }
}

TEST_F(MarkupTest, DeepCellsAndHugeSpansAreBounded) {
    // Builds 200 tables, each inside a cell of the one before. The read must end with success at
    // this depth.
    std::string deep = "<DOVIZ><BODY>";
    for (int i = 0; i < 200; ++i) deep += "<P><CTRLCODE ID=BOX><CELL>";
    for (int i = 0; i < 200; ++i) deep += "</CELL></CTRLCODE></P>";
    deep += "</BODY></DOVIZ>";
    setBody({""});
    EXPECT_EQ(read(deep), 1) << L20_GetErrorStr();
    setBody({""});
    // Spans and widths of up to 2,000,000,000 test that sizes are limited before they are used to
    // build a grid or multiplied. The table really has two cells in two rows.
    const std::string wide =
        "<DOVIZ><BODY><P><CTRLCODE ID=BOX><BOX MAXWIDTH=2000000000><CELL COLSPAN=2000000000 "
        "ROWSPAN=99999999></CELL><TR><CELL></CELL></CTRLCODE></P></BODY></DOVIZ>";
    ASSERT_EQ(read(wide), 1) << L20_GetErrorStr();
    const FloatObj* table = Ctrl_Obj(Para_Text(body()));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->box.cells.size(), 2u);
    // The width asked for is far beyond the limit, so the exact result is not checked, just that
    // it stays within it.
    EXPECT_LE(table->box.cells[0].width, kJmlMaxLength);
    // The row span ends at the last row: two rows high.
    EXPECT_EQ(table->box.cells[0].height, 2 * table->box.cells[1].height);
}

// Every document of the native corpus that loads, written as markup, is
// valid against our document type.
TEST_F(MarkupTest, WriterOutputIsValidSgmlForTheNativeCorpus) {
    // A shell command is used to look for the validator, and a non-zero answer skips the test, so
    // a machine without it reports a skip and not a failure.
    if (std::system("command -v onsgmls >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "onsgmls (Debian package opensp) is not installed";
    // The corpus may ask for a password while loading, so one is made ready before the loop.
    passwords_.give(u"pw");
    int checked = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(test::sourcePath("files/native/tests/corpus"))) {
        if (e.path().extension() != ".jwd") continue;
        freshDocument();
        // A document that does not load is passed over, and its errors are cleared so that they do
        // not reach the next one.
        if (!DocFile_Load(e.path().string(), kLoadOpen)) {
            drainErrors();
            continue;
        }
        drainErrors();
        const std::string out = file(e.path().stem().string() + ".jml");
        ASSERT_EQ(JmlW_WriteDocument(out), 1) << e.path();
        // The paths are in single quotes for the shell, and both output streams go to a log beside
        // the file, which is shown when the validator finds a fault.
        const std::string command = "onsgmls -s -c '" +
                                    test::sourcePath("files/markup/tests/catalog") + "' '" + out +
                                    "' > '" + out + ".log' 2>&1";
        const int rc = std::system(command.c_str());
        std::string log;
        File_ReadAll(out + ".log", log);
        EXPECT_EQ(rc, 0) << e.path() << "\n" << log;
        ++checked;
    }
    // Files may be skipped in the loop, so a lower bound is needed: without it the test would pass
    // with nothing checked.
    EXPECT_GE(checked, 8);
}

// --- Drawings -----------------------------------------------------------------------------------

// A drawing's shapes with everything the format carries of them.
void describeShapes(std::string& out, const DrawShape* first, int depth) {
    // Siblings are followed in a loop and children by recursion, so the order of the lines is the
    // drawing order and the indent shows the grouping.
    for (const DrawShape* s = first; s; s = s->next) {
        const DrawAttrs& a = s->attrs;
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "kind" +
               std::to_string(s->type);
        for (const std::int32_t v : {s->posX,
                                     s->posY,
                                     s->width,
                                     s->height,
                                     s->absX,
                                     s->absY,
                                     s->occupied.x,
                                     s->occupied.y,
                                     s->occupied.w,
                                     s->occupied.h,
                                     a.lineStyle,
                                     a.endKind,
                                     a.startKind,
                                     a.lineColor,
                                     a.lineThick,
                                     a.faceColor,
                                     static_cast<std::int32_t>(a.tileKind),
                                     a.tileColor,
                                     a.hMargin,
                                     a.vMargin,
                                     a.centre.x,
                                     a.centre.y})
            out += " " + std::to_string(v);
        // The block flags follow what the shape holds.
        out += " etc" + std::to_string(a.etc & 0xFFFF) + " par";
        for (const DrawPoint& p : a.par)
            out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        // The gradient and the fill are printed when they are in use; values left behind in an
        // unused block make no difference.
        if (a.gradient.style)
            out += " grad" + std::to_string(a.gradient.fromColor) + "," +
                   std::to_string(a.gradient.toColor) + "," + std::to_string(a.gradient.style) +
                   "," + std::to_string(a.gradient.angle) + "," +
                   std::to_string(a.gradient.centreX) + "," + std::to_string(a.gradient.centreY) +
                   "," + std::to_string(a.gradient.steps);
        if (a.fill.name[0])
            out += " fill" + std::string(a.fill.name.data()) + "," + std::to_string(a.fill.type) +
                   "," + std::to_string(a.fill.left) + "," + std::to_string(a.fill.bottom);
        out += " dir" + std::to_string(s->data.dirBits);
        if (s->type == kShapeEllipseFree)
            out += " ctrl" + std::to_string(s->data.ctrl[0].x) + "," +
                   std::to_string(s->data.ctrl[1].y);
        // A point without a kind is printed with 9, so a list of kinds shorter than the list of
        // points appears as a difference and is not read past its end.
        for (std::size_t i = 0; i < s->data.vertices.size(); ++i)
            out += " v" + std::to_string(s->data.vertices[i].x) + "," +
                   std::to_string(s->data.vertices[i].y) + "/" +
                   std::to_string(i < s->data.kinds.size() ? s->data.kinds[i] : 9);
        // The text is described by its first paragraph alone, which suffices for the one-paragraph
        // texts used here.
        if (s->data.boxText) out += " box:" + textsOf(s->data.boxText).front();
        if (a.text) out += " text:" + textsOf(a.text).front();
        out += "\n";
        describeShapes(out, s->child, depth + 1);
    }
}

std::string describeDrawing(const FloatObj* o) {
    // A null object gives a description of its own, so a test that found no control fails with a
    // readable message and does not crash here.
    if (!o) return "no object";
    std::string out = "source" + std::to_string(o->pic.source) + " size" +
                      std::to_string(o->geom.innerWidth) + "," +
                      std::to_string(o->geom.innerHeight) + "\n";
    if (const DrawTree* tree = DrawObj_TreeOf(o)) {
        out += "tree z" + std::to_string(tree->zKey) + " count" + std::to_string(tree->shapeCount) +
               " bounds" + std::to_string(tree->bounds.x) + "," + std::to_string(tree->bounds.y) +
               "," + std::to_string(tree->bounds.w) + "," + std::to_string(tree->bounds.h) + "\n";
        describeShapes(out, tree->root, 0);
    }
    return out;
}

class MarkupDrawingTest : public MarkupTest {
  protected:
    // Makes a shape with values that depend on its type: the line thickness is 20 plus the type
    // and the face colour 0x00FF00 plus the type. Attributes that end up on the wrong shape then
    // differ. A plain line has no area and gets no face colour.
    DrawShape* shape(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h) {
        DrawShape* s = DrawObj_NewShape(type, w, h);
        EXPECT_NE(s, nullptr);
        s->posX = x;
        s->posY = y;
        s->attrs.lineColor = 0x0000FF;
        s->attrs.lineThick = 20 + type;
        s->attrs.faceColor = type == kShapeLine ? kDrawNoColor : 0x00FF00 + type;
        s->attrs.lineStyle = 1;
        return s;
    }

    // Makes a free paragraph ring holding the text, for a text box or for the text inside a shape,
    // which take it over as a pointer.
    static Paragraph* ring(const std::string& text) {
        Paragraph* p = Para_NewEmpty();
        fill(p, text);
        return p;
    }

    // A picture control holding the shapes, in a paragraph of its own.
    FloatObj* drawingOf(DrawShape* root, std::uint32_t zKey) {
        // The picture goes into the second paragraph, so callers look for it again with nth(1)
        // after reading.
        setBody({"x", ""});
        FloatObj* o = Ctrl_Obj(insertControl(nth(1), 0, kCtrlImage));
        EXPECT_NE(o, nullptr);
        DrawTree* tree = DrawObj_NewTree();
        tree->root = root;
        tree->zKey = zKey;
        // The shapes must be linked up before this call, because the bounds are computed from them
        // and the control's inner size is taken from the bounds below.
        DrawObj_ComputeTreeBounds(tree);
        o->pic.source = kPicDrawing;
        o->pic.drawing = tree;
        o->geom.innerWidth = tree->bounds.w;
        o->geom.innerHeight = tree->bounds.h;
        o->anchor = kAnchorPara;
        o->flow = 1;
        o->xOffset = 300;
        // The outer size depends on the inner one, so it is updated last.
        Ctrl_ObjUpdateOuterSize(o);
        return o;
    }
};

// Every shape kind, a group holding some, rotation, gradient and a linked
// picture fill, point lists of polygons, curves and mixed polygons, a
// partial ellipse, texts in a text box and in a shape: saved as markup and
// read again, the drawing is the same, and our document type accepts it.
TEST_F(MarkupDrawingTest, EveryShapeKindReadsBackTheSame) {
    DrawShape* group = shape(kShapeGroup, 100, 100, 3000, 2000);
    DrawShape* rect = shape(kShapeRect, 0, 0, 1000, 800);
    rect->attrs.etc = kEtcRoundEdge;
    // In order: from colour, to colour, style, angle, centre x, centre y and steps. The markup
    // shows the same values as 16711680, 255, 2, 45, 40, 60 and FRAME=16.
    rect->attrs.gradient = {0xFF0000, 0x0000FF, 2, 45, 40, 60, 16};
    rect->attrs.text = ring("in rect");
    // Added with an or, since a plain assignment would drop the round edge set above.
    rect->attrs.etc |= kEtcHasText | kEtcVertAlign;
    rect->attrs.hMargin = 50;
    DrawShape* ellipse = shape(kShapeEllipseFree, 1200, 0, 900, 700);
    ellipse->data.ctrl = {DrawPoint{900, 350}, DrawPoint{450, 0}};
    ellipse->attrs.etc = kEtcPie;
    // The rectangle and the ellipse are siblings inside the group: the group points to the first
    // and the first to the second.
    rect->next = ellipse;
    group->child = rect;

    DrawShape* line = shape(kShapeLine, 0, 2500, 1500, 300);
    line->data.dirBits = 2;
    line->attrs.endKind = 3;
    DrawShape* arc = shape(kShapeArc, 1600, 2500, 800, 600);
    arc->data.dirBits = 1;
    DrawShape* poly = shape(kShapePoly, 2500, 2500, 600, 600);
    // The outline is closed by repeating the first point, so a triangle has four points, and
    // POINTNUM is 4.
    poly->data.vertices = {{0, 0}, {600, 0}, {300, 600}, {0, 0}};
    poly->data.kinds = {0, 0, 0, 0};
    poly->attrs.etc = kEtcClosed;
    DrawShape* curve = shape(kShapeCurve, 0, 3500, 700, 500);
    curve->data.vertices = {{0, 500}, {350, 0}, {700, 500}};
    curve->data.kinds = {1, 1, 1};
    DrawShape* mixed = shape(kShapeMixed, 800, 3500, 700, 500);
    // -70000 does not fit in 16 bits, so it proves that coordinates travel whole: in four bytes,
    // lowest first, it is 90 ee fe ff. Four points of 8 bytes give the dump size of 32.
    mixed->data.vertices = {{0, 0}, {-70000, 1}, {700, 500}, {0, 500}};
    // Kinds 0 and 1 are mixed here. The shape is written as a curve with four points, and the
    // kinds of 0 are what make it a mixed shape again on reading.
    mixed->data.kinds = {0, 1, 0, 1};
    DrawShape* box = shape(kShapeTextBox, 1600, 3500, 1200, 600);
    box->data.boxText = ring("boxed text");
    HChar* boxText = Para_Text(box->data.boxText);
    boxText[0] = 0xB765;  // a Korean syllable
    DrawShape* filled = shape(kShapeEllipse, 2900, 3500, 500, 500);
    filled->attrs.tileKind = kTilePicture;
    // The space in the name checks that the value is quoted in the markup.
    std::snprintf(filled->attrs.fill.name.data(), filled->attrs.fill.name.size(), "%s",
                  "pictures/back ground.bmp");
    filled->attrs.fill.bottom = 77;
    rect->attrs.par = {DrawPoint{0, 100}, DrawPoint{900, 0}, DrawPoint{1000, 700}};
    rect->attrs.centre = {480, 420};
    DrawShape* turned = shape(kShapeArcFree, 3500, 3500, 400, 400);
    turned->attrs.par = {DrawPoint{0, 200}, DrawPoint{200, 0}, DrawPoint{400, 200}};
    // These links put nine shapes at the top level. With the two inside the group there are
    // eleven, or ten without the group itself, and the count looked for below is 10.
    group->next = line;
    line->next = arc;
    arc->next = poly;
    poly->next = curve;
    curve->next = mixed;
    mixed->next = box;
    box->next = filled;
    filled->next = turned;
    FloatObj* o = drawingOf(group, kZKeyBehind | 7);
    const std::string before = describeDrawing(o);
    ASSERT_NE(before.find("count10"), std::string::npos) << before;

    const std::string markup = write();
    for (const char* element :
         {"<DRAWCONTAINER>", "<DRAWQUADRANGLE>", "<DRAWELLIPSE2>", "<DRAWLINE LINEINFO=2>",
          "<DRAWARC ARCINFO=1>", "<DRAWPOLYGON POINTNUM=4>", "<DRAWCURVE POINTNUM=3>",
          "<DRAWCURVE POINTNUM=4>", "<DRAWTEXTBOX>", "<DRAWELLIPSE>", "<DRAWARC2>", "<DRAWTEXT>",
          "NAME=\"pictures/back ground.bmp\" TYPE=0>", "ROUNDEDGE=1",
          "<DRAWGRADATION FROMCOLOR=16711680 TOCOLOR=255 STYLE=2 ANGLE=45 FRAME=16 CENTERX=40 "
          "CENTERY=60>",
          // x then y, four bytes little-endian each; then the point kinds.
          "<DUMPCODE SIZE=32>\n00 00 00 00 00 00 00 00 \n90 ee fe ff 01 00 00 00 \n",
          "00 00 00 00 f4 01 00 00 \n00 01 00 01 \n</DUMPCODE>"})
        EXPECT_NE(markup.find(element), std::string::npos) << element << "\n" << markup;

    freshDocument();
    ASSERT_EQ(read(markup), 1) << L20_GetErrorStr();
    const FloatObj* back = Ctrl_Obj(Para_Text(nth(1)));
    // Both descriptions include the tree's key, count and bounds, so the whole drawing is compared
    // and not the shapes alone.
    EXPECT_EQ(firstDifference(before, describeDrawing(back)), "") << markup;
    EXPECT_EQ(back->anchor, kAnchorPara);
    EXPECT_EQ(back->xOffset, 300);

    // The comparison above has already been made, so without the validator the test simply ends
    // and still counts as passed.
    if (std::system("command -v onsgmls >/dev/null 2>&1") != 0) return;
    const std::string path = file("drawing.jml");
    ASSERT_EQ(File_ReplaceContents(path, markup, 0644), 0);
    const std::string log = path + ".log";
    const std::string command = "onsgmls -s -c '" + test::sourcePath("files/markup/tests/catalog") +
                                "' '" + path + "' > '" + log + "' 2>&1";
    // The lambda that loads the log runs when the check fails; googletest does not evaluate the
    // streamed message otherwise.
    EXPECT_EQ(std::system(command.c_str()), 0) << [&] {
        std::string text;
        File_ReadAll(log, text);
        return text;
    }();
}

// Hand-written drawings: a curve is mixed only when a point kind is 0; the
// counts of points are bounded by what the dump holds; an embedded fill
// (whose file the markup does not carry) and an empty group are left out;
// a drawing without its header stands as an empty picture.
TEST_F(MarkupDrawingTest, HandWrittenDrawingsAreBounded) {
    // Sixteen bytes make two points, lowest byte first: 0,0 and then 0x10, 0x20, which is 16,32.
    const std::string points2 = "00 00 00 00 00 00 00 00 10 00 00 00 20 00 00 00 ";
    const std::string markup =
        "<DOVIZ><BODY><P><CTRLCODE ID=IMAGE><DATA TYPE=3 WIDTH=500 HEIGHT=400><DRAWOBJECT>"
        "<DRAWHEADER OBJECTNUM=99999999>"
        "<DRAWCURVE POINTNUM=2><DRAWCOMMONINFO WIDTH=100 HEIGHT=100></DRAWCOMMONINFO>"
        "<DUMPCODE>" +
        points2 +
        "01 01</DUMPCODE></DRAWCURVE>"
        "<DRAWCURVE POINTNUM=2><DRAWCOMMONINFO WIDTH=100 HEIGHT=100></DRAWCOMMONINFO>"
        "<DUMPCODE>" +
        points2 +
        "01 00</DUMPCODE></DRAWCURVE>"
        "<DRAWPOLYGON POINTNUM=2000000000><DRAWCOMMONINFO></DRAWCOMMONINFO>"
        "<DUMPCODE>" +
        points2 +
        "</DUMPCODE></DRAWPOLYGON>"
        "<DRAWQUADRANGLE><DRAWCOMMONINFO WIDTH=-5 HEIGHT=3000000000><DRAWBITMAP NAME=\"~x1.bmp\" "
        "TYPE=2></DRAWCOMMONINFO></DRAWQUADRANGLE>"
        "<DRAWCONTAINER><DRAWCOMMONINFO></DRAWCOMMONINFO></DRAWCONTAINER>"
        "</DRAWOBJECT></CTRLCODE></P>"
        "<P><CTRLCODE ID=IMAGE><DATA TYPE=3><DRAWOBJECT><DRAWLINE></DRAWLINE></DRAWOBJECT>"
        "</CTRLCODE></P></BODY></DOVIZ>";
    setBody({""});
    ASSERT_EQ(read(markup), 1) << L20_GetErrorStr();
    const FloatObj* o = Ctrl_Obj(Para_Text(body()));
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->pic.source, kPicDrawing);
    const DrawTree* tree = DrawObj_TreeOf(o);
    ASSERT_NE(tree, nullptr);
    // Five shapes are written and four remain, because the empty group is dropped. The OBJECTNUM
    // of 99999999 in the header has no effect on the count.
    EXPECT_EQ(tree->shapeCount, 4);
    const DrawShape* curve = tree->root;
    EXPECT_EQ(curve->type, kShapeCurve);
    // The two curves carry the same points. The first has the kinds 1 1 and stays a curve, the
    // second has 1 0 and becomes a mixed shape.
    EXPECT_EQ(curve->next->type, kShapeMixed);
    EXPECT_EQ(curve->next->data.kinds, (std::vector<std::uint8_t>{1, 0}));
    const DrawShape* poly = curve->next->next;
    EXPECT_EQ(poly->type, kShapePoly);
    // The polygon claims 2,000,000,000 points, but its dump holds 16 bytes, enough for two. The
    // count follows the data.
    ASSERT_EQ(poly->data.vertices.size(), 2u);
    EXPECT_EQ(poly->data.vertices[1], (DrawPoint{16, 32}));
    const DrawShape* rect = poly->next;
    // The fill of type 2 is dropped as a whole: both the name and the flag for a picture block
    // must be clear, since a flag without its block would contradict the shape.
    EXPECT_EQ(rect->attrs.fill.name[0], 0);
    EXPECT_EQ(rect->attrs.etc & kEtcPictureBlock, 0u);
    // A width of -5 becomes 0, and the height of 3,000,000,000, more than a signed 32-bit value
    // holds, is brought within the limit.
    EXPECT_EQ(rect->width, 0);
    EXPECT_LE(rect->height, kJmlMaxLength);
    EXPECT_EQ(rect->next, nullptr);
    // The control's size comes from the DATA element and not from the shapes in the drawing.
    EXPECT_EQ(o->geom.innerWidth, 500);

    const FloatObj* headless = Ctrl_Obj(Para_Text(nth(1)));
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(headless->pic.source, kPicLinked);
    EXPECT_EQ(headless->pic.drawing, nullptr);

    // Groups deeper than the drawing code allows end there; the shapes of
    // one drawing are counted.
    std::string deep = "<DOVIZ><BODY><P><CTRLCODE ID=IMAGE><DATA TYPE=3><DRAWOBJECT><DRAWHEADER>";
    // Each round opens a group inside the one before and puts a rectangle in it, so no group is
    // empty and 100 levels are asked for.
    for (int i = 0; i < 100; ++i) deep += "<DRAWCONTAINER><DRAWQUADRANGLE></DRAWQUADRANGLE>";
    for (int i = 0; i < 100; ++i) deep += "</DRAWCONTAINER>";
    // Ten more lines than the limit follow the groups, so the limit on the number of shapes is
    // reached as well.
    for (int i = 0; i < kJmlMaxShapes + 10; ++i) deep += "<DRAWLINE></DRAWLINE>";
    deep += "</DRAWOBJECT></CTRLCODE></P></BODY></DOVIZ>";
    setBody({""});
    ASSERT_EQ(read(deep), 1) << L20_GetErrorStr();
    const DrawTree* deepTree = DrawObj_TreeOf(Ctrl_Obj(Para_Text(body())));
    ASSERT_NE(deepTree, nullptr);
    // The depth must be exactly the greatest one allowed: deeper groups are cut off, but those
    // within the limit are kept.
    EXPECT_EQ(DrawObj_TreeDepth(deepTree->root), kMaxShapeDepth);
    EXPECT_LT(deepTree->shapeCount, kJmlMaxShapes);
}

// An object travels as the older object stream: written with its class
// and name, read back as the same object (its storage, class and cached
// picture); a stream that does not read leaves the object's place and
// size as an empty picture.
TEST_F(MarkupTest, ObjectsTravelAsObjectStreams) {
    setBody({""});
    FloatObj* made = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
    ASSERT_NE(made, nullptr);
    made->anchor = kAnchorPara;
    const OleObj& source = makeSampleObject(made, classIdOf(9), "Sample Sheet", "Sample.Sheet.1");
    // Copied now because setBody below replaces the body that holds this object; neither made nor
    // source is used after that.
    const std::int32_t width = made->geom.innerWidth;
    const std::string out = write();
    EXPECT_NE(out.find("<DATA NAME=\"" + source.storageName + "\" TYPE=1"), std::string::npos) << out;
    EXPECT_NE(out.find("<OBJECT CLASSNAME=\"Sample.Sheet.1\" OBJECTNAME=\"" + source.storageName + "\">"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<STREAM SIZE="), std::string::npos) << out;

    // Starts from an empty body, so the object found afterwards can come from the markup alone.
    setBody({""});
    ASSERT_EQ(read(out), 1) << L20_GetErrorStr();
    FloatObj* back = Ctrl_Obj(Para_Text(body()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pic.source, kPicOle);
    const OleObj* r = Ole_RecordOf(back);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->storage.classId, classIdOf(9));
    const StorageNode* contents = r->storage.child("CONTENTS");
    ASSERT_NE(contents, nullptr);
    // The sample's contents stream is 5000 bytes of 0x5A; comparing all of it shows that the
    // stream was not cut short.
    EXPECT_EQ(contents->data, std::vector<std::uint8_t>(5000, 0x5A));
    EXPECT_EQ(Ole_UserTypeOf(*r), "Sample Sheet");
    OlePresentation pres;
    // The cached picture is stored apart from the contents, so it is looked up and compared on its
    // own.
    ASSERT_EQ(Ole_FindPresentation(*r, &pres), 1);
    EXPECT_EQ(pres.data, sampleMetafile());
    EXPECT_EQ(back->geom.innerWidth, width);
    EXPECT_EQ(back->anchor, kAnchorPara);

    setBody({""});
    // The stream has four bytes, too few to be an object, while the elements around it are in
    // order. The read must therefore succeed and lose the object alone.
    const std::string damaged =
        "<DOVIZ><BODY><P><CTRLCODE ID=IMAGE><DATA TYPE=1 NAME=\"Sheet\" ANCHOR=PARA WIDTH=3000 "
        "HEIGHT=2000><MARGIN><OBJECT CLASSNAME=\"Excel.Sheet.8\" OBJECTNAME=\"Sheet\"><STREAM "
        "SIZE=4>01020304</STREAM></OBJECT><CAPTION><P><TEXT>cap</TEXT></P></CAPTION></CTRLCODE>"
        "</P></BODY></DOVIZ>";
    ASSERT_EQ(read(damaged), 1) << L20_GetErrorStr();
    FloatObj* o = Ctrl_Obj(Para_Text(body()));
    ASSERT_NE(o, nullptr);
    // What remains is a linked picture with an empty name and no object record, but with the
    // anchor, the size and the caption given in the markup.
    EXPECT_EQ(o->pic.source, kPicLinked);
    EXPECT_EQ(Ole_RecordOf(o), nullptr);
    EXPECT_EQ(Pic_SourceName(o), "");
    EXPECT_EQ(o->anchor, kAnchorPara);
    EXPECT_EQ(o->geom.innerWidth, 3000);
    EXPECT_EQ(textOf(o->text), "cap");
}

TEST_F(MarkupDrawingTest, HandWrittenDrawingOpens) {
    freshDocument();
    JmlReadRequest r;
    r.path = test::sourcePath("files/markup/tests/fixtures/drawing.jml");
    ASSERT_EQ(Jml_ReadDocument(r), 1) << L20_GetErrorStr();
    const FloatObj* o = Ctrl_Obj(Para_Text(body()));
    // The description is searched for a few marks: five shapes, the two texts, a shape of kind 10
    // and the partial ellipse's control points.
    const std::string drawing = describeDrawing(o);
    EXPECT_NE(drawing.find("count5"), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("text:in a rectangle"), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("kind10"), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("box:boxed text"), std::string::npos) << drawing;
    EXPECT_NE(drawing.find("ctrl900,0"), std::string::npos) << drawing;
}

// --- Links, merge fields, index marks, tabs in control texts --------------------------

TEST_F(MarkupTest, HypertextLinksReadBack) {
    struct Case {
        const char* path;
        const char16_t* bookmark;
        std::uint8_t kind;
        const char* written;
    } cases[] = {{"docs/other \"one\".jwd", u"Mark", 0,
                  "HYPERTYPE=0 HREF=\"docs/other &quot;one&quot;.jwd\" HID=\"Mark\">"},
                 {"http://example.org/", u"", kLinkAddress,
                  "HYPERTYPE=2 HREF=\"http://example.org/\" HID=\"[HTML]\">"},
                 {"", u"Here", 0, "HYPERTYPE=0 HID=\"Here\">"},
                 // Characters the file's code lacks are written as references,
                 // longer than the name's 32 bytes.
                 {"", u"d\u00e9j\u00e0 vu \u00e0 N\u00eemes", 0, "HYPERTYPE=0 HID=\"d"}};
    // For each case a link record is built by hand, written, compared with the expected attributes
    // and read back. A case without a path writes no HREF. The address case has no bookmark, is
    // written with HID=[HTML], and must come back with an empty bookmark.
    for (const Case& c : cases) {
        setBody({""});
        FloatObj* box = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
        box->box.kind = kBoxHyperText;
        TableCell cell;
        cell.text = Para_NewEmpty();
        fill(cell.text, "Go");
        cell.width = 2000;
        cell.height = 400;
        cell.vAlign = 1;
        std::fill_n(cell.borders, 4, 1);
        box->box.cells.push_back(cell);
        // The record is filled with zeros first, so the path copied without its end mark is still
        // terminated.
        std::vector<std::byte> rec(kLinkRecordBytes, std::byte{0});
        std::memcpy(rec.data(), c.path, std::strlen(c.path));
        // The bookmark starts at byte 256 with two bytes for each unit, low byte first. The low
        // byte alone is stored, which is enough because all the characters used here are below
        // 256; the high byte stays 0.
        for (std::size_t i = 0; c.bookmark[i]; ++i)
            rec[256 + 2 * i] = static_cast<std::byte>(c.bookmark[i]);
        rec[612] = std::byte{1};
        rec[613] = static_cast<std::byte>(c.kind);
        box->box.linkRecord = rec;
        // The record counts when the flag is set too, so both are set together and the flag is
        // checked again after reading.
        box->flags |= kObjHasLinkRecord;
        const std::string markup = write();
        EXPECT_NE(markup.find(c.written), std::string::npos) << markup;
        freshDocument();
        ASSERT_EQ(read(markup), 1) << L20_GetErrorStr();
        const FloatObj* back = Ctrl_Obj(Para_Text(body()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->box.kind, kBoxHyperText);
        EXPECT_TRUE(back->flags & kObjHasLinkRecord);
        LinkRec link;
        ASSERT_TRUE(Mark_LinkOf(*back, &link)) << markup;
        EXPECT_EQ(link.path, c.path);
        EXPECT_EQ(link.bookmark, HString(c.bookmark));
        EXPECT_EQ(link.kind, c.kind);
        EXPECT_EQ(textOf(back->box.cells[0].text), "Go");
    }
}

// A merge field keeps its name in its units, an index mark its two texts;
// tabs in a date format, an index text, a bookmark name and a field's
// texts are tab controls, written as a tab's reference.
TEST_F(MarkupTest, MergeFieldsIndexMarksAndTabsInControlTextsReadBack) {
    setBody({"{22}{26}{7}", "x"});
    HChar* t = Para_Text(body());
    Ctrl_PutMergeName(t, u"\"Name\"");
    // Controls 22, 26 and 7 stand side by side, so each is reached by adding the length of the one
    // before, again looked up under code plus one.
    HChar* index = t + g_ctrlCodeLen[22 + 1];
    // A tab inside a control's text has the same four units as in a paragraph, 9, 0, 0, 9, and is
    // expected in the markup as the single reference &#9;.
    const HString first = {u'a', 9, 0, 0, 9, u'b'};
    std::copy(first.begin(), first.end(), index + 1);
    // The control holds two texts of fixed length one after the other. The second is filled to its
    // last unit, so no end mark stops the writer and the fixed length must.
    for (int i = 0; i < kIndexTextUnits; ++i) index[1 + kIndexTextUnits + i] = u'z';
    HChar* date = index + g_ctrlCodeLen[26 + 1];
    const HString format = {u'Y', 9, 0, 0, 9, u'M', u'<'};
    std::copy(format.begin(), format.end(), date + 1);
    auto* f = Ctrl_DataAs<FieldObj>(insertControl(nth(1), 1, kCtrlField));
    f->kind = 3;
    f->text = HString{u'r', 9, 0, 0, 9, u's'};
    f->subText = u"sub";
    // The bookmark goes in front of the field, at position 0, after the field's data has been
    // filled in through its own block.
    auto* mark = Ctrl_DataAs<BookmarkData>(insertControl(nth(1), 0, kCtrlBookmark));
    const HString markName = {u'm', 9, 0, 0, 9};
    std::copy(markName.begin(), markName.end(), mark->name);
    ASSERT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();

    const std::string before = describeDocument();
    const std::string markup = write();
    for (const char* piece : {"<CTRLCODE ID=MAILMERGE>\n<DATA NAME=\"&quot;Name&quot;\">",
                              "<CODE>a&#9;b</CODE><CODE>zzzzzzzzzz", "<CODE>Y&#9;M&lt;</CODE>",
                              "<FIELDRESULT>r&#9;s</FIELDRESULT>", ">m&#9;</CODE>"})
        EXPECT_NE(markup.find(piece), std::string::npos) << piece << "\n" << markup;
    freshDocument();
    ASSERT_EQ(read(markup), 1) << L20_GetErrorStr();
    EXPECT_EQ(firstDifference(before, describeDocument()), "") << markup;
    const FieldObj* back = nullptr;
    const HChar* u = Para_Text(nth(1));
    // Stepping by whole controls matters here: a unit inside the bookmark's data could have the
    // same value as the field's code.
    for (std::int32_t i = 0; i < nth(1)->length - 1; i += Ctrl_UnitLength(u[i]))
        if (u[i] == kCtrlField) back = Ctrl_DataAs<FieldObj>(u + i);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text, (HString{u'r', 9, 0, 0, 9, u's'}));
    EXPECT_EQ(back->subText, u"sub");
}

// Cells given by their sizes alone stand on the lowest part of the cells
// before them; one that lacks its height puts the table on a grid.
TEST_F(MarkupTest, CellsWithSizesOnlyArePackedByHeight) {
    // Reads a table made of the given cells and answers their places as a string, one group of x,
    // y, width and height for each, so a whole layout can be compared at once. A missing table
    // gives none.
    const auto table = [&](const std::string& cells) {
        setBody({""});
        EXPECT_EQ(read("<DOVIZ><BODY><P><CTRLCODE ID=BOX>" + cells +
                       "</CTRLCODE></P></BODY>"
                       "</DOVIZ>"),
                  1)
            << L20_GetErrorStr();
        std::string out;
        const FloatObj* o = Ctrl_Obj(Para_Text(body()));
        if (!o) return std::string("none");
        for (const TableCell& c : o->box.cells)
            out += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + "," +
                   std::to_string(c.width) + "," + std::to_string(c.height) + ")";
        return out;
    };
    // The first row is 2000 + 3000 = 5000 wide. The third cell goes under the second at y 500, the
    // lowest free place, while the first cell still reaches down to 1000. From there both columns
    // are level, and the last cell of 5000 fits at y 1000.
    EXPECT_EQ(table("<CELL HWIDTH=2000 HHEIGHT=1000></CELL><CELL HWIDTH=3000 HHEIGHT=500></CELL>"
                    "<TR><CELL HWIDTH=3000 HHEIGHT=500></CELL><TR>"
                    "<CELL HWIDTH=5000 HHEIGHT=300></CELL>"),
              "(0,0,2000,1000)(2000,0,3000,500)(2000,500,3000,500)(0,1000,5000,300)");
    // The first row gives the width; a cell wider than what is left puts
    // the table on a grid.
    EXPECT_EQ(table("<CELL HWIDTH=2000 HHEIGHT=1000></CELL><CELL HWIDTH=3000 HHEIGHT=500></CELL>"
                    "<CELL HWIDTH=3000 HHEIGHT=500></CELL>"),
              "(0,0,2000,1000)(2000,0,3000,500)(5000,0,3000,500)");
    // A cell of 6000 does not fit in the first row's 5000. The given sizes are then dropped
    // altogether: the grid has two equal columns of 4750 and rows of 400.
    EXPECT_EQ(table("<CELL HWIDTH=2000 HHEIGHT=1000></CELL><CELL HWIDTH=3000 HHEIGHT=500></CELL>"
                    "<TR><CELL HWIDTH=6000 HHEIGHT=500></CELL>"),
              "(0,0,4750,400)(4750,0,4750,400)(0,400,4750,400)");
    // The second cell has no height, so this table is on a grid as well, with a single column of
    // 9500 and two rows of 400.
    EXPECT_EQ(table("<CELL HWIDTH=2000 HHEIGHT=1000></CELL><TR><CELL HWIDTH=2000></CELL>"),
              "(0,0,9500,400)(0,400,9500,400)");
}

// A document saved as markup in Johab and opened again keeps a hanging
// indent, a Korean style name, a picture's caption with its number and a
// cell's text at the top of its cell.
TEST_F(MarkupTest, HangingIndentsKoreanNamesCaptionsAndCellsComeBackFromAJohabFile) {
    StyleEntry style;
    // The name is copied as UTF-8 into a field of fixed size, cut to fit if needed.
    Utf8_CopyCut("바탕글 둘", style.name, kStyleNameBytes);
    style.charShape = 0;
    ParaShape plain;
    style.paraShape = Pool_Intern(plain);
    Style_AddOrReplace(g_curDoc, style, StyleAddMode::kOverwrite);
    ParaShape_Release(style.paraShape);

    Paragraph* p = setBody({"hanging", "", "cells"});
    ParaShape hanging = *Para_GetParaShape(p);
    // The two values cancel out for the first line: 449 in from the margin and 449 back. Both
    // signs are needed to see the indent survive.
    hanging.leftMargin = 449;
    hanging.indent = -449;
    Para_SetParaShape(p, hanging);
    p->style = 1;

    std::string name;
    ASSERT_EQ(Pic_BytesToTempFile(&name, TempExt::kFromSource, "dot.bmp", smallBitmapFile()), 1);
    FloatObj* image = Ctrl_Obj(insertControl(p->next, 0, kCtrlImage));
    image->pic.source = kPicEmbedded;
    Pic_SetSourceName(image, name);
    image->geom.innerWidth = 1200;
    image->geom.innerHeight = 800;
    // The caption's text has eight units with its final space, so the number is inserted at
    // position 8.
    fill(image->text, "Picture ");
    HString number(static_cast<std::size_t>(Ctrl_UnitLength(kCtrlAutoNum)), 0);
    // The code stands at both ends of the control, as it does in a tab, with the data between.
    number.front() = number.back() = kCtrlAutoNum;
    number[1] = 3;  // a figure's number
    number[2] = 1;
    ASSERT_EQ(Para_InsertUnits(image->text, 8, number.data(), static_cast<std::int32_t>(number.size())),
              1);
    // The units were put in directly, so the paragraph's record of the controls it holds is
    // brought up to date by hand.
    Para_UpdateCtrlBits(image->text);

    FloatObj* table = Ctrl_Obj(insertControl(p->next->next, 0, kCtrlBox));
    TableCell c;
    c.text = Para_NewEmpty();
    fill(c.text, "top");
    c.width = 2000;
    c.height = 1500;
    // 0 is the alignment to the top that the test is about; the other tables built in these tests
    // use 1.
    c.vAlign = 0;
    table->box.cells.push_back(c);
    table->geom.innerWidth = 2000;
    table->geom.innerHeight = 1500;
    Para_Renumber(body(), body());

    const std::string path = file("round.jml");
    ASSERT_EQ(DocFile_SaveByTag(path, "JML/KSSM", Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    // The file is checked as bytes before it is read back, so an error made alike by the writer
    // and the reader cannot cancel out. The six bytes are three syllables of two bytes each, and
    // 4294966847 is 4294967296 less 449.
    const std::string markup = TestHome::read(path);
    // The name in the file's own code, a negative value as unsigned.
    EXPECT_NE(markup.find("\xA4\x61\xC8\x77\x8B\x69"), std::string::npos) << markup;
    EXPECT_NE(markup.find("INDENT=4294966847"), std::string::npos) << markup;

    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
    drainErrors();
    Paragraph* q = body();
    EXPECT_EQ(Para_GetParaShape(q)->indent, -449);
    EXPECT_EQ(Para_GetParaShape(q)->leftMargin, 449);
    // The style's number may have changed on opening, so it must merely be above 0, and the name
    // is then compared.
    ASSERT_GT(q->style, 0);
    EXPECT_STREQ(g_styles->entries[q->style].name, "바탕글 둘");
    FloatObj* pic = nullptr;
    FloatObj* box = nullptr;
    // Looks for the picture and the table through the whole ring; the loop leaves after the
    // paragraph whose successor is the body's first.
    for (Paragraph* r = body(); ; r = r->next) {
        const HChar* t = Para_Text(r);
        // The step is at least 1, so the loop moves on even where the reported length is 0.
        for (std::int32_t i = 0; i < r->length - 1; i += std::max(1, Ctrl_UnitLength(t[i]))) {
            if (t[i] == kCtrlImage) pic = Ctrl_Obj(t + i);
            if (t[i] == kCtrlBox) box = Ctrl_Obj(t + i);
        }
        if (r->next == body()) break;
    }
    ASSERT_NE(pic, nullptr);
    const HChar* caption = Para_Text(pic->text);
    EXPECT_EQ(HString(caption, caption + 8), u"Picture ");
    // Checked before indexes 8 and 9 are read, so a caption that lost its number fails here and
    // not by reading past its text.
    ASSERT_GT(pic->text->length, 9);
    EXPECT_EQ(caption[8], kCtrlAutoNum);
    EXPECT_EQ(caption[9], 3);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->box.cells.size(), 1u);
    EXPECT_EQ(box->box.cells[0].vAlign, 0);
    EXPECT_EQ(textOf(box->box.cells[0].text), "top");
}

// Markup saved without a code set named, and markup for the clipboard,
// take the code set of the setting.
TEST_F(MarkupTest, TheSettingChoosesTheCodeSetOfAPlainSave) {
    struct ShiftJis final : FileSettings {
        int markupCodeType() override { return 2; }
    } settings;
    // The object is local to this test, and the installed pointer must be taken out again before
    // it goes away. The checks up to that line are EXPECTs: an ASSERT would return early and leave
    // a dangling pointer for later tests.
    g_fileSettings.install(&settings);
    setBody({"a"});
    std::string out;
    // A tag without a code set takes the setting's code type 2, which is JPNSJIS. The same call
    // with JML/KS names the set itself and overrides the setting.
    EXPECT_EQ(JmlW_WriteToMemory(body(), JmlRange::kWholeRing, out, Jml_OptionsOfTag("JML")), 1);
    EXPECT_NE(out.find("CODE=JPNSJIS>"), std::string::npos) << out;
    EXPECT_EQ(JmlW_WriteToMemory(body(), JmlRange::kWholeRing, out, Jml_OptionsOfTag("JML/KS")), 1);
    EXPECT_NE(out.find("CODE=KS>"), std::string::npos) << out;
    // With no settings installed the writer goes back to KS, which the last write confirms with
    // default options.
    g_fileSettings.install(nullptr);
    EXPECT_EQ(JmlW_WriteToMemory(body(), JmlRange::kWholeRing, out), 1);
    EXPECT_NE(out.find("CODE=KS>"), std::string::npos) << out;
}

}  // namespace
}  // namespace test
