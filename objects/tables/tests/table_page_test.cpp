// A table drawn in the pinned fonts: its borders of every kind, a shade, a
// diagonal and Korean and English texts on a picture compared with a
// committed one, the same table in a PDF file read back, and on the window
// the guides of borderless sides and the inverted cell block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "layout/text/border_lines.h"
#include "layout/text/line_paint.h"
#include "layout/text/line_positions.h"
#include "layout/text/model_hooks.h"
#include "model/tests/model_fixture.h"
#include "objects/tables/table_layout.h"
#include "objects/tables/table_paint.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/tests/golden_picture.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_catalog.h"
#include "platform/tests/test_support.h"
#include "platform/ui/tests/ui_fonts_environment.h"
#include "platform/ui/window.h"

namespace {

const bool kFonts = test::AddUiFontsEnvironment("jw_table_page_tests");

constexpr int kDpi = 90;  // 20 units a pixel: 6000 x 8000 units are 300 x 400
constexpr std::int32_t kAt = 300;

std::string goldenPath() {
    return test::sourcePath("objects/tables/tests/golden/table_page.png");
}

class TablePageTest : public test::ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        Layout_InstallModelHooks();
        Font_SetMetricsSource(MetricsSource::Fonts);
        g_pageGeom->columnWidth = g_pageGeom->columnPitch = 9000;
        setBody({"x"});
        FloatObj* box = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
        box->geom.cellLeft = box->geom.cellRight = box->geom.cellTop = box->geom.cellBottom = 50;
        const std::int32_t widths[] = {1800, 1800, 1800}, heights[] = {700, 700, 700};
        ASSERT_EQ(Tbl_CreateGrid(box, kBoxTable, 3, 3, widths, heights), 1);
        Tbl_SetCurrent(box);
        Tbl_SetCurrentIndex(0);
        const char* texts[] = {"한글 표", "English",           "漢字", "셀 음영", "",
                               "대각선",  "두 줄의 글과 Text", "점선", "끝"};
        for (std::size_t i = 0; i < 9; ++i) {
            TableCell& c = box->box.cells[i];
            const HString u = Code_Utf8ToHStr(texts[i]);
            Para_FreeList(c.text, 0);
            c.text = Tbl_NewCellText();
            const auto n = static_cast<std::int32_t>(u.size());
            if (n > 0) {
                ASSERT_EQ(Para_InsertUnits(c.text, 0, u.data(), n), 1);
            }
            Cell_ReflowText(&c);
        }
        for (TableCell& c : box->box.cells) {
            if (c.x == 0) c.borders[kSideLeft] = kBorderThick;
            if (c.y == 0) c.borders[kSideTop] = kBorderThick;
            if (c.x + c.width == 5400) c.borders[kSideRight] = kBorderThick;
            if (c.y + c.height == 2100) c.borders[kSideBottom] = kBorderThick;
        }
        // A double line under the first row, a shaded cell, a diagonal, a
        // dotted cell and a cell without borders.
        for (std::size_t i : {0u, 1u, 2u}) box->box.cells[i].borders[kSideBottom] = kBorderDouble;
        for (std::size_t i : {3u, 4u, 5u}) box->box.cells[i].borders[kSideTop] = kBorderDouble;
        box->box.cells[3].shadePercent = 30;
        box->box.cells[3].shadeColour = 2;
        box->box.cells[5].cellFlags = kCellDiagonalDown;
        std::fill(std::begin(box->box.cells[7].borders), std::end(box->box.cells[7].borders),
                  kBorderDotted);
        std::fill(std::begin(box->box.cells[4].borders), std::end(box->box.cells[4].borders),
                  kBorderNone);
        box->box.cells[4].borders[kSideTop] = kBorderDouble;
        box->box.cells[5].borders[kSideLeft] = kBorderNone;
        Tbl_FlushLayout();
        box_ = box;
    }
    void TearDown() override {
        g_print->device = nullptr;
        g_edit->outputTarget = 0;
        g_screen->surface = nullptr;
        Tbl_SetCurrent(nullptr);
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
        EXPECT_FALSE(Tbl_Draw(box_, kAt, kAt, CellPaint::kAll, false));
        L20_DcEnd(dc);
    }

    static std::vector<std::uint32_t> pixelsOf(HDC dc, int* w, int* h) {
        std::vector<std::uint32_t> out;
        EXPECT_EQ(L20_DcReadPixels(dc, &out, w, h), 1);
        return out;
    }

    FloatObj* box_ = nullptr;
};

TEST_F(TablePageTest, TheTableMatchesItsPicture) {
    HDC image = L20_DcCreateMem(300, 400, kDpi);
    ASSERT_NE(image, nullptr);
    drawOn(image, true);
    ASSERT_NO_FATAL_FAILURE(test::expectMatchesGolden(image, goldenPath(), 1000));
}

TEST_F(TablePageTest, TheSameTableInAPdfFileReadsBackAsThePicture) {
    const test::TestHome home;
    const std::string path = home.path("tmp") + "/table.pdf";
    HDC pdf = L20_DcCreatePdf(path, 6000, 8000, 300);
    ASSERT_NE(pdf, nullptr);
    drawOn(pdf, true);
    L20_DcDestroy(pdf);
    test::BlockComparison cmp;
    ASSERT_NO_FATAL_FAILURE(test::comparePdfWithGolden(path, kDpi, goldenPath(), &cmp));
    EXPECT_GT(cmp.inked, 20);
    EXPECT_LE(cmp.differing, 3) << "worst block differs by " << cmp.worst;
}

// A rule under a row stays whole when the next row's text starts right
// under it (no margin above the text): the text's lines, cleared on the
// window as they are drawn, do not wipe it.
TEST_F(TablePageTest, ARuleUnderARowStaysWholeUnderTheNextRowsText) {
    box_->geom.cellTop = 0;
    for (std::size_t i : {0u, 1u, 2u}) box_->box.cells[i].borders[kSideBottom] = kBorderThin;
    for (std::size_t i : {3u, 4u, 5u}) box_->box.cells[i].borders[kSideTop] = kBorderNone;
    box_->box.cells[3].shadePercent = 0;
    HDC window = L20_DcCreateMem(300, 400, kDpi);
    drawOn(window, false);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> screen = pixelsOf(window, &w, &h);
    L20_DcDestroy(window);
    // The row of pixels of the rule, from the table's left to its right.
    const TableCell& first = box_->box.cells[0];
    const int y = (kAt + first.y + first.height) / 20;
    const int left = (kAt + first.x) / 20, right = (kAt + 5400) / 20;
    int longest = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        int inked = 0;
        for (int x = left; x < right; ++x)
            if (screen[static_cast<std::size_t>((y + dy) * w + x)] != 0xFFFFFF) ++inked;
        longest = std::max(longest, inked);
    }
    EXPECT_GE(longest, (right - left) * 9 / 10);
}

TEST_F(TablePageTest, TheWindowShowsGuidesOnlyOnItAndTheCellBlockInverted) {
    // The side between two cells without borders: nothing on paper, a
    // guide on the window.
    HDC printed = L20_DcCreateMem(300, 400, kDpi);
    drawOn(printed, true);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> paper = pixelsOf(printed, &w, &h);
    L20_DcDestroy(printed);
    HDC window = L20_DcCreateMem(300, 400, kDpi);
    drawOn(window, false);
    const std::vector<std::uint32_t> screen = pixelsOf(window, &w, &h);
    L20_DcDestroy(window);
    // The right side of the borderless middle cell, half way down it.
    const TableCell& plain = box_->box.cells[4];
    const int gx = (kAt + plain.x + plain.width) / 20;
    const int gy = (kAt + plain.y + plain.height / 2) / 20;
    auto inkNear = [&](const std::vector<std::uint32_t>& p) {
        int ink = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (p[static_cast<std::size_t>((gy + dy) * w + gx + dx)] != 0xFFFFFF) ++ink;
        return ink;
    };
    EXPECT_EQ(inkNear(paper), 0);
    EXPECT_GT(inkNear(screen), 0);  // the dotted guide
    // A cell block on the window: the selected cell's inside turns dark.
    g_edit->textKind = kTextCell;
    Tbl_Cells()[8].flags |= kCellSelected;
    g_block->cellFlags = 1;
    HDC marked = L20_DcCreateMem(300, 400, kDpi);
    g_curObj->obj = CtrlData_HandleOf(box_);
    drawOn(marked, false);
    const std::vector<std::uint32_t> inverted = pixelsOf(marked, &w, &h);
    L20_DcDestroy(marked);
    const TableCell& last = box_->box.cells[8];
    const int cx = (kAt + last.x + last.width / 2) / 20;
    const int cy = (kAt + last.y + last.height - 100) / 20;
    EXPECT_EQ(screen[static_cast<std::size_t>(cy * w + cx)], 0xFFFFFFu);
    EXPECT_NE(inverted[static_cast<std::size_t>(cy * w + cx)], 0xFFFFFFu);
    g_block->cellFlags = 0;
    g_curObj->obj = 0;
    g_edit->textKind = kTextBody;
}

// A shaded cell stays shaded between its letters on the window, whether
// the whole table is drawn or only the cell that changed: its lines of
// text do not clear their background over the shade.
TEST_F(TablePageTest, AShadedCellKeepsItsShadeBetweenItsLettersOnTheWindow) {
    TableCell& shaded = box_->box.cells[3];  // "셀 음영"
    ASSERT_NE(shaded.shadePercent, 0);
    for (const CellPaint mode : {CellPaint::kAll, CellPaint::kChanged}) {
        SCOPED_TRACE(static_cast<int>(mode));
        HDC window = L20_DcCreateMem(300, 400, kDpi);
        g_screen->surface = window;
        g_edit->outputTarget = 0;
        L20_DcBegin(window);
        EXPECT_FALSE(Tbl_Draw(box_, kAt, kAt, CellPaint::kAll, false));
        if (mode == CellPaint::kChanged) {
            shaded.flags |= kCellChanged;
            EXPECT_FALSE(Tbl_Draw(box_, kAt, kAt, CellPaint::kChanged, false));
        }
        L20_DcEnd(window);
        int w = 0, h = 0;
        const std::vector<std::uint32_t> screen = pixelsOf(window, &w, &h);
        L20_DcDestroy(window);
        auto pixel = [&](std::int32_t ux, std::int32_t uy) {
            return screen[static_cast<std::size_t>((kAt + uy) / 20 * w + (kAt + ux) / 20)];
        };
        // The shade where no text stands: the cell's bottom margin.
        const std::uint32_t shade =
            pixel(shaded.x + shaded.width / 2, shaded.y + shaded.height - 25);
        ASSERT_NE(shade, 0xFFFFFFu);
        // Half way down the first line, in the middle of the space between
        // the two words.
        const std::int32_t textX = shaded.x + box_->geom.cellLeft;
        const std::int32_t space = (Layout_LineXOfIndex(shaded.text, 0, 1) +
                                    Layout_LineXOfIndex(shaded.text, 0, 2)) / 2;
        const std::int32_t lineY =
            shaded.y + Cell_TextTop(&shaded) + Para_GetLine(shaded.text, 0)->height / 2;
        EXPECT_EQ(pixel(textX + space, lineY), shade);
    }
}

// Cells without inner margins (as tables read from other programs come):
// the lines of text reach the borders, which still show on the window.
TEST_F(TablePageTest, TextWithoutMarginsLeavesTheBordersOnTheWindow) {
    box_->geom.cellLeft = box_->geom.cellRight = box_->geom.cellTop = box_->geom.cellBottom = 0;
    for (TableCell& c : box_->box.cells) Cell_ReflowText(&c);
    Tbl_FlushLayout();
    HDC window = L20_DcCreateMem(300, 400, kDpi);
    drawOn(window, false);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> screen = pixelsOf(window, &w, &h);
    L20_DcDestroy(window);
    auto inkedAround = [&](std::int32_t ux, std::int32_t uy) {
        const int px = (kAt + ux) / 20, py = (kAt + uy) / 20;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (screen[static_cast<std::size_t>((py + dy) * w + px + dx)] != 0xFFFFFF)
                    return true;
        return false;
    };
    const TableCell& first = box_->box.cells[0];
    const TableCell& second = box_->box.cells[1];
    // The first cell's top border above its text, its left border beside
    // it, and the line between the first two cells.
    EXPECT_TRUE(inkedAround(first.x + 300, first.y));
    EXPECT_TRUE(inkedAround(first.x, first.y + first.height / 2));
    EXPECT_TRUE(inkedAround(second.x, second.y + 100));
}

}  // namespace
