// A document with a recording surface as its window and the synthetic
// font metrics (full-width codes 1 em, others half an em), so that every
// position drawn can be worked out by hand. Lines are given by hand too:
// the tests set the line records that layout would compute.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/edit/click_here_link.h"
#include "layout/text/drawn_pages.h"
#include "layout/text/objects_link.h"
#include "layout/text/shell_link.h"
#include "layout/text/view_overlays.h"
#include "layout/text/view_redraw.h"
#include "model/tests/model_fixture.h"
#include "platform/draw/draw_context.h"
#include "platform/fonts/char_width.h"

namespace test {

// Lines and pages set by hand: page 0 holds the whole text in one column;
// the page geometry stays as the test sets it.
class HandPages : public DrawnPages {
  public:
    const PageRec* pageRecord(std::int32_t n) override {
        if (n != 0 || !g_edit->textHead) return nullptr;
        whole_ = PageRec{};
        PageColumn& c = whole_.columns[0];
        c.firstPara = g_edit->textHead;
        c.lastPara = g_edit->textHead->prev;
        c.lastLine = std::max(c.lastPara->lineCount - 1, 0);
        return &whole_;
    }
    void locatePos(PagePos& pos) override {
        pos.page = 0;
        pos.column = 0;
    }
    void loadPageColumns(std::int32_t) override {}

  private:
    PageRec whole_;
};

// The classic desktop the wire's defaults give: a white window, black
// text, grey gaps; blue control marks and red second marks. Tests derive
// from it to change one colour.
class ClassicColours : public ViewColours {};

// 180 pixels per inch: ten layout units a pixel.
inline constexpr int kDpi = 180;

struct LineSpec {
    std::int32_t start = 0;
    std::int32_t textLeft = 0;
    std::int32_t height = 250;
    std::int32_t top = 0;
    std::int32_t rightLimit = 9999;
    std::int32_t extraPerBlank = 0;
    std::int32_t extraPerChar = 0;
    std::uint16_t flags = 0;
};

class PaintTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        Font_SetMetricsSource(MetricsSource::Synthetic);
        dc_ = L20_DcCreateRecording(800, 1000, kDpi);
        g_screen->surface = dc_;
        g_screen->width = 8000;
        g_screen->height = 10000;
        g_edit->outputTarget = 0;
        // The model's view calls reach the view.
        View_InstallModelHooks();
        Paint_UsePages(&handPages_);
        g_viewColours.install(&colours_);
    }
    void TearDown() override {
        View_OverlayDestroyAll();
        g_screen->surface = nullptr;
        L20_DcDestroy(dc_);
        Paint_UsePages(nullptr);
        g_viewColours.install(nullptr);
        // Tests that stand in for the objects or the click-here fields.
        g_layoutObjects.install(nullptr);
        g_clickHereFields.install(nullptr);
        Font_SetMetricsSource(MetricsSource::Fonts);
        ModelTest::TearDown();
    }

    // Gives a paragraph these line records.
    static void setLines(Paragraph* p, const std::vector<LineSpec>& lines) {
        ASSERT_EQ(
            Para_Realloc(p, 0, static_cast<std::int32_t>(lines.size()),
                         Para_Shapes(p) ? WithShapes::kYes : WithShapes::kNo, CheckLimit::kNo),
            1);
        p->lineCount = static_cast<std::int32_t>(lines.size());
        for (std::size_t n = 0; n < lines.size(); ++n) {
            LineRec* r = Para_GetLine(p, static_cast<std::int32_t>(n));
            const LineSpec& s = lines[n];
            *r = LineRec{};
            r->start = static_cast<std::uint16_t>(s.start);
            r->textLeft = static_cast<std::int16_t>(s.textLeft);
            r->height = static_cast<std::int16_t>(s.height);
            r->gapHeight = static_cast<std::int16_t>(s.height);
            r->top = static_cast<std::int16_t>(s.top);
            r->rightLimit = static_cast<std::int16_t>(s.rightLimit);
            r->extraPerBlank = static_cast<std::int16_t>(s.extraPerBlank);
            r->extraPerChar = static_cast<std::int16_t>(s.extraPerChar);
            r->flags = s.flags;
        }
    }

    // Lines of a paragraph spaced by 100 %.
    static void setSpacing(Paragraph* p, std::int32_t percent) {
        ParaShape ps = *Para_GetParaShape(p);
        ps.lineSpacing = percent;
        Para_SetParaShape(p, ps);
    }

    // Gives units [from, to) of a paragraph another character shape.
    static void reshape(Paragraph* p, std::int32_t from, std::int32_t to, const CharShape& shape) {
        const std::int32_t index = Pool_Intern(shape);
        for (std::int32_t i = from; i < to; ++i) Para_SetCharShapeAt(p, i, index);
    }

    static CharShape baseShape(Paragraph* p) { return *Para_GetCharShape(p, 0); }

    // The logged calls whose name starts with one of the prefixes.
    std::vector<std::string> logOf(std::initializer_list<std::string> prefixes) const {
        std::vector<std::string> out;
        for (const std::string& line : L20_DcLog(dc_))
            for (const std::string& prefix : prefixes)
                if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    void clearLog() { L20_DcClearLog(dc_); }

    HDC dc_ = nullptr;
    HandPages handPages_;
    ClassicColours colours_;
};

}  // namespace test
