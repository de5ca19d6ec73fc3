// A current document laid out by the real layout with the synthetic font
// metrics, so that every width can be worked out by hand: at the default
// size of 250 units an ASCII character or a blank is 125 wide, a Korean
// syllable, Hanja or kana 250.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/tests/model_fixture.h"
#include "platform/fonts/char_width.h"

namespace test {

inline constexpr HChar kHan = 0x8861;   // a Korean syllable
inline constexpr HChar kHan2 = 0x8C61;  // another one

class LayoutTest : public ModelTest {
  protected:
    void SetUp() override {
        previousSource_ = Font_GetMetricsSource();
        Font_SetMetricsSource(MetricsSource::Synthetic);
        ModelTest::SetUp();
        Layout_InstallModelHooks();
        setColumnWidth(2000);
    }

    void TearDown() override {
        ModelTest::TearDown();
        Font_SetMetricsSource(previousSource_);
    }

    static void setColumnWidth(std::int32_t width) {
        g_pageGeom->columnWidth = width;
        g_pageGeom->columnPitch = width;
        g_pageGeom->columnCount = 1;
        g_pageGeom->columnGap = 0;
    }

    // Gives the paragraph an interned copy of its shape changed by `edit`.
    template <class Edit>
    static void editParaShape(Paragraph* p, Edit edit) {
        ParaShape shape = *Para_GetParaShape(p);
        edit(shape);
        ASSERT_EQ(Para_SetParaShape(p, shape), 1);
    }

    static void setAlign(Paragraph* p, std::int32_t align) {
        editParaShape(p, [&](ParaShape& s) { s.align = align; });
    }

    // A paragraph holding these units (and its end) as the whole body.
    Paragraph* bodyOf(const HString& text) {
        Paragraph* p = setBody({""});
        if (!text.empty()) {
            EXPECT_EQ(Para_InsertUnits(p, 0, text.data(), static_cast<std::int32_t>(text.size())),
                      1);
        }
        return p;
    }

    // Breaks the paragraph from line 0 as an inner text would be.
    static int breakAll(Paragraph* p, NoWrap noWrap = NoWrap::kNo) {
        std::int32_t y = 0;
        return Layout_BreakLines(p, 0, 0, 0, &y, noWrap);
    }

    static std::vector<std::int32_t> lineStarts(const Paragraph* p) {
        std::vector<std::int32_t> starts;
        for (std::int32_t n = 0; n < p->lineCount; ++n) starts.push_back(Para_GetLine(p, n)->start);
        return starts;
    }

    static HString repeat(HChar ch, std::size_t n) { return HString(n, ch); }

  private:
    MetricsSource previousSource_ = MetricsSource::Fonts;
};

}  // namespace test
