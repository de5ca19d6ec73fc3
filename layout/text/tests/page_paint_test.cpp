// Drawing pages: the layers of a page with two columns, a header, a
// footer, a page number and a footnote separator, in the recording (worked
// out by hand with the synthetic metrics), and the same page in the pinned
// fonts on a picture compared with a committed one, and in a PDF file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "layout/text/line_paint.h"
#include "layout/text/object_paint.h"
#include "layout/text/objects_link.h"
#include "layout/text/page_paint.h"
#include "layout/text/tests/paint_fixture.h"
#include "layout/text/view_geometry.h"
#include "model/objects/float_obj.h"
#include "model/page_background.h"
#include "platform/charcode/convert.h"
#include "platform/draw/tests/golden_picture.h"
#include "platform/fonts/font_catalog.h"
#include "platform/picture/picture.h"
#include "platform/tests/test_support.h"
#include "platform/ui/tests/ui_fonts_environment.h"
#include "platform/ui/window.h"

namespace {

// Paper 6000 x 8000; margins 600 left and right, 500 top and bottom;
// header and footer 400 each. Two columns of 2300 with a gap of 200 and a
// separator line; the body 6200 high.
// The page the test made is page 0.
class OnePage final : public test::HandPages {
  public:
    explicit OnePage(const PageRec& page) : page_(page) {}
    const PageRec* pageRecord(std::int32_t n) override { return n == 0 ? &page_ : nullptr; }

  private:
    const PageRec& page_;
};

class PagePaintTest : public test::PaintTest {
  protected:
    void SetUp() override {
        PaintTest::SetUp();
        PageSetup& ps = g_docInfo->pageSetup;
        ps[kPsLeftMargin] = ps[kPsRightMargin] = 600;
        ps[kPsGutter] = 0;
        ps[kPsNoteDistance2] = 142;  // the separator stands this far above the notes
        PageGeom& g = *g_pageGeom;
        g.pageWidth = 6000;
        g.pageHeight = 8000;
        g.topMargin = g.bottomMargin = 500;
        g.headerHeight = g.footerHeight = 400;
        g.topPlusHeader = 900;
        g.columnCount = 2;
        g.columnWidth = 2300;
        g.columnGap = 200;
        g.columnPitch = 2500;
        g.columnKind = 1;
        g.screenTop = 142;
        g.screenLeft = 742;
        g.screenPageHeight = 8284;
        g_view->pageView = true;
        Paint_UsePages(&pages_);
    }
    void TearDown() override {
        for (CtrlHandle h : handles_) {
            if (auto* b = CtrlData_As<HeadFootBlock>(h, kCtrlHeadFoot)) Para_FreeList(b->text, 0);
            CtrlData_Free(h);
        }
        for (Paragraph* ring : rings_) Para_FreeList(ring, 0);
        PaintTest::TearDown();
    }

    static void fillText(Paragraph* p, const HString& text) {
        ASSERT_EQ(Para_InsertUnits(p, 0, text.data(), static_cast<std::int32_t>(text.size())), 1);
        setSpacing(p, 100);
    }

    // A one-paragraph text of its own (a note's), one line.
    Paragraph* ring(const HString& text) {
        Paragraph* p = Para_NewEmpty();
        fillText(p, text);
        setLines(p, {{}});
        rings_.push_back(p);
        return p;
    }

    // A header or footer control's block holding one line of text.
    CtrlHandle headFoot(const HString& text) {
        const CtrlHandle h = CtrlData_New(kCtrlHeadFoot);
        auto* block = CtrlData_As<HeadFootBlock>(h, kCtrlHeadFoot);
        block->text = Para_NewEmpty();
        fillText(block->text, text);
        setLines(block->text, {{}});
        handles_.push_back(h);
        return h;
    }

    // Body: two paragraphs, one per column, two lines each (given as four
    // lines); a note at the foot of the first column; header, footer and a
    // page number centred at the bottom.
    struct PageTexts {
        HString lines[4];
        HString note, header, footer;
    };
    void buildPage(const PageTexts& t) {
        Paragraph* a = setBody({"x", "y"});
        Paragraph* b = a->next;
        Para_FreeAndRemove(a, 0, a->length - 1, 0);
        Para_FreeAndRemove(b, 0, b->length - 1, 0);
        fillText(a, t.lines[0] + t.lines[1]);
        fillText(b, t.lines[2] + t.lines[3]);
        const auto size = [](const HString& s) { return static_cast<std::int32_t>(s.size()); };
        setLines(a, {{.top = 0}, {.start = size(t.lines[0]), .top = 250}});
        setLines(b, {{.top = 0}, {.start = size(t.lines[2]), .top = 250}});
        page_ = PageRec{};
        page_.pageNumber = 1;
        page_.columns[0] = {
            .firstPara = a, .lastPara = a, .firstLine = 0, .lastLine = 1, .usedHeight = 500};
        page_.columns[1] = {
            .firstPara = b, .lastPara = b, .firstLine = 0, .lastLine = 1, .usedHeight = 500};
        page_.columns[0].notePara = ring(t.note);
        page_.columns[0].noteHeight = 300;
        page_.header[1] = headFoot(t.header);  // page 1 is odd: the second slot
        page_.footer[1] = headFoot(t.footer);
        page_.numberPos[0] = 5;  // bottom centre
    }
    static PageTexts asciiPage() { return {{u"AA", u"AA", u"BB", u"BB"}, u"N", u"H", u"F"}; }

    void printTo(HDC dc) {
        g_print->device = dc;
        g_edit->outputTarget = 1;
    }

    PageRec page_;
    OnePage pages_{page_};
    std::vector<CtrlHandle> handles_;
    std::vector<Paragraph*> rings_;
};

TEST_F(PagePaintTest, APageDrawsItsLayersInOrder) {
    buildPage(asciiPage());
    printTo(dc_);
    // Paper at (0, 0): the text starts 600 in, the body 900 down.
    ASSERT_EQ(Paint_Page(0, 0, {}, 600), 0);
    EXPECT_EQ(logOf({"TextOut", "Line "}),
              (std::vector<std::string>{
                  "TextOut 711 600 \"H\"",        // header at the top margin
                  "TextOut 1111 600,725 \"AA\"",  // column 0
                  "TextOut 1361 600,725 \"AA\"",
                  "Line 600 6658 2900 6658",        // note separator: the column wide
                  "TextOut 7011 600 \"N\"",         // the note
                  "Line 3000 900 3000 7100",        // between the columns
                  "TextOut 1111 3100,3225 \"BB\"",  // column 1
                  "TextOut 1361 3100,3225 \"BB\"",
                  "TextOut 7461 600 \"F\"",   // footer at the footer's bottom
                  "TextOut 7462 2937 \"1\"",  // page number, bottom centre
              }));
}

TEST_F(PagePaintTest, HeadersAlternateByPageNumberAndDisplayBitsHideParts) {
    buildPage(asciiPage());
    page_.header[0] = headFoot(u"E");
    printTo(dc_);
    page_.pageNumber = 2;               // even: the first slot
    page_.numberDisplay = 0x02 | 0x04;  // no footer, no number
    Paint_Page(0, 0, {}, 600);
    const std::vector<std::string> out = logOf({"TextOut"});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "TextOut 711 600 \"E\"");
    for (const std::string& line : out) {
        EXPECT_EQ(line.find("\"F\""), std::string::npos);
        EXPECT_EQ(line.find("\"2\""), std::string::npos);
    }
}

TEST_F(PagePaintTest, PageNumbersOnTheOutsideFollowTheParity) {
    buildPage(asciiPage());
    printTo(dc_);
    page_.numberPos[0] = 8;  // bottom, outside
    page_.numberPos[1] = 5;  // lower-case Roman between hyphens
    // Outside a page being drawn the page sits where the view puts it: its
    // text 742 in, its paper 142 down. "- vii -" is seven half-em
    // characters of 125: 875 wide.
    for (const auto& [number, x] : {std::pair{7, 742 + 4800 - 875}, std::pair{8, 742}}) {
        page_.pageNumber = number;
        clearLog();
        Paint_PageNumber(0);
        const std::vector<std::string> out = logOf({"TextOut"});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].rfind("TextOut 7604 " + std::to_string(x) + ",", 0), 0u) << out[0];
    }
}

TEST_F(PagePaintTest, ColumnsRunFromTheBodyIntoTheEndnotes) {
    Paragraph* body = setBody({"AA"});
    setLines(body, {{.top = 0}});
    Paragraph* endnote = ring(u"E");
    Para_GetLine(endnote, 0)->top = 610;  // 360 below the text
    const CtrlHandle h = CtrlData_New(kCtrlFootnote);
    auto* note = CtrlData_As<NoteBlock>(h, kCtrlFootnote);
    note->kind = kNoteEndnote;
    note->text = endnote;
    g_pageState->endnotes = note;
    page_ = PageRec{};
    page_.pageNumber = 1;
    page_.columns[0] = {.firstPara = body, .lastPara = endnote, .firstLine = 0, .lastLine = 0};
    printTo(dc_);
    Paint_Page(0, 0, {}, 600);
    // Past the last endnote there is nothing more.
    Paragraph* p = endnote;
    std::int32_t line = 0;
    const bool more = Paint_NextColumnLine(&p, &line);
    g_pageState->endnotes = nullptr;
    note->text = nullptr;
    CtrlData_Free(h);
    EXPECT_EQ(logOf({"TextOut"}),
              (std::vector<std::string>{"TextOut 1111 600,725 \"AA\"", "TextOut 1721 600 \"E\""}));
    EXPECT_FALSE(more);
}

TEST_F(PagePaintTest, AColumnTheTextDidNotReachDrawsNothing) {
    // A page break after the first column's paragraph: pagination leaves the
    // second column naming the next page's first line, with nothing used.
    Paragraph* a = setBody({"AA", "BB"});
    setLines(a, {{.top = 0}});
    setLines(a->next, {{.top = 0}});
    page_ = PageRec{};
    page_.pageNumber = 1;
    page_.columns[0] = {
        .firstPara = a, .lastPara = a, .firstLine = 0, .lastLine = 0, .usedHeight = 250};
    page_.columns[1] = {.firstPara = a->next, .lastPara = a->next, .firstLine = 0, .lastLine = 0};
    printTo(dc_);
    Paint_Page(0, 0, {}, 600);
    EXPECT_EQ(logOf({"TextOut"}), (std::vector<std::string>{"TextOut 1111 600,725 \"AA\""}));
}

TEST_F(PagePaintTest, ObjectLayersGoBehindAndInFrontOfTheText) {
    buildPage(asciiPage());
    FloatObj behind, keep, over, inline_;
    behind.anchor = keep.anchor = over.anchor = kAnchorPage;
    over.flow = kFlowIgnore;
    keep.x = 100;
    keep.y = 200;
    page_.objectsBehind = &behind;
    page_.objectsFront = &keep;
    keep.link3 = &over;
    // Each drawing is noted with the number of calls logged before it.
    std::vector<std::string> drawn;
    Paint_UsePages(&pages_);
    struct Drawer final : LayoutObjects {
        std::function<void(FloatObj*, DcPoint)> draw;
        void drawObject(FloatObj* obj, DcPoint at) override { draw(obj, at); }
    } drawer;
    drawer.draw = [&](FloatObj* obj, DcPoint at) {
        const char* name = obj == &behind ? "behind" : obj == &keep ? "keep" : "over";
        drawn.push_back(std::string(name) + " " + std::to_string(at.x) + "," +
                        std::to_string(at.y) + " after " +
                        std::to_string(logOf({"TextOut"}).size()));
    };
    g_layoutObjects.install(&drawer);
    printTo(dc_);
    Paint_Page(0, 0, {}, 600);
    // Behind before the header; in front keeping room after the columns;
    // text flowing over it last, after the footer and page number.
    EXPECT_EQ(drawn, (std::vector<std::string>{"behind 0,0 after 0", "keep 100,200 after 6",
                                               "over 0,0 after 8"}));
}

TEST_F(PagePaintTest, ObjectsStandOnTheWindowFromTheirPageOrigin) {
    FloatObj obj;
    obj.page = 0;
    obj.x = 100;
    obj.y = 200;
    obj.geom.outerWidth = 1000;
    obj.geom.outerHeight = 500;
    page_ = PageRec{};
    page_.objectsFront = &obj;
    obj.anchor = kAnchorPara;
    // Page view: the text 742 in, the body 142 + 900 down.
    const DcRect r = View_ObjectRect(&obj);
    EXPECT_EQ(r.x, 842);
    EXPECT_EQ(r.y, 1242);
    obj.flow = kFlowIgnore;
    EXPECT_TRUE(Paint_FrontObjectAt(0, {1800, 1700, 10, 10}));
    EXPECT_FALSE(Paint_FrontObjectAt(0, {1900, 1700, 10, 10}));
    // One that keeps its room is clipped out of the lines drawn.
    obj.flow = kFlowBlock;
    EXPECT_FALSE(Paint_FrontObjectAt(0, {1800, 1700, 10, 10}));
    EXPECT_FALSE(Paint_BehindObjectAt(0, {1800, 1700, 10, 10}));
    // Behind the text, any object is wiped by a line cleared over it.
    page_.objectsFront = nullptr;
    page_.objectsBehind = &obj;
    EXPECT_TRUE(Paint_BehindObjectAt(0, {1800, 1700, 10, 10}));
    EXPECT_FALSE(Paint_BehindObjectAt(0, {1900, 1700, 10, 10}));
    EXPECT_FALSE(Paint_FrontObjectAt(0, {1800, 1700, 10, 10}));
}

TEST(NoteSeparator, LengthKinds) {
    struct Case {
        std::int32_t kind, width, length;
    };
    for (const Case& c : {Case{1, 1000, 1000}, Case{0, 10000, 3545}, Case{1, 5000, 1418},
                          Case{2, 3000, 1000}, Case{3, 2300, 2300}, Case{4, 2300, 0}})
        EXPECT_EQ(Paint_NoteSeparatorLength(c.kind, c.width), c.length) << c.kind;
}

TEST_F(PagePaintTest, TheWindowDrawsOnlyTheRequestedLine) {
    buildPage(asciiPage());
    g_view->redraw = kRedrawLine;
    g_view->firstDirty = {page_.columns[1].firstPara, 1, 0, 1};
    Paint_Page(View_PaperTop(0, 0), 0, {}, 742);
    EXPECT_EQ(logOf({"TextOut"}), std::vector<std::string>{"TextOut 1503 3242,3367 \"BB\""});
}

// ---- Page background and border ------------------------------------------------

// The page printed on a picture of 300 x 400 pixels, 20 units a pixel.
class BackgroundPaintTest : public PagePaintTest {
  protected:
    void SetUp() override {
        PagePaintTest::SetUp();
        buildPage(asciiPage());
        g_print->settings = 0x07;  // pictures, drawings and the page background
        g_docInfo->pageSetup[kPsTopMargin] = 500;
        g_docInfo->pageSetup[kPsHeaderHeight] = 400;
    }
    void TearDown() override {
        PageBg_Clear();
        PagePaintTest::TearDown();
    }

    // A picture file of one colour, 40 pixels square (600 units).
    std::string picture(std::uint32_t rgb) {
        PicBitmap bitmap;
        bitmap.width = bitmap.height = 40;
        bitmap.argb.assign(40 * 40, 0xFF000000u | rgb);
        const std::string path = home_.path("tmp") + "/p" + std::to_string(rgb) + ".png";
        EXPECT_EQ(L20_PicWriteFile(path, bitmap, "PNG", 100), 1);
        return path;
    }

    std::vector<std::uint32_t> print(int* width) {
        HDC image = L20_DcCreateMem(300, 400, 90);
        EXPECT_NE(image, nullptr);
        printTo(image);
        Paint_Page(0, 0, {}, 600);
        std::vector<std::uint32_t> px;
        int h = 0;
        EXPECT_EQ(L20_DcReadPixels(image, &px, width, &h), 1);
        L20_DcDestroy(image);
        g_print->device = nullptr;
        return px;
    }
    // The pixel at (x, y) of the printed page.
    std::uint32_t at(int x, int y) {
        if (pixels_.empty()) pixels_ = print(&width_);
        return pixels_[static_cast<std::size_t>(y * width_ + x)] & 0xFFFFFF;
    }
    void reprint() { pixels_.clear(); }

    const test::TestHome home_;
    std::vector<std::uint32_t> pixels_;
    int width_ = 0;
};

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;
constexpr std::int32_t kRedColourRef = 0x0000FF;  // the document keeps 0x00BBGGRR

TEST_F(BackgroundPaintTest, TheColourCoversThePaper) {
    PageBackground bg;
    bg.colour = kRedColourRef;
    PageBg_SetCurrent(bg);
    EXPECT_EQ(at(2, 2), kRed);      // the margin
    EXPECT_EQ(at(150, 380), kRed);  // below the text
    EXPECT_EQ(Paint_HasPageBackground(), 1);
    // A black background alone is still a background.
    bg.colour = 0;
    PageBg_SetCurrent(bg);
    EXPECT_EQ(Paint_HasPageBackground(), 1);
    reprint();
    EXPECT_EQ(at(2, 2), 0x000000u);
}

TEST_F(BackgroundPaintTest, ANewDocumentHasNone) {
    PageBg_Clear();
    EXPECT_EQ(Paint_HasPageBackground(), 0);
    EXPECT_NE(at(2, 2), 0x000000u);  // a zero record is no black page
}

TEST_F(BackgroundPaintTest, ThePictureGoesWhereItsPlacementSays) {
    PageBackground bg;
    bg.colour = kRedColourRef;
    bg.path = picture(kGreen);
    struct Case {
        std::int32_t placement;
        int x, y;
        std::uint32_t expected;
    };
    // At (1000, 1000) with its size: pixels 50..79. Over the text: from
    // (600, 900) to (5400, 7100). Over the paper: everywhere.
    for (const Case& c : {Case{kBgAtPosition, 65, 65, kGreen}, Case{kBgAtPosition, 45, 65, kRed},
                          Case{kBgAtPosition, 85, 65, kRed}, Case{kBgOverText, 40, 50, kGreen},
                          Case{kBgOverText, 10, 50, kRed}, Case{kBgOverText, 150, 40, kRed},
                          Case{kBgOverPaper, 2, 2, kGreen}, Case{kBgOverPaper, 298, 398, kGreen},
                          Case{kBgTiled, 2, 2, kGreen}, Case{kBgTiled, 298, 398, kGreen}}) {
        bg.placement = c.placement;
        bg.x = bg.y = 1000;
        bg.w = bg.h = 600;
        PageBg_SetCurrent(bg);
        reprint();
        EXPECT_EQ(at(c.x, c.y), c.expected) << c.placement << " at " << c.x << "," << c.y;
    }
}

TEST_F(BackgroundPaintTest, ThePictureTakesItsLook) {
    PageBackground bg;
    bg.path = picture(kGreen);
    bg.placement = kBgOverPaper;
    bg.brightness = 70;
    bg.contrast = -50;
    PageBg_SetCurrent(bg);
    const std::uint32_t washed = at(100, 100);
    EXPECT_GT(washed >> 16 & 0xFF, 0x80u) << std::hex << washed;  // light, no longer pure green
    bg.brightness = bg.contrast = 0;
    bg.effect = 1;  // grey shades
    PageBg_SetCurrent(bg);
    reprint();
    const std::uint32_t grey = at(100, 100);
    EXPECT_EQ(grey >> 16 & 0xFF, grey >> 8 & 0xFF);
    EXPECT_EQ(grey >> 8 & 0xFF, grey & 0xFF);
}

TEST_F(BackgroundPaintTest, PagesWithoutABackgroundStayWhite) {
    PageBackground bg;
    bg.colour = kRedColourRef;
    struct Case {
        std::int32_t pages, number, display;
        bool shown;
    };
    for (const Case& c : {Case{kBgAllPages, 1, 0, true}, Case{kBgAllPages, 1, 0x10, false},
                          Case{kBgFirstPageOnly, 1, 0, true}, Case{kBgFirstPageOnly, 3, 0, false},
                          Case{kBgAllButFirst, 1, 0, false}, Case{kBgAllButFirst, 2, 0, true},
                          Case{kBgEvenPages, 3, 0, false}, Case{kBgEvenPages, 4, 0, true},
                          Case{kBgOddPages, 3, 0, true}, Case{kBgOddPages, 4, 0, false}}) {
        bg.pages = c.pages;
        PageBg_SetCurrent(bg);
        page_.pageNumber = c.number;
        page_.numberDisplay = c.display;
        reprint();
        EXPECT_EQ(at(2, 2) == kRed, c.shown) << c.pages << " page " << c.number;
    }
    // Nor while a header is being edited.
    page_.pageNumber = 1;
    page_.numberDisplay = 0;
    bg.pages = kBgAllPages;
    PageBg_SetCurrent(bg);
    g_edit->textKind = kTextInner;
    reprint();
    EXPECT_NE(at(2, 2), kRed);
    g_edit->textKind = kTextBody;
}

TEST_F(BackgroundPaintTest, AMissingOrForeignPictureDrawsOnlyTheColour) {
    PageBackground bg;
    bg.colour = kRedColourRef;
    bg.placement = kBgOverPaper;
    for (const char* path : {"/nowhere/at/all.png", "relative.png", ".."}) {
        bg.path = path;
        bg.storage = std::string(path) == ".." ? kBgStorageKept : 0;
        PageBg_SetCurrent(bg);
        reprint();
        EXPECT_EQ(at(100, 100), kRed) << path;
    }
}

TEST_F(BackgroundPaintTest, TheBorderIsDrawnAtItsGapsFromTheText) {
    PageSetup& ps = g_docInfo->pageSetup;
    ps[kPsBorderKind] = 2;  // thick
    for (int i = 0; i < 4; ++i) ps[kPsBorderDistance + i] = 300;
    PageBackground bg;
    bg.colour = kRedColourRef;
    PageBg_SetCurrent(bg);
    // The left side at 600 - 300 = 300 units: pixel 15; the top at 900 - 300.
    const auto dark = [](std::uint32_t c) {
        return (c >> 16 & 0xFF) < 0x80 && (c >> 8 & 0xFF) < 0x80 && (c & 0xFF) < 0x80;
    };
    EXPECT_TRUE(dark(at(15, 100)) || dark(at(14, 100))) << std::hex << at(15, 100);
    EXPECT_TRUE(dark(at(100, 30)) || dark(at(100, 29))) << std::hex << at(100, 30);
    EXPECT_EQ(at(20, 100), kRed);  // the background inside the border
    page_.numberDisplay = 0x08;    // this page shows no border
    reprint();
    EXPECT_EQ(at(15, 100), kRed);
}

TEST(PageBackgroundRecord, FieldsSitAtTheirOffsets) {
    PageBackground bg;
    bg.brightness = -5;
    bg.contrast = 7;
    bg.effect = 2;
    bg.path = "/pictures/sky.png";
    bg.storage = kBgStorageKept;
    bg.colour = 0x00336699;
    bg.placement = kBgAtPosition;
    bg.pages = kBgOddPages;
    bg.x = 100;
    bg.y = 200;
    bg.w = 300;
    bg.h = 400;
    std::byte rec[kPageBgBytes];
    PageBg_Write(bg, rec);
    const auto word = [&](std::size_t at) {
        return static_cast<std::int32_t>(std::to_integer<std::uint32_t>(rec[at]) |
                                         std::to_integer<std::uint32_t>(rec[at + 1]) << 8 |
                                         std::to_integer<std::uint32_t>(rec[at + 2]) << 16 |
                                         std::to_integer<std::uint32_t>(rec[at + 3]) << 24);
    };
    EXPECT_EQ(word(0), -5);
    EXPECT_EQ(word(4), 7);
    EXPECT_EQ(word(8), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec + 16)), "/pictures/sky.png");
    EXPECT_EQ(word(276), 2);
    EXPECT_EQ(word(280), 0x00336699);
    EXPECT_EQ(word(284), 1);
    EXPECT_EQ(word(288), 4);
    EXPECT_EQ(word(292), 100);
    EXPECT_EQ(word(304), 400);
    EXPECT_EQ(PageBg_Read(rec), bg);
    // A name that fills its whole field is cut, never read past it.
    std::memset(rec + 16, 'a', kPageBgPathBytes);
    EXPECT_EQ(PageBg_Read(rec).path.size(), kPageBgPathBytes);
    bg.path.assign(400, 'b');
    PageBg_Write(bg, rec);
    EXPECT_EQ(PageBg_Read(rec).path, std::string(kPageBgPathBytes - 1, 'b'));
}

// ---- Pictures --------------------------------------------------------------

const bool kFonts = test::AddUiFontsEnvironment("jw_layout_paint_tests");

class GoldenPageTest : public PagePaintTest {
  protected:
    void SetUp() override {
        PagePaintTest::SetUp();
        Font_SetMetricsSource(MetricsSource::Fonts);
        // Korean, English, Hanja and Japanese text in the pinned faces.
        const auto u = [](const char* utf8) { return Code_Utf8ToHStr(utf8); };
        buildPage(
            {{u("한글 문서와 English"), u("漢字 かな 본문"), u("둘째 단의 글"), u("Second column")},
             u("1) 각주 footnote"),
             u("머리말 Header"),
             u("꼬리말 Footer")});
        for (Paragraph* p = body();;) {
            CharShape s = baseShape(p);
            s.size = 200;
            reshape(p, 0, p->length, s);
            p = p->next;
            if (p == body()) break;
        }
    }
};

constexpr int kGoldenDpi = 90;  // 20 units a pixel: the page is 300 x 400

std::string goldenPath(const char* name) {
    return test::sourcePath("layout/tests/golden/") + name;
}

TEST_F(GoldenPageTest, TwoColumnPageMatchesItsPicture) {
    HDC image = L20_DcCreateMem(300, 400, kGoldenDpi);
    ASSERT_NE(image, nullptr);
    printTo(image);
    ASSERT_EQ(Paint_Page(0, 0, {}, 600), 0);
    g_print->device = nullptr;
    // More than 500 pixels: the page is not blank.
    ASSERT_NO_FATAL_FAILURE(
        test::expectMatchesGolden(image, goldenPath("two_column_page.png"), 500));
}

TEST_F(GoldenPageTest, TheSamePageInAPdfFileReadsBackAsThePicture) {
    const test::TestHome home;  // a folder of this test's own
    const std::string path = home.path("tmp") + "/page.pdf";
    HDC pdf = L20_DcCreatePdf(path, 6000, 8000, 300);
    ASSERT_NE(pdf, nullptr);
    printTo(pdf);
    ASSERT_EQ(Paint_Page(0, 0, {}, 600), 0);
    L20_DcDestroy(pdf);
    g_print->device = nullptr;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    test::BlockComparison cmp;
    ASSERT_NO_FATAL_FAILURE(
        test::comparePdfWithGolden(path, kGoldenDpi, goldenPath("two_column_page.png"), &cmp));
    EXPECT_GT(cmp.inked, 40);
    EXPECT_LE(cmp.differing, 3) << "worst block differs by " << cmp.worst;
}

}  // namespace
