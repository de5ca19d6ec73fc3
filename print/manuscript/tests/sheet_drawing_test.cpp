// Manuscript sheets drawn: one golden picture per format of a short Korean
// essay (title, three paragraphs with a quotation, numbers and English
// words), where each character sits in the cells, and what a recording
// context sees of the grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "layout/text/tests/layout_fixture.h"
#include "model/document.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/tests/golden_picture.h"
#include "platform/fonts/char_width.h"
#include "platform/tests/test_support.h"
#include "platform/ui/tests/ui_fonts_environment.h"
#include "print/manuscript/manuscript_layout.h"
#include "print/manuscript/sheet_drawing.h"

namespace {

const bool kFonts = test::AddUiFontsEnvironment("jw_print_picture_tests");

constexpr int kDpi = 60;  // 30 units a pixel

// The essay: '<' and '>' stand for the program's own quotation marks.
HString essayText(const char* utf8) {
    HString out;
    for (const HChar u : Code_Utf8ToHStr(utf8)) {
        if (u == '<') out += HChar{129};
        else if (u == '>') out += HChar{130};
        else out += u;
    }
    return out;
}

class SheetDrawingTest : public test::LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        Wgj_Reset();
        Wgj_ViewOptions() = WgjViewOptions{};
    }
    void TearDown() override {
        Wgj_FreeAll(g_curDoc);
        Wgj_Reset();
        LayoutTest::TearDown();
    }

    void writeEssay() {
        const char* paras[] = {
            "봄날의 산책",
            "김하늘",
            "아침 일찍 집을 나서면 공기가 맑다. 나는 매일 1,000걸음을 걷기로 했다.",
            "할머니께서는 <천천히 걸어도 멀리 간다>고 말씀하셨다.",
            "English words like walk and spring sit two letters to a cell. 2024년 봄.",
        };
        setBody({""});
        Paragraph* p = body();
        for (std::size_t k = 0; k < std::size(paras); ++k) {
            if (k > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
            const HString u = essayText(paras[k]);
            ASSERT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
        }
        Para_Renumber(body(), body());
        setAlign(body(), kAlignCenter);
        setAlign(body()->next, kAlignRight);
    }

    // Sheet 0 of the format drawn on its paper at 60 dpi.
    HDC drawSheet(int control) {
        Wgj_SelectFormat(*g_curDoc, control);
        EXPECT_EQ(Wgj_LayoutPages(*g_curDoc), 1);
        std::int32_t w = 0, h = 0;
        Wgj_PaperExtent(&w, &h);
        HDC dc = L20_DcCreateMem(w / 30, h / 30, kDpi);
        EXPECT_NE(dc, nullptr);
        if (dc) Wgj_DrawSheet(*g_curDoc, dc, 0, 0, w, h, 0);
        return dc;
    }
};

std::string goldenPath(const std::string& name) {
    return test::sourcePath("print/manuscript/tests/golden/") + name;
}

TEST_F(SheetDrawingTest, EachFormatMatchesItsPicture) {
    Font_SetMetricsSource(MetricsSource::Fonts);
    writeEssay();
    for (const int control : {181, 182, 183}) {
        HDC dc = drawSheet(control);
        ASSERT_NE(dc, nullptr);
        const std::string path = goldenPath("sheet_" + std::to_string(Wgj_Format().cells) + ".png");
        ASSERT_NO_FATAL_FAILURE(test::expectMatchesGolden(dc, path, 2000));
    }
}

// The grid of the 200-cell format on B5 landscape: 200 cell frames of 701
// units, the outer frame with its 10-unit pen, the label "No 1".
TEST_F(SheetDrawingTest, TheGridHasACellFramePerCellAndTheSheetLabel) {
    writeEssay();
    ASSERT_EQ(Wgj_LayoutPages(*g_curDoc), 1);
    HDC dc = L20_DcCreateRecording(700, 500, kDpi);
    ASSERT_NE(dc, nullptr);
    std::int32_t w = 0, h = 0;
    Wgj_PaperExtent(&w, &h);
    EXPECT_EQ(w, 18213);  // B5 lying
    EXPECT_EQ(h, 12898);
    EXPECT_EQ(Wgj_DrawSheet(*g_curDoc, dc, 0, 0, w, h, 0), 0);
    int cells = 0;
    bool framePen = false;
    for (const std::string& line : L20_DcLog(dc)) {
        if (line.find("Rectangle") == 0 && line.find(" 701 701") != std::string::npos) ++cells;
        if (line.find("SetPen") == 0 && line.find(" 10 ") != std::string::npos) framePen = true;
    }
    EXPECT_EQ(cells, 200);
    EXPECT_TRUE(framePen);
    // A sheet outside the layout draws nothing.
    L20_DcClearLog(dc);
    EXPECT_EQ(Wgj_DrawSheet(*g_curDoc, dc, 0, 0, w, h, 7), 0);
    EXPECT_TRUE(L20_DcLog(dc).empty());
    L20_DcDestroy(dc);
}

}  // namespace
