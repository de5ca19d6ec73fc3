// Saving as a web page: the text as w3m shows it, the table, bold runs,
// pictures beside the page (PNG converted to GIF, JPEG copied whole, one
// file for two uses) under plain names, and a temporary view's pictures
// deleted at the end.
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "files/html/converters.h"
#include "files/html/html_export.h"
#include "files/markup/jml_reader.h"
#include "files/open_dispatch.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_install.h"
#include "files/text/text_links.h"
#include "files/text/code_cursor.h"
#include "files/rtf/rtf.h"
#include "files/text/tests/text_fixture.h"
#include "layout/text/model_hooks.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/marks/bookmarks.h"
#include "model/marks/hyperlinks.h"
#include "model/page_background.h"
#include "model/page_setup.h"
#include "objects/ole/tests/ole_samples.h"
#include "platform/folders.h"
#include "platform/picture/picture.h"
#include "platform/resources/res_module.h"

namespace test {
namespace {

namespace fs = std::filesystem;

std::string runExport(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        if (pclose(p) != 0) out.clear();
    }
    return out;
}

class HtmlExportTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        Layout_InstallModelHooks();
        // The web styles' names are texts of the running language.
        L20_LoadResModule();
        Res_SetLanguage(ResLanguage::English);
        PicBitmap bitmap;
        bitmap.width = 4;
        bitmap.height = 3;
        bitmap.argb.assign(12, 0xFF3366CCu);
        bitmap.argb[0] = 0x00000000u;  // one transparent pixel
        fs::create_directories(file("in"));
        ASSERT_EQ(L20_PicWritePic(file("in/red.png"), bitmap, "PNG"), 1);
        ASSERT_EQ(L20_PicWritePic(file("in/photo.jpg"), bitmap, "JPG"), 1);
        // Wide enough for its words to stand under it as a caption.
        PicBitmap wide;
        wide.width = 120;
        wide.height = 90;
        wide.argb.assign(120 * 90, 0xFFCC3333u);
        ASSERT_EQ(L20_PicWritePic(file("in/square.png"), wide, "PNG"), 1);
    }

    static int L20_PicWritePic(const std::string& path, const PicBitmap& b, const char* format) {
        return L20_PicWriteFile(path, b, format, 90);
    }

    void openPage(const std::string& html) {
        home_.write(file("in/page.html"), html);
        freshDocument();
        ASSERT_EQ(DocFile_Open(file("in/page.html"), "", nullptr, 0), 1) << L20_GetErrorStr();
    }
};

TEST_F(HtmlExportTest, ThePageShowsTheTextTableAndPicturesBesideIt) {
    openPage(
        "<html><body><h1>제목</h1><p>본문 <b>굵게</b> &amp; more</p>"
        "<table><tr><td>가</td><td>나</td></tr><tr><td>다</td><td>라</td></tr></table>"
        "<p><img src=\"red.png\"><img src=\"photo.jpg\"><img src=\"red.png\"></p></body></html>");
    fs::create_directories(file("out"));
    L20_SetError(0);
    ASSERT_EQ(DocFile_SaveByTag(file("out/saved.htm"), "HTM/KS", Overwrite::kNoQuestion, 0), 1)
        << L20_GetErrorStr();
    const std::string page = slurp(file("out/saved.htm"));
    EXPECT_NE(page.find("charset=\"euc-kr\""), std::string::npos);
    EXPECT_NE(page.find(inCode("굵게", kTextKs) + "</b>"), std::string::npos);

    const std::string dump =
        runExport("w3m -dump -T text/html -I EUC-KR -O UTF-8 '" + file("out/saved.htm") + "'");
    ASSERT_FALSE(dump.empty()) << "w3m failed";
    for (const char* words : {"제목", "본문 굵게 & more", "가", "나", "다", "라"})
        EXPECT_NE(dump.find(words), std::string::npos) << words << "\n" << dump;

    // The PNG as a new GIF, once; the JPEG copied under its own name.
    EXPECT_EQ(page.find("in/"), std::string::npos);
    std::size_t gifs = 0;
    for (const auto& e : fs::directory_iterator(file("out"))) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".gif") {
            ++gifs;
            EXPECT_EQ(slurp(e.path().string()).substr(0, 3), "GIF");
            EXPECT_NE(page.find("src=\"" + name + "\""), std::string::npos);
            PicBitmap back;
            ASSERT_EQ(L20_PicLoadBitmap(e.path().string(), &back), 1);
            EXPECT_EQ(back.width, 4);
            EXPECT_EQ(back.argb[0] >> 24, 0u);  // still transparent
            // Readable by whoever may read the page.
            EXPECT_EQ(fs::status(e.path()).permissions(),
                      fs::status(file("out/saved.htm")).permissions());
        }
    }
    EXPECT_EQ(gifs, 1u);
    EXPECT_EQ(slurp(file("out/photo.jpg")), slurp(file("in/photo.jpg")));
    EXPECT_NE(page.find("src=\"photo.jpg\""), std::string::npos);
}

// Pictures of two files whose names differ only in case are two pictures
// beside the page, each with its own picture.
TEST_F(HtmlExportTest, PicturesOfNamesDifferingInCaseStayApart) {
    PicBitmap green;
    green.width = 2;
    green.height = 2;
    green.argb.assign(4, 0xFF00FF00u);
    ASSERT_EQ(L20_PicWritePic(file("in/RED.png"), green, "PNG"), 1);
    openPage("<html><body><p><img src=\"red.png\"><img src=\"RED.png\"></p></body></html>");
    fs::create_directories(file("out"));
    L20_SetError(0);
    ASSERT_EQ(DocFile_SaveByTag(file("out/saved.htm"), "HTM/KS", Overwrite::kNoQuestion, 0), 1)
        << L20_GetErrorStr();
    std::vector<int> widths;
    for (const auto& e : fs::directory_iterator(file("out"))) {
        if (e.path().extension() != ".gif") continue;
        PicBitmap back;
        ASSERT_EQ(L20_PicLoadBitmap(e.path().string(), &back), 1);
        widths.push_back(back.width);
    }
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{2, 4}));
}

// An embedded object goes beside the page as a bitmap of its frame (120
// pixels an inch) drawn from its cached picture, converted to GIF like
// every other picture; the bitmap made on the way does not stay.
TEST_F(HtmlExportTest, AnObjectGoesBesideThePageAsAPictureOfItsFrame) {
    freshDocument();
    setBody({"ab"});
    FloatObj* pic = Ctrl_Obj(insertControl(body(), 1, kCtrlImage));
    ASSERT_NE(pic, nullptr);
    makeSampleObject(pic, classIdOf(5), "Sheet", "Sheet.1");
    pic->geom.innerWidth = 1800;  // 120 x 60 pixels
    pic->geom.innerHeight = 900;
    const std::string temp = L20_GetDir(kDirTemp);
    fs::create_directories(file("out"));
    L20_SetError(0);
    ASSERT_EQ(DocFile_SaveByTag(file("out/object.htm"), "HTM/KS", Overwrite::kNoQuestion, 0), 1)
        << L20_GetErrorStr();
    const std::string page = slurp(file("out/object.htm"));
    std::vector<std::string> gifs;
    for (const auto& e : fs::directory_iterator(file("out")))
        if (e.path().extension() == ".gif") gifs.push_back(e.path().filename().string());
    ASSERT_EQ(gifs.size(), 1u);
    EXPECT_NE(page.find("<img src=\"" + gifs[0] + "\""), std::string::npos) << page;
    PicBitmap back;
    ASSERT_EQ(L20_PicLoadBitmap(file("out/" + gifs[0]), &back), 1);
    EXPECT_EQ(back.width, 120);
    EXPECT_EQ(back.height, 60);
    // The sample's metafile outlines its left half in black; the right
    // half stays white.
    const auto dark = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < back.height; ++y)
            for (int x = x0; x < x1; ++x)
                n += (back.argb[static_cast<std::size_t>(y * back.width + x)] & 0xFFu) < 128 ? 1 : 0;
        return n;
    };
    EXPECT_GT(dark(0, 64), 60);
    EXPECT_EQ(dark(70, 120), 0);
    for (const auto& e : fs::directory_iterator(temp))
        EXPECT_EQ(e.path().filename().string().rfind("$$DR", 0), std::string::npos) << e.path();
}

// A drawing goes beside the page as a picture of itself, as an object
// does; with the option off it is left out.
TEST_F(HtmlExportTest, ADrawingGoesBesideThePageAsAPictureOfItself) {
    DrawObj_InstallModelHooks();
    g_drawDefaults = DrawObj_BuiltInDefaults();
    struct Link : TextFileLink {
        int drawings = 1;
        int htmlDrawings() override { return drawings; }
    } link;
    TextFileLink* const saved = g_textFileLink.object();
    g_textFileLink.install(&link);
    const std::string temp = L20_GetDir(kDirTemp);
    for (const int drawings : {1, 0}) {
        SCOPED_TRACE(drawings);
        link.drawings = drawings;
        // A red rectangle an inch wide and half an inch high.
        const std::string rtf =
            "{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1440\\shpbottom720"
            "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv 255}}}}b}";
        freshDocument();
        CodeCursor c;
        CodeCursor_Open(&c, kCursorNoRenumber, body(), body());
        ASSERT_EQ(Rtf_Import(&c, kRtfFromMemory, rtf.data(), rtf.size(), 1), 1);
        CodeCursor_Close(&c);
        const std::string folder = file(drawings ? "drawn" : "left");
        fs::create_directories(folder);
        ASSERT_EQ(DocFile_SaveByTag(folder + "/drawing.htm", "HTM/KS", Overwrite::kNoQuestion, 0),
                  1)
            << L20_GetErrorStr();
        const std::string page = slurp(folder + "/drawing.htm");
        std::vector<std::string> gifs;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".gif") gifs.push_back(e.path().filename().string());
        if (!drawings) {
            EXPECT_TRUE(gifs.empty());
            EXPECT_EQ(page.find("<img"), std::string::npos) << page;
            continue;
        }
        ASSERT_EQ(gifs.size(), 1u);
        EXPECT_NE(page.find("<img src=\"" + gifs[0] + "\""), std::string::npos) << page;
        PicBitmap back;
        ASSERT_EQ(L20_PicLoadBitmap(folder + "/" + gifs[0], &back), 1);
        // Drawn over its bounds: the rectangle and its line's width around.
        EXPECT_GE(back.width, 120);
        EXPECT_LE(back.width, 140);
        EXPECT_GE(back.height, 60);
        EXPECT_LE(back.height, 80);
        // Its middle is the rectangle's red.
        const std::uint32_t mid =
            back.argb[static_cast<std::size_t>(back.height / 2 * back.width + back.width / 2)];
        EXPECT_EQ(mid & 0xFFFFFFu, 0xFF0000u) << std::hex << mid;
        for (const auto& e : fs::directory_iterator(temp))
            EXPECT_EQ(e.path().filename().string().rfind("$$DR", 0), std::string::npos) << e.path();
    }
    g_textFileLink.install(saved);
}

TEST_F(HtmlExportTest, ATemporaryViewNamesItsPicturesAnewAndDeletesThemAtTheEnd) {
    openPage("<html><body><p><img src=\"red.png\"></p></body></html>");
    fs::create_directories(file("view"));
    ASSERT_EQ(Html_ExportDocument(file("view/a.htm"), 1, 2), 1);
    ASSERT_EQ(Html_ExportDocument(file("view/b.htm"), 1, 2), 1);
    std::vector<std::string> views;
    for (const auto& e : fs::directory_iterator(file("view")))
        if (e.path().filename().string().rfind("VIEW", 0) == 0) views.push_back(e.path().string());
    EXPECT_EQ(views.size(), 2u);  // no name is used twice
    TextFile_HtmlFreeCreatedFiles();
    for (const std::string& v : views) EXPECT_FALSE(fs::exists(v)) << v;
    // Purpose 3 writes no pictures.
    ASSERT_EQ(Html_ExportDocument(file("view/c.htm"), 1, 3), 1);
    std::size_t pictures = 0;
    for (const auto& e : fs::directory_iterator(file("view")))
        if (e.path().extension() != ".htm") ++pictures;
    EXPECT_EQ(pictures, 0u);
}

// The page background's colour and picture come with the page, and a
// picture's name that a URL would misread is escaped in the page.
TEST_F(HtmlExportTest, TheBackgroundAndOddNamesComeWithThePage) {
    fs::copy_file(file("in/photo.jpg"), file("in/my photo#1.jpg"));
    openPage("<html><body><p>x<img src=\"my%20photo%231.jpg\"></p></body></html>");
    PageBackground bg;
    bg.colour = 0x00FF8040;  // blue 255, green 128, red 64
    bg.path = file("in/red.png");
    PageBg_SetCurrent(bg);
    fs::create_directories(file("bg"));
    ASSERT_EQ(Html_ExportDocument(file("bg/p.htm"), 1, 0), 1) << L20_GetErrorStr();
    const std::string page = slurp(file("bg/p.htm"));
    EXPECT_NE(page.find("<body style=\"background-color:#4080ff;background-image:url(\"p001.gif\");\">"),
              std::string::npos)
        << page;
    EXPECT_EQ(slurp(file("bg/p001.gif")).substr(0, 3), "GIF");
    EXPECT_NE(page.find("src=\"my%20photo%231.jpg\""), std::string::npos) << page;
    EXPECT_EQ(slurp(file("bg/my photo#1.jpg")), slurp(file("in/photo.jpg")));
    PageBg_Clear();
}

TEST_F(HtmlExportTest, AFailedWriteIsNoSuccess) {
    openPage("<html><body><p>x</p></body></html>");
    L20_SetError(0);
    EXPECT_EQ(DocFile_SaveByTag(file("missing/out.htm"), "HTM/KS", Overwrite::kNoQuestion, 0), 0);
    EXPECT_NE(L20_GetError(), 0u);
    L20_SetError(0);
}

// A letter with named styles, colours, line spacing, a note, captioned
// picture and table, a page border and background: the page says each,
// and AbiWord and pandoc keep its colours, style names, note and captions.
TEST_F(HtmlExportTest, TheLettersFormattingGoesToThePage) {
    freshDocument();
    JmlReadRequest request;
    request.path = test::sourcePath("files/rtf/tests/fixtures/letter.jml");
    request.head = JmlHead::kApply;
    ASSERT_EQ(Jml_ReadDocument(request), 1) << L20_GetErrorStr();
    g_docInfo->pageSetup[kPsBorderKind] = 1;
    for (int i = 0; i < 4; ++i) g_docInfo->pageSetup[kPsBorderDistance + i] = 500;
    fs::create_directories(file("out"));
    const std::string path = file("out/letter.html");
    ASSERT_EQ(Html_ExportDocument(path, kHtmlUtf8, 0), 1) << L20_GetErrorStr();
    const std::string page = slurp(path);
    EXPECT_NE(page.find("<span style=\"color:#ff0000;\">red words</span>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("line-height:200%"), std::string::npos) << page;
    EXPECT_NE(page.find("border:1px solid #000000;padding:20pt 20pt 20pt 20pt;"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<div class=\"Letter_Title\">"), std::string::npos) << page;
    EXPECT_NE(page.find(".Letter_Title p {"), std::string::npos) << page;
    EXPECT_NE(page.find("<div class=\"Closing\">"), std::string::npos) << page;
    EXPECT_NE(page.find("<sup><a href=\"#fn1\" id=\"fnref1\">1"), std::string::npos) << page;
    EXPECT_NE(page.find("<li id=\"fn1\">"), std::string::npos) << page;
    EXPECT_LT(page.find("<img "), page.find("Figure 1 A red square")) << page;
    EXPECT_LT(page.find("</table>"), page.find("Table 1 Numbers")) << page;
    // A paragraph that holds only a table or a captioned picture leaves no
    // empty paragraph beside it.
    EXPECT_EQ(page.find(";\"></p>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<p></p>"), std::string::npos) << page;

    const std::string home = file("abihome");
    const auto abiword = [&](const std::string& to) {
        return runExport("mkdir -p '" + home + "' && HOME='" + home + "' abiword --to=" + to +
                         " --to-name=fd://1 '" + path + "' 2>/dev/null");
    };
    const std::string abw = abiword("abw");
    EXPECT_NE(abw.find("color:ff0000"), std::string::npos) << abw;
    EXPECT_NE(abw.find("line-height:2.0"), std::string::npos) << abw;
    const std::string text = abiword("txt");
    for (const char* kept :
         {"red words", "The note text.", "Figure 1 A red square", "Table 1 Numbers", "Yours truly"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in " << text;

    const std::string pandoc = runExport("pandoc -f html -t html '" + path + "'");
    EXPECT_NE(pandoc.find("<span style=\"color:#ff0000;\">red words</span>"), std::string::npos)
        << pandoc;
    EXPECT_NE(pandoc.find("<div class=\"Letter_Title\">"), std::string::npos) << pandoc;
    EXPECT_NE(pandoc.find("<div class=\"Closing\">"), std::string::npos) << pandoc;
    for (const char* kept :
         {"href=\"#fn1\"", "The note text.", "Figure 1 A red square", "Table 1 Numbers"})
        EXPECT_NE(pandoc.find(kept), std::string::npos) << kept << " in " << pandoc;
}

// A page with a link, headings, a list inside a list and a picture with
// its words, opened and saved as a web page: the link, headings and lists
// are HTML's own again (pandoc reads them so, AbiWord keeps their words),
// the picture keeps its words, and opening the saved page gives the same
// document.
TEST_F(HtmlExportTest, LinksHeadingsListsAndPictureWordsGoOutAgain) {
    openPage(
        "<html><body><h1>Title</h1>"
        "<p>See <a href=\"https://example.com/a?b=1&amp;c=2\">the site</a> now.</p>"
        "<ul><li>one</li><li>two<ol><li>inner</li></ol></li></ul><h2>Next</h2>"
        "<p><img src=\"square.png\" alt=\"A red square\"></p></body></html>");
    const auto shape = [] {
        std::vector<std::string> out;
        for (Paragraph* p = g_docInfo->body; p;) {
            out.push_back((p->style > 0 ? std::string(g_styles->entries[p->style].name) : "") +
                          "|" + utf8Of(p));
            p = p->next == g_docInfo->body ? nullptr : p->next;
        }
        return out;
    };
    const std::vector<std::string> opened = shape();
    fs::create_directories(file("out"));
    const std::string path = file("out/round.htm");
    ASSERT_EQ(DocFile_SaveByTag(path, "HTM/KS", Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    const std::string page = slurp(path);
    for (const char* part :
         {"<h1>Title</h1>", "<a href=\"https://example.com/a?b=1&amp;c=2\">the site</a>",
          "<ul>\n<li>one</li>\n<li>two<ol>\n<li>inner</li>\n</ol>\n</li>\n</ul>", "<h2>Next</h2>",
          "alt=\"A red square\""})
        EXPECT_NE(page.find(part), std::string::npos) << part << " in " << page;
    EXPECT_EQ(page.find("&#8226;"), std::string::npos) << page;

    const std::string markdown = runExport("pandoc -f html -t markdown '" + path + "'");
    for (const char* part : {"# Title", "[the site](https://example.com/a?b=1&c=2)", "-   one",
                             "-   two", "1.  inner", "## Next", "A red square"})
        EXPECT_NE(markdown.find(part), std::string::npos) << part << " in " << markdown;
    const std::string home = file("abihome");
    const std::string text =
        runExport("mkdir -p '" + home + "' && HOME='" + home +
                  "' abiword --to=txt --to-name=fd://1 '" + path + "' 2>/dev/null");
    for (const char* part : {"Title", "the site", "one", "inner", "Next"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;

    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "", nullptr, 0), 1) << L20_GetErrorStr();
    EXPECT_EQ(shape(), opened);
    std::vector<FloatObj*> boxes, pictures;
    for (Paragraph* p = g_docInfo->body; p;) {
        const HChar* units = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1; i += std::max(1, Ctrl_UnitLength(units[i])))
            if (FloatObj* o = Ctrl_IsControl(units[i]) ? Ctrl_Obj(units + i) : nullptr)
                (units[i] == kCtrlBox ? boxes : pictures).push_back(o);
        p = p->next == g_docInfo->body ? nullptr : p->next;
    }
    ASSERT_EQ(boxes.size(), 1u);
    LinkRec link;
    ASSERT_TRUE(Mark_LinkOf(*boxes[0], &link));
    EXPECT_EQ(link.path, "https://example.com/a?b=1&c=2");
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_NE(pictures[0]->text, nullptr);
    EXPECT_EQ(utf8Paragraphs(pictures[0]->text), std::vector<std::string>{"A red square"});
}

// What pandoc reads of a page (-t native, on one line), with the picture
// files' names left out: saving puts pictures beside the page under names
// of its own.
std::string pandocNative(const std::string& path) {
    const std::string native =
        runExport("pandoc -f html -t native --columns=100000 '" + path + "'");
    static const std::regex kFile(R"re(\( "[A-Za-z0-9_]+\.(png|gif)" , "" \))re");
    return std::regex_replace(native, kFile, "( \"picture\" , \"\" )");
}

// Pages of links (whole, relative, upwards, to a mark, in a heading),
// headings of every level, lists inside lists and numbered from 3, and a
// picture with its words, each opened and saved as a web page: pandoc
// reads the saved page as it reads the page itself. The one difference
// is a picture's words, which come back also as its caption's paragraph
// after it, and its size, which the saved page states (the picture's
// pixels, 120 x 90).
TEST_F(HtmlExportTest, PandocReadsTheSavedPageAsThePageItself) {
    struct Case {
        const char* name;
        const char* body;
    };
    const Case cases[] = {
        {"links",
         "<p>See <a href=\"https://example.com/a?b=1&amp;c=2\">the site</a>, "
         "<a href=\"other.html\">a page beside</a>, <a href=\"../up/x.html#part\">one up</a> "
         "and <a href=\"#top\">a mark</a>.</p><h2>A <a href=\"sub/t.html\">heading link</a></h2>"},
        {"headings",
         "<h1>One</h1><p>text</p><h2>Two</h2><h3>Three</h3><h4>Four</h4><h5>Five</h5>"
         "<h6>Six</h6>"},
        {"lists",
         "<ul><li>one</li><li>two <a href=\"t.html\">linked</a><ol><li>inner a</li>"
         "<li>inner b<ul><li>deepest</li></ul></li></ol></li><li>three</li></ul>"
         "<p>between</p><ol start=\"3\"><li>third</li><li>fourth<ol><li>sub</li></ol></li></ol>"},
        {"picture", "<p>Before.</p><p><img src=\"square.png\" alt=\"A red square\"></p><p>After.</p>"},
    };
    fs::create_directories(file("out"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPage(std::string("<html><body>") + c.body + "</body></html>");
        const std::string path = file("out/" + std::string(c.name) + ".htm");
        ASSERT_EQ(DocFile_SaveByTag(path, "HTM/KS", Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        const std::string original = pandocNative(file("in/page.html"));
        ASSERT_FALSE(original.empty()) << "pandoc failed";
        std::string saved = pandocNative(path);
        if (std::string(c.name) == "picture") {
            const std::string size = R"([ ( "width" , "120" ) , ( "height" , "90" ) ])";
            const std::string words = R"([ Str "A" , Space , Str "red" , Space , Str "square" ])";
            const std::string picture = R"(Image ( "" , [] , )" + size + " ) " + words;
            const std::string caption = " , Para " + words;
            const std::size_t at = saved.find(picture);
            ASSERT_NE(at, std::string::npos) << saved;
            saved.replace(at, picture.size(), R"(Image ( "" , [] , [] ) )" + words);
            // Right after the picture's paragraph.
            const std::size_t after = saved.find(") ]" + caption, at);
            ASSERT_NE(after, std::string::npos) << saved;
            saved.erase(after + 3, caption.size());
        }
        EXPECT_EQ(saved, original) << slurp(path);
    }
}

// A page's links are hyperlink boxes in the document; saved as RTF they
// are HYPERLINK fields around their words (underlined, as they are shown),
// which pandoc reads as the page's links.
TEST_F(HtmlExportTest, APagesLinksAreLinksInRtf) {
    openPage(
        "<html><body><p>See <a href=\"https://example.com/a?b=1&amp;c=2\">the site</a> and "
        "<a href=\"other.html\">a page</a>.</p><h2>Go <a href=\"#top\">up</a></h2></body></html>");
    fs::create_directories(file("out"));
    const std::string rtf = file("out/links.rtf");
    ASSERT_EQ(DocFile_SaveByTag(rtf, "RTF", Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    const std::string native = runExport("pandoc -f rtf -t native --columns=100000 '" + rtf + "'");
    ASSERT_FALSE(native.empty()) << "pandoc failed";
    for (const char* link :
         {R"(Str "See" , Space , Underline [ Link ( "" , [] , [] ) [ Str "the" , Space , Str "site" ] ( "https://example.com/a?b=1&c=2" , "" ) ] , Space , Str "and" , Space , Underline [ Link ( "" , [] , [] ) [ Str "a" , Space , Str "page" ] ( "other.html" , "" ) ] , Str ".")",
          R"(Strong [ Str "Go" , Space , Underline [ Link ( "" , [] , [] ) [ Str "up" ] ( "#top" , "" ) ] ] ] ])"})
        EXPECT_NE(native.find(link), std::string::npos) << link << " in " << native << slurp(rtf);
}

// A link to the start of its document (the bookmark lists' last row) goes
// out as a link to the page or file itself, not to a mark of that name.
TEST_F(HtmlExportTest, ALinkToTheDocumentsStartNamesNoMark) {
    openPage("<html><body><p>Go <a href=\"other.html\">there</a>.</p></body></html>");
    FloatObj* box = nullptr;
    const HChar* units = Para_Text(g_docInfo->body);
    for (std::int32_t i = 0; i < g_docInfo->body->length - 1; i += Ctrl_UnitLength(units[i]))
        if (units[i] == kCtrlBox) box = Ctrl_Obj(units + i);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->box.linkRecord.size(), 617u);
    // The link's bookmark becomes the document's start.
    const HString start = Mark_DocStartName().text();
    for (std::size_t i = 0; i < 16; ++i) {
        const HChar u = i < start.size() ? start[i] : HChar{0};
        box->box.linkRecord[256 + 2 * i] = static_cast<std::byte>(u & 0xFF);
        box->box.linkRecord[256 + 2 * i + 1] = static_cast<std::byte>(u >> 8);
    }
    fs::create_directories(file("out"));
    const std::string page = file("out/start.htm");
    ASSERT_EQ(DocFile_SaveByTag(page, "HTM/KS", Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    const std::string html = slurp(page);
    EXPECT_NE(html.find("other.html\">there</a>"), std::string::npos) << html;
    EXPECT_EQ(html.find("other.html#"), std::string::npos) << html;
    const std::string rtf = file("out/start.rtf");
    ASSERT_EQ(DocFile_SaveByTag(rtf, "RTF", Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    const std::string written = slurp(rtf);
    EXPECT_NE(written.find("HYPERLINK"), std::string::npos) << written;
    EXPECT_EQ(written.find("\\l "), std::string::npos) << written;
}

}  // namespace
}  // namespace test
