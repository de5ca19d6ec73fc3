// A table in an edit window: inserted, entered and typed into, the window
// shows what drawing the page again from nothing shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "commands/dispatcher.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/text/float_placement.h"
#include "layout/text/inner_text_link.h"
#include "layout/text/line_paint.h"
#include "layout/text/view_redraw.h"
#include "model/doc_windows.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/fonts/char_width.h"
#include "platform/ui/window.h"

namespace {

class UiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static char name[] = "jw_table_window_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
        ASSERT_TRUE(EditHost_RegisterClass());
    }
    void TearDown() override { Ui_Shutdown(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

class TableWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Font_SetMetricsSource(MetricsSource::Synthetic);
        host_ = std::make_unique<EditWindowHost>(600, 400);
        ASSERT_TRUE(host_->ready());
        Tbl_Install();
        idle();
    }
    void TearDown() override {
        Doc_EnsureBodyText();
        host_.reset();
        Tbl_Uninstall();
        L20_SetError(0);
        L20_ErrorDiscard();
        Font_SetMetricsSource(MetricsSource::Fonts);
    }

    static void idle() {
        EditWindowHost::pump();
        Doc_IdleRefresh();
        Caret_Show();
    }

    static std::vector<std::uint32_t> shownPixels() {
        Caret_Hide();
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        L20_DcReadPixels(static_cast<HDC>(g_screen->surface), &pixels, &width, &height);
        return pixels;
    }

    // The window against the whole text drawn again from the body.
    static bool drawnAsAtOnce(std::vector<std::uint32_t>* shownOut = nullptr) {
        const std::vector<std::uint32_t> shown = shownPixels();
        if (shownOut) *shownOut = shown;
        const char* pictures = std::getenv("JW_TABLE_PICTURES");
        if (pictures)
            L20_DcSavePng(static_cast<HDC>(g_screen->surface),
                          std::string(pictures) + "/shown.png");
        Doc_PopCellContext();
        Paint_PageBackgroundFill(g_view->scrollX, g_view->scrollY, g_screen->width,
                                 g_screen->height, 0);
        g_modelView->invalidate(kRedrawFull, g_view->shownText, 0);
        g_modelView->flushRedraw(Interruptible::kNo);
        const std::vector<std::uint32_t> again = shownPixels();
        if (pictures)
            L20_DcSavePng(static_cast<HDC>(g_screen->surface),
                          std::string(pictures) + "/again.png");
        Doc_ResumeInnerContext();
        return shown == again;
    }

    static std::size_t inked(const std::vector<std::uint32_t>& pixels) {
        return pixels.size() - static_cast<std::size_t>(std::ranges::count(pixels, 0xFFFFFFu));
    }

    static void type(const char* ascii) {
        const HString u = Code_Utf8ToHStr(ascii);
        ASSERT_EQ(Text_InsertString(HStringView(u.data(), u.size()), 0), 1);
    }

    std::unique_ptr<EditWindowHost> host_;
};

TEST_F(TableWindowTest, ANewTableIsDrawnAndTheCaretStandsInItsFirstCell) {
    TableSizeRecord size{3, 3};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    idle();
    FloatObj* box = Tbl_Box();
    ASSERT_NE(box, nullptr);
    EXPECT_GE(Layout_ObjPage(box), 0);
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(g_innerTextView->textOrigin(&x, &y));
    EXPECT_EQ(g_view->caretX, x);
    EXPECT_EQ(g_view->caretY, y);
    std::vector<std::uint32_t> shown;
    EXPECT_TRUE(drawnAsAtOnce(&shown));
    EXPECT_GT(inked(shown), 1000u);
}

TEST_F(TableWindowTest, TypingAndMovingShowAsTheTableDrawnAtOnce) {
    TableSizeRecord size{3, 3};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    type("abc");
    idle();
    EXPECT_TRUE(drawnAsAtOnce());
    Cell_MoveCaretToNeighbour(kKeyRight);
    type("de fg hi jk lm no pq rs tu vw xy");  // a second line: the row grows
    idle();
    EXPECT_TRUE(drawnAsAtOnce());
    EXPECT_GT(Tbl_Cells()[1].height, Tbl_Cells()[0].keptHeight);
}

// A click in a cell of a table in the body enters that cell; a cell's
// border is hit from 29 units on either side and not from 30.
TEST_F(TableWindowTest, AClickInACellEntersItAndItsBorderIsHitWithinTwentyNineUnits) {
    TableSizeRecord size{3, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    FloatObj* box = Tbl_Box();
    ASSERT_NE(box, nullptr);
    std::int32_t textX = 0, textY = 0;
    ASSERT_TRUE(g_innerTextView->textOrigin(&textX, &textY));
    const TableCell first = Tbl_Cells()[0];
    const TableCell target = Tbl_Cells()[4];  // the second row's middle cell
    // The cells' origin in the document, from the first cell's text.
    const std::int32_t originX = textX - box->geom.cellLeft - first.x;
    const std::int32_t originY = textY - box->geom.cellTop - first.y;
    Doc_EnsureBodyText();
    idle();
    ASSERT_EQ(g_edit->textKind, kTextBody);

    const std::int32_t midY = originY + first.y + first.height / 2;
    const std::int32_t edge = originX + first.x + first.width;
    HitInfo hit;
    Hit_Test(&hit, edge + 29, midY, 0, 0);
    EXPECT_EQ(hit.kind, kHitTable);
    EXPECT_EQ(hit.object, box);
    EXPECT_EQ(hit.part, kPartBorder);
    EXPECT_EQ(hit.cellIndex, 0);
    Hit_Test(&hit, edge - 29, midY, 0, 0);
    EXPECT_EQ(hit.part, kPartBorder);
    Hit_Test(&hit, edge + 30, midY, 0, 0);
    EXPECT_EQ(hit.part, kPartCellMargin);
    EXPECT_EQ(hit.cellIndex, 1);

    const std::int32_t x = originX + target.x + target.width / 2;
    const std::int32_t y = originY + target.y + target.height / 2;
    auto* dc = static_cast<HDC>(g_screen->surface);
    const LPARAM at = MAKELPARAM(L20_DcLogToPixX(dc, x), L20_DcLogToPixY(dc, y));
    PostMessage(host_->window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(host_->window(), WM_LBUTTONUP, 0, at);
    idle();
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(Tbl_Box(), box);
    EXPECT_EQ(Tbl_CurIndex(), 4);
    EXPECT_FALSE(Mouse_ModeActive());
}

}  // namespace
