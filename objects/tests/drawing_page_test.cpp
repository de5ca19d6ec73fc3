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
#include "platform/draw/tests/golden_picture.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_catalog.h"
#include "platform/tests/test_support.h"
#include "platform/ui/tests/ui_fonts_environment.h"
#include "platform/ui/window.h"

namespace {

const bool kFonts = test::AddUiFontsEnvironment("jw_drawing_page_tests");

constexpr int kDpi = 90;  // 20 units a pixel: 7200 x 4800 units are 360 x 240
constexpr std::int32_t kAt = 200;

std::string goldenPath() {
    return test::sourcePath("objects/tests/golden/drawing_page.png");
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

TEST_F(DrawingPageTest, TheDrawingMatchesItsPicture) {
    HDC image = L20_DcCreateMem(360, 240, kDpi);
    ASSERT_NE(image, nullptr);
    drawOn(image, true);
    ASSERT_NO_FATAL_FAILURE(test::expectMatchesGolden(image, goldenPath(), 10000));
}

TEST_F(DrawingPageTest, TheSameDrawingInAPdfFileReadsBackAsThePicture) {
    const test::TestHome home;
    const std::string path = home.path("tmp") + "/drawing.pdf";
    HDC pdf = L20_DcCreatePdf(path, 7200, 4800, 300);
    ASSERT_NE(pdf, nullptr);
    drawOn(pdf, true);
    L20_DcDestroy(pdf);
    test::BlockComparison diff;
    ASSERT_NO_FATAL_FAILURE(test::comparePdfWithGolden(path, kDpi, goldenPath(), &diff));
    // Thin slanted lines are smoothed differently in the PDF renderer.
    EXPECT_GT(diff.inked, 100);
    EXPECT_LE(diff.differing, 16) << "worst block differs by " << diff.worst;
    EXPECT_LE(diff.worst, 60);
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
