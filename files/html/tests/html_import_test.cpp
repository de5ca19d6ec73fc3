// Web pages read into documents: a page pandoc made from Korean markdown
// (heading, bold, list, table, picture), pages in other codes, pages that
// are hardly pages, and the converter's recognition.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/html/converters.h"
#include "files/html/html_import.h"
#include "files/open_dispatch.h"
#include "files/text/tests/text_fixture.h"
#include "files/text/text_links.h"
#include "layout/text/char_advance.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/marks/hyperlinks.h"
#include "model/styles.h"
#include "objects/drawing/picture_tail.h"
#include "platform/charcode/convert.h"
#include "platform/picture/picture.h"
#include "platform/resources/res_module.h"

namespace test {
namespace {

class HtmlImportTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        Layout_InstallModelHooks();
        // The web styles' names are texts of the running language.
        L20_LoadResModule();
        Res_SetLanguage(ResLanguage::English);
    }

    std::vector<std::string> openPage(const std::string& name, const std::string& bytes) {
        home_.write(file(name), bytes);
        freshDocument();
        L20_SetError(0);
        EXPECT_EQ(DocFile_Open(file(name), "", nullptr, 0), 1) << L20_GetErrorStr();
        return utf8Paragraphs(body());
    }

    static std::vector<std::string> cellTexts(const FloatObj* table) {
        std::vector<std::string> out;
        for (const TableCell& c : table->box.cells) out.push_back(c.text ? utf8Of(c.text) : "");
        return out;
    }
};

TEST_F(HtmlImportTest, APandocPageKeepsItsTextTableAndPicture) {
    PicBitmap red;
    red.width = 40;
    red.height = 30;
    red.argb.assign(40 * 30, 0xFFC83C3Cu);
    ASSERT_EQ(L20_PicWriteFile(file("pic.png"), red, "PNG", 90), 1);
    home_.write(file("page.md"),
                "# 제목 하나\n\n첫 문단에 **굵은** 글.\n\n- 사과\n- 배\n\n"
                "| 이름 | 값 |\n|---|---|\n| 가 | 1 |\n\n![그림](pic.png)\n");
    ASSERT_EQ(std::system(("pandoc -s --metadata title=page -o '" + file("page.html") + "' '" +
                           file("page.md") + "'")
                              .c_str()),
              0);
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("page.html"), "", nullptr, 0), 1) << L20_GetErrorStr();
    const std::vector<std::string> paras = utf8Paragraphs(body());
    // pandoc puts the title above as a heading of its own.
    const std::vector<std::string> want = {"page", "제목 하나", "첫 문단에 굵은 글.", "• 사과", "• 배"};
    ASSERT_GE(paras.size(), want.size() + 2);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(paras[i], want[i]);
    // The heading is large and bold, the bold word bold.
    Paragraph* heading = body()->next;
    EXPECT_GT(Para_GetCharShape(heading, 0)->size, 250);
    EXPECT_TRUE(Para_GetCharShape(heading, 0)->attrs & kAttrBold);
    EXPECT_TRUE(Para_GetCharShape(heading->next, 6)->attrs & kAttrBold);
    EXPECT_FALSE(Para_GetCharShape(heading->next, 0)->attrs & kAttrBold);

    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(cellTexts(tables[0]), (std::vector<std::string>{"이름", "값", "가", "1"}));
    const auto pictures = objects(kCtrlImage);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(Pic_SourceName(pictures[0]), file("pic.png"));
    // Shown as it is, at its pixels 96 to the inch as a page's sizes are
    // (the page gives none): a picture never measured would never be
    // drawn.
    EXPECT_EQ(pictures[0]->flags & (kPicInvertedBit | kPicNotMeasured), 0u);
    std::int32_t naturalW = 0, naturalH = 0;
    ASSERT_EQ(L20_PicMeasure(file("pic.png"), &naturalW, &naturalH), 1);
    EXPECT_EQ(pictures[0]->geom.innerWidth, std::lround(naturalW / kPicUnitsPerPixel * 1800.0 / 96));
    EXPECT_EQ(pictures[0]->geom.innerHeight, std::lround(naturalH / kPicUnitsPerPixel * 1800.0 / 96));
    // The figure's caption is the picture's, not a paragraph of the text,
    // laid out below it (it had no height and did not show).
    ASSERT_NE(pictures[0]->text, nullptr);
    EXPECT_EQ(utf8Of(pictures[0]->text), "그림");
    EXPECT_GT(pictures[0]->geom.captionHeight, 0);
    EXPECT_EQ(pictures[0]->geom.outerHeight, Ctrl_ObjVertMargins(pictures[0]) +
                                                 pictures[0]->geom.innerHeight +
                                                 pictures[0]->geom.captionHeight);
    // Its line is as tall as the picture with its caption.
    int pictureLines = 0;
    for (Paragraph* p = g_docInfo->body; p; p = p->next == g_docInfo->body ? nullptr : p->next) {
        if (Para_Text(p)[0] == kCtrlImage) {
            ++pictureLines;
            EXPECT_GE(Para_GetLine(p, 0)->height, pictures[0]->geom.outerHeight);
        }
    }
    EXPECT_EQ(pictureLines, 1);
    EXPECT_NE(paras.back(), "그림");
}

TEST_F(HtmlImportTest, PagesInTheirDeclaredOrGuessedCode) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string ks = inCode("한글 본문", kTextKs);
    const Case cases[] = {
        {"declared KS", "<html><head><meta charset=\"euc-kr\"></head><body><p>" + ks + "</p></body></html>"},
        {"declared in http-equiv",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ks_c_5601-1987\">"
         "</head><body><p>" + ks + "</p></body></html>"},
        {"undeclared KS", "<html><body><p>" + ks + "</p></body></html>"},
        {"undeclared UTF-8", "<html><body><p>한글 본문</p></body></html>"},
        {"entities", "<html><body><p>&#54620;&#44544; &#xBCF8;&#xBB38;</p></body></html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(openPage("code.htm", c.bytes), (std::vector<std::string>{"한글 본문"}));
    }
}

// The settings of the options' HTML page: a page that declares no code
// is read in the code chosen there (else detected), and tables are read
// as text when they are not to be converted.
TEST_F(HtmlImportTest, TheHtmlSettingsChooseTheCodeAndTheTables) {
    struct Settings final : TextFileLink {
        int mode = 0, code = kTextKs, tables = 1;
        int htmlLoadMode() override { return mode; }
        int htmlLoadCode() override { return code; }
        int htmlTables() override { return tables; }
    } settings;
    TextFileLink* before = g_textFileLink.object();
    g_textFileLink.install(&settings);
    const std::string sjis = inCode("日本語", kTextShiftJis);
    const std::string page = "<html><body><p>" + sjis + "</p></body></html>";
    EXPECT_NE(openPage("sjis.htm", page), (std::vector<std::string>{"日本語"}));
    settings.mode = 2;
    settings.code = kTextShiftJis;
    EXPECT_EQ(openPage("sjis.htm", page), (std::vector<std::string>{"日本語"}));
    // A page's own declaration still holds.
    const std::string ks = inCode("한글", kTextKs);
    EXPECT_EQ(openPage("ks.htm", "<html><head><meta charset=\"euc-kr\"></head><body><p>" + ks +
                                     "</p></body></html>"),
              (std::vector<std::string>{"한글"}));

    const std::string table =
        "<html><body><table><tr><td>a1</td><td>b1</td></tr></table></body></html>";
    openPage("table.htm", table);
    EXPECT_EQ(objects(kCtrlBox).size(), 1u);
    settings.tables = 0;
    const std::vector<std::string> text = openPage("table.htm", table);
    EXPECT_TRUE(objects(kCtrlBox).empty());
    std::string all;
    for (const std::string& t : text) all += t + "|";
    EXPECT_NE(all.find("a1"), std::string::npos) << all;
    EXPECT_NE(all.find("b1"), std::string::npos) << all;
    g_textFileLink.install(before);
}

// A page that gives one side of a picture gets the other in proportion;
// a name that is no plain file (a device) is not read for a size.
TEST_F(HtmlImportTest, APicturesMissingSideFollowsItsOwnProportions) {
    PicBitmap b;
    b.width = 40;
    b.height = 20;
    b.argb.assign(40 * 20, 0xFF000000u);
    ASSERT_EQ(L20_PicWriteFile(file("wide.png"), b, "PNG", 90), 1);
    openPage("w.html", "<html><body><p><img src=\"wide.png\" width=\"96\">"
                       "<img src=\"/dev/zero\"></p></body></html>");
    const auto pictures = objects(kCtrlImage);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->geom.innerWidth, 1800);  // 96 pixels: an inch
    EXPECT_EQ(pictures[0]->geom.innerHeight, 900);
    EXPECT_NE(pictures[1]->flags & kPicNotMeasured, 0u);
}

TEST_F(HtmlImportTest, WhatIsNoTextStaysOut) {
    const std::string page =
        "<!DOCTYPE html><html><head><title>t</title><style>p{}</style>"
        "<script>alert('x')</script></head><body>"
        "<p>  two   blanks\n and a line  </p><pre>kept   as\nit is</pre>"
        "<p>a<br>b</p><ol><li>one</li><li>two<ul><li>inner</li></ul></li></ol>"
        "<img src=\"http://example.com/x.png\" alt=\"far\"><img src=\"data:image/png;base64,AA\">"
        "<p><b>b<i>bi</i></b></p><table></table><table><tr></tr></table></body></html>";
    const std::vector<std::string> paras = openPage("misc.html", page);
    const std::vector<std::string> want = {"two blanks and a line",
                                           "kept   as",
                                           "it is",
                                           "a",
                                           "b",
                                           "1. one",
                                           "2. two",
                                           "• inner",
                                           "[far]",
                                           "bbi"};
    EXPECT_EQ(std::vector<std::string>(paras.begin(), paras.begin() + std::min(paras.size(), want.size())),
              want);
    EXPECT_TRUE(objects(kCtrlImage).empty());  // nothing fetched from the network
    EXPECT_EQ(objects(kCtrlBox).size(), 1u);  // the empty table is left out, the empty row kept
}

TEST_F(HtmlImportTest, TablesInsideCellsReadAsText) {
    const std::string page =
        "<html><body><table><tr><td>out<table><tr><td>in1</td><td>in2</td></tr></table></td>"
        "<th>head</th></tr></table></body></html>";
    openPage("nested.html", page);
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    const std::vector<std::string> cells = cellTexts(tables[0]);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1], "head");
}

// Rows grow to what their cells hold: a cell of three paragraphs makes its
// row about three times as high as a row of one line.
TEST_F(HtmlImportTest, RowsGrowToTheirCellsText) {
    openPage("rows.html",
             "<html><body><table><tr><td>one</td><td>line</td></tr>"
             "<tr><td><p>first</p><p>second</p><p>third</p></td><td>x</td></tr>"
             "</table></body></html>");
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    const std::vector<TableCell>& cells = tables[0]->box.cells;
    ASSERT_EQ(cells.size(), 4u);
    const std::int32_t oneLine = cells[0].height;
    const std::int32_t threeLines = cells[2].height;
    EXPECT_GT(oneLine, 0);
    EXPECT_GE(threeLines, 2 * oneLine) << oneLine << " " << threeLines;
    EXPECT_EQ(cells[2].y, cells[0].y + oneLine);
    EXPECT_GE(tables[0]->geom.innerHeight, oneLine + threeLines);
}

TEST_F(HtmlImportTest, RecognitionAndTheWebPageOpenersConversion) {
    struct Case {
        const char* name;
        std::string bytes;
        int recognised;
    };
    const Case cases[] = {
        {"a.txt", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><html>", 1},
        {"b.txt", "\xEF\xBB\xBF  <html lang=ko>", 1},
        {"c.htm", "just words", 1},
        {"d.txt", "just words <html>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home_.write(file(c.name), c.bytes);
        std::string description;
        int kind = 0;
        EXPECT_EQ(Conv_Detect(file(c.name), &description, &kind), c.recognised);
        if (c.recognised) {
            EXPECT_EQ(kind, 2);
        }
    }
    home_.write(file("dl.html"), "<html><body><p>x</p><img src=\"p.png\"></body></html>");
    const std::string base = file("site/");
    int value = -1;
    ASSERT_EQ(TextFile_HtmlImportText(file("dl.html"), file("dl.jml"), &base, &value), 1);
    const std::string markup = slurp(file("dl.jml"));
    EXPECT_EQ(markup.rfind("<!DOCTYPE DOVIZ", 0), 0u);
    EXPECT_NE(markup.find("NAME=\"" + base + "p.png\""), std::string::npos) << markup;
    EXPECT_EQ(TextFile_HtmlImportText(file("d.txt"), file("no.jml"), nullptr, &value), 0);
    EXPECT_EQ(value, 1);
    // A code chosen by its tag is the conversion's own.
    ConvRec conversion;
    EXPECT_EQ(Conv_SetHtmlCodeByTag(conversion, "HTM/JIS"), 1);
    EXPECT_EQ(conversion.htmlCode, 5);
    EXPECT_TRUE(conversion.htmlCodeChosen);
}

// The open dialog's text kind opens a page as the text it is, its tags as
// characters, so that its source can be edited; any other kind reads it
// as a page.
TEST_F(HtmlImportTest, APageOpenedWithTheTextKindKeepsItsSource) {
    const std::string page = "<html><body><p>x</p></body></html>";
    home_.write(file("source.html"), page);
    for (const std::string tag : {"ASC", "", "HTM/KS"}) {
        SCOPED_TRACE(tag);
        freshDocument();
        ASSERT_EQ(DocFile_Open(file("source.html"), tag, nullptr, 0), 1) << L20_GetErrorStr();
        const std::vector<std::string> texts = utf8Paragraphs(body());
        const std::vector<std::string> want{tag == "ASC" ? page : std::string("x")};
        EXPECT_EQ(texts, want);
    }
}

// Colours come in from a span's or a paragraph's style, a font element
// and a cell's style, each as the nearest of the program's text colours.
TEST_F(HtmlImportTest, ColoursComeInWhereverThePageGivesThem) {
    const auto paras = openPage(
        "colours.html",
        "<html><body><p>plain <span style=\"font-weight:bold; color:#ff0000\">red</span> "
        "<font color=\"blue\">blue</font> <span style=\"color: rgb(0, 128, 0)\">green</span> "
        "<span style=\"background-color:#ff0000\">back</span></p>"
        "<p style=\"color:#f0f\">all magenta</p>"
        "<table><tr><td style=\"color:red\">cell</td></tr></table></body></html>");
    ASSERT_GE(paras.size(), 2u);
    EXPECT_EQ(paras[0], "plain red blue green back");
    const auto colourAt = [](const Paragraph* p, std::int32_t i) {
        return CharShape_Get(Para_CharShapeAt(p, i))->color;
    };
    const Paragraph* first = body();
    EXPECT_EQ(colourAt(first, 0), 0);
    EXPECT_EQ(colourAt(first, 6), 4);
    EXPECT_EQ(colourAt(first, 10), 1);
    EXPECT_EQ(colourAt(first, 15), 2);
    EXPECT_EQ(colourAt(first, 21), 0) << "a background is no text colour";
    EXPECT_EQ(colourAt(first->next, 0), 5);
    const auto tables = objects(kCtrlBox);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_NE(tables[0]->box.cells[0].text, nullptr);
    EXPECT_EQ(colourAt(tables[0]->box.cells[0].text, 0), 4);
}

// Characters the program's code lacks are shown as 〓 and counted, as a
// text file's are.
TEST_F(HtmlImportTest, CharactersTheProgramCannotKeepAreCounted) {
    const auto paras = openPage(
        "faces.html", "<html><body><p>a \xF0\x9D\x84\xA2 b \xF0\x9D\x84\x9E</p></body></html>");
    ASSERT_FALSE(paras.empty());
    EXPECT_EQ(paras[0], "a \xE3\x80\x93 b \xE3\x80\x93");
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].second.find(file("faces.html")), std::string::npos) << errors[0].second;
    EXPECT_NE(errors[0].second.find(" 2 "), std::string::npos) << errors[0].second;
}

// A page's links come in as hyperlink boxes holding their words, its
// headings and list items with the web styles of the internet bar (an item
// keeping its bullet or number), and a picture that stands alone in its
// paragraph with its words as its caption.
TEST_F(HtmlImportTest, LinksHeadingsListsAndPictureWordsComeIn) {
    PicBitmap red;
    red.width = 8;
    red.height = 8;
    red.argb.assign(64, 0xFFC83C3Cu);
    ASSERT_EQ(L20_PicWriteFile(file("pic.png"), red, "PNG", 90), 1);
    const std::string tooLong = "http://example.com/" + std::string(300, 'x');
    const auto paras =
        openPage("links.html",
                 "<html><body><h1>Title <a href=\"https://example.com/a?b=1&amp;c=2\">here</a></h1>"
                 "<p>See <a href=\"docs/guide.html\">the guide</a> now.</p>"
                 "<ul><li>one</li><li>two<ol><li>inner</li></ol></li></ul>"
                 "<ol start=\"3\"><li>three</li></ol><h3>Small</h3>"
                 "<p><img src=\"pic.png\" width=\"160\" height=\"160\" alt=\"A red square\"></p>"
                 "<p>text <img src=\"pic.png\" alt=\"inline\"> more</p>"
                 "<p><a href=\"\">empty</a> <a href=\"" +
                     tooLong + "\">long</a></p></body></html>");
    const std::vector<std::string> want = {"Title ",     "See  now.", "• one", "• two",
                                           "1. inner",   "3. three",  "Small", "",
                                           "text  more", "empty long"};
    ASSERT_EQ(paras, want);

    const auto styleOf = [](const Paragraph* p) {
        return p->style > 0 ? std::string(g_styles->entries[p->style].name) : std::string();
    };
    const std::vector<std::string> styles = {
        "Heading 1", "", "List 1", "List 1", "Numbered 2", "Numbered 1", "Heading 3", "", "", ""};
    const Paragraph* p = body();
    for (const std::string& style : styles) {
        EXPECT_EQ(styleOf(p), style) << utf8Of(p);
        p = p->next;
    }
    EXPECT_EQ(Para_GetCharShape(body(), 0)->size, 500);
    EXPECT_TRUE(Para_GetCharShape(body(), 0)->attrs & kAttrBold);
    EXPECT_EQ(Para_GetParaShape(body()->next->next)->leftMargin, 625);

    const auto boxes = objects(kCtrlBox);
    ASSERT_EQ(boxes.size(), 2u);
    const std::pair<std::string, std::string> links[] = {{"https://example.com/a?b=1&c=2", "here"},
                                                         {"docs/guide.html", "the guide"}};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(links[i].second);
        EXPECT_EQ(boxes[i]->box.kind, kBoxHyperText);
        LinkRec link;
        ASSERT_TRUE(Mark_LinkOf(*boxes[i], &link));
        EXPECT_EQ(link.kind, kLinkAddress);
        EXPECT_EQ(link.path, links[i].first);
        ASSERT_EQ(boxes[i]->box.cells.size(), 1u);
        EXPECT_EQ(utf8Of(boxes[i]->box.cells[0].text), links[i].second);
        // The words fit the box on one line, of the heading's size there.
        const Paragraph* words = boxes[i]->box.cells[0].text;
        EXPECT_EQ(Para_GetCharShape(words, 0)->size, i == 0 ? 500 : 250);
        EXPECT_GE(boxes[i]->box.cells[0].width,
                  Layout_TextWidth(Code_Utf8ToHStr(links[i].second).c_str(),
                                   *Para_GetCharShape(words, 0)));
        EXPECT_LT(boxes[i]->box.cells[0].width, 4000);
    }

    const auto pictures = objects(kCtrlImage);
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_NE(pictures[0]->text, nullptr);
    EXPECT_EQ(utf8Of(pictures[0]->text), "A red square");
    EXPECT_TRUE(pictures[1]->text == nullptr || utf8Of(pictures[1]->text).empty());
}

// The words that stand for a picture alone in its paragraph are its
// caption when the picture is as wide as each of them; under a picture
// narrower than a word (an icon, a logo) they would stand a letter a line,
// so they follow the picture in its line.
TEST_F(HtmlImportTest, APicturesWordsFollowAPictureTooNarrowForThem) {
    PicBitmap red;
    red.width = 8;
    red.height = 8;
    red.argb.assign(64, 0xFFC83C3Cu);
    ASSERT_EQ(L20_PicWriteFile(file("icon.png"), red, "PNG", 90), 1);
    struct Case {
        const char* size;
        bool beside;
    };
    const Case cases[] = {
        {"width=\"8\" height=\"8\"", true},
        {"", true},  // the file's own 8 pixels
        {"width=\"300\" height=\"30\"", false},
    };
    const std::string words = "Company logo of the maker";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const auto paras =
            openPage("icon.html", "<html><body><p>Before.</p><p><img src=\"icon.png\" " +
                                      std::string(c.size) + " alt=\"" + words +
                                      "\"></p><p>After.</p></body></html>");
        const auto pictures = objects(kCtrlImage);
        ASSERT_EQ(pictures.size(), 1u);
        const FloatObj* picture = pictures[0];
        ASSERT_EQ(paras.size(), 3u);
        const Paragraph* line = body()->next;
        if (c.beside) {
            EXPECT_EQ(paras[1], " " + words);
            EXPECT_TRUE(picture->text == nullptr || utf8Of(picture->text).empty());
            EXPECT_EQ(picture->geom.captionHeight, 0);
            EXPECT_EQ(line->lineCount, 1) << "the picture and its words share a line";
        } else {
            EXPECT_EQ(paras[1], "");
            ASSERT_NE(picture->text, nullptr);
            EXPECT_EQ(utf8Of(picture->text), words);
            EXPECT_LE(picture->text->lineCount, 2) << "the caption's words stand whole";
        }
    }
}

}  // namespace
}  // namespace test
