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
#include "layout/edit/mouse_modes.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/text/float_placement.h"
#include "layout/text/inner_text_link.h"
#include "layout/text/line_paint.h"
#include "layout/text/view_redraw.h"
#include "layout/text/view_geometry.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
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

    // The cells' origin of the current table in the window, from the
    // first cell's text.
    static DcPoint cellOrigin() {
        std::int32_t textX = 0, textY = 0;
        EXPECT_TRUE(g_innerTextView->textOrigin(&textX, &textY));
        const FloatObj* box = Tbl_Box();
        const TableCell& first = Tbl_Cells()[0];
        return {textX - box->geom.cellLeft - first.x, textY - box->geom.cellTop - first.y};
    }

    // Presses at one window point (document units), moves through the
    // middle to the other and lets go there.
    void drag(DcPoint from, DcPoint to, WPARAM keys = 0) {
        auto* dc = static_cast<HDC>(g_screen->surface);
        const auto at = [dc](DcPoint p) {
            return MAKELPARAM(L20_DcLogToPixX(dc, p.x), L20_DcLogToPixY(dc, p.y));
        };
        const DcPoint mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
        PostMessage(host_->window(), WM_LBUTTONDOWN, keys | MK_LBUTTON, at(from));
        PostMessage(host_->window(), WM_MOUSEMOVE, keys | MK_LBUTTON, at(mid));
        PostMessage(host_->window(), WM_MOUSEMOVE, keys | MK_LBUTTON, at(to));
        PostMessage(host_->window(), WM_LBUTTONUP, keys, at(to));
        idle();
    }

    static DcPoint middleOf(const TableCell& c, DcPoint origin) {
        return {origin.x + c.x + c.width / 2, origin.y + c.y + c.height / 2};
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

// Dragging a vertical border moves the whole border line by default; a
// cell never becomes narrower than 71 units however far it is dragged.
TEST_F(TableWindowTest, DraggingACellBorderMovesTheBorderLine) {
    TableSizeRecord size{3, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    const DcPoint o = cellOrigin();
    // Two columns of three rows: cell 2 stands below cell 0, cell 1 beside it.
    const TableCell first = Tbl_Cells()[0], next = Tbl_Cells()[1];
    const DcPoint onBorder{o.x + first.x + first.width, o.y + first.y + first.height / 2};
    drag(onBorder, {onBorder.x + 600, onBorder.y});
    EXPECT_FALSE(Mouse_ModeActive());
    EXPECT_FALSE(Mouse_BorderMoving());
    // The point is a whole pixel: the border lands within one of it.
    const std::int32_t moved = Tbl_Cells()[0].width - first.width;
    EXPECT_NEAR(moved, 600, Edit_PixelsToUnits(1));
    for (std::size_t row : {0u, 2u, 4u}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Tbl_Cells()[row].width, first.width + moved);  // the whole line moved
        EXPECT_EQ(Tbl_Cells()[row + 1].x, next.x + moved);
        EXPECT_EQ(Tbl_Cells()[row + 1].width, next.width - moved);  // the table keeps its width
    }
    EXPECT_TRUE(drawnAsAtOnce());

    // The rules of the drag: the modes by key, and the narrowest width.
    EXPECT_EQ(Mouse_BorderMoveMode(0, false), 1);
    EXPECT_EQ(Mouse_BorderMoveMode(kMouseShift, false), 0);
    EXPECT_EQ(Mouse_BorderMoveMode(kMouseCtrl, false), 2);
    EXPECT_EQ(Mouse_BorderMoveMode(kMouseCtrl, true), 0);
    TableCell c;
    c.x = 100;
    c.width = 1000;
    c.height = 400;
    c.neededHeight = 300;
    EXPECT_EQ(Mouse_BorderDelta(c, 0, {0, 0}, 1500, 0), 400);
    EXPECT_EQ(Mouse_BorderDelta(c, 0, {0, 0}, -5000, 0), 71 - 1000);
    EXPECT_EQ(Mouse_BorderDelta(c, 1, {0, 0}, 0, 100), 300 - 400);
}

// A drag from one cell into another marks the cells between as a cell
// block; Shift with a click extends it.
TEST_F(TableWindowTest, DraggingAcrossCellsMarksACellBlock) {
    TableSizeRecord size{3, 3};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    const DcPoint o = cellOrigin();
    drag(middleOf(Tbl_Cells()[0], o), middleOf(Tbl_Cells()[4], o));
    EXPECT_FALSE(Mouse_ModeActive());
    EXPECT_EQ(g_edit->mode, 2);
    EXPECT_EQ(Tbl_CountSelectedFlags(), 4);
    EXPECT_EQ(Tbl_CurIndex(), 4);
    drag(middleOf(Tbl_Cells()[8], o), middleOf(Tbl_Cells()[8], o), MK_SHIFT);
    EXPECT_EQ(Tbl_CountSelectedFlags(), 9);
    // The block shows inverted over the whole table; ended, none is left.
    const std::size_t marked = inked(shownPixels());
    ASSERT_EQ(Cmd_Execute(304, kPhasePerform, nullptr, 0), 1);
    idle();
    EXPECT_GT(marked, 4 * inked(shownPixels()));
    EXPECT_TRUE(drawnAsAtOnce());
}

// A double click on an equation in the text opens its script for editing.
TEST_F(TableWindowTest, ADoubleClickOnAnEquationOpensItsScript) {
    ASSERT_EQ(Cmd_Execute(263, kPhasePerform, nullptr, 0), 1);
    ASSERT_TRUE(g_edit->equation);
    type("x over y");
    Doc_SubEditLeave(0);
    idle();
    ASSERT_FALSE(g_edit->equation);
    Paragraph* body = g_docInfo->body;
    const FloatObj* box = CtrlData_Obj(Ctrl_HandleAt(Para_Text(body)));
    ASSERT_NE(box, nullptr);
    std::int32_t x = 0, y = 0, page = 0;
    Caret_PosToScreen(body, 0, &x, &y, &page, 1);
    x += box->geom.outerWidth / 2;
    y += Para_GetLine(body, 0)->height / 2;
    auto* dc = static_cast<HDC>(g_screen->surface);
    const LPARAM at = MAKELPARAM(L20_DcLogToPixX(dc, x), L20_DcLogToPixY(dc, y));
    PostMessage(host_->window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(host_->window(), WM_LBUTTONUP, 0, at);
    idle();
    EXPECT_FALSE(g_edit->equation);  // one click only selects it
    PostMessage(host_->window(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessage(host_->window(), WM_LBUTTONUP, 0, at);
    idle();
    EXPECT_TRUE(g_edit->equation);
    Doc_SubEditLeave(0);
    idle();
}

}  // namespace
