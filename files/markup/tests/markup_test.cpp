// The markup format: its value tables, the writer's output, the reader,
// and a document saved as markup and read again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "files/markup/jml_format.h"
#include "files/markup/jml_reader.h"
#include "files/markup/jml_writer.h"
#include "files/native/tests/native_fixture.h"
#include "model/edit_link.h"
#include "model/page_setup.h"
#include "objects/drawing/picture_install.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/convert.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace test {
namespace {

// --- Value tables ---------------------------------------------------------------------------

TEST(MarkupValues, ColoursSizesAndNumbers) {
    const struct {
        const char* text;
        std::int32_t colour;
    } colours[] = {{"BLACK", 0},     {"blue", 1},      {"HRED", 4},
                   {"H_#000010", 0}, {"H_#F0F0F0", 6}, {"H_FFFFFF", 7},
                   {"H_#00FFF0", 3}, {"5", 5},         {"H_GREEN", 2}};
    for (const auto& c : colours) EXPECT_EQ(Jml_ColourIndex(c.text), c.colour) << c.text;
    EXPECT_EQ(Jml_SizeValue("H3"), 250);
    EXPECT_EQ(Jml_SizeValue("h6"), 500);
    EXPECT_EQ(Jml_SizeValue("H1"), 150);
    EXPECT_EQ(Jml_SizeValue("320"), 320);
    EXPECT_EQ(Jml_Number("4294966796"), -500);
    EXPECT_EQ(Jml_Number("  -12x"), -12);
    EXPECT_EQ(Jml_Number("x"), 0);
    EXPECT_EQ(Jml_CodeSetOfName("kssm").number, 0);
    EXPECT_EQ(Jml_CodeSetOfName("").number, 1);
    EXPECT_EQ(Jml_CodeSetOfName("JPNJIS").number, 5);
    EXPECT_EQ(Jml_WriterCodeSet(2).number, 6);
    EXPECT_STREQ(Jml_WriterCodeSet(7).name, "KS");
}

TEST(MarkupValues, EnumerationsByNameOrNumber) {
    EXPECT_EQ(Jml_CtrlCodeId("REFERENCE"), 29);
    EXPECT_EQ(Jml_CtrlCodeId("29"), 29);
    EXPECT_EQ(Jml_CtrlCodeId("*"), 0);
    EXPECT_EQ(Jml_CtrlCodeId("footnote"), 17);
    EXPECT_EQ(Jml_CtrlCodeName(5), nullptr);
    EXPECT_STREQ(Jml_CtrlCodeName(24), "HYPEN");
    EXPECT_EQ(Jml_AlignValue("center"), 3);
    EXPECT_EQ(Jml_AlignValue("6"), 6);
    EXPECT_EQ(Jml_AttrBits("B,U"), 0x06);
    EXPECT_EQ(Jml_AttrBits("SUB, R"), 0xC0);
    EXPECT_EQ(Jml_AttrBits("9"), 9);
    EXPECT_EQ(Jml_BoxKindValue("BOGUS"), 0);
    EXPECT_EQ(Jml_BoxKindValue("MATH"), 2);
    EXPECT_EQ(Jml_PaperValue("a3"), 8);
    EXPECT_FALSE(Jml_PaperValue("3").has_value());  // paper kinds by name only
    EXPECT_EQ(Jml_AnchorValue("PAPER"), 3);
    EXPECT_EQ(Jml_FlowValue("ARRANGED"), 2);
    EXPECT_EQ(Jml_MarkKind("end"), 2);
}

TEST(MarkupValues, EntitiesAndEscapes) {
    EXPECT_EQ(Jml_DecodeText("&#65;", 1), u"A");
    EXPECT_EQ(Jml_DecodeText("a&amp;b&LT;&gt;&Quot;", 1), u"a&b<>\"");
    EXPECT_EQ(Jml_DecodeText("&Foo;", 1), u" ");
    EXPECT_EQ(Jml_DecodeText("&1x;", 1), u"&1x");
    EXPECT_EQ(Jml_DecodeText("& b", 1), u"& b");
    EXPECT_EQ(Jml_DecodeText("&;", 1), u"&");
    EXPECT_EQ(Jml_DecodeText("&nbsp;", 1), u" ");
    EXPECT_EQ(Jml_DecodeText("&eacute;", 1), HString(1, Code_Op406(0xE9, 0x10101)));
    EXPECT_EQ(Jml_DecodeText("a\x01"
                             "b\tc",
                             1),
              u"a b\tc");
    // KS B0A1 is the syllable ga.
    EXPECT_EQ(Jml_DecodeText("\xb0\xa1", 1), HString(1, HChar{0x8861}));
    EXPECT_EQ(Jml_DecodeText("\x88\x61", 0), HString(1, HChar{0x8861}));
    const HString escaped = u"<&\">'";
    EXPECT_EQ(Jml_EncodeText(escaped, 1), "&lt;&amp;&quot;&gt;'");
    EXPECT_EQ(Jml_EncodeText(HString(1, HChar{0x8861}), 1), "\xb0\xa1");
    // A Korean syllable has no Shift-JIS form: its internal code is written.
    EXPECT_EQ(Jml_EncodeText(HString(1, HChar{0xB765}), 6), "&#46949;");
    EXPECT_EQ(Jml_EncodeText(HString(1, HChar{7}), 1), "");
}

TEST(MarkupValues, JisTwoByteRunsAndOneByteEntities) {
    // Hiragana a (JIS 2422) between the shifts; an entity outside them.
    const HString text = Jml_DecodeText("x\x1b$B\x24\x22\x1b(B&amp;", 5);
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0], u'x');
    EXPECT_EQ(Code_Op404(text[1], 0x10101), 0x3042);
    EXPECT_EQ(text[2], u'&');
}

// --- Documents ---------------------------------------------------------------------------------

class MarkupTest : public NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        Pic_InstallModelHooks();
    }

    std::string write() {
        std::string out;
        EXPECT_EQ(JmlW_WriteToMemory(body(), JmlRange::kWholeRing, out), 1) << L20_GetErrorStr();
        return out;
    }

    int read(const std::string& text, JmlHead head = JmlHead::kApply) {
        JmlReadRequest r;
        r.bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        r.head = head;
        return Jml_ReadDocument(r);
    }

    void giveStyles() {
        for (int i = 1; i <= 2; ++i) {
            StyleEntry e;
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
            ParaShape_Release(e.paraShape);
        }
    }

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
    std::function<void(Paragraph*, int)> ring = [&](Paragraph* head, int depth) {
        Paragraph* p = head;
        do {
            const ParaShape& ps = *Para_GetParaShape(p);
            out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "P" +
                   std::to_string(p->style) + " b" + std::to_string(p->breakFlags) + " m" +
                   std::to_string(ps.leftMargin) + " a" + std::to_string(ps.align) + " c" +
                   std::to_string(std::max(1, ps.columns)) + ":";
            const HChar* t = Para_Text(p);
            for (std::int32_t i = 0; i < p->length - 1;) {
                const CharShape& cs = *Para_GetCharShape(p, i);
                const HChar u = t[i];
                out += " " + std::to_string(u) + "/" + std::to_string(cs.size) + "," +
                       std::to_string(cs.attrs) + "," + std::to_string(cs.color) + "," +
                       std::to_string(cs.face[0]);
                if (Ctrl_IsControl(u)) {
                    if (const FloatObj* o = Ctrl_Obj(t + i)) {
                        out += "{anchor" + std::to_string(o->anchor) + " w" +
                               std::to_string(o->geom.innerWidth) + " h" +
                               std::to_string(o->geom.innerHeight);
                        for (const TableCell& c : o->box.cells) {
                            out += " cell" + std::to_string(c.x) + "," + std::to_string(c.y) + "," +
                                   std::to_string(c.width) + "," + std::to_string(c.height) + "," +
                                   std::to_string(c.borders[0]) + std::to_string(c.borders[3]) +
                                   "," + std::to_string(c.shadePercent) + "\n";
                            ring(c.text, depth + 1);
                        }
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
    ASSERT_EQ(Para_EnsureShapeArray(p), 1);
    Para_SetCharShapeAt(p, 0, shapeWith(300, 0, 1));
    Para_SetCharShapeAt(p, 1, shapeWith(300, kAttrBold | kAttrItalic, 1));
    const std::string out = write();
    EXPECT_NE(out.find("<TEXT><CHAR SIZE=300 COLOR=RED><FONTID KOR=1 ENG=1 HANJA=1 JAPAN=1 ETC=1 "
                       "SPECIAL=1 USER=1>a</FONTID></CHAR><CHAR SIZE=300 COLOR=RED><FONTID KOR=1 "
                       "ENG=1 HANJA=1 JAPAN=1 ETC=1 SPECIAL=1 USER=1><I><B>b</B></I></FONTID>"
                       "</CHAR></TEXT>"),
              std::string::npos)
        << out;
}

TEST_F(MarkupTest, HeadDefaultsAreLeftOutAndNamesAreQuotedAndEscaped) {
    PageSetup& ps = g_docInfo->pageSetup;
    ps[kPsPaperKind] = kJmlPaperA4;
    ps[kPsOrientation] = 0;
    for (int i = 0; i < 7; ++i) ps[kPsTopMargin + i] = kJmlDefaultMargins[i];
    giveStyles();
    const std::string out = write();
    EXPECT_NE(out.find("<INFORMATION>\n<PAPERMARGIN>\n"), std::string::npos) << out;
    EXPECT_NE(out.find("NAME=\"Style &quot;1&quot;\">"), std::string::npos) << out;
    EXPECT_EQ(out.rfind("<!DOCTYPE DOVIZ SYSTEM []>\n<DOVIZ VER=\"DOVIZ1.1\" CODE=KS>\n", 0), 0u);
}

TEST_F(MarkupTest, NegativeMarginsTravelAsUnsignedAndReadBack) {
    Paragraph* p = setBody({"x"});
    ParaShape shape = *Para_GetParaShape(p);
    shape.leftMargin = -500;
    Para_SetParaShape(p, shape);
    const std::string out = write();
    EXPECT_NE(out.find("LMARGIN=4294966796"), std::string::npos) << out;
    freshDocument();
    ASSERT_EQ(read(out), 1) << L20_GetErrorStr();
    EXPECT_EQ(Para_GetParaShape(body())->leftMargin, -500);
}

TEST_F(MarkupTest, DocumentWithStylesScriptsTableAndPictureReadsBackTheSame) {
    giveStyles();
    PageSetup& ps = g_docInfo->pageSetup;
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
    t[0] = 0xB765;        // a syllable
    t[7] = 0x4000 + 100;  // a Hanja
    t[13] = 0x1F02;       // a hiragana
    head->style = 1;
    head->breakFlags = kBreakPage;
    ASSERT_EQ(Para_EnsureShapeArray(head), 1);
    for (std::int32_t i = 0; i < 6; ++i)
        Para_SetCharShapeAt(head, i, shapeWith(300, kAttrUnderline, 2));
    head->next->next->style = 2;

    HChar* box = insertControl(head->next, 0, kCtrlBox);
    FloatObj* table = Ctrl_Obj(box);
    for (int k = 0; k < 4; ++k) {
        TableCell c;
        c.text = Para_NewEmpty();
        fill(c.text, std::string("cell ") + static_cast<char>('a' + k));
        c.x = (k % 2) * 2000;
        c.y = (k / 2) * 500;
        c.width = 2000;
        c.height = 500;
        c.vAlign = 1;
        std::fill_n(c.borders, 4, 1);
        c.borders[3] = 2;
        c.shadePercent = k * 10;
        table->box.cells.push_back(c);
    }
    table->geom.innerWidth = 4000;
    table->geom.innerHeight = 1000;

    std::string name;
    const std::vector<std::uint8_t> bitmap = smallBitmapFile();
    ASSERT_EQ(Pic_BytesToTempFile(&name, TempExt::kFromSource, "dot.bmp", bitmap), 1);
    HChar* pic = insertControl(head->next, 4, kCtrlImage);
    FloatObj* image = Ctrl_Obj(pic);
    image->pic.source = kPicEmbedded;
    Pic_SetSourceName(image, name);
    image->geom.innerWidth = 1200;
    image->geom.innerHeight = 800;
    Para_Renumber(body(), body());

    const std::string before = carried();
    // The description holds what is compared: the table's cells, the
    // picture's bytes, the Korean, Hanja and kana units.
    EXPECT_NE(before.find("cell2000,500,2000,500,12,30"), std::string::npos) << before;
    EXPECT_NE(before.find("pic2 bytes70:BM"), std::string::npos) << before;
    EXPECT_NE(before.find(" 46949/300,4,4,2"), std::string::npos) << before;
    EXPECT_NE(before.find(" 16484/"), std::string::npos) << before;
    EXPECT_NE(before.find(" 7938/"), std::string::npos) << before;
    const std::string markup = write();
    freshDocument();
    ASSERT_EQ(read(markup), 1) << L20_GetErrorStr();
    const std::string after = carried();
    EXPECT_EQ(firstDifference(before, after), "") << markup;
}

TEST_F(MarkupTest, InlineControlsAndInnerTextsReadBackTheSame) {
    Paragraph* p = setBody({"a{9}b{30}c{24}", "{7}{23}{18}{28}", "notes here"});
    HChar* t = Para_Text(nth(1));
    const char* format = "YYYY-MM-DD";
    for (int i = 0; format[i]; ++i) t[1 + i] = static_cast<HChar>(format[i]);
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
    auto* note = Ctrl_DataAs<NoteBlock>(insertControl(notes, 0, kCtrlFootnote));
    note->width = 5000;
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
    Ctrl_ObjNormalizeLine(line);
    Para_Renumber(p, p);
    ASSERT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();

    const std::string before = describeDocument();
    const std::string markup = write();
    freshDocument();
    ASSERT_EQ(read(markup), 1) << L20_GetErrorStr();
    EXPECT_EQ(firstDifference(before, describeDocument()), "") << markup;
}

TEST_F(MarkupTest, PasteKeepsTheTargetsPageSetupAndSummary) {
    g_docInfo->pageSetup[kPsLeftMargin] = 4321;
    g_docInfo->summary[kSumTitle][0] = 'T';
    const std::string markup =
        "<!DOCTYPE DOVIZ SYSTEM []><DOVIZ><HEAD><INFORMATION PAPER=B5><PAPERMARGIN LEFT=100>"
        "<SUMMATION><TITLE>other</TITLE></SUMMATION></HEAD><BODY><P><TEXT>pasted</TEXT></P>"
        "</BODY></DOVIZ>";
    setBody({"ab"});
    g_modelEditing->setCaret(body(), 1);
    ASSERT_EQ(read(markup, JmlHead::kKeepTarget), 1) << L20_GetErrorStr();
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"apastedb"}));
    EXPECT_EQ(g_docInfo->pageSetup[kPsLeftMargin], 4321);
    EXPECT_EQ(g_docInfo->summary[kSumTitle][0], u'T');
    EXPECT_EQ(g_docInfo->summary[kSumTitle][1], 0);
    ASSERT_EQ(read(markup, JmlHead::kApply), 1);
    EXPECT_EQ(g_docInfo->pageSetup[kPsLeftMargin], 100);
    EXPECT_EQ(g_docInfo->pageSetup[kPsPaperKind], 5);
}

TEST_F(MarkupTest, AnEmbeddedPicturesNameIsOnlyALabel) {
    const std::filesystem::path temp = L20_GetDir(kDirTemp);
    const std::string outside = (temp.parent_path().parent_path() / "x.png").string();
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
        EXPECT_EQ(Pic_IsTempName(Pic_SourceName(o)), 1) << Pic_SourceName(o);
        std::string bytes;
        EXPECT_EQ(File_ReadAll(Pic_EmbeddedPath(o), bytes), 0);
        EXPECT_EQ(bytes, "ABC");
    }
}

TEST_F(MarkupTest, AFileThatCannotBeMadeFailsTheWrite) {
    setBody({"x"});
    EXPECT_EQ(JmlW_WriteDocument("/nonexistent-folder/x.jml"), 0);
    EXPECT_NE(L20_GetError(), 0u);
    drainErrors();
    const std::string path = file("ok.jml");
    EXPECT_EQ(JmlW_WriteDocument(path), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(MarkupTest, SavesAndOpensByFormatTagAndFindsMarkupByItsStart) {
    Paragraph* p = setBody({"first", "second"});
    p->breakFlags = kBreakColumn;
    const std::string path = file("saved.jml");
    ASSERT_EQ(DocFile_SaveByTag(path, "JML/KSSM", Overwrite::kNoQuestion, 0), 1)
        << L20_GetErrorStr();
    std::string bytes;
    ASSERT_EQ(File_ReadAll(path, bytes), 0);
    EXPECT_NE(bytes.find("CODE=KSSM>"), std::string::npos);
    EXPECT_EQ(DocFile_SaveByTag(path, "JML/KS", Overwrite::kRefuse, 0), 0);  // it exists
    const std::string renamed = file("saved.txt");  // found by its start, not its name
    std::filesystem::rename(path, renamed);
    freshDocument();
    std::string tag;
    ASSERT_EQ(DocFile_Open(renamed, "", &tag, kLoadOpen), 1) << L20_GetErrorStr();
    EXPECT_EQ(tag, "JML");
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(body()->breakFlags, kBreakColumn);
    // Inserted into a document, it keeps that document's page set-up.
    g_docInfo->pageSetup[kPsTopMargin] = 77;
    g_modelEditing->setCaret(nth(1), 6);
    ASSERT_EQ(DocFile_Open(renamed, "", &tag, kLoadInsert), 1) << L20_GetErrorStr();
    EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"first", "secondfirst", "second"}));
    EXPECT_EQ(g_docInfo->pageSetup[kPsTopMargin], 77);
}

TEST_F(MarkupTest, HandWrittenExampleOpens) {
    freshDocument();
    JmlReadRequest r;
    r.path = JW_MARKUP_TEST_DATA "/fixtures/example.jml";
    ASSERT_EQ(Jml_ReadDocument(r), 1) << L20_GetErrorStr();
    const std::vector<std::string> texts = bodyTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Dear <friend>, A? ");
    EXPECT_EQ(texts[1], "big plain slanted{9}after tab");
    EXPECT_EQ(texts[2], "{10}");
    EXPECT_EQ(g_docInfo->pageSetup[kPsPaperKind], 4);
    EXPECT_EQ(g_docInfo->pageSetup[kPsOrientation] & kPsLandscape, kPsLandscape);
    EXPECT_EQ(g_docInfo->pageSetup[kPsLeftMargin], 1800);
    EXPECT_EQ(Para_GetParaShape(nth(1))->leftMargin, -500);
    EXPECT_EQ(Para_GetParaShape(nth(1))->align, kAlignRight);
    EXPECT_EQ(nth(1)->breakFlags, kBreakPage);
    const CharShape& big = *Para_GetCharShape(nth(1), 0);
    EXPECT_EQ(big.size, 500);
    EXPECT_EQ(big.color, 6);  // H_#F0F0F0: white is nearest, but yellow shows
    EXPECT_EQ(big.attrs & 0xFF, kAttrBold);
    EXPECT_EQ(Para_GetCharShape(nth(1), 4)->attrs & 0xFF, 0);
    const std::int32_t heading = body()->style;
    EXPECT_STREQ(g_styles->entries[heading].name, "Heading");
    EXPECT_EQ(Para_GetCharShape(body(), 0)->size, 400);
    const FloatObj* table = Ctrl_Obj(Para_Text(nth(2)));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->box.cells.size(), 4u);
    EXPECT_EQ(table->box.cells[1].x, 4750);
    EXPECT_EQ(table->box.cells[1].width, 4750);
    EXPECT_EQ(textOf(table->box.cells[3].text), "d");
}

// A tab typed into the text of a hand-written file is a tab, whatever
// the code set; written again it is a tab control and reads back as one.
TEST_F(MarkupTest, TabCharactersInTextAreTabControls) {
    for (const char* code : {"KS", "KSSM", "JPNSJIS"}) {
        setBody({""});
        const std::string markup = std::string("<DOVIZ CODE=") + code +
                                   "><BODY><P><TEXT>a\tb<B>\t\tc</B></TEXT></P><P><TEXT>\t"
                                   "</TEXT></P></BODY></DOVIZ>";
        ASSERT_EQ(read(markup), 1) << code << " " << L20_GetErrorStr();
        ASSERT_EQ(bodyTexts(), (std::vector<std::string>{"a{9}b{9}{9}c", "{9}"})) << code;
        const HChar* t = Para_Text(body());
        EXPECT_EQ(HString(t, 6), (HString{u'a', 9, 0, 0, 9, u'b'})) << code;
        EXPECT_TRUE(body()->ctrlBits & Ctrl_Bit(kCtrlTab)) << code;
        EXPECT_EQ(Para_GetCharShape(body(), 1)->attrs & kAttrBold, 0) << code;
        EXPECT_EQ(Para_GetCharShape(body(), 6)->attrs & kAttrBold, kAttrBold) << code;

        // The markup carries no shape for a control: the units travel.
        const std::string out = write();
        EXPECT_EQ(out.find('\t'), std::string::npos) << out;
        EXPECT_NE(out.find("<CTRLCODE ID=TAB>"), std::string::npos) << out;
        freshDocument();
        ASSERT_EQ(read(out), 1) << L20_GetErrorStr();
        EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"a{9}b{9}{9}c", "{9}"})) << out;
        EXPECT_EQ(HString(Para_Text(body()), 6), (HString{u'a', 9, 0, 0, 9, u'b'}));
        EXPECT_TRUE(body()->ctrlBits & Ctrl_Bit(kCtrlTab));
    }
}

// A paragraph longer than a text block holds goes on in new paragraphs:
// one run of 40,000 characters, and a run that takes a long paragraph past
// the limit, read whole and in order.
TEST_F(MarkupTest, AParagraphLongerThanATextBlockGoesOnInTheNext) {
    for (const std::size_t first : {std::size_t{40000}, std::size_t{20000}}) {
        setBody({""});
        std::string runs = std::string(first, 'a');
        if (first == 20000) runs += "<B>" + std::string(20000, 'b') + "</B>";
        ASSERT_EQ(read("<DOVIZ><BODY><P><TEXT>" + runs + "</TEXT></P></BODY></DOVIZ>"), 1)
            << first << " " << L20_GetErrorStr();
        std::string all;
        for (const std::string& t : bodyTexts()) all += t;
        EXPECT_EQ(all.size(), 40000u) << first;
        EXPECT_EQ(all.find_first_not_of('a'), first == 40000 ? std::string::npos : first);
        EXPECT_GT(bodyTexts().size(), 2u) << first;
    }
}

TEST_F(MarkupTest, BadMarkupChangesNothing) {
    setBody({"keep"});
    const std::string inputs[] = {
        "<DOVIZ><BODY><P>x</Q></BODY></DOVIZ>",  // end tag mismatch
        "no markup at all",                      // no DOVIZ
        "<DOVIZ><BODY><P><TEXT>x</TEXT><CTRLCODE ID=ENTER></CTRLCODE></P></BODY></DOVIZ>",
        "<DOVIZ><HEAD><STYLELIST><STYLE NAME=x></STYLE></STYLELIST></HEAD></DOVIZ>",
    };
    for (const std::string& input : inputs) {
        EXPECT_EQ(read(input), 0) << input;
        EXPECT_NE(L20_GetError(), 0u) << input;
        drainErrors();
        EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"keep"})) << input;
    }
}

TEST_F(MarkupTest, DeepCellsAndHugeSpansAreBounded) {
    std::string deep = "<DOVIZ><BODY>";
    for (int i = 0; i < 200; ++i) deep += "<P><CTRLCODE ID=BOX><CELL>";
    for (int i = 0; i < 200; ++i) deep += "</CELL></CTRLCODE></P>";
    deep += "</BODY></DOVIZ>";
    setBody({""});
    EXPECT_EQ(read(deep), 1) << L20_GetErrorStr();
    setBody({""});
    const std::string wide =
        "<DOVIZ><BODY><P><CTRLCODE ID=BOX><BOX MAXWIDTH=2000000000><CELL COLSPAN=2000000000 "
        "ROWSPAN=99999999></CELL><TR><CELL></CELL></CTRLCODE></P></BODY></DOVIZ>";
    ASSERT_EQ(read(wide), 1) << L20_GetErrorStr();
    const FloatObj* table = Ctrl_Obj(Para_Text(body()));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->box.cells.size(), 2u);
    EXPECT_LE(table->box.cells[0].width, kJmlMaxLength);
    // The row span ends at the last row: two rows high.
    EXPECT_EQ(table->box.cells[0].height, 2 * table->box.cells[1].height);
}

// Every document of the native corpus that loads, written as markup, is
// valid against our document type.
TEST_F(MarkupTest, WriterOutputIsValidSgmlForTheNativeCorpus) {
    if (std::system("command -v onsgmls >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "onsgmls (Debian package opensp) is not installed";
    passwords_.give(u"pw");
    int checked = 0;
    for (const auto& e : std::filesystem::directory_iterator(JW_NATIVE_TEST_DATA "/corpus")) {
        if (e.path().extension() != ".jwd") continue;
        freshDocument();
        if (!DocFile_Load(e.path().string(), kLoadOpen)) {
            drainErrors();
            continue;
        }
        drainErrors();
        const std::string out = file(e.path().stem().string() + ".jml");
        ASSERT_EQ(JmlW_WriteDocument(out), 1) << e.path();
        const std::string command =
            "onsgmls -s -c " JW_MARKUP_TEST_DATA "/catalog '" + out + "' > '" + out + ".log' 2>&1";
        const int rc = std::system(command.c_str());
        std::string log;
        File_ReadAll(out + ".log", log);
        EXPECT_EQ(rc, 0) << e.path() << "\n" << log;
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

}  // namespace
}  // namespace test
