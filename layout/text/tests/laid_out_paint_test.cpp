// Lines broken and paginated by the real layout, then drawn: every
// character stands where layout's own advances put it, justification
// extras included, so that screen and print agree with the caret.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "layout/text/line_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/pagination.h"
#include "layout/text/tests/layout_fixture.h"
#include "layout/text/view_geometry.h"
#include "model/layout_link.h"
#include "model/page_geometry.h"
#include "platform/draw/draw_context.h"

namespace {

// Paints into a recording device whose log can be read back as positions, so drawing is compared
// with layout number by number.
class LaidOutPaintTest : public test::LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        dc_ = L20_DcCreateRecording(2000, 3000, 180);
        g_print->device = dc_;
        g_edit->outputTarget = 1;
    }
    void TearDown() override {
        // The device is unhooked from the print state before it is destroyed, so that no pointer
        // to it is left behind.
        g_print->device = nullptr;
        g_edit->outputTarget = 0;
        L20_DcDestroy(dc_);
        LayoutTest::TearDown();
    }

    // The x positions of each logged text run.
    std::vector<std::vector<std::int32_t>> drawnRuns() const {
        std::vector<std::vector<std::int32_t>> runs;
        for (const std::string& line : L20_DcLog(dc_)) {
            // A prefix test. An entry such as "TextOut 40 1000,1125" gives the run {1000, 1125};
            // the y is read only to step past it.
            if (line.rfind("TextOut ", 0) != 0) continue;
            std::istringstream in(line.substr(8));
            std::string y, xs;
            in >> y >> xs;
            std::vector<std::int32_t> run;
            std::istringstream list(xs);
            for (std::string x; std::getline(list, x, ',');) run.push_back(std::stoi(x));
            runs.push_back(run);
        }
        return runs;
    }

    HDC dc_ = nullptr;
};

// Geometry, reflow, pagination and painting build on each other in this order. The text holds only
// one-unit characters, so the loop over a line may step unit by unit.
TEST_F(LaidOutPaintTest, JustifiedLinesAreDrawnAtLayoutsAdvances) {
    HString text;
    for (int i = 0; i < 40; ++i) text += u"AB CD ";
    text += HString(12, test::kHan);
    Paragraph* p = bodyOf(text);
    ASSERT_EQ(Doc_UpdatePageGeom(), 1);
    LayoutText_ReflowParaList(p, g_pageGeom->columnWidth, NoWrap::kNo);
    ASSERT_EQ(Layout_Paginate(-1, Interruptible::kNo), 0);
    ASSERT_GE(p->lineCount, 2);
    ASSERT_EQ(Paint_Page(0, 0, {p, 0, 0, 0}, 1000), 0);
    const std::vector<std::vector<std::int32_t>> runs = drawnRuns();
    // There must be exactly one run per line before the runs are indexed by line number.
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(p->lineCount));
    for (std::int32_t n = 0; n < p->lineCount; ++n) {
        const LineRec* line = Para_GetLine(p, n);
        const std::int32_t end =
            n + 1 < p->lineCount ? Para_GetLine(p, n + 1)->start : p->length - 1;
        // The 1000 is the same origin the painter was given. Leading blanks move x on but are not
        // expected in the run; blanks after the first character are.
        std::vector<std::int32_t> expected;
        std::int32_t x = 1000 + line->textLeft;
        bool afterText = false;
        for (std::int32_t i = line->start; i < end; ++i) {
            std::int32_t advance = 0;
            const std::int32_t w = Layout_CharAdvanceInLine(p, n, i, &advance);
            if (Para_Text(p)[i] != u' ') afterText = true;
            if (afterText) expected.push_back(x);
            x += w;
        }
        EXPECT_EQ(runs[static_cast<std::size_t>(n)], expected) << "line " << n;
        // If the blanks of these lines were not stretched, the comparison above would hold without
        // testing the justification extras. The last line is exempt.
        if (n + 1 < p->lineCount) {
            EXPECT_NE(line->extraPerBlank, 0) << "line " << n;
        }
    }
}

}  // namespace
