// A table in an edit window: inserted, entered and typed into, the window
// shows what drawing the page again from nothing shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/commands_link.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/mouse_modes.h"
#include "layout/edit/status_line.h"
#include "layout/edit/tests/edit_host_environment.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/text/float_placement.h"
#include "layout/text/line_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/float_obj.h"
#include "model/shape_format.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "objects/drawing/box_draw.h"
#include "objects/tables/cell_geometry.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"
#include "objects/tables/table_paint.h"
#include "objects/tables/table_pen.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/fonts/char_width.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace {

const bool kEnvironment = test::AddEditHostEnvironment("jw_table_window_tests");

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
        Cmd_CancelTableDrawModes();
        Tbl_SetPenLineType(kBorderThin);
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
        View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        View_DoFlushRedraw(Interruptible::kNo);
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
    // current cell's text.
    static DcPoint cellOrigin() {
        std::int32_t textX = 0, textY = 0;
        EXPECT_TRUE(Tbl_CellTextOrigin(&textX, &textY));
        const FloatObj* box = Tbl_Box();
        const TableCell& first = *Tbl_CurCell();
        return {textX - box->geom.cellLeft - first.x, textY - box->geom.cellTop - first.y};
    }

    // Presses and lets go at one window point (document units).
    void click(DcPoint p) {
        auto* dc = static_cast<HDC>(g_screen->surface);
        const LPARAM at = MAKELPARAM(L20_DcLogToPixX(dc, p.x), L20_DcLogToPixY(dc, p.y));
        PostMessage(host_->window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessage(host_->window(), WM_LBUTTONUP, 0, at);
        idle();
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

    // The live cell holding a point of the table (cell coordinates).
    static const TableCell* cellAt(std::int32_t x, std::int32_t y) {
        for (const TableCell& c : Tbl_Cells())
            if (c.inUse && c.x <= x && x < c.x + c.width && c.y <= y && y < c.y + c.height)
                return &c;
        return nullptr;
    }
    static std::int32_t liveCells() {
        return static_cast<std::int32_t>(
            std::ranges::count_if(Tbl_Cells(), [](const TableCell& c) { return c.inUse != 0; }));
    }
    void key(WPARAM vk) {
        PostMessage(host_->window(), WM_KEYDOWN, vk, 0);
        PostMessage(host_->window(), WM_KEYUP, vk, 0);
        idle();
    }

    // A table as wide as the text in a text then set in two columns: wider
    // than its column by more than the gap, and the window showing the
    // gap and some of the next column. The caret stands in the body.
    static FloatObj* wideTableInTwoColumns() {
        TableSizeRecord size{2, 4};
        EXPECT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
        idle();
        FloatObj* box = Tbl_Box();
        if (!box) return nullptr;
        Doc_EnsureBodyText();
        ColumnsRec columns;
        columns.count = 2;
        columns.gap = 567;
        columns.given[0] = columns.given[2] = 1;
        EXPECT_EQ(ParaShape_SetColumns(columns), 1);
        idle();
        View_DoFlushRedraw(Interruptible::kNo);
        EXPECT_EQ(g_pageGeom->columnCount, 2);
        EXPECT_GT(box->geom.outerWidth, g_pageGeom->columnWidth + 1500) << "the table is wider";
        auto* dc = static_cast<HDC>(g_screen->surface);
        std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
        View_PageOrigin(0, &paperX, &bodyY, &x0, &y0);
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        L20_DcReadPixels(dc, &pixels, &width, &height);
        EXPECT_LT(L20_DcLogToPixX(dc, x0 + g_pageGeom->columnWidth + 1400 - g_view->scrollX), width)
            << "the window shows the gap";
        return box;
    }

    // The bottom of the line the table stands on, in the body: the first.
    static std::int32_t tableLineBottom() {
        const LineRec* line = Para_GetLine(g_docInfo->body, 0);
        return line->top + line->height;
    }

    // Ink right of the column's edge (over the gap, the next column and
    // the margin, as far as the table goes), in the table's rows.
    static int inkPastColumn(const FloatObj& box, std::int32_t columnWidth,
                             const std::vector<std::uint32_t>& pixels) {
        auto* dc = static_cast<HDC>(g_screen->surface);
        std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
        View_PageOrigin(0, &paperX, &bodyY, &x0, &y0);
        const auto pxX = [&](std::int32_t x) {
            return L20_DcLogToPixX(dc, x0 + x - g_view->scrollX);
        };
        const auto pxY = [&](std::int32_t y) {
            return L20_DcLogToPixY(dc, bodyY + y - g_view->scrollY);
        };
        const int x1 = pxX(columnWidth + 100);
        const int x2 = pxX(box.geom.outerWidth);
        const std::int32_t bottom = tableLineBottom();
        const int y1 = pxY(bottom - box.geom.outerHeight), y2 = pxY(bottom);
        std::vector<std::uint32_t> sized;
        int width = 0, height = 0;
        L20_DcReadPixels(dc, &sized, &width, &height);
        int ink = 0;
        for (int y = std::max(y1, 0); y < std::min(y2, height); ++y)
            for (int x = std::max(x1, 0); x < std::min(x2, width); ++x)
                if (pixels[static_cast<std::size_t>(y * width + x)] != 0xFFFFFFu) ++ink;
        return ink;
    }

    // Small letters and blanks typed by their keys, as the user types.
    void typeKeys(std::string_view letters) {
        for (const char c : letters) {
            const UINT vk = c == ' ' ? VK_SPACE : static_cast<UINT>(c - 'a' + 'A');
            host_->post(WM_KEYDOWN, vk);
            host_->post(WM_KEYUP, vk);
        }
        idle();
    }

    // A paragraph typed under the table with the caret left there, then a
    // click into the table's first row and text typed that wraps there.
    void growRowEnteredByAClick(FloatObj* box) {
        Paragraph* last = g_docInfo->body->prev;
        Caret_DoSetPos(last, last->length - 1);
        host_->post(WM_KEYDOWN, VK_RETURN);
        host_->post(WM_KEYUP, VK_RETURN);
        type("below");
        idle();
        Paragraph* below = g_docInfo->body->next;
        ASSERT_NE(below, g_docInfo->body);
        const std::int32_t heightBefore = box->geom.outerHeight;
        std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
        View_PageOrigin(0, &paperX, &bodyY, &x0, &y0);
        const std::int32_t x = x0 + box->geom.outerWidth * 3 / 8;
        const std::int32_t y = bodyY + tableLineBottom() - box->geom.outerHeight * 3 / 4;
        click({x, y});
        ASSERT_EQ(g_edit->textKind, kTextCell);
        ASSERT_EQ(Tbl_CurIndex(), 1);
        typeKeys("de fg hi jk lm no pq rs tu vw xy za bc de fg hi");
        ASSERT_GT(box->geom.outerHeight, heightBefore) << "the row grew";
        EXPECT_GE(tableLineBottom(), box->geom.outerHeight) << "the table's line holds it";
        EXPECT_TRUE(drawnAsAtOnce());
        Doc_EnsureBodyText();
        idle();
        EXPECT_GE(Para_GetLine(below, 0)->top, box->geom.outerHeight)
            << "the text below stands under the grown table";
        EXPECT_TRUE(drawnAsAtOnce());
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
    ASSERT_TRUE(Tbl_CellTextOrigin(&x, &y));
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

// A table as wide as the text, the text then set in two columns, is wider
// than its column: it runs on past the column's edge (over the gap and the
// next column, as far as the paper goes), on the window as when the page
// is drawn again from nothing, and typing in it keeps it so, where it was
// cut at the column's edge and hid what its last cells hold.
TEST_F(TableWindowTest, ATableWiderThanItsColumnRunsOnPastTheColumnsEdge) {
    FloatObj* box = wideTableInTwoColumns();
    ASSERT_NE(box, nullptr);
    const std::int32_t columnWidth = g_pageGeom->columnWidth;
    std::vector<std::uint32_t> shown;
    EXPECT_TRUE(drawnAsAtOnce(&shown));
    EXPECT_GT(inkPastColumn(*box, columnWidth, shown), 20)
        << "the table is cut at its column's edge";
    // A new paragraph typed below it draws the rest of the column again,
    // clearing beside what it draws, and leaves the table standing.
    Paragraph* last = g_docInfo->body->prev;
    Caret_DoSetPos(last, last->length - 1);
    type("below");
    host_->post(WM_KEYDOWN, VK_RETURN);
    host_->post(WM_KEYUP, VK_RETURN);
    type("more");
    idle();
    ASSERT_NE(g_docInfo->body->next, g_docInfo->body);
    EXPECT_TRUE(drawnAsAtOnce(&shown));
    EXPECT_GT(inkPastColumn(*box, columnWidth, shown), 20)
        << "typing below cut the table at its column's edge";
}

// A paragraph below the wide table that wraps draws its column to the end
// again and clears beside it, the next column and the margin: the part of
// the table standing there is drawn again over them, on the window as on a
// page drawn from nothing, where it vanished.
TEST_F(TableWindowTest, AWideTableStaysWholeWhenTheParagraphBelowItWraps) {
    FloatObj* box = wideTableInTwoColumns();
    ASSERT_NE(box, nullptr);
    const std::int32_t columnWidth = g_pageGeom->columnWidth;
    Paragraph* last = g_docInfo->body->prev;
    Caret_DoSetPos(last, last->length - 1);
    const std::int32_t linesBefore = last->lineCount;
    const int inkBefore = inkPastColumn(*box, columnWidth, shownPixels());
    ASSERT_GT(inkBefore, 20);
    for (int i = 0; i < 12; ++i) {
        type("a long paragraph under the table ");
        idle();
    }
    ASSERT_GT(last->lineCount, linesBefore + 1) << "the paragraph wraps";
    std::vector<std::uint32_t> shown;
    const bool same = drawnAsAtOnce(&shown);
    EXPECT_EQ(inkPastColumn(*box, columnWidth, shown), inkBefore)
        << "the wrap wiped the table past its column";
    EXPECT_TRUE(same);
}

// A cell of the wide table that stands past its column's edge is hit as the
// table's cell and entered by a click, not taken for the next column's text,
// and what is typed there shows there.
TEST_F(TableWindowTest, ACellPastTheColumnsEdgeIsHitAndEnteredByAClick) {
    FloatObj* box = wideTableInTwoColumns();
    ASSERT_NE(box, nullptr);
    std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
    View_PageOrigin(0, &paperX, &bodyY, &x0, &y0);
    const PageGeom& g = *g_pageGeom;
    // Over the gap past its middle (where the next column's text would be
    // found), and twice over the next column; away from the cells' borders.
    for (const std::int32_t past : {g.columnGap * 4 / 5, g.columnGap + 300, g.columnGap + 3000}) {
        SCOPED_TRACE(past);
        const std::int32_t x = x0 + g.columnWidth + past;
        const std::int32_t y = bodyY + tableLineBottom() - box->geom.outerHeight / 4;  // row 2
        HitInfo hit;
        Hit_Test(&hit, x, y, 0, 0);
        EXPECT_EQ(hit.kind, kHitTable);
        ASSERT_EQ(hit.object, box);
        ASSERT_NE(hit.cell, nullptr);
        EXPECT_GT(hit.cell->x + hit.cell->width, g.columnWidth) << "a cell within the column";
        EXPECT_NE(hit.part, kPartBorder);
        const std::int32_t index = hit.cellIndex;
        click({x, y});
        EXPECT_EQ(g_edit->textKind, kTextCell);
        EXPECT_EQ(Tbl_Box(), box);
        EXPECT_EQ(Tbl_CurIndex(), index);
        // Typed there, the text shows in that cell only.
        typeKeys("cell");
        EXPECT_TRUE(drawnAsAtOnce()) << "typing in a cell past the column's edge";
        Doc_EnsureBodyText();
        Mouse_ForgetClicks();
        idle();
    }
}

// A table entered by a click while the caret stands in another paragraph,
// whose row then grows as a cell's text wraps, pushes the paragraph under
// it down, in one column as in two, where its line kept its old height and
// the table stood over that paragraph, on the window and on paper.
TEST_F(TableWindowTest, ATableClickedFromElsewhereGrowsAndPushesTheTextBelowDown) {
    TableSizeRecord size{2, 4};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    FloatObj* box = Tbl_Box();
    ASSERT_NE(box, nullptr);
    Doc_EnsureBodyText();
    idle();
    growRowEnteredByAClick(box);
}

TEST_F(TableWindowTest, AWideTableClickedFromElsewhereGrowsAndPushesTheTextBelowDown) {
    FloatObj* box = wideTableInTwoColumns();
    ASSERT_NE(box, nullptr);
    growRowEnteredByAClick(box);
}

// A block in one cell is shown in that cell: the other cells' paragraphs,
// numbered from 0 as its own, and the body's are not part of it.
TEST_F(TableWindowTest, ABlockInACellIsShownInThatCellOnly) {
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    type("abc");
    Cell_MoveCaretToNeighbour(kKeyRight);
    type("def");
    Cell_Enter(0);
    Paragraph* a1 = g_edit->textHead;
    Block_Begin(kBlockLinear, a1, 0, 0);
    Block_Extend(a1, 2, 0);
    std::int32_t from = 0, to = 0;
    EXPECT_TRUE(Block_ExtentInPara(a1, &from, &to, g_block->mode));
    EXPECT_EQ(to - from, 2);
    EXPECT_FALSE(Block_ExtentInPara(Tbl_Cells()[1].text, &from, &to, g_block->mode));
    EXPECT_FALSE(Block_ExtentInPara(g_subDoc->bodyHead, &from, &to, g_block->mode));
    Block_End(0);
}

// Leaving a cell with its last letters not yet shown (a syllable finished
// by the leave) draws them in the cell, not at the body's caret.
TEST_F(TableWindowTest, LettersPendingWhenTheCellIsLeftShowInTheCellOnly) {
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    type("abc");
    ASSERT_EQ(Cmd_Execute(78, kPhasePerform, nullptr, 0), 1);
    ASSERT_EQ(g_edit->textKind, kTextBody);
    idle();
    const std::vector<std::uint32_t> shown = shownPixels();
    Paint_PageBackgroundFill(g_view->scrollX, g_view->scrollY, g_screen->width, g_screen->height,
                             0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    EXPECT_TRUE(shown == shownPixels());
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
    ASSERT_TRUE(Tbl_CellTextOrigin(&textX, &textY));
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
    click({x, y});
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(Tbl_Box(), box);
    EXPECT_EQ(Tbl_CurIndex(), 4);
    EXPECT_FALSE(Mouse_ModeActive());
}

// A click on a table's caption edits the caption, not the text beside
// the table.
TEST_F(TableWindowTest, AClickOnACaptionEditsTheCaption) {
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    FloatObj* box = Tbl_Box();
    ASSERT_NE(box, nullptr);
    const DcPoint origin = cellOrigin();
    Doc_EnsureBodyText();
    // The caption, made from the table's anchor as the caption key does.
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    ASSERT_TRUE(Ctrl_ObjFindAnchor(kFindInBody, box, &para, &index));
    Caret_DoSetPos(para, index);
    ASSERT_EQ(Cmd_Execute(303, kPhasePerform, nullptr, 0), 1);
    type("of fruit");
    Doc_EnsureBodyText();
    idle();
    ASSERT_EQ(g_edit->textKind, kTextBody);
    // A point of the caption, down the table's middle from its top-left.
    const std::int32_t x = box->geom.outerWidth / 2;
    std::int32_t y = 0;
    while (y < box->geom.outerHeight && !Box_CaptionHolds(box, x, y)) ++y;
    ASSERT_LT(y, box->geom.outerHeight) << "no caption shown";
    const DcPoint corner{origin.x - box->geom.outerLeft - box->geom.innerLeft,
                         origin.y - box->geom.outerTop - box->geom.innerTop};
    auto* dc = static_cast<HDC>(g_screen->surface);
    const LPARAM at = MAKELPARAM(L20_DcLogToPixX(dc, corner.x + x),
                                 L20_DcLogToPixY(dc, corner.y + y + 2 * Edit_PixelsToUnits(1)));
    PostMessage(host_->window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(host_->window(), WM_LBUTTONUP, 0, at);
    idle();
    EXPECT_EQ(g_edit->textKind, kTextInner);
    EXPECT_EQ(g_edit->subEditType, kSubTableCaption);
    EXPECT_FALSE(Mouse_ModeActive());
}

// The actions the window asks to run.
struct ActionRecorder final : EditCommands {
    std::vector<int> ran;
    void runAction(int action) override { ran.push_back(action); }
};

// While the link mode is on, a plain click on a hypertext button follows
// its link (the caret at the button, action 390) and the pointer shows a
// hand over it; with the mode off the click enters its text.
TEST_F(TableWindowTest, AClickOnAHypertextButtonFollowsItsLinkInLinkMode) {
    TableSizeRecord size{1, 1};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    const DcPoint o = cellOrigin();
    const TableCell cell = Tbl_Cells()[0];
    FloatObj* box = Tbl_Box();
    box->box.kind = kBoxHyperText;
    box->box.linkRecord.assign(kLinkRecordBytes, std::byte{0});
    box->box.linkRecord[612] = std::byte{1};  // a link to this document's start
    ASSERT_TRUE(Mark_HasHyperlink(*box));
    Doc_EnsureBodyText();
    idle();
    ActionRecorder recorder;
    EditCommands* previous = g_editCommands.object();
    g_editCommands.install(&recorder);
    auto* dc = static_cast<HDC>(g_screen->surface);
    const DcPoint mid = middleOf(cell, o);
    const LPARAM at = MAKELPARAM(L20_DcLogToPixX(dc, mid.x), L20_DcLogToPixY(dc, mid.y));

    Mouse_SetCursorForHit(mid.x, mid.y, 0, 1, 0);
    EXPECT_EQ(Mouse_CursorShown(), kCursorHyperlink);
    PostMessage(host_->window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(host_->window(), WM_LBUTTONUP, 0, at);
    idle();
    EXPECT_EQ(recorder.ran, std::vector<int>{390});
    EXPECT_EQ(g_edit->textKind, kTextBody);
    std::int32_t kind = -1;
    EXPECT_EQ(Ctrl_ObjAtCaret(&kind), box);  // the caret stands at the button

    Mark_SetHyperlinkMode(false);
    Mouse_SetCursorForHit(mid.x, mid.y, 0, 1, 0);
    const int cursorOff = Mouse_CursorShown();
    Mouse_ForgetClicks();
    PostMessage(host_->window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(host_->window(), WM_LBUTTONUP, 0, at);
    idle();
    Mark_SetHyperlinkMode(true);
    g_editCommands.install(previous);
    EXPECT_EQ(recorder.ran.size(), 1u);
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(cursorOff, kCursorText);
    StatusInfo status;
    View_BuildStatus(&status);
    EXPECT_STREQ(status.area, "Hypertext") << "the status line names the box the caret is in";
    EXPECT_EQ(View_StatusAreaKind(), 4 + kBoxHyperText);
}

// The caret's place in a cell is its place on the page: below the lines
// above the table and right of the cells before it.
TEST_F(TableWindowTest, TheStatusLinePlacesACellsCaretOnItsPage) {
    for (int i = 0; i < 6; ++i) key(VK_RETURN);
    g_edit->positionUnit = 0;  // millimetres
    const auto place = [] {
        StatusInfo status;
        View_BuildStatus(&status);
        return std::pair{std::atoi(status.vertical), std::atoi(status.horizontal)};
    };
    const auto [bodyY, bodyX] = place();
    ASSERT_GT(bodyY, 20) << "six lines down";
    TableSizeRecord size{3, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    const auto [cellY, cellX] = place();
    EXPECT_GE(cellY, bodyY);
    EXPECT_LT(cellY, bodyY + 10);
    EXPECT_LT(std::abs(cellX - bodyX), 5);
    Cell_MoveCaretToNeighbour(kKeyRight);
    Cell_MoveCaretToNeighbour(kKeyDown);
    const auto [nextY, nextX] = place();
    EXPECT_GT(nextY, cellY);
    EXPECT_GT(nextX, cellX + 20) << "a cell of a third of the width further right";
}

// In a table the status line names the cell the caret is in, also while
// a block of cells is marked (the current cell, where the block ends).
TEST_F(TableWindowTest, TheStatusLineNamesTheCurrentCell) {
    TableSizeRecord size{3, 3};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    const auto area = [] {
        StatusInfo status;
        View_BuildStatus(&status);
        return std::string(status.area);
    };
    EXPECT_EQ(area(), "Table A1");
    EXPECT_EQ(View_StatusAreaKind(), 4);
    Cell_MoveCaretToNeighbour(kKeyRight);
    Cell_MoveCaretToNeighbour(kKeyDown);
    EXPECT_EQ(area(), "Table B2");
    const DcPoint o = cellOrigin();
    drag(middleOf(Tbl_Cells()[0], o), middleOf(Tbl_Cells()[5], o));
    ASSERT_EQ(g_edit->mode, 2);
    EXPECT_EQ(area(), "Cell block C2");
}

// An action that runs in the body text (Go To, print preview, the
// summary) comes back into the cell it was called from: the same cell,
// its text, and the caret where it was, whether it left the table or only
// went to another of its cells.
TEST_F(TableWindowTest, AnEditingPlaceSavedInACellComesBackToThatCell) {
    TableSizeRecord size{3, 3};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    Cell_MoveCaretToNeighbour(kKeyRight);
    Cell_MoveCaretToNeighbour(kKeyDown);
    type("xy");
    const std::int32_t cell = Tbl_CurIndex();
    Paragraph* text = Edit_TextFirst();
    const std::int32_t index = g_caret->index;
    EditLocation where;
    Edit_CtxSave(&where);
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "from the body" : "from another cell");
        if (leave)
            Doc_EnsureBodyText();
        else
            Cell_MoveCaretToNeighbour(kKeyRight);
        Edit_CtxRestore(&where);
        EXPECT_EQ(g_edit->textKind, kTextCell);
        EXPECT_EQ(g_edit->subEditType, kSubCell);
        EXPECT_EQ(Tbl_CurIndex(), cell);
        EXPECT_EQ(Edit_TextFirst(), text);
        EXPECT_EQ(g_caret->para, text);
        Caret_DoSetPos(text, index);
        idle();
        EXPECT_TRUE(drawnAsAtOnce());
    }
    // Go To counts the body's lines for its dialog; cancelled, it leaves
    // the caret where it stood in the cell.
    Cmd_Execute(108, 15, nullptr, 0);
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(Tbl_CurIndex(), cell);
    EXPECT_EQ(g_caret->para, text);
    EXPECT_EQ(g_caret->index, index);
}

// While cells are marked (F5), the caret covers the whole current cell
// just inside its borders, and follows it from cell to cell.
TEST_F(TableWindowTest, MarkingCellsShowsTheCaretOverTheCurrentCell) {
    TableSizeRecord size{3, 3};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    Cell_MoveCaretToNeighbour(kKeyRight);
    key(VK_F1 + 4);  // F5
    ASSERT_EQ(g_edit->mode, 2);
    auto* dc = static_cast<HDC>(g_screen->surface);
    const auto pixelAt = [dc](std::int32_t x, std::int32_t y) {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        L20_DcReadPixels(dc, &pixels, &w, &h);
        const int px = L20_DcLogToPixX(dc, x), py = L20_DcLogToPixY(dc, y);
        return pixels[static_cast<std::size_t>(py * w + px)] & 0xFFFFFFu;
    };
    for (WPARAM next : {WPARAM{0}, WPARAM{VK_DOWN}}) {
        if (next) key(next);
        std::int32_t x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(Tbl_EditedCellRect(&x, &y, &w, &h));
        const std::int32_t two = Edit_PixelsToUnits(2);
        const std::int32_t middle = y + h / 2;
        // The caret's right side, inside the cell's right border.
        EXPECT_EQ(pixelAt(x + w - Edit_PixelsToUnits(3), middle), 0u) << next;
        // Nothing of it left of the cell.
        EXPECT_EQ(pixelAt(x - two, middle), 0xFFFFFFu) << next;
        const std::int32_t caretX = g_idle->caretRect[0];
        EXPECT_GE(caretX, x) << next;
        EXPECT_GE(g_idle->caretRect[2], w - 3 * Edit_PixelsToUnits(1)) << next;
    }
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

// A position in the cell being edited is placed where the cell stands on
// the screen, as the caret is (the drop marker of a drag uses it).
TEST_F(TableWindowTest, APositionInTheEditedCellStandsInTheCellOnTheScreen) {
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    ASSERT_EQ(g_edit->textKind, kTextCell);
    type("ab");
    idle();
    std::int32_t x = 0, y = 0, page = 0;
    Caret_PosToScreen(g_caret->para, g_caret->index, &x, &y, &page, 1);
    EXPECT_NEAR(x, g_view->caretX, Edit_PixelsToUnits(1));
    EXPECT_LE(y, g_view->caretY);
    EXPECT_GT(y + Para_GetLine(g_caret->para, g_caret->line)->height, g_view->caretY);
    EXPECT_EQ(page, 0);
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
    click({x, y});
    EXPECT_FALSE(g_edit->equation);  // one click only selects it
    auto* dc = static_cast<HDC>(g_screen->surface);
    const LPARAM at = MAKELPARAM(L20_DcLogToPixX(dc, x), L20_DcLogToPixY(dc, y));
    PostMessage(host_->window(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessage(host_->window(), WM_LBUTTONUP, 0, at);
    idle();
    EXPECT_TRUE(g_edit->equation);
    Doc_SubEditLeave(0);
    idle();
}

// ---- The table pen and eraser -------------------------------------------------------

// The pen and the eraser each flip their own mode and put the other away;
// Esc puts either away. The cursor tells which is on.
// Making or changing an object puts the table pen and eraser away first, as
// a table made from its dialog does: a new text box, equation or link is
// typed into, not drawn on with the pen.
TEST_F(TableWindowTest, MakingOrChangingAnObjectPutsThePenAndTheEraserAway) {
    for (const int action : {261, 263, 265, 388}) {
        for (const int tool : {537, 538}) {
            SCOPED_TRACE(testing::Message() << "action " << action << " after " << tool);
            Doc_EnsureBodyText();
            Paragraph* last = g_docInfo->body->prev;
            Caret_DoSetPos(last, last->length - 1);
            ASSERT_EQ(Cmd_Execute(tool, kPhasePerform, nullptr, 0), 1);
            ASSERT_NE(Tbl_DrawTool(), 0);
            ASSERT_EQ(Cmd_Execute(action, kRunWithoutDialog, nullptr, 0), 1) << "enabled";
            EXPECT_EQ(Tbl_DrawTool(), 0);
            idle();
        }
    }
    // A change asked for on an object of another kind stops as a cancelled
    // dialog does (2), and puts the pen away all the same.
    Doc_EnsureBodyText();
    TableSizeRecord size{1, 1};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    FloatObj* table = Tbl_Box();
    ASSERT_NE(table, nullptr);
    Doc_EnsureBodyText();
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    ASSERT_NE(Ctrl_ObjFindAnchor(kFindInBody, table, &para, &index), 0);
    Caret_DoSetPos(para, index);
    ASSERT_EQ(Cmd_Execute(537, kPhasePerform, nullptr, 0), 1);
    const std::uint32_t bits = Cmd_SetEnableBits(269, 0);  // as a toolbar's drop-down runs it
    EXPECT_EQ(Cmd_Execute(269, kPhasePerform, nullptr, 0), 1);
    Cmd_SetEnableBits(269, bits);
    EXPECT_EQ(Cmd_GetLastResult(), 2);
    EXPECT_EQ(Tbl_DrawTool(), 0);
}

TEST_F(TableWindowTest, ThePenAndTheEraserExcludeEachOtherAndEscPutsThemAway) {
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    const DcPoint o = cellOrigin();
    const TableCell first = Tbl_Cells()[0];
    const DcPoint inside = middleOf(first, o);
    const DcPoint onBorder{o.x + first.x + first.width, inside.y};
    const DcPoint belowTable{inside.x, o.y + Tbl_Cells()[2].y + Tbl_Cells()[2].height + 900};

    Mouse_SetCursorForHit(inside.x, inside.y, 0, 1, 0);
    EXPECT_EQ(Mouse_CursorShown(), kCursorText);
    ASSERT_EQ(Cmd_Execute(537, kPhasePerform, nullptr, 0), 1);
    EXPECT_EQ(Tbl_DrawTool(), 1);
    Mouse_SetCursorForHit(inside.x, inside.y, 0, 1, 0);
    EXPECT_EQ(Mouse_CursorShown(), kCursorTablePen);
    Mouse_SetCursorForHit(onBorder.x, onBorder.y, 0, 1, 0);
    EXPECT_EQ(Mouse_CursorShown(), kCursorBoxSelected);
    Mouse_SetCursorForHit(belowTable.x, belowTable.y, 0, 1, 0);
    EXPECT_EQ(Mouse_CursorShown(), kCursorTablePen);

    ASSERT_EQ(Cmd_Execute(538, kPhasePerform, nullptr, 0), 1);
    EXPECT_EQ(Tbl_DrawTool(), 2);
    EXPECT_EQ(Tbl_GetDrawPenMode(), 0);
    Mouse_SetCursorForHit(onBorder.x, onBorder.y, 0, 1, 0);
    EXPECT_EQ(Mouse_CursorShown(), kCursorTableEraser);
    ASSERT_EQ(Cmd_Execute(538, kPhasePerform, nullptr, 0), 1);
    EXPECT_EQ(Tbl_DrawTool(), 0);
    Mouse_SetCursorForHit(inside.x, inside.y, 0, 1, 0);
    EXPECT_EQ(Mouse_CursorShown(), kCursorText);

    ASSERT_EQ(Cmd_Execute(537, kPhasePerform, nullptr, 0), 1);
    key(VK_ESCAPE);
    EXPECT_EQ(Tbl_DrawTool(), 0);
    ASSERT_EQ(Cmd_Execute(538, kPhasePerform, nullptr, 0), 1);
    key(VK_ESCAPE);
    EXPECT_EQ(Tbl_DrawTool(), 0);

    // A click outside the table puts the eraser away; a double click in
    // the table puts the pen away.
    ASSERT_EQ(Cmd_Execute(538, kPhasePerform, nullptr, 0), 1);
    drag(belowTable, belowTable);
    EXPECT_EQ(Tbl_DrawTool(), 0);
    ASSERT_EQ(Cmd_Execute(537, kPhasePerform, nullptr, 0), 1);
    drag(inside, inside);
    EXPECT_EQ(Tbl_DrawTool(), 1);
    EXPECT_EQ(liveCells(), 4);  // a press without a stroke draws nothing
    auto* dc = static_cast<HDC>(g_screen->surface);
    const LPARAM at = MAKELPARAM(L20_DcLogToPixX(dc, inside.x), L20_DcLogToPixY(dc, inside.y));
    PostMessage(host_->window(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessage(host_->window(), WM_LBUTTONUP, 0, at);
    idle();
    EXPECT_EQ(Tbl_DrawTool(), 0);
}

// A pen line across a cell splits it there: across a row of one line the
// row grows to hold two, the cell beside it growing along; down a cell it
// splits the width at the line.
TEST_F(TableWindowTest, ThePenSplitsACellAcrossAndDown) {
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    ASSERT_EQ(Cmd_Execute(537, kPhasePerform, nullptr, 0), 1);
    const DcPoint o = cellOrigin();
    const TableCell c0 = Tbl_Cells()[0], c1 = Tbl_Cells()[1], c2 = Tbl_Cells()[2];
    const std::int32_t y = o.y + c0.y + c0.height / 2;
    drag({o.x + c0.x + 150, y}, {o.x + c0.x + c0.width - 150, y});
    EXPECT_FALSE(Mouse_ModeActive());
    EXPECT_FALSE(Mouse_PenDrawing());
    ASSERT_EQ(liveCells(), 5);
    const TableCell* top = cellAt(c0.x + 1, c0.y + 1);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->width, c0.width);
    EXPECT_GE(top->height, c0.height / 2);
    const TableCell* below = cellAt(c0.x + 1, top->y + top->height);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->x, c0.x);
    EXPECT_EQ(below->width, c0.width);
    EXPECT_GT(below->y, c0.y);
    const TableCell* beside = cellAt(c1.x + 1, c1.y + 1);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->height, top->height + below->height);
    const TableCell* next = cellAt(c2.x + 1, below->y + below->height + 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->y, below->y + below->height);  // the second row moved down
    EXPECT_TRUE(drawnAsAtOnce());

    // Down the tall cell beside, at its middle.
    const TableCell tall = *beside;
    const DcPoint o2 = cellOrigin();
    const std::int32_t x = o2.x + tall.x + tall.width / 2;
    drag({x, o2.y + tall.y + 40}, {x, o2.y + tall.y + tall.height - 40});
    ASSERT_EQ(liveCells(), 6);
    const TableCell* left = cellAt(tall.x + 1, tall.y + 1);
    const TableCell* right = cellAt(tall.x + tall.width - 1, tall.y + 1);
    ASSERT_TRUE(left && right);
    EXPECT_NE(left, right);
    EXPECT_NEAR(left->width, tall.width / 2, Edit_PixelsToUnits(1));
    EXPECT_EQ(left->width + right->width, tall.width);
    EXPECT_EQ(left->height, tall.height);
    EXPECT_EQ(right->height, tall.height);
    EXPECT_EQ(left->borders[kSideRight], kBorderThin);
    EXPECT_EQ(right->borders[kSideLeft], kBorderThin);
    EXPECT_TRUE(drawnAsAtOnce());
}

// A diagonal stroke longer than half the cell's diagonal draws the cell's
// diagonal; the eraser takes it away with a quarter.
TEST_F(TableWindowTest, ThePenDrawsADiagonalAndTheEraserTakesItAway) {
    TableSizeRecord size{2, 4};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    const DcPoint o = cellOrigin();
    const TableCell c = Tbl_Cells()[0];
    const double diagonal = std::hypot(static_cast<double>(c.width), c.height);
    const DcPoint from{o.x + c.x + 40, o.y + c.y + 40};
    const auto stroke = [&](double share) {
        const auto d = static_cast<std::int32_t>(diagonal * share / 1.28);
        return DcPoint{from.x + d, from.y + d * 4 / 5};
    };
    ASSERT_EQ(Cmd_Execute(537, kPhasePerform, nullptr, 0), 1);
    drag(from, stroke(0.4));  // too short: nothing
    EXPECT_EQ(Tbl_Cells()[0].cellFlags & kCellDiagonalDown, 0u);
    Mouse_ForgetClicks();  // not a double click, which would put the pen away
    drag(from, stroke(0.7));
    EXPECT_EQ(Tbl_Cells()[0].cellFlags & kCellDiagonalDown, kCellDiagonalDown);
    EXPECT_EQ(Tbl_Cells()[0].cellFlags & kCellDiagonalUp, 0u);
    EXPECT_EQ(liveCells(), 8);
    EXPECT_TRUE(drawnAsAtOnce());
    ASSERT_EQ(Cmd_Execute(538, kPhasePerform, nullptr, 0), 1);
    Mouse_ForgetClicks();
    drag(from, stroke(0.35));
    EXPECT_EQ(Tbl_Cells()[0].cellFlags & kCellDiagonalDown, 0u);
    EXPECT_EQ(liveCells(), 8);
    EXPECT_TRUE(drawnAsAtOnce());
}

// The eraser over the line between two columns joins the cells on both
// sides, row by row, each keeping both texts.
TEST_F(TableWindowTest, TheEraserJoinsTheCellsOnBothSidesOfALine) {
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    type("left");
    Cell_MoveCaretToNeighbour(kKeyRight);
    type("right");
    idle();
    const DcPoint o = cellOrigin();
    const TableCell c0 = Tbl_Cells()[0], c1 = Tbl_Cells()[1], c2 = Tbl_Cells()[2];
    ASSERT_EQ(Cmd_Execute(538, kPhasePerform, nullptr, 0), 1);
    // Pressed inside the first cell near its right edge: the line snaps
    // to that edge and runs down both rows.
    const std::int32_t x = o.x + c0.x + c0.width - 200;
    drag({x, o.y + c0.y + 30}, {x, o.y + c2.y + c2.height - 30});
    ASSERT_EQ(liveCells(), 2);
    const TableCell* top = cellAt(c0.x + 1, c0.y + 1);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->width, c0.width + c1.width);
    EXPECT_EQ(top->borders[kSideRight], c1.borders[kSideRight]);
    ASSERT_NE(top->text, nullptr);
    EXPECT_NE(top->text->next, top->text);  // both paragraphs
    const TableCell* bottom = cellAt(c2.x + 1, c2.y + 1);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->width, c0.width + c1.width);
    EXPECT_EQ(Tbl_DrawTool(), 2);  // the eraser stays on for the next line
    EXPECT_TRUE(drawnAsAtOnce());
}

// A pen line along cell edges crosses no cell: it draws those edges'
// borders in the pen's kind; the eraser along them clears them.
TEST_F(TableWindowTest, APenLineAlongCellEdgesSetsTheirBorders) {
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    Tbl_SetPenLineType(kBorderThick);
    ASSERT_EQ(Cmd_Execute(537, kPhasePerform, nullptr, 0), 1);
    const DcPoint o = cellOrigin();
    const TableCell c0 = Tbl_Cells()[0], c1 = Tbl_Cells()[1];
    const std::int32_t y = o.y + c0.y + c0.height;  // the line between the rows
    drag({o.x + c0.x + 100, y}, {o.x + c1.x + c1.width - 100, y});
    ASSERT_EQ(liveCells(), 4);
    for (int i : {0, 1})
        EXPECT_EQ(Tbl_Cells()[static_cast<std::size_t>(i)].borders[kSideBottom], kBorderThick) << i;
    for (int i : {2, 3})
        EXPECT_EQ(Tbl_Cells()[static_cast<std::size_t>(i)].borders[kSideTop], kBorderThick) << i;
    EXPECT_EQ(Tbl_Cells()[0].borders[kSideTop], kBorderThin);
    EXPECT_TRUE(drawnAsAtOnce());

    // The eraser along the table's top edge: no cell above to join.
    ASSERT_EQ(Cmd_Execute(538, kPhasePerform, nullptr, 0), 1);
    const std::int32_t top = o.y + c0.y + 20;
    drag({o.x + c0.x + 100, top}, {o.x + c1.x + c1.width - 100, top});
    ASSERT_EQ(liveCells(), 4);
    EXPECT_EQ(Tbl_Cells()[0].borders[kSideTop], kBorderNone);
    EXPECT_EQ(Tbl_Cells()[1].borders[kSideTop], kBorderNone);
    EXPECT_EQ(Tbl_Cells()[0].borders[kSideBottom], kBorderThick);
    EXPECT_TRUE(drawnAsAtOnce());
}

// A line too near a cell's edge for a part of the narrowest width leaves
// the cell whole, and the table as it was.
TEST_F(TableWindowTest, APenLineTooNearAnEdgeSplitsNothing) {
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    const TableCell c0 = Tbl_Cells()[0];
    TablePenStroke stroke;
    stroke.kind = kPenVertical;
    stroke.cell = 0;
    stroke.x1 = stroke.x2 = c0.x + Tbl_Ctx().marginH + 70;
    stroke.y1 = c0.y;
    stroke.y2 = c0.y + c0.height;
    EXPECT_EQ(Tbl_ApplyPenStroke(stroke, false), 0);
    EXPECT_EQ(liveCells(), 4);
    EXPECT_EQ(Tbl_Cells()[0].width, c0.width);
    stroke.x1 = stroke.x2 = c0.x + Tbl_Ctx().marginH + 71;
    EXPECT_EQ(Tbl_ApplyPenStroke(stroke, false), 1);
    EXPECT_EQ(liveCells(), 5);
    EXPECT_EQ(cellAt(c0.x + 1, c0.y + 1)->width, Tbl_Ctx().marginH + 71);
}

// A restricted table keeps its shape: the pen goes away with error
// 0x20000044 and the press is an ordinary click.
TEST_F(TableWindowTest, ARestrictedTableRefusesThePen) {
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    idle();
    Tbl_Box()->box.lock = 1;
    ASSERT_EQ(Cmd_Execute(537, kPhasePerform, nullptr, 0), 1);
    const DcPoint o = cellOrigin();
    const TableCell c0 = Tbl_Cells()[0];
    const std::int32_t y = o.y + c0.y + c0.height / 2;
    drag({o.x + c0.x + 150, y}, {o.x + c0.x + c0.width - 150, y});
    EXPECT_EQ(L20_GetError(), 0x20000044u);
    EXPECT_EQ(Tbl_DrawTool(), 0);
    EXPECT_EQ(liveCells(), 4);
    EXPECT_FALSE(Mouse_ModeActive());
    Tbl_Box()->box.lock = 0;
}

}  // namespace
