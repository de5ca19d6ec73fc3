// A drawing of every shape kind in the pinned fonts: its picture compared
// with a committed one, the same drawing in a PDF file read back, and the
// drawing rendered to a bitmap of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "layout/text/model_hooks.h"
#include "model/tests/model_fixture.h"
#include "objects/drawing/drawing_install.h"
#include "objects/tests/drawing_samples.h"
#include "platform/draw/draw_context.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_catalog.h"
#include "platform/tests/test_support.h"
#include "platform/ui/window.h"

namespace {

class FontEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static char name[] = "jw_drawing_page_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
        L20_FontInit();
    }
    void TearDown() override {
        L20_FontShutdown();
        Ui_Shutdown();
    }
};
const bool kFonts = (::testing::AddGlobalTestEnvironment(new FontEnvironment), true);

constexpr int kDpi = 90;  // 20 units a pixel: 7200 x 4800 units are 360 x 240
constexpr std::int32_t kAt = 200;

std::string goldenPath() {
    return std::string(JW_DRAWING_GOLDEN_DIR) + "/drawing_page.png";
}

class DrawingPageTest : public test::ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        Layout_InstallModelHooks();
        DrawObj_InstallModelHooks();
        Font_SetMetricsSource(MetricsSource::Fonts);
        tree_ = test::SampleDrawing();
        test::LayOutShapeTexts(tree_);
    }
    void TearDown() override {
        DrawObj_FreeDrawing(tree_);
        g_print->device = nullptr;
        g_edit->outputTarget = 0;
        g_screen->surface = nullptr;
        ModelTest::TearDown();
    }

    void drawOn(HDC dc, bool printing) {
        if (printing) {
            g_print->device = dc;
            g_edit->outputTarget = 1;
        } else {
            g_screen->surface = dc;
            g_edit->outputTarget = 0;
        }
        L20_DcBegin(dc);
        EXPECT_EQ(DrawObj_DrawTree(tree_, kAt, kAt, 0, 0, nullptr), 0);
        L20_DcEnd(dc);
    }

    DrawTree* tree_ = nullptr;
};

// How dark each 10 x 10 block of a picture is, 0 (white) to 255.
std::vector<int> blockInk(const std::vector<std::uint32_t>& pixels, int w, int h) {
    std::vector<int> blocks;
    for (int by = 0; by + 10 <= h; by += 10)
        for (int bx = 0; bx + 10 <= w; bx += 10) {
            int ink = 0;
            for (int y = by; y < by + 10; ++y)
                for (int x = bx; x < bx + 10; ++x) {
                    const std::uint32_t p = pixels[static_cast<std::size_t>(y * w + x)];
                    ink += 255 -
                           static_cast<int>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3);
                }
            blocks.push_back(ink / 100);
        }
    return blocks;
}

std::vector<std::uint32_t> golden(int* w, int* h) {
    std::vector<std::uint32_t> pixels;
    EXPECT_EQ(Dc_ReadPictureFile(goldenPath(), &pixels, w, h), 1) << goldenPath();
    return pixels;
}

TEST_F(DrawingPageTest, TheDrawingMatchesItsPicture) {
    HDC image = L20_DcCreateMem(360, 240, kDpi);
    ASSERT_NE(image, nullptr);
    drawOn(image, true);
    int w = 0, h = 0;
    std::vector<std::uint32_t> drawn;
    ASSERT_EQ(L20_DcReadPixels(image, &drawn, &w, &h), 1);
    if (std::getenv("JW_UPDATE_GOLDEN")) {
        ASSERT_EQ(L20_DcSavePng(image, goldenPath()), 1);
    }
    L20_DcDestroy(image);
    int gw = 0, gh = 0;
    const std::vector<std::uint32_t> expected = golden(&gw, &gh);
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    std::size_t differing = 0, inked = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] != 0xFFFFFF) ++inked;
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((drawn[i] >> shift) & 0xFF);
            const int b = static_cast<int>((expected[i] >> shift) & 0xFF);
            if (std::abs(a - b) > 64) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_GT(inked, 10000u);
    EXPECT_LE(differing, drawn.size() / 200) << differing << " pixels differ";
}

TEST_F(DrawingPageTest, TheSameDrawingInAPdfFileReadsBackAsThePicture) {
    const test::TestHome home;
    const std::string path = home.path("tmp") + "/drawing.pdf";
    HDC pdf = L20_DcCreatePdf(path, 7200, 4800, 300);
    ASSERT_NE(pdf, nullptr);
    drawOn(pdf, true);
    L20_DcDestroy(pdf);
    std::vector<std::uint32_t> read;
    int w = 0, h = 0;
    ASSERT_EQ(Dc_RenderPdfPage(path, 0, kDpi, &read, &w, &h), 1);
    int gw = 0, gh = 0;
    const std::vector<std::uint32_t> expected = golden(&gw, &gh);
    ASSERT_EQ(w, gw);
    ASSERT_EQ(h, gh);
    const std::vector<int> a = blockInk(read, w, h);
    const std::vector<int> b = blockInk(expected, gw, gh);
    int inked = 0, differing = 0, worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (b[i] > 8) ++inked;
        const int d = std::abs(a[i] - b[i]);
        worst = std::max(worst, d);
        if (d > 20) ++differing;
    }
    // Thin slanted lines are smoothed differently in the PDF renderer.
    EXPECT_GT(inked, 100);
    EXPECT_LE(differing, 16) << "worst block differs by " << worst;
    EXPECT_LE(worst, 60);
}

TEST_F(DrawingPageTest, ARenderedBitmapHoldsTheWholeDrawing) {
    g_screen->surface = nullptr;
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_EQ(DrawObj_RenderToBitmap(tree_, &pixels, &w, &h, kDpi), 1);
    // The bounds with the handles' margins, 20 units a pixel.
    EXPECT_EQ(w, tree_->bounds.w * kDpi / 1800 + 1);
    EXPECT_EQ(h, tree_->bounds.h * kDpi / 1800 + 1);
    // Ink in every quarter: nothing was cut off.
    int quarters[4] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels[static_cast<std::size_t>(y * w + x)] != 0xFFFFFF)
                ++quarters[(y * 2 / h) * 2 + x * 2 / w];
    for (const int ink : quarters) EXPECT_GT(ink, 100);
    // The view's surface is given back.
    EXPECT_EQ(g_screen->surface, nullptr);
}

}  // namespace
