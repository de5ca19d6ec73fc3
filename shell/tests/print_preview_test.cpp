// The print preview run as a user runs it, on documents opened as a user
// opens them: its pages are the pages printing gives, to the last line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "layout/edit/caret.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_positions.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/marks/click_here.h"
#include "model/marks/fields.h"
#include "model/objects/float_obj.h"
#include "model/page_background.h"
#include "model/page_geometry.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "model/shape_format.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_install.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/print_output.h"
#include "print/page_images.h"
#include "print/preview/preview.h"
#include "print/preview/preview_internal.h"
#include "print/print_settings.h"
#include "print/slides/presentation.h"
#include "print/slides/slide_show.h"
#include "shell/table_settings.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/tests/window_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace shelltest;

class PrintPreviewTest : public ProgramFrameTest {
  protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        Config_Current().LoadAscMode = 1;  // a guessed code is taken without asking
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
        idleUntilQuiet();
    }

    // "line 1" .. "line n", one short line a line.
    fs::path numberedLines(int n) {
        const fs::path path = fs::path(home_.path("home")) / "lines.txt";
        std::ofstream out(path, std::ios::binary);
        for (int i = 1; i <= n; ++i) out << "line " << i << '\n';
        return path;
    }

    // The text of a page's last line: the last paragraph of its column.
    static std::string lastTextOn(std::int32_t page) {
        const PageRec* rec = Page_GetRecord(page);
        if (!rec || !rec->columns[0].lastPara) return {};
        Paragraph* p = rec->columns[0].lastPara;
        return Code_HStrToUtf8(HString(Para_Text(p), Para_Text(p) + p->length - 1));
    }
};

// The preview's document with the tables' commands, as the program has them.
class TablePrintTest : public PrintPreviewTest {
  protected:
    void installParts() override { App_InstallTables(); }
    void TearDown() override {
        PrintPreviewTest::TearDown();
        Tbl_Uninstall();
    }
};

// A table as wide as the text, the text then set in two columns, runs on
// past its column on paper as on the window: its rules reach over the gap
// and the next column to its right end, and the next column's text stands
// under it, not through its cells.
TEST_F(TablePrintTest, AWideTableRunsOnOverTheNextColumnOnPaper) {
    TableSizeRecord size{2, 4};
    ASSERT_EQ(Cmd_Run(260, kPhasePerform, &size), 1);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    FloatObj* box = Tbl_Box();
    ASSERT_NE(box, nullptr);
    Doc_EnsureBodyText();
    ColumnsRec columns;
    columns.count = 2;
    columns.gap = 567;
    columns.given[0] = columns.given[2] = 1;
    ASSERT_EQ(ParaShape_SetColumns(columns), 1);
    // What follows the table goes to the next column: a text of dark letters.
    Paragraph* last = g_docInfo->body->prev;
    Caret_DoSetPos(last, last->length - 1);
    ASSERT_EQ(Cmd_Run(162, kPhasePerform), 1);
    HString text;
    for (int i = 0; i < 20; ++i) text += u"WWWW ";
    ASSERT_EQ(Text_InsertString(HStringView(text.data(), text.size()), 0), 1);
    Doc_Relayout();
    Layout_Paginate(-1, Interruptible::kNo);
    Layout_LoadPageColumns(0);
    const PageGeom g = *g_pageGeom;
    ASSERT_EQ(g.columnCount, 2);
    ASSERT_GT(box->geom.outerWidth, g.columnWidth + g.columnGap + 1500);
    Paragraph* table = nullptr;
    std::int32_t index = 0;
    ASSERT_EQ(Ctrl_ObjFindAnchor(kFindInBody, box, &table, &index), 2);
    const LineRec line = *Para_GetLine(table, Line_OfIndex(table, index));
    const PageRec* rec = Page_GetRecord(0);
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(rec->columns[1].firstPara, nullptr) << "the text goes on in the next column";

    constexpr int kDpi = 150;
    const fs::path picture = fs::path(home_.path("home")) / "page.png";
    ASSERT_EQ(Preview_RenderToFile(*g_curDoc, 0, kDpi, 100, picture.string(), 0), 1);
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_EQ(Dc_ReadPictureFile(picture.string(), &px, &w, &h), 1);
    // Dark pixels of a rectangle of the paper, in layout units.
    const auto dark = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        int n = 0;
        for (int y = std::max(y1 * kDpi / 1800, 0); y < std::min(y2 * kDpi / 1800, h); ++y)
            for (int x = std::max(x1 * kDpi / 1800, 0); x < std::min(x2 * kDpi / 1800, w); ++x) {
                const std::uint32_t p = px[static_cast<std::size_t>(y * w + x)];
                if ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 300) ++n;
            }
        return n;
    };
    const PageSetup& ps = g_docInfo->pageSetup;
    const std::int32_t textX = ps[kPsLeftMargin] + ps[kPsGutter];
    const std::int32_t bodyY = ps[kPsTopMargin] + ps[kPsHeaderHeight];
    const std::int32_t next = textX + g.columnPitch;
    // The table stands on its line, two rows high.
    const std::int32_t top = bodyY + line.top + line.height - box->geom.outerHeight;
    const std::int32_t bottom = bodyY + line.top + line.height;
    const std::int32_t right = textX + box->geom.outerWidth;
    // Its rules over the next column, up to its right end (within a few
    // pixels of where the layout puts them).
    constexpr std::int32_t kNear = 80;
    EXPECT_GT(dark(next + 100, top - kNear, right - 100, top + kNear), 0) << "its top rule";
    EXPECT_GT(dark(next + 100, bottom - kNear, right - 100, bottom + kNear), 0) << "its bottom";
    EXPECT_GT(dark(right - kNear, top + 150, right + kNear, bottom - 150), 0) << "its right side";
    // Inside its first row's cell over the next column: no letters.
    EXPECT_EQ(dark(next + 150, top + 120, next + 1500, top + box->geom.outerHeight / 2 - 120), 0);
    // The next column's letters stand under it.
    EXPECT_GT(dark(next, bottom + 60, next + g.columnWidth, bottom + 1200), 100);
}

// Each look at the clock is 20 ms on: a long read listens to the user,
// and the window shows its first page while the rest comes in.
DWORD steppingClock() {
    static DWORD now = 1000;
    return now += 20;
}

TEST_F(PrintPreviewTest, TheLastPageOfALongTextHoldsItsLastLine) {
    constexpr int kLines = 11999;
    App_SetLongOpCallback(true);
    App_SetIdleClock(&steppingClock);
    const bool opened = openFile(numberedLines(kLines));
    App_SetIdleClock(&testClock);
    App_SetLongOpCallback(false);
    ASSERT_TRUE(opened);
    ASSERT_GE(paragraphCount(), static_cast<std::size_t>(kLines));
    int seen = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++seen;
        const PreviewState& s = Preview_State();
        ASSERT_GT(Preview_CurrentPages().count(), 1);
        SendMessage(d.dialog(), WM_COMMAND, kPvLastPage, 0);
        EXPECT_EQ(s.currentPage, Preview_CurrentPages().last());
        EXPECT_EQ(Preview_CurrentPages().count(), Layout_PageCount());
        EXPECT_EQ(lastTextOn(s.currentPage), "line " + std::to_string(kLines));
        // Nothing lies past the last page.
        const std::int32_t last = s.currentPage;
        SendMessage(d.dialog(), WM_COMMAND, kPvNextScreen, 0);
        EXPECT_EQ(s.currentPage, last);
        d.click(kPvCloseButton);
    });
    Cmd_Run(kActPrintPreview, kPhasePerform);
    EXPECT_EQ(seen, 1);
}

// A click-here field shows its guide while the document is edited; printing
// leaves it out, and the preview counts the pages as they print.
TEST_F(PrintPreviewTest, ThePagesAreCountedWithoutTheGuidesPrintingLeavesOut) {
    ASSERT_TRUE(openFile(numberedLines(30)));
    Caret_DoSetPos(g_docInfo->body, 0);
    ASSERT_EQ(Field_InsertPair(Field_Make(kFieldClickHere, 0, {}, {}, {}, {}, 0), {}, 0), 1);
    FieldObj* field = Field_Object(Para_Text(g_docInfo->body));
    ASSERT_NE(field, nullptr);
    // A guide of many wrapped lines.
    std::string guide = "guide";
    for (int i = 0; i < 1000; ++i) guide += " guide";
    field->text = Code_Utf8ToHStr(guide);
    ClickHere_SetGuideBit(*field, true);
    ASSERT_EQ(Field_RefreshAt(g_docInfo->body, 0), 1);
    Layout_Paginate(-1, Interruptible::kNo);
    const std::int32_t editing = Layout_PageCount();
    int seen = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++seen;
        EXPECT_LT(Layout_PageCount(), editing) << "the guide's lines are not printed";
        EXPECT_EQ(Preview_CurrentPages().count(), Layout_PageCount());
        SendMessage(d.dialog(), WM_COMMAND, kPvLastPage, 0);
        EXPECT_EQ(lastTextOn(Preview_State().currentPage), "line 30");
        d.click(kPvCloseButton);
    });
    Cmd_Run(kActPrintPreview, kPhasePerform);
    EXPECT_EQ(seen, 1);
    // Closed, the guide shows again.
    Layout_Paginate(-1, Interruptible::kNo);
    EXPECT_EQ(Layout_PageCount(), editing);
}

// A guide of several lines, each a paragraph of its own while it shows:
// hiding it for printing joins them, and nothing may keep the ones gone
// (the pages that start inside the guide, the caret's line in it).
TEST_F(PrintPreviewTest, AGuideOfSeveralLinesIsHiddenAndShownAgainAroundThePreview) {
    ASSERT_TRUE(openFile(numberedLines(30)));
    Caret_DoSetPos(g_docInfo->body, 0);
    ASSERT_EQ(Field_InsertPair(Field_Make(kFieldClickHere, 0, {}, {}, {}, {}, 0), {}, 0), 1);
    FieldObj* field = Field_Object(Para_Text(g_docInfo->body));
    ASSERT_NE(field, nullptr);
    // Short lines, then lines that wrap, ended as a dialog's lines end.
    std::string guide = "first\rsecond\rthird\rfourth\r";
    for (int line = 0; line < 30; ++line) {
        for (int word = 0; word < 40; ++word) guide += "wrapped" + std::to_string(line) + " ";
        guide += "\r\n";
    }
    field->text = Code_Utf8ToHStr(guide);
    ClickHere_SetGuideBit(*field, true);
    ASSERT_EQ(Field_RefreshAt(g_docInfo->body, 0), 1);
    Layout_Paginate(-1, Interruptible::kNo);
    Caret_DoSetPos(Para_Nth(g_docInfo->body, 24), 3);
    Caret_DoScrollIntoView();
    const std::size_t editing = paragraphCount();
    const std::int32_t editingPages = Layout_PageCount();
    int seen = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++seen;
        SendMessage(d.dialog(), WM_COMMAND, kPvLastPage, 0);
        EXPECT_EQ(lastTextOn(Preview_State().currentPage), "line 30");
        d.click(kPvCloseButton);
    });
    Cmd_Run(kActPrintPreview, kPhasePerform);
    EXPECT_EQ(seen, 1);
    Layout_Paginate(-1, Interruptible::kNo);
    EXPECT_EQ(paragraphCount(), editing) << "the guide's lines come back";
    EXPECT_EQ(Layout_PageCount(), editingPages) << "and take the pages they took";
}

// The grid chooser runs a loop of its own; the preview losing the
// activation (the user went to another window) ends it, the grid as it was.
TEST_F(PrintPreviewTest, TheGridChooserGoesWhenThePreviewLosesTheActivation) {
    ASSERT_TRUE(openFile(numberedLines(400)));
    int seen = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++seen;
        const PreviewState& s = Preview_State();
        if (!s.multiPage) SendMessage(d.dialog(), WM_COMMAND, kPvMultiPage, 0);
        ASSERT_EQ(s.multiPage, 1);
        const std::int32_t columns = s.gridColumns, rows = s.gridRows;
        // Deactivated, then keys that would choose one page in a chooser
        // still open (they reach it from the page window).
        PostMessage(d.dialog(), WM_ACTIVATE, WA_INACTIVE, 0);
        PostMessage(s.pageWindow, WM_KEYDOWN, VK_DOWN, 0);
        PostMessage(s.pageWindow, WM_KEYDOWN, VK_RETURN, 0);
        SendMessage(d.dialog(), WM_COMMAND, kPvChooseGrid, 0);
        EXPECT_EQ(s.chooserOpen, 0);
        EXPECT_EQ(s.multiPage, 1) << "the chooser was still open for the keys";
        EXPECT_EQ(s.gridColumns, columns);
        EXPECT_EQ(s.gridRows, rows);
        d.click(kPvCloseButton);
    });
    Cmd_Run(kActPrintPreview, kPhasePerform);
    EXPECT_EQ(seen, 1);
}

}  // namespace

namespace {

// The status line names the printer's paper by its size: the queue's,
// or for a PDF file the sheet it prints on (the document's paper); only
// without either does it say there is no printer.
TEST_F(PrintPreviewTest, TheStatusLineNamesThePrintersPaper) {
    Res_SetLanguage(ResLanguage::English);
    std::string status;
    L20_SetDialogHook([&status](DialogDriver& d) {
        status = d.text(kPvStatus);
        d.click(kPvCloseButton);
    });
    const auto statusWith = [&](const char* printer, const char* file) {
        PrintSettingsRec rec = Print_InitialSettings();
        Print_SetText(rec.printer, printer);
        Print_WriteSettingsStore(&rec);
        Print_DefaultSettings() = Print_InitialSettings();
        Print_SetText(Print_DefaultSettings().outputFile, file);
        status.clear();
        Cmd_Run(kActPrintPreview, kPhasePerform);
        return status;
    };
    EXPECT_NE(statusWith("", "/tmp/out.pdf").find("Printer paper: 210 x 297 mm"), std::string::npos)
        << status;
    if (L20_DefaultPrinter().empty()) {
        EXPECT_NE(statusWith("", "").find("Printer paper: No printer"), std::string::npos)
            << status;
    }
    std::int32_t w = 0, h = 0;
    if (L20_PrinterPaper("JwdwTestPDF", &w, &h) != -1) {
        const std::string size = std::to_string(std::lround(w * 25.4 / 1800)) + " x " +
                                 std::to_string(std::lround(h * 25.4 / 1800)) + " mm";
        EXPECT_NE(statusWith("JwdwTestPDF", "").find("Printer paper: " + size), std::string::npos)
            << status;
    }
    Print_DefaultSettings() = Print_InitialSettings();
    Res_SetLanguage(ResLanguage::Korean);
}

// The slide show on a yellow page: black text (the automatic colour)
// stays dark, where the show's light text would be white on yellow; on a
// page without a background of its own the text shows white on the
// show's dark background.
TEST_F(PrintPreviewTest, TheSlideShowKeepsTextDarkOnALightPage) {
    HString text;
    for (int i = 0; i < 12; ++i) text += u"WWWWWWWWWWWWWWWW ";
    ASSERT_EQ(
        Para_InsertUnits(g_docInfo->body, 0, text.data(), static_cast<std::int32_t>(text.size())),
        1);
    CharShape big = *CharShape_Get(g_docInfo->body->charShape);
    big.size = 25 * 40;  // 40 points
    g_docInfo->body->charShape = Pool_Intern(big);
    Doc_Relayout();
    Layout_Paginate(-1, Interruptible::kNo);
    ASSERT_EQ(Slide_Get(*g_curDoc).lightText, 1);
    struct Seen {
        int dark = 0, white = 0;
    };
    const auto show = [&]() {
        Seen seen;
        const fs::path picture = fs::path(home_.path("home")) / "slide.png";
        L20_SetDialogHook([&](DialogDriver& d) {
            HWND window = Slide_ShowWindow();
            ASSERT_NE(window, nullptr);
            UpdateWindow(window);
            pumpMessages();
            ASSERT_TRUE(d.savePicture(picture.string()));
            SendMessage(window, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        Cmd_Run(195, kPhasePerform);
        std::vector<std::uint32_t> px;
        int w = 0, h = 0;
        EXPECT_EQ(Dc_ReadPictureFile(picture.string(), &px, &w, &h), 1);
        // Inside the page (its yellow or white area's box): dark and white
        // pixels of the text.
        int left = w, right = -1, top = h, bottom = -1;
        const auto rgb = [](std::uint32_t p) {
            return std::array<int, 3>{static_cast<int>(p >> 16 & 0xFF),
                                      static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto [r, g, b] = rgb(px[static_cast<std::size_t>(y * w + x)]);
                if (r > 240 && g > 240) {  // yellow or white: the page
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const auto [r, g, b] = rgb(px[static_cast<std::size_t>(y * w + x)]);
                if (r + g + b < 200) ++seen.dark;
                if (r > 240 && g > 240 && b > 240) ++seen.white;
            }
        return seen;
    };
    PageBackground yellow;
    yellow.colour = 0x0000FFFF;  // 0x00BBGGRR
    PageBg_SetCurrent(yellow);
    ASSERT_FALSE(Slide_LightTextOn(*g_curDoc, 0));
    const Seen onYellow = show();
    EXPECT_GT(onYellow.dark, 200) << "the text drawn dark";
    EXPECT_LT(onYellow.white, 50) << "no white text on the yellow page";
    PageBackground darkBlue;
    darkBlue.colour = 0x00800000;
    PageBg_SetCurrent(darkBlue);
    EXPECT_TRUE(Slide_LightTextOn(*g_curDoc, 0)) << "white text on a dark page";
    PageBg_SetCurrent(PageBackground{});
    EXPECT_TRUE(Slide_LightTextOn(*g_curDoc, 0));
}

}  // namespace
