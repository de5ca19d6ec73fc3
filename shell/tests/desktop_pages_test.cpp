// Tables and boxes past the first page, as a person meets them through the
// X server under openbox, in page view: a click into a cell of a table on
// page 2 types into that cell, the line keys go into a table and out of
// it, a click in the empty area under a table puts the caret after it, and
// the status line and the vertical ruler name the page a cell or a text
// box stands on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "layout/edit/caret.h"
#include "layout/edit/mouse.h"
#include "layout/edit/status_line.h"
#include "layout/text/view_geometry.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/subtext.h"
#include "objects/tables/formula_eval.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_install.h"
#include "objects/tables/table_paint.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/input/ime.h"
#include "platform/ui/tests/desktop.h"
#include "shell/tests/frame_fixture.h"

namespace {

// The desktop comes up once for the program, in desktop_test.cpp.

class DesktopPagesTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (HasFatalFailure()) return;
        JW_REQUIRE_DESKTOP();
        App_InstallCommandHandlers();
        Tbl_Install();
        mode_ = L20_ImeGetMode();
    }
    void TearDown() override {
        L20_ImeSetMode(mode_);
        Doc_EnsureBodyText();
        FrameTest::TearDown();
        Tbl_Uninstall();
    }

    // A document window on the screen, in page view, typing English.
    void openInPageView() {
        HWND window = open();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(desktop::waitShown(window));
        boxes_ = std::make_unique<shelltest::MessageBoxRecorder>();
        L20_ImeSetMode(kImeModeEnglish);
        if (!g_view->pageView) {
            ASSERT_TRUE(desktop::type({"ctrl+g", "ctrl+l"}));
        }
        ASSERT_TRUE(desktop::runUntil([] { return g_view->pageView != 0; }, 3000));
    }

    // Words typed a key at a time.
    static bool typeText(std::string_view text) {
        std::vector<std::string> keys;
        for (const char c : text) {
            if (c == ' ')
                keys.emplace_back("space");
            else if (c == '.')
                keys.emplace_back("period");
            else if (c == '-')
                keys.emplace_back("minus");
            else
                keys.emplace_back(1, c);
        }
        return desktop::type(keys) && settle();
    }
    static bool settle() {
        return desktop::runUntil([] { return false; }, 300), true;
    }

    static std::string textOf(Paragraph* p) {
        return Code_HStrToUtf8(HStringView(Para_Text(p), p->length - 1));
    }
    // The body's paragraphs, controls shown by their codes.
    static std::vector<std::string> body() {
        std::vector<std::string> out;
        Paragraph* head = Doc_InBodyText() ? g_edit->textHead : g_subDoc->bodyHead;
        Paragraph* p = head;
        do {
            std::string s;
            const HChar* t = Para_Text(p);
            for (std::int32_t i = 0; i < p->length - 1; i += std::max(1, Ctrl_UnitLength(t[i])))
                s += t[i] >= 32 ? Code_HStrToUtf8(HStringView(t + i, 1))
                                : "{" + std::to_string(t[i]) + "}";
            out.push_back(s);
            p = p->next;
        } while (p != head);
        return out;
    }

    // A window point (document units) on the screen.
    static POINT onScreen(std::int32_t x, std::int32_t y) {
        auto* dc = static_cast<HDC>(g_screen->surface);
        POINT p{L20_DcLogToPixX(dc, x), L20_DcLogToPixY(dc, y)};
        ClientToScreen(static_cast<HWND>(g_screen->window), &p);
        return p;
    }
    static bool clickAt(POINT p) {
        Mouse_ForgetClicks();
        const bool ran =
            desktop::xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
        return ran && settle();
    }
    // The middle of a cell of the table being edited, on the screen.
    static POINT cellCentre(std::int32_t index) {
        std::int32_t x = 0, y = 0;
        EXPECT_TRUE(Tbl_CellTextOrigin(&x, &y));
        const FloatObj* box = Tbl_Box();
        const TableCell& cur = *Tbl_CurCell();
        const TableCell& cell = Tbl_Cells()[static_cast<std::size_t>(index)];
        x += cell.x - cur.x + cell.width / 2 - box->geom.cellLeft;
        y += cell.y - cur.y + cell.height / 2 - box->geom.cellTop;
        return onScreen(x, y);
    }
    static std::int32_t cellIndexNamed(const std::string& name) {
        for (std::int32_t i = 0; i < Tbl_CellCount(); ++i)
            if (Tbl_Cells()[static_cast<std::size_t>(i)].inUse &&
                Calc_CellName(Tbl_Cells()[static_cast<std::size_t>(i)].col,
                              Tbl_Cells()[static_cast<std::size_t>(i)].row) == name)
                return i;
        return -1;
    }
    static std::string cellName() {
        const TableCell* cell = Tbl_CurCell();
        return cell ? Calc_CellName(cell->col, cell->row) : std::string();
    }

    // The page the status line names and what it says of the caret's
    // height on the paper.
    static int statusPage() {
        StatusInfo status;
        View_BuildStatus(&status);
        const std::string page = status.page;
        const std::size_t digit = page.find_first_of("0123456789");
        return digit == std::string::npos ? -1 : std::atoi(page.c_str() + digit);
    }
    static int statusMillimetres() {
        g_edit->positionUnit = 0;
        StatusInfo status;
        View_BuildStatus(&status);
        return std::atoi(status.vertical);
    }
    // The page the rulers were last told of, after the idle refresh.
    static std::int32_t rulerPage() {
        Doc_ProcessDeferred();
        return g_caret->pos.page;
    }
    // The caret shows in the window.
    static bool caretShown() {
        return g_view->caretY >= g_view->scrollY &&
               g_view->caretY < g_view->scrollY + g_screen->height;
    }

    std::unique_ptr<shelltest::MessageBoxRecorder> boxes_;
    int mode_ = 0;
};

// The walk of a letter writer: a line on page 1, a page break, a line and
// a table on page 2. A click into B3 and Q go into B3, on page 2.
TEST_F(DesktopPagesTest, AClickIntoATableOnPageTwoTypesIntoThatCell) {
    ASSERT_NO_FATAL_FAILURE(openInPageView());
    ASSERT_TRUE(typeText("Page one text."));
    ASSERT_TRUE(desktop::type({"Return"}));
    ASSERT_TRUE(typeText("Sign-off."));
    ASSERT_TRUE(desktop::type({"ctrl+Return"}));
    ASSERT_TRUE(typeText("Page two text."));
    TableSizeRecord size{5, 5};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_TRUE(settle());
    ASSERT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(cellName(), "A1");
    EXPECT_EQ(statusPage(), 2);
    EXPECT_EQ(rulerPage(), 1);
    const std::vector<std::string> before = body();

    ASSERT_TRUE(clickAt(cellCentre(cellIndexNamed("B3"))));
    ASSERT_TRUE(typeText("Q"));
    ASSERT_EQ(g_edit->textKind, kTextCell) << "the click left the table";
    EXPECT_EQ(cellName(), "B3");
    EXPECT_EQ(textOf(g_edit->textHead), "Q");
    EXPECT_EQ(body(), before) << "the body changed";
    EXPECT_TRUE(caretShown()) << "the view left the cell";
    EXPECT_EQ(statusPage(), 2);
    EXPECT_EQ(rulerPage(), 1);
    // On page 2 below its top margin, not a page's height further down.
    const int mm = statusMillimetres();
    EXPECT_GT(mm, 30);
    EXPECT_LT(mm, 120);

    // Another cell of the same table, then the first again.
    ASSERT_TRUE(clickAt(cellCentre(cellIndexNamed("E5"))));
    ASSERT_TRUE(typeText("R"));
    EXPECT_EQ(cellName(), "E5");
    EXPECT_EQ(textOf(g_edit->textHead), "R");
    EXPECT_EQ(body(), before);
}

// Under a table that ends its page's text, a click lands after the table;
// the line keys go into the table from below and above and out of it.
TEST_F(DesktopPagesTest, UnderATableTheClickAndTheLineKeysFindTheRightSide) {
    ASSERT_NO_FATAL_FAILURE(openInPageView());
    ASSERT_TRUE(typeText("Page one text."));
    ASSERT_TRUE(desktop::type({"ctrl+Return"}));
    ASSERT_TRUE(typeText("Page two."));
    ASSERT_TRUE(desktop::type({"ctrl+Return"}));
    ASSERT_TRUE(typeText("Page three text."));
    TableSizeRecord size{3, 3};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_TRUE(typeText("cell"));
    ASSERT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(statusPage(), 3);
    EXPECT_EQ(rulerPage(), 2);

    // The empty area a centimetre under the table's middle.
    std::int32_t x = 0, y = 0;
    ASSERT_TRUE(Tbl_CellTextOrigin(&x, &y));
    const FloatObj* box = Tbl_Box();
    const std::int32_t under =
        y - box->geom.cellTop + box->geom.innerHeight + 700;  // from A1's text to below the box
    ASSERT_TRUE(clickAt(onScreen(x + box->geom.innerWidth / 2, under)));
    ASSERT_EQ(g_edit->textKind, kTextBody);
    Paragraph* tablePara = g_caret->para;
    EXPECT_EQ(g_caret->index, tablePara->length - 1) << "the caret is not after the table";
    EXPECT_EQ(statusPage(), 3);
    ASSERT_TRUE(desktop::type({"Return"}));
    ASSERT_TRUE(typeText("Box below."));
    const std::vector<std::string> text = body();
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.back(), "Box below.");
    EXPECT_TRUE(text[text.size() - 2].ends_with("{10}")) << text[text.size() - 2];

    // Up from there goes into the table's last row, Down out of it again.
    ASSERT_TRUE(desktop::type({"Home", "Up"}));
    ASSERT_TRUE(settle());
    ASSERT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(cellName(), "A3");
    ASSERT_TRUE(desktop::type({"Down"}));
    ASSERT_TRUE(typeText("X"));
    ASSERT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(body().back(), "XBox below.");
    // Down from the line above the table goes into its first row.
    ASSERT_TRUE(desktop::type({"Up", "Up", "Up", "Up"}));
    ASSERT_TRUE(settle());
    ASSERT_EQ(g_edit->textKind, kTextBody);
    ASSERT_TRUE(desktop::type({"Down"}));
    ASSERT_TRUE(typeText("Y"));
    ASSERT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(cellName(), "A1");
    EXPECT_EQ(textOf(g_edit->textHead), "Ycell");
}

// A text box on page 3: the status line and the vertical ruler name page 3
// and a height on that page.
TEST_F(DesktopPagesTest, TheStatusLineNamesThePageOfATextBoxOnPageThree) {
    ASSERT_NO_FATAL_FAILURE(openInPageView());
    for (const char* page : {"One.", "Two.", "Three."}) {
        ASSERT_TRUE(typeText(page));
        if (std::string(page) != "Three.") {
            ASSERT_TRUE(desktop::type({"ctrl+Return"}));
        }
    }
    ASSERT_EQ(Cmd_Execute(261, kRunWithoutDialog, nullptr, 0), 1);
    ASSERT_TRUE(typeText("boxed"));
    ASSERT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(textOf(g_edit->textHead), "boxed");
    EXPECT_EQ(statusPage(), 3);
    EXPECT_EQ(rulerPage(), 2);
    const int mm = statusMillimetres();
    EXPECT_GT(mm, 20);
    EXPECT_LT(mm, 100);
}

}  // namespace
