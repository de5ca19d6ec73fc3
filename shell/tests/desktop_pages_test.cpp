// Tables and boxes past the first page, as a person meets them through the
// X server under openbox, in page view: a click into a cell of a table on
// page 2 types into that cell, the line keys go into a table and out of
// it, a click in the empty area under a table puts the caret after it, and
// the status line and the vertical ruler name the page a cell or a text
// box stands on. And every change of the text's width (columns, margins,
// paper, orientation, a style's indents) lays out again every line it
// touches. Objects wider than their room stay in their column and on the
// paper, in the window as on paper. And a document of two columns over
// several pages, with a header, a footnote, a page border and a table and
// a picture on page 3, shows the same pages in page view, in the preview
// and in the printed PDF.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/page_dialogs_link.h"
#include "dialogs/file_dialog_library.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/mouse.h"
#include "layout/edit/status_line.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/line_paint.h"
#include "layout/text/line_positions.h"
#include "layout/text/page_paint.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/objects/inner_texts.h"
#include "model/page_background.h"
#include "model/page_setup.h"
#include "model/styles.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/drawing/picture_install.h"
#include "objects/object_record.h"
#include "objects/tables/formula_eval.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_install.h"
#include "objects/tables/table_paint.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/pdf_pages.h"
#include "platform/input/ime.h"
#include "platform/picture/picture.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/tests/desktop.h"
#include "print/labels/label_paper.h"
#include "print/page_images.h"
#include "print/print_settings.h"
#include "shell/idle_work.h"
#include "shell/shell_basics.h"
#include "shell/tests/command_output.h"
#include "shell/tests/frame_fixture.h"
#include "tools/spell_background.h"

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
        Pic_Install();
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
        // Millimetres, whatever units a new document starts with.
        g_edit->positionUnit = 0;
        g_edit->showLineColumn = 0;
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

    // Without page view too: from the body into A1, then into C2.
    Doc_EnsureBodyText();
    ASSERT_TRUE(desktop::type({"ctrl+g", "ctrl+l"}));
    ASSERT_TRUE(desktop::runUntil([] { return g_view->pageView == 0; }, 3000));
    ASSERT_TRUE(settle());
    Paragraph* tablePara = g_docInfo->body->prev;
    std::int32_t tableAt = 0;
    while (tableAt < tablePara->length && Para_Text(tablePara)[tableAt] != kCtrlBox) ++tableAt;
    ASSERT_LT(tableAt, tablePara->length);
    std::int32_t x = 0, y = 0, page = 0;
    Caret_PosToScreen(tablePara, tableAt, &x, &y, &page, 1);
    const LineRec& line = *Para_GetLine(tablePara, Line_OfIndex(tablePara, tableAt));
    const FloatObj* box = Ctrl_Obj(Para_Text(tablePara) + tableAt);
    ASSERT_TRUE(clickAt(onScreen(x + 300, y + line.height - box->geom.outerHeight + 150)));
    ASSERT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(cellName(), "A1");
    ASSERT_TRUE(clickAt(cellCentre(cellIndexNamed("C2"))));
    ASSERT_TRUE(typeText("S"));
    ASSERT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(cellName(), "C2");
    EXPECT_EQ(textOf(g_edit->textHead), "S");
    EXPECT_EQ(body(), before);
    EXPECT_EQ(statusPage(), 2);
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

// Where each line of the body starts, paragraph by paragraph.
std::vector<std::vector<std::int32_t>> lineStarts() {
    std::vector<std::vector<std::int32_t>> out;
    Paragraph* p = g_docInfo->body;
    do {
        std::vector<std::int32_t>& starts = out.emplace_back();
        for (std::int32_t n = 0; n < p->lineCount; ++n) starts.push_back(Para_GetLine(p, n)->start);
        p = p->next;
    } while (p != g_docInfo->body);
    return out;
}

// A width change: the lines the window shows are the lines the paragraphs
// break into anew for their pages, and none reaches past its column.
TEST_F(DesktopPagesTest, EveryChangeOfTheTextWidthLaysTheLinesOutAgain) {
    ASSERT_NO_FATAL_FAILURE(openInPageView());
    for (int i = 0; i < 12; ++i) {
        const HString words = Code_Utf8ToHStr(
            "Paragraph " + std::to_string(i + 1) +
            " of a letter long enough to wrap over more than one line of the page when it is "
            "set in one column, and over several lines in each of two.");
        ASSERT_EQ(Text_InsertString(HStringView(words.data(), words.size()), 0), 1);
        if (i < 11) {
            ASSERT_EQ(Cmd_Execute(46, kPhasePerform, nullptr, 0), 1);  // Enter
        }
    }
    ASSERT_TRUE(settle());
    const auto oneColumn = lineStarts();

    const auto columns = [](int count) {
        ColumnSetupRecord rec;
        rec.count = count;
        rec.gap = 567;  // 8 mm
        rec.lineType = 1;
        rec.changed[0] = rec.changed[1] = rec.changed[2] = 1;
        return Cmd_Execute(164, kPhasePerform, &rec, 0) == 1;
    };
    const auto pageSetup = [](auto change) {
        PageSetupRec rec;
        Doc_GetPageSetup(&rec);
        change(rec);
        std::fill(std::begin(rec.given), std::end(rec.given), std::uint8_t{1});
        return Cmd_Execute(241, kPhasePerform, &rec, 0) == 1;
    };
    const auto styleIndents = [](std::int32_t left, std::int32_t right) {
        StyleParamRec rec;
        std::snprintf(rec.name, sizeof rec.name, "%s", Style_Name(0));
        if (!Style_CmdModify(kPhaseDefaults, rec)) return false;
        rec.paraDlg.values[0] = left;
        rec.paraDlg.values[1] = right;
        return Style_CmdModify(kPhasePerform, rec) == 1;
    };
    struct Change {
        const char* what;
        std::function<bool()> apply;
    };
    const std::vector<Change> changes = {
        {"two columns", [&] { return columns(2); }},
        {"three columns", [&] { return columns(3); }},
        {"one column again", [&] { return columns(1); }},
        {"wider margins",
         [&] {
             return pageSetup([](PageSetupRec& r) {
                 r.margins[2] += 2000;
                 r.margins[3] += 1500;
             });
         }},
        {"landscape", [&] { return pageSetup([](PageSetupRec& r) { r.orientation |= 1; }); }},
        {"two columns in landscape", [&] { return columns(2); }},
        {"a style's indents", [&] { return styleIndents(1500, 900); }},
        {"A5 paper",
         [&] {
             return pageSetup([](PageSetupRec& r) {
                 r.kind = 5;
                 r.orientation &= ~1;
             });
         }},
        {"a label of a 2 x 7 sheet",
         [&] {
             LabelPaper paper;
             for (const LabelPaper& p : Label_ReadCompanyPapers(Label_Companies().front()))
                 if (p.rows == 7 && p.columns == 2) paper = p;
             g_docInfo->saved = 1;
             const bool made = paper.rows == 7 && Label_MakeDocument(g_curDoc, paper) == 1;
             // A document made a label is a change to save.
             EXPECT_EQ(g_docInfo->saved, 0);
             return made;
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.apply());
        ASSERT_TRUE(settle());
        Layout_Paginate(-1, Interruptible::kNo);
        const auto shown = lineStarts();
        // Each paragraph broken anew where it stands gives the same lines.
        Paragraph* q = g_docInfo->body;
        do {
            LayoutText_ReflowPara(q, 0);
            q = q->next;
        } while (q != g_docInfo->body);
        EXPECT_EQ(shown, lineStarts());
        for (Paragraph* r = g_docInfo->body;;) {
            for (std::int32_t n = 0; n < r->lineCount; ++n) {
                // Blanks at a line's end may hang past the column.
                std::int32_t last = Layout_LineEnd(r, n);
                while (last > Para_GetLine(r, n)->start && Para_Text(r)[last - 1] == ' ') --last;
                EXPECT_LE(Layout_LineXOfIndex(r, n, last), g_pageGeom->columnWidth)
                    << textOf(r) << " line " << n;
            }
            r = r->next;
            if (r == g_docInfo->body) break;
        }
        if (std::string(c.what) == "one column again") {
            EXPECT_EQ(shown, oneColumn);
        }
    }
}

// What the window shows once its idle work is done, without the caret.
std::vector<std::uint32_t> windowPixels(int* width = nullptr) {
    for (int i = 0; i < 1000 && App_DocHasIdleWork(g_curDoc); ++i) App_RunDocIdleJob(g_curDoc);
    Caret_Hide();
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    L20_DcReadPixels(static_cast<HDC>(g_screen->surface), &pixels, &w, &h);
    if (width) *width = w;
    return pixels;
}

// Red pixels (the wavy mark's colour) between two window x's (document
// units) below the first page's top margin.
int redPixelsBetween(std::int32_t fromX, std::int32_t toX) {
    int width = 0;
    const std::vector<std::uint32_t> pixels = windowPixels(&width);
    auto* dc = static_cast<HDC>(g_screen->surface);
    const int x0 = L20_DcLogToPixX(dc, fromX);
    const int x1 = L20_DcLogToPixX(dc, toX);
    const int y0 = L20_DcLogToPixY(dc, g_pageGeom->screenTop + g_pageGeom->topPlusHeader);
    int red = 0;
    for (std::size_t i = 0; width > 0 && i < pixels.size(); ++i) {
        const int x = static_cast<int>(i % static_cast<std::size_t>(width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(width));
        const std::uint32_t p = pixels[i];
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (x >= x0 && x < x1 && y >= y0 && r > 150 && g < 110 && b < 110) ++red;
    }
    return red;
}

// The spelling marks of a text laid out again in two columns stand where
// its words now stand: the checker marking a word again after the change
// draws its paragraph in its new lines, and the window shows what drawing
// it anew shows.
TEST_F(DesktopPagesTest, SpellingMarksMoveWithTheLinesOfANewLayout) {
    ASSERT_NO_FATAL_FAILURE(openInPageView());
    std::vector<Paragraph*> paras;
    for (int i = 0; i < 3; ++i) {
        const HString words = Code_Utf8ToHStr(
            "Thiss is paragrph of the leter, long enouhg to wrapp over more than one line of the "
            "pagge when it is sett in one colum.");
        ASSERT_EQ(Text_InsertString(HStringView(words.data(), words.size()), 0), 1);
        paras.push_back(g_caret->para);
        ASSERT_EQ(Cmd_Execute(46, kPhasePerform, nullptr, 0), 1);
    }
    const auto markWords = [&](int mark) {
        for (Paragraph* p : paras) {
            const std::string text = textOf(p);
            for (const char* word : {"Thiss", "paragrph", "enouhg", "wrapp", "pagge", "colum"}) {
                const auto at = static_cast<std::int32_t>(text.find(word));
                Spell_BgSetMarkRange(*g_curDoc, p, at,
                                     at + static_cast<std::int32_t>(std::strlen(word)), mark);
            }
        }
    };
    markWords(1);
    ASSERT_TRUE(settle());
    ColumnSetupRecord rec;
    rec.count = 2;
    rec.gap = 567;
    rec.changed[0] = rec.changed[2] = 1;
    ASSERT_EQ(Cmd_Execute(164, kPhasePerform, &rec, 0), 1);
    ASSERT_TRUE(settle());
    // The checker goes over the paragraphs again and marks them anew.
    markWords(0);
    markWords(1);
    ASSERT_TRUE(settle());
    // The text fills part of the first column: right of it, in the gap and
    // the second column, no mark is left.
    ColumnValues cols;
    Layout_PageColumns(PageSource::kCurrent, 0, &cols);
    ASSERT_EQ(cols.count, 2);
    const std::int32_t columnRight = g_pageGeom->screenLeft + cols.width;
    EXPECT_EQ(redPixelsBetween(columnRight + 50, columnRight + cols.pitch), 0);
    const std::vector<std::uint32_t> shown = windowPixels();
    Paint_PageBackgroundFill(g_view->scrollX, g_view->scrollY, g_screen->width, g_screen->height,
                             0);
    View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    EXPECT_TRUE(shown == windowPixels()) << "marks left where the lines were before";
}

// The objects of the body standing as characters or anchored elsewhere,
// in text order.
std::vector<FloatObj*> bodyObjects() {
    std::vector<FloatObj*> out;
    Paragraph* p = g_docInfo->body;
    do {
        const HChar* t = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1; i += std::max(1, Ctrl_UnitLength(t[i])))
            if (t[i] == kCtrlBox || t[i] == kCtrlImage) out.push_back(Ctrl_Obj(t + i));
        p = p->next;
    } while (p != g_docInfo->body);
    return out;
}

// Red-dominant or yellow pixels of the window right of a window x.
int pictureInkRightOf(std::int32_t x) {
    int width = 0;
    const std::vector<std::uint32_t> pixels = windowPixels(&width);
    const int from = L20_DcLogToPixX(static_cast<HDC>(g_screen->surface), x);
    int ink = 0;
    for (std::size_t i = 0; width > 0 && i < pixels.size(); ++i) {
        if (static_cast<int>(i % static_cast<std::size_t>(width)) < from) continue;
        const std::uint32_t p = pixels[i] & 0xFFFFFF;
        ink += p == 0xF0D000 || p == 0x3070B0;
    }
    return ink;
}

// A 3 x 3 table on page 2, then a picture of 200 x 100 pixels put in at
// the end: the table goes below the picture rather than beside it and out
// of the column; the picture made 381 mm wide ends at the paper's edge.
TEST_F(DesktopPagesTest, WideObjectsStayInTheirColumnAndOnThePaper) {
    ASSERT_NO_FATAL_FAILURE(openInPageView());
    ASSERT_TRUE(typeText("Page one text."));
    ASSERT_TRUE(desktop::type({"ctrl+Return"}));
    ASSERT_TRUE(typeText("Page two text."));
    TableSizeRecord size{3, 3};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_TRUE(typeText("cell"));
    Doc_EnsureBodyText();
    ASSERT_EQ(Cmd_Execute(12, kPhasePerform, nullptr, 0), 1);  // Ctrl+End
    const std::string png = home_.path("wide.png");
    PicBitmap bitmap{200, 100, {}};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            bitmap.argb.push_back(0xFF000000u | (x < 100 ? 0x3070B0u : 0xF0D000u));
    ASSERT_EQ(L20_PicWriteFile(png, bitmap, "PNG", -1), 1);
    bool asked = false;
    L20_SetDialogHook([&](DialogDriver& d) {
        asked = true;
        EXPECT_TRUE(d.type(kFdFileName, png));
        EXPECT_TRUE(d.click(IDOK));
    });
    Cmd_Execute(264, kRunWithDialog, nullptr, 0);  // Ctrl+N, Ctrl+I
    L20_SetDialogHook({});
    ASSERT_TRUE(asked);
    ASSERT_TRUE(settle());
    Layout_Paginate(-1, Interruptible::kNo);
    const std::vector<FloatObj*> objects = bodyObjects();
    ASSERT_EQ(objects.size(), 2u);
    FloatObj* table = objects[0];
    FloatObj* picture = objects[1];
    ASSERT_EQ(table->code, kCtrlBox);
    ASSERT_EQ(picture->code, kCtrlImage);
    EXPECT_EQ(table->page & 0x7FFFFFFF, 1);
    EXPECT_EQ(picture->page & 0x7FFFFFFF, 1);
    // The table stands whole in the column, clear of the picture.
    EXPECT_GE(table->x, 0);
    EXPECT_LE(table->x + table->geom.outerWidth, g_pageGeom->columnWidth);
    const bool apart = table->y >= picture->y + picture->geom.outerHeight ||
                       picture->y >= table->y + table->geom.outerHeight ||
                       table->x >= picture->x + picture->geom.outerWidth ||
                       picture->x >= table->x + table->geom.outerWidth;
    EXPECT_TRUE(apart) << "table at " << table->x << "," << table->y << " picture at " << picture->x
                       << "," << picture->y;

    // Made 381 mm wide (the dialog's limit), the picture is cut at the
    // paper's right edge: nothing of it shows beside the page.
    ObjDlgData rec;
    ASSERT_EQ(Ctrl_ObjLoadFrom(picture, &rec, kObjPicture), 1);
    rec.innerWidth = 27000;
    ASSERT_EQ(Ctrl_ObjModify(picture, &rec, kObjPicture), 1);
    ASSERT_TRUE(settle());
    Caret_DoSetPos(g_docInfo->body->next, 0);
    Caret_DoScrollIntoView();
    const std::int32_t paperRight =
        g_pageGeom->screenLeft - g_docInfo->pageSetup[kPsLeftMargin] + g_pageGeom->pageWidth;
    EXPECT_GT(pictureInkRightOf(g_pageGeom->screenLeft), 1000) << "the picture shows";
    EXPECT_EQ(pictureInkRightOf(paperRight + 30), 0) << "the picture left the paper";
}

// A text box made on page 3, which is set in two columns, is as wide as
// what is left of its column's line at most: it stands whole in its
// column on the screen as on paper, where it was cut at the column's edge
// on the screen and printed whole.
TEST_F(DesktopPagesTest, ATextBoxMadeInTwoColumnsOnPageThreeStaysInItsColumn) {
    ASSERT_NO_FATAL_FAILURE(openInPageView());
    for (const char* page : {"One.", "Two."}) {
        ASSERT_TRUE(typeText(page));
        ASSERT_TRUE(desktop::type({"ctrl+Return"}));
    }
    ASSERT_TRUE(typeText("Three "));
    ASSERT_TRUE(settle());
    ColumnSetupRecord rec;
    rec.count = 2;
    rec.gap = 567;
    rec.changed[0] = rec.changed[2] = 1;
    ASSERT_EQ(Cmd_Execute(164, kPhasePerform, &rec, 0), 1);
    ASSERT_TRUE(settle());
    ColumnValues cols;
    Layout_PageColumns(PageSource::kCurrent, 2, &cols);
    ASSERT_EQ(cols.count, 2);
    ASSERT_EQ(Cmd_Execute(261, kRunWithoutDialog, nullptr, 0), 1);  // Ctrl+N, Ctrl+B
    ASSERT_TRUE(typeText("boxed"));
    Doc_EnsureBodyText();
    ASSERT_TRUE(settle());
    const std::vector<FloatObj*> objects = bodyObjects();
    ASSERT_EQ(objects.size(), 1u);
    const FloatObj* box = objects[0];
    EXPECT_EQ(box->page & 0x7FFFFFFF, 2);
    EXPECT_LE(box->geom.outerWidth, cols.width) << "the column is " << cols.width << " wide";
}

// Without page view no paper shows: a yellow page background stands behind
// the text's width, and the window keeps its own colour left and right of
// it. In page view it fills the paper.
TEST_F(DesktopPagesTest, InDraftViewThePageBackgroundStandsBehindTheTextOnly) {
    ASSERT_NO_FATAL_FAILURE(openInPageView());
    ASSERT_TRUE(typeText("Yellow pages."));
    PageBackground bg;
    bg.colour = 0x00FFFF;  // yellow, as 0x00BBGGRR
    PageBg_SetCurrent(bg);
    const auto yellowBetween = [](std::int32_t from, std::int32_t to) {
        int width = 0;
        const std::vector<std::uint32_t> pixels = windowPixels(&width);
        auto* dc = static_cast<HDC>(g_screen->surface);
        const int x0 = std::max(L20_DcLogToPixX(dc, from), 0);
        const int x1 = std::min(L20_DcLogToPixX(dc, to), width);
        int yellow = 0, all = 0;
        for (std::size_t i = 0; width > 0 && i < pixels.size(); ++i) {
            const int x = static_cast<int>(i % static_cast<std::size_t>(width));
            if (x < x0 || x >= x1) continue;
            ++all;
            yellow += (pixels[i] & 0xFFFFFF) == 0xFFFF00;
        }
        return all == 0 ? 0.0 : static_cast<double>(yellow) / all;
    };
    for (const bool pageView : {false, true}) {
        SCOPED_TRACE(pageView ? "page view" : "draft view");
        if ((g_view->pageView != 0) != pageView) {
            ASSERT_TRUE(desktop::type({"ctrl+g", "ctrl+l"}));
            ASSERT_TRUE(
                desktop::runUntil([&] { return (g_view->pageView != 0) == pageView; }, 3000));
        }
        View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        const std::int32_t textLeft = g_pageGeom->screenLeft;
        const std::int32_t textRight = textLeft + g_pageGeom->columnWidth;
        EXPECT_GT(yellowBetween(textLeft + 200, textRight - 200), 0.8) << "behind the text";
        const std::int32_t paperLeft =
            textLeft - (pageView ? g_docInfo->pageSetup[kPsLeftMargin] : 0);
        if (paperLeft > g_view->scrollX + 300) {
            EXPECT_LT(yellowBetween(g_view->scrollX, paperLeft - 100), 0.05) << "left of the page";
        }
        const std::int32_t paperRight = pageView ? paperLeft + g_pageGeom->pageWidth : textRight;
        if (paperRight + 300 < g_view->scrollX + g_screen->width) {
            EXPECT_LT(yellowBetween(paperRight + 100, g_view->scrollX + g_screen->width), 0.05)
                << "right of the page";
        }
    }
    PageBg_Clear();
}

// A line the layout put on a page: its first word and its box on the
// paper, in points from the paper's top-left corner.
struct LaidLine {
    std::string firstWord;
    double left = 0, top = 0, right = 0, bottom = 0;
};

double points(std::int32_t units) {
    return units / 25.0;
}

// The body's lines of a page as the layout placed them.
std::vector<LaidLine> laidLines(std::int32_t page) {
    std::vector<LaidLine> out;
    const PageRec* rec = Page_GetRecord(page);
    if (!rec) return out;
    ColumnValues cols;
    Layout_PageColumns(PageSource::kCurrent, page, &cols);
    const PageGeom& g = *g_pageGeom;
    const std::int32_t textLeft = g_docInfo->pageSetup[kPsLeftMargin];
    for (int c = 0; c < cols.count; ++c) {
        const PageColumn& col = rec->columns[c];
        if (!col.firstPara || (c > 0 && col.usedHeight == 0)) continue;
        Paragraph* p = col.firstPara;
        std::int32_t line = col.firstLine;
        for (int guard = 0; guard < 10000; ++guard) {
            const LineRec& lr = *Para_GetLine(p, line);
            std::string word;
            for (std::int32_t i = lr.start;
                 i < p->length && Para_Text(p)[i] > 32 && Para_Text(p)[i] < 127 && word.size() < 40;
                 ++i)
                word += static_cast<char>(Para_Text(p)[i]);
            if (word.size() >= 3) {
                const std::int32_t x = textLeft + c * cols.pitch;
                out.push_back({word, points(x + lr.textLeft), points(g.topPlusHeader + lr.top),
                               points(x + cols.width),
                               points(g.topPlusHeader + lr.top + lr.height)});
            }
            if (p == col.lastPara && line >= col.lastLine) break;
            if (++line >= p->lineCount) {
                p = p->next;
                line = 0;
                if (p == g_docInfo->body) break;
            }
        }
    }
    return out;
}

// A word of a PDF page with its box in points, from pdftotext -bbox.
struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

double attribute(const std::string& tag, const char* name) {
    const auto at = tag.find(std::string(name) + "=\"");
    return at == std::string::npos ? -1 : std::atof(tag.c_str() + at + std::strlen(name) + 2);
}

std::vector<PdfWord> pdfWords(const std::string& pdf, int page, double* width, double* height) {
    const std::string html =
        test::commandOutput("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                            std::to_string(page) + " '" + pdf + "' - 2>/dev/null");
    std::vector<PdfWord> out;
    if (const auto p = html.find("<page "); p != std::string::npos) {
        const std::string tag = html.substr(p, html.find('>', p) - p);
        *width = attribute(tag, "width");
        *height = attribute(tag, "height");
    }
    for (auto at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        const auto close = html.find('>', at);
        const auto end = html.find("</word>", close);
        if (close == std::string::npos || end == std::string::npos) break;
        const std::string tag = html.substr(at, close - at);
        out.push_back({html.substr(close + 1, end - close - 1), attribute(tag, "xMin"),
                       attribute(tag, "yMin"), attribute(tag, "xMax"), attribute(tag, "yMax")});
    }
    return out;
}

// A picture of a page, with the rectangles of its text regions in pixels.
struct PagePicture {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
};

// The bands of ink a region shows from top to bottom: each run of rows
// holding dark pixels, with its leftmost and rightmost dark pixel. Lines
// of text, a table's rows and a picture each make one; antialiasing and
// the rasteriser's hinting move none of them by more than a pixel.
struct Band {
    int top = 0, bottom = 0, left = 0, right = 0;
};
std::vector<Band> inkBands(const PagePicture& p, int x0, int y0, int x1, int y1) {
    const auto dark = [](std::uint32_t px) {
        return ((px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF)) / 3 < 160;
    };
    std::vector<Band> out;
    bool open = false;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y) {
        int left = -1, right = -1;
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x)
            if (dark(p.pixels[static_cast<std::size_t>(y * p.width + x)])) {
                if (left < 0) left = x;
                right = x;
            }
        if (left < 0) {
            open = false;
            continue;
        }
        if (!open) out.push_back({y, y, left, right});
        Band& b = out.back();
        b.bottom = y;
        b.left = std::min(b.left, left);
        b.right = std::max(b.right, right);
        open = true;
    }
    return out;
}

// Two regions show the same lines in the same places: as many bands, each
// within two pixels of the other's top and bottom and three of its ends.
std::string sameBands(const std::vector<Band>& a, const std::vector<Band>& b) {
    if (a.size() != b.size())
        return std::to_string(a.size()) + " bands against " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Band& x = a[i];
        const Band& y = b[i];
        if (std::abs(x.top - y.top) > 2 || std::abs(x.bottom - y.bottom) > 2 ||
            std::abs(x.left - y.left) > 3 || std::abs(x.right - y.right) > 3)
            return "band " + std::to_string(i) + " at " + std::to_string(x.left) + "," +
                   std::to_string(x.top) + "-" + std::to_string(x.right) + "," +
                   std::to_string(x.bottom) + " against " + std::to_string(y.left) + "," +
                   std::to_string(y.top) + "-" + std::to_string(y.right) + "," +
                   std::to_string(y.bottom);
    }
    return {};
}

// The regions of a page in pixels of a picture at `dpi` whose corner is the
// paper's: the header's band and each column of the body.
std::vector<std::array<int, 4>> textRegions(std::int32_t page, int dpi) {
    const auto px = [dpi](std::int32_t units) { return units * dpi / 1800; };
    const PageGeom& g = *g_pageGeom;
    ColumnValues cols;
    Layout_PageColumns(PageSource::kCurrent, page, &cols);
    const std::int32_t left = g_docInfo->pageSetup[kPsLeftMargin];
    std::vector<std::array<int, 4>> out;
    out.push_back(
        {px(left), px(g.topMargin), px(left + Layout_ColumnTextWidth()), px(g.topPlusHeader) - 1});
    for (int c = 0; c < cols.count; ++c)
        out.push_back({px(left + c * cols.pitch), px(g.topPlusHeader),
                       px(left + c * cols.pitch + cols.width),
                       px(g.topPlusHeader + Layout_PageBodyHeight())});
    return out;
}

// Every text region of two pictures of a page shows the same bands.
std::string samePage(std::int32_t page, int dpi, const PagePicture& a, const PagePicture& b) {
    std::string out;
    int region = 0;
    for (const auto& r : textRegions(page, dpi)) {
        const std::string d =
            sameBands(inkBands(a, r[0], r[1], r[2], r[3]), inkBands(b, r[0], r[1], r[2], r[3]));
        if (!d.empty()) out += " region " + std::to_string(region) + ": " + d;
        ++region;
    }
    return out;
}

// The walk's document: two columns of text over several pages, a header,
// a footnote on page 1, a page border, and a table and a picture on page 3;
// printed into a PDF file. In page view the window shows each page as the
// preview draws it, the preview draws it as the PDF has it, and the PDF's
// words stand where the layout put its lines; nothing of a page shows
// outside its paper.
TEST_F(DesktopPagesTest, TheScreenThePreviewAndThePaperShowTheSamePages) {
    ASSERT_NO_FATAL_FAILURE(openInPageView());
    // At 100 %, the window draws at the preview's whole resolution.
    g_view->zoom.mode = kZoomRatio;
    g_view->zoom.percent = 100;
    Doc_AddCaretFlags(kUpdZoom);
    windowPixels();
    Doc_ProcessDeferred();
    const auto type = [](const std::string& text) {
        const HString u = Code_Utf8ToHStr(text);
        return Text_InsertString(HStringView(u.data(), u.size()), 0) == 1;
    };
    // The header, then the text.
    ASSERT_EQ(Ctrl_InsertHeaderFooter(kHeadFootHeader, kPagesAll, 1), 1);
    ASSERT_TRUE(type("Quarterly letter header"));
    Doc_EnsureBodyText();
    ASSERT_TRUE(type("Opening paragraph with a note"));
    ASSERT_EQ(Cmd_Execute(142, kRunWithoutDialog, nullptr, 0), 1);  // a footnote
    ASSERT_TRUE(type(" Footnote text for the reader."));
    Doc_EnsureBodyText();
    ASSERT_EQ(Cmd_Execute(20, kPhasePerform, nullptr, 0), 1);  // to the paragraph's end
    for (int i = 1; i <= 90; ++i) {
        ASSERT_EQ(Cmd_Execute(46, kPhasePerform, nullptr, 0), 1);
        ASSERT_TRUE(type("Paragraph" + std::to_string(i) +
                         " of the letter runs over several lines in its column, so that the "
                         "text fills two columns on each of several pages."));
    }
    ColumnSetupRecord cols;
    cols.count = 2;
    cols.gap = 567;
    cols.lineType = 1;
    cols.changed[0] = cols.changed[1] = cols.changed[2] = 1;
    ASSERT_EQ(Cmd_Execute(164, kPhasePerform, &cols, 0), 1);
    PageExtraRec extra;
    Doc_GetPageExtra(&extra);
    for (int i = 0; i < 4; ++i) extra.border[i] = 400;
    extra.border[4] = 1;
    Doc_SetPageExtra(extra);
    Layout_Paginate(-1, Interruptible::kNo);
    ASSERT_GE(Layout_PageCount(), 4);

    // A table and a picture at the end of page 3's first paragraph.
    const PageRec* third = Page_GetRecord(2);
    ASSERT_NE(third, nullptr);
    Paragraph* anchor = third->columns[0].firstPara->next;
    Caret_DoSetPos(anchor, anchor->length - 1);
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_TRUE(type("Cell text"));
    Doc_EnsureBodyText();
    const std::string png = home_.path("page3.png");
    PicBitmap bitmap{120, 60, {}};
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            bitmap.argb.push_back(0xFF000000u | (x < 60 ? 0x2040C0u : 0xD02020u));
    ASSERT_EQ(L20_PicWriteFile(png, bitmap, "PNG", -1), 1);
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(kFdFileName, png));
        EXPECT_TRUE(d.click(IDOK));
    });
    Cmd_Execute(264, kRunWithDialog, nullptr, 0);
    L20_SetDialogHook({});
    Doc_EnsureBodyText();
    Layout_Paginate(-1, Interruptible::kNo);
    const std::vector<FloatObj*> objects = bodyObjects();
    ASSERT_EQ(objects.size(), 2u);
    for (FloatObj* obj : objects) EXPECT_EQ(obj->page & 0x7FFFFFFF, 2) << "on page 3";
    const std::int32_t pages = Layout_PageCount();

    // Printed into a PDF file.
    const std::string pdf = home_.path("pages.pdf");
    PrintSettingsRec print = Print_InitialSettings();
    Cmd_Run(kActPrint, kPhaseDefaults, &print);
    Print_SetText(print.outputFile, pdf);
    Cmd_Run(kActPrint, kPhasePerform, &print);
    ASSERT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();

    auto* dc = static_cast<HDC>(g_screen->surface);
    const int dpi = L20_DcLogToPixX(dc, 1800);
    ASSERT_EQ(dpi * 1800, L20_DcLogToPixX(dc, 1800 * 1800)) << "the window's resolution is whole";
    for (std::int32_t page = 0; page < pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        // The PDF's words against the layout's lines.
        double width = 0, height = 0;
        const std::vector<PdfWord> words = pdfWords(pdf, page + 1, &width, &height);
        EXPECT_NEAR(width, points(g_pageGeom->pageWidth), 1.0);
        EXPECT_NEAR(height, points(g_pageGeom->pageHeight), 1.0);
        for (const PdfWord& w : words) {
            EXPECT_GE(w.xMin, -0.5) << w.text;
            EXPECT_LE(w.xMax, width + 0.5) << w.text;
        }
        const std::vector<LaidLine> lines = laidLines(page);
        EXPECT_GT(lines.size(), 5u);
        for (const LaidLine& line : lines) {
            const bool found = std::ranges::any_of(words, [&](const PdfWord& w) {
                const double midY = (w.yMin + w.yMax) / 2;
                return w.text == line.firstWord && std::abs(w.xMin - line.left) < 3 &&
                       midY > line.top - 2 && midY < line.bottom + 2;
            });
            EXPECT_TRUE(found) << "\"" << line.firstWord << "\" at " << line.left << ","
                               << line.top;
        }

        // The preview's picture against the PDF's, at the window's resolution.
        const std::string previewPng = home_.path("preview" + std::to_string(page) + ".png");
        ASSERT_EQ(Preview_RenderToFile(*g_curDoc, page, dpi, 100, previewPng, 0), 1);
        PagePicture preview, printed;
        ASSERT_EQ(Dc_ReadPictureFile(previewPng, &preview.pixels, &preview.width, &preview.height),
                  1);
        ASSERT_EQ(
            Dc_RenderPdfPage(pdf, page, dpi, &printed.pixels, &printed.width, &printed.height), 1);
        EXPECT_EQ(samePage(page, dpi, preview, printed), "") << "preview and paper";
        const int pw = preview.width, ph = preview.height;
        if (const char* dump = std::getenv("JW_PAGES_PICTURES")) {
            L20_DcSavePng(dc, std::string(dump) + "/window" + std::to_string(page) + ".png");
            std::filesystem::copy_file(
                previewPng, std::string(dump) + "/preview" + std::to_string(page) + ".png",
                std::filesystem::copy_options::overwrite_existing);
            PicBitmap out{printed.width, printed.height, {}};
            for (const std::uint32_t px : printed.pixels) out.argb.push_back(0xFF000000u | px);
            L20_PicWriteFile(std::string(dump) + "/printed" + std::to_string(page) + ".png", out,
                             "PNG", -1);
            std::filesystem::copy_file(pdf, std::string(dump) + "/pages.pdf",
                                       std::filesystem::copy_options::overwrite_existing);
        }

        // The window in page view, scrolled to the page, against the preview.
        const PageColumn& first = Page_GetRecord(page)->columns[0];
        g_view->scrollRequest |= kScrollPageTop;
        Caret_DoSetPos(first.firstPara, Para_GetLine(first.firstPara, first.firstLine)->start);
        Caret_DoScrollIntoView();
        View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        std::int32_t paperX = 0, bodyY = 0, x0 = 0, y0 = 0;
        View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
        int ww = 0;
        const std::vector<std::uint32_t> window = windowPixels(&ww);
        const int wh = ww > 0 ? static_cast<int>(window.size()) / ww : 0;
        const int left = L20_DcLogToPixX(dc, paperX);
        const int top = L20_DcLogToPixY(dc, y0);
        // The part of the paper the window shows, cut from both pictures.
        const int fromCol = std::max(0, -left), fromRow = std::max(0, -top);
        const int w = std::min(pw, ww - left) - fromCol, h = std::min(ph, wh - top) - fromRow;
        ASSERT_GT(w, 100);
        ASSERT_GT(h, 100);
        // The window's part of the paper, white where it does not reach.
        PagePicture shown{std::vector<std::uint32_t>(preview.pixels.size(), 0xFFFFFFu), pw, ph};
        PagePicture drawn{std::vector<std::uint32_t>(preview.pixels.size(), 0xFFFFFFu), pw, ph};
        for (int row = fromRow; row < fromRow + h; ++row)
            for (int col = fromCol; col < fromCol + w; ++col) {
                const auto at = static_cast<std::size_t>(row * pw + col);
                shown.pixels[at] = window[static_cast<std::size_t>((top + row) * ww + left + col)];
                drawn.pixels[at] = preview.pixels[at];
            }
        EXPECT_EQ(samePage(page, dpi, shown, drawn), "") << "window and preview";
        // Beside the paper the window shows the gap's colour and the
        // paper's frame only: nothing of the page.
        const int firstRow = std::max(top, 0);
        const std::uint32_t gap = window[static_cast<std::size_t>(firstRow * ww + 2)];
        int stray = 0;
        for (int row = firstRow; row < std::min(top + fromRow + h, wh); ++row)
            for (int col = 0; col < left - 4; ++col)
                stray += window[static_cast<std::size_t>(row * ww + col)] != gap;
        EXPECT_EQ(stray, 0) << "left of the paper";
    }
}

}  // namespace
