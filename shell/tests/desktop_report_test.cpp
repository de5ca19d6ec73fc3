// A report written as a person writes one, through the X server under
// openbox, where its features meet: a table whose sums sit under header
// text, outline numbers applied in the middle of a paragraph, a
// cross-reference to a picture's caption number, a hyperlink typed after,
// an equation followed by Enter, two columns with a footnote and a text
// box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatcher.h"
#include "dialogs/bookmark_dialogs.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/object_dialogs.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/outline_numbers.h"
#include "model/marks/bookmarks.h"
#include "model/marks/xrefs.h"
#include "model/paragraph.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/drawing/picture_install.h"
#include "objects/tables/table_calc.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/input/ime.h"
#include "platform/picture/picture.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/tests/desktop.h"
#include "shell/idle_work.h"
#include "shell/startup.h"
#include "shell/table_settings.h"
#include "shell/tests/frame_fixture.h"
#include "shell/tests/window_driver.h"

namespace {

namespace fs = std::filesystem;

// The desktop comes up once for the program, in desktop_test.cpp.

// The characters of a paragraph, controls left out (a field shows its
// result between its ends).
std::string paraText(const Paragraph* p) {
    std::string out;
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1;) {
        const HChar u = text[i];
        if (Ctrl_IsControl(u)) {
            i += std::max(1, Ctrl_UnitLength(u));
            continue;
        }
        out += Code_HStrToUtf8(HStringView(text + i, 1));
        ++i;
    }
    return out;
}

// The same of a ring of paragraphs (a cell's text), one line each.
std::string ringText(Paragraph* head) {
    std::string out;
    Paragraph* p = head;
    do {
        out += paraText(p);
        p = p->next;
        if (p != head) out += '\n';
    } while (p != head);
    return out;
}

// Keys as xdotool names them, a letter at a time for words.
std::vector<std::string> reportLetters(std::string_view word) {
    std::vector<std::string> out;
    for (char c : word) {
        if (c == ' ')
            out.push_back("space");
        else if (c == '.')
            out.push_back("period");
        else
            out.push_back(std::string(1, c));
    }
    return out;
}

bool typeReportWord(std::string_view word) {
    return desktop::type(reportLetters(word));
}

class DesktopReportTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        App_InstallCommandHandlers();
        imeMode_ = L20_ImeGetMode();
        L20_ImeSetMode(kImeModeEnglish);
    }
    void TearDown() override {
        L20_ImeSetMode(imeMode_);
        FrameTest::TearDown();
    }

    HWND openShown() {
        HWND window = open();
        return window && desktop::waitShown(window) ? window : nullptr;
    }

    int imeMode_ = 0;
};

// Sums, averages and products under header cells ("Q1", "Q4"): the digit
// of a heading is no number, and the totals count only the figures.
TEST_F(DesktopReportTest, TotalsUnderHeaderTextCountOnlyTheFigures) {
    JW_REQUIRE_DESKTOP();
    App_InstallTables();
    ASSERT_NE(openShown(), nullptr);
    shelltest::MessageBoxRecorder boxes;
    TableSizeRecord size;
    size.rows = 4;
    size.cols = 3;
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    for (std::string_view cell : {"Q1", "Q2", "Q4", "120", "7", "10", "45.5", "3", "10"}) {
        ASSERT_TRUE(typeReportWord(cell));
        ASSERT_TRUE(desktop::type({"Tab"}));
    }
    // The sum (Ctrl+Shift+V), the average (B) and the product (N) of the
    // figures above.
    ASSERT_TRUE(desktop::type({"ctrl+shift+v", "Tab", "ctrl+shift+b", "Tab", "ctrl+shift+n"}));
    FloatObj* table = Tbl_Box();
    ASSERT_NE(table, nullptr);
    const auto shown = [&](int col, int row) {
        const TableCell* cell = Tbl_CellByIndex(table->box, col, row);
        return cell ? ringText(cell->text) : std::string("(none)");
    };
    EXPECT_TRUE(desktop::runUntil([&] { return shown(2, 3) == "100"; }, 5000)) << shown(2, 3);
    EXPECT_EQ(shown(0, 3), "165.5");
    EXPECT_EQ(shown(1, 3), "5.00");
    EXPECT_EQ(shown(2, 3), "100");
    EXPECT_TRUE(boxes.calls().empty());
}

// Format > Outline > Apply (Ctrl+Ins) puts the number at the start of the
// paragraph wherever the caret stands in it, and the caret stays on its
// character: in the middle of a word, at the paragraph's end.
TEST_F(DesktopReportTest, AnOutlineNumberGoesToTheStartOfItsParagraph) {
    JW_REQUIRE_DESKTOP();
    ASSERT_NE(openShown(), nullptr);
    shelltest::MessageBoxRecorder boxes;
    ASSERT_TRUE(typeReportWord("Results overview"));
    ASSERT_TRUE(desktop::type({"Left", "Left", "Left", "Left", "ctrl+Insert"}));
    Paragraph* first = g_caret->para;
    ASSERT_TRUE(typeReportWord("X"));
    ASSERT_TRUE(desktop::type({"End", "Return"}));
    ASSERT_TRUE(typeReportWord("ABC"));
    ASSERT_TRUE(desktop::type({"ctrl+Insert"}));
    ASSERT_TRUE(typeReportWord("D"));
    Paragraph* second = g_caret->para;
    ASSERT_NE(second, first);
    for (Paragraph* p : {first, second}) {
        ASSERT_EQ(Para_Text(p)[0], kCtrlOutline) << paraText(p);
        std::int32_t numbers = 0;
        for (std::int32_t i = 0; i < p->length - 1;
             i += std::max(1, Ctrl_UnitLength(Para_Text(p)[i])))
            numbers += Para_Text(p)[i] == kCtrlOutline;
        EXPECT_EQ(numbers, 1) << paraText(p);
    }
    EXPECT_EQ(paraText(first), "Results overXview");
    EXPECT_EQ(paraText(second), "ABCD");
    EXPECT_EQ(Code_HStrToUtf8(Num_OutlineText(Para_Text(first))), "1.");
    EXPECT_EQ(Code_HStrToUtf8(Num_OutlineText(Para_Text(second))), "2.");
    EXPECT_TRUE(boxes.calls().empty());
}

// The references of a paragraph in order: what each shows.
std::vector<std::string> referencesShown(Paragraph* p) {
    std::vector<std::string> out;
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1; i += std::max(1, Ctrl_UnitLength(text[i])))
        if (text[i] == kCtrlReference)
            if (const auto* x = Ctrl_DataAs<XrefData>(text + i); x && x->role == 1)
                out.push_back(Code_HStrToUtf8(x->text));
    return out;
}

// A target named in a picture's caption (Ctrl+N, Ctrl+C into the caption,
// Ctrl+K, Ctrl+S) marks the picture: a reference showing its picture
// number shows the caption's number once references are updated, and one
// asking for a number the picture has not keeps "?", which the message
// then counts instead of saying that every reference shows its number.
TEST_F(DesktopReportTest, ATargetNamedInACaptionMarksItsPicture) {
    JW_REQUIRE_DESKTOP();
    Pic_Install();
    Dlg_InstallMarkDialogs();
    ASSERT_NE(openShown(), nullptr);
    shelltest::MessageBoxRecorder boxes;
    const fs::path png = fs::path(home_.path("home")) / "figure.png";
    PicBitmap bitmap{60, 30, std::vector<std::uint32_t>(60 * 30, 0xFF2040C0u)};
    ASSERT_EQ(L20_PicWriteFile(png.string(), bitmap, "PNG", -1), 1);

    ASSERT_TRUE(typeReportWord("Figure"));
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(kFdFileName, png.string()));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+n", "ctrl+i"}));
    L20_SetDialogHook({});
    Paragraph* para = g_docInfo->body;
    const HChar* text = Para_Text(para);
    std::int32_t at = -1;
    for (std::int32_t i = 0; i < para->length - 1; i += std::max(1, Ctrl_UnitLength(text[i])))
        if (text[i] == kCtrlImage) at = i;
    ASSERT_GE(at, 0) << "no picture";
    ASSERT_FALSE(Doc_InInnerText());
    Caret_DoSetPos(para, at);
    // Into the caption, and the target named there.
    ASSERT_TRUE(desktop::type({"ctrl+n", "ctrl+c"}));
    ASSERT_TRUE(desktop::runUntil([] { return g_edit->subEditType == kSubFigureCaption; }, 5000));
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 565);
        EXPECT_TRUE(d.type(1004, "fig2"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+k", "ctrl+s"}));
    L20_SetDialogHook({});
    ASSERT_EQ(Xref_FindTarget("fig2"), 0);
    EXPECT_EQ(Xref_Target(0).what, kXrefPicture);
    ASSERT_TRUE(desktop::type({"shift+Escape", "ctrl+End"}));
    ASSERT_FALSE(Doc_InInnerText());

    // Two references to it: its picture number, and a table number it has
    // not.
    for (const std::int16_t what : {kXrefPicture, kXrefTable}) {
        ASSERT_TRUE(typeReportWord(" see "));
        L20_SetDialogHook([what](DialogDriver& d) {
            EXPECT_EQ(d.templateId(), 566);
            EXPECT_EQ(d.itemText(1007, 0), "fig2");
            EXPECT_TRUE(d.select(1007, 0));
            EXPECT_TRUE(d.select(1008, what));
            EXPECT_TRUE(d.click(IDOK));
        });
        ASSERT_TRUE(desktop::type({"ctrl+k", "ctrl+r"}));
        L20_SetDialogHook({});
    }
    ASSERT_EQ(referencesShown(g_caret->para), (std::vector<std::string>{"?", "?"}));
    ASSERT_TRUE(boxes.calls().empty());
    Cmd_Execute(398, kRunWithDialog, nullptr, 0);  // Insert > Update Cross-References
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(referencesShown(g_caret->para), (std::vector<std::string>{"1", "?"}));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_NE(boxes.calls()[0].text.find("still show"), std::string::npos) << boxes.calls()[0].text;
}

// A sentence ending in a footnote mark, its paragraph narrowed so that
// the mark is the first unit past the line's end (as two columns made it):
// the last word goes to the next line whole with its period and its mark,
// where the line was cut inside the word ("...of the yea" / "r.1)").
TEST_F(DesktopReportTest, AFootnoteMarkTakesItsWordToTheNextLineWhole) {
    JW_REQUIRE_DESKTOP();
    ASSERT_NE(openShown(), nullptr);
    shelltest::MessageBoxRecorder boxes;
    ASSERT_TRUE(typeReportWord("This report describes the results of the year."));
    ASSERT_TRUE(desktop::type({"ctrl+n", "ctrl+n"}));
    ASSERT_TRUE(Doc_InInnerText());
    ASSERT_TRUE(typeReportWord("Source"));
    ASSERT_TRUE(desktop::type({"shift+Escape"}));
    ASSERT_FALSE(Doc_InInnerText());
    Paragraph* para = g_docInfo->body;
    const std::string typed = "This report describes the results of the year.";
    const auto mark = static_cast<std::int32_t>(typed.size());
    ASSERT_EQ(Para_Text(para)[mark], kCtrlFootnote);
    ASSERT_EQ(para->lineCount, 1);
    // The line's end put inside the mark.
    const LineRec& line = *Para_GetLine(para, 0);
    const std::int32_t markX = Layout_LineXOfIndex(para, 0, mark) - line.textLeft;
    const std::int32_t markWidth = Layout_CharAdvanceAt(para, mark);
    ASSERT_GT(markWidth, 1);
    ParaShape shape = *Para_GetParaShape(para);
    ASSERT_EQ(shape.align, kAlignJustified);
    shape.rightMargin =
        g_pageGeom->columnWidth - line.textLeft - shape.leftMargin - (markX + markWidth / 2);
    ASSERT_EQ(Para_SetParaShape(para, shape), 1);
    LayoutText_ReflowPara(para, 0);
    shelltest::idleUntilQuiet();
    ASSERT_EQ(para->lineCount, 2);
    EXPECT_EQ(Para_GetLine(para, 1)->start, static_cast<std::int32_t>(typed.rfind("year.")))
        << paraText(para);
    EXPECT_TRUE(boxes.calls().empty());
}

// The first hypertext box of a paragraph and its index; null for none.
FloatObj* linkBoxIn(Paragraph* p, std::int32_t* at) {
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1; i += std::max(1, Ctrl_UnitLength(text[i]))) {
        if (text[i] != kCtrlBox) continue;
        FloatObj* box = Ctrl_Obj(text + i);
        if (box && box->box.kind == kBoxHyperText) {
            *at = i;
            return box;
        }
    }
    return nullptr;
}

// The rows of the window holding ink (not paper white) between the window
// x of two text positions of a paragraph, over that paragraph's first line:
// the first and the last.
struct InkRows {
    int top = -1;
    int bottom = -1;
};
InkRows inkRowsBetween(Paragraph* para, std::int32_t from, std::int32_t to) {
    auto* dc = static_cast<HDC>(g_screen->surface);
    std::int32_t x0 = 0, x1 = 0, y = 0, page = 0;
    Caret_PosToScreen(para, from, &x0, &y, &page, 1);
    Caret_PosToScreen(para, to, &x1, &y, &page, 1);
    const int left = L20_DcLogToPixX(dc, x0) + 1, right = L20_DcLogToPixX(dc, x1) - 1;
    const int top = L20_DcLogToPixY(dc, y);
    const int bottom = L20_DcLogToPixY(dc, y + Para_GetLine(para, 0)->height);
    Caret_Hide();
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    L20_DcReadPixels(dc, &pixels, &width, &height);
    Caret_Show();
    InkRows rows;
    for (int r = std::max(top, 0); r < std::min(bottom, height); ++r)
        for (int c = std::max(left, 0); c < std::min(right, width); ++c) {
            if ((pixels[static_cast<std::size_t>(r * width + c)] & 0xFFFFFFu) == 0xFFFFFFu)
                continue;
            if (rows.top < 0) rows.top = r;
            rows.bottom = r;
        }
    return rows;
}

// A hyperlink to a web address in the underlined-text look (Ctrl+K,
// Ctrl+H), its text typed at once: the text is underlined and in the link
// colour, and stands on the line's baseline; after Shift+Esc what is typed
// goes after the link, and Enter there breaks the line.
TEST_F(DesktopReportTest, AHyperlinkTypedAtALinesEndLooksAndEditsAsText) {
    JW_REQUIRE_DESKTOP();
    App_InstallTables();
    Dlg_InstallObjectDialogs();
    ASSERT_NE(openShown(), nullptr);
    shelltest::MessageBoxRecorder boxes;
    ASSERT_TRUE(typeReportWord("Visit mm "));
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 516);
        EXPECT_TRUE(d.click(1001));  // a web address
        EXPECT_TRUE(d.type(1022, "https://example.org/"));
        EXPECT_TRUE(d.click(1031));  // underlined text
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+k", "ctrl+h"}));
    L20_SetDialogHook({});
    ASSERT_TRUE(desktop::runUntil([] { return Doc_InInnerText() != 0; }, 5000));
    ASSERT_TRUE(typeReportWord("mm"));
    ASSERT_TRUE(desktop::type({"shift+Escape"}));
    ASSERT_FALSE(Doc_InInnerText());
    // Ctrl+End (the screen's last line, at the caret's x) keeps it there.
    ASSERT_TRUE(desktop::type({"ctrl+End"}));
    ASSERT_TRUE(typeReportWord(" now"));
    ASSERT_TRUE(desktop::type({"Return"}));
    ASSERT_TRUE(typeReportWord("Next"));
    Paragraph* first = g_docInfo->body;
    std::int32_t at = -1;
    FloatObj* link = linkBoxIn(first, &at);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(paraText(first), "Visit mm  now");
    EXPECT_EQ(at, 9);
    // What was typed after the link takes the text's shape, not the link's.
    const std::int32_t after = at + Ctrl_UnitLength(kCtrlBox) + 1;
    EXPECT_EQ(Para_GetCharShape(first, after)->size, Para_GetCharShape(first, 0)->size);
    EXPECT_EQ(Para_GetCharShape(first, after)->attrs & 0x4, 0u);
    EXPECT_EQ(Para_GetCharShape(first, after)->color, Para_GetCharShape(first, 0)->color);
    ASSERT_NE(first->next, first);
    EXPECT_EQ(paraText(first->next), "Next");
    // The link's text: underlined, in the link colour.
    ASSERT_FALSE(link->box.cells.empty());
    Paragraph* shown = link->box.cells.front().text;
    ASSERT_EQ(paraText(shown), "mm");
    for (std::int32_t i = 0; i < shown->length - 1; ++i) {
        const CharShape& cs = *Para_GetCharShape(shown, i);
        EXPECT_NE(cs.attrs & 0x4, 0u) << "not underlined at " << i;
        EXPECT_EQ(cs.color, 2) << "not in the link colour at " << i;
    }
    // On the screen the link's "mm" stands as high as the "mm" before it
    // (the underline below it aside).
    Block_ClearAll(0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    const InkRows plain = inkRowsBetween(first, 6, 8);
    const InkRows linked = inkRowsBetween(first, at, at + Ctrl_UnitLength(kCtrlBox));
    ASSERT_GE(plain.top, 0);
    ASSERT_GE(linked.top, 0);
    EXPECT_LE(std::abs(linked.top - plain.top), 1) << plain.top << " " << linked.top;
    EXPECT_GT(linked.bottom, plain.bottom);  // the underline
    EXPECT_TRUE(boxes.calls().empty());
}

// A marked line (Home, Shift+End) made into a hyperlink: the line's text
// goes into the link in the link's look, and the paragraphs around stay
// as they were; the next paragraph is not drawn up into the link's line.
TEST_F(DesktopReportTest, AHyperlinkMadeOfAMarkedLineKeepsTheParagraphsAround) {
    JW_REQUIRE_DESKTOP();
    App_InstallTables();
    Dlg_InstallObjectDialogs();
    ASSERT_NE(openShown(), nullptr);
    shelltest::MessageBoxRecorder boxes;
    ASSERT_TRUE(typeReportWord("Read this now."));
    ASSERT_TRUE(desktop::type({"Return"}));
    ASSERT_TRUE(typeReportWord("Visit portal"));
    ASSERT_TRUE(desktop::type({"Return"}));
    ASSERT_TRUE(typeReportWord("Last line"));
    ASSERT_TRUE(desktop::type({"Up", "Home", "shift+End"}));
    ASSERT_TRUE(Block_HasTextBlock());
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 516);
        EXPECT_TRUE(d.click(1001));
        EXPECT_TRUE(d.type(1022, "https://example.org/"));
        EXPECT_TRUE(d.click(1031));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+k", "ctrl+h"}));
    L20_SetDialogHook({});
    ASSERT_FALSE(Doc_InInnerText());
    Paragraph* head = g_docInfo->body;
    ASSERT_NE(head->next, head);
    Paragraph* second = head->next;
    ASSERT_NE(second->next, head);
    EXPECT_EQ(paraText(head), "Read this now.");
    std::int32_t at = -1;
    FloatObj* link = linkBoxIn(second, &at);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(paraText(second), "");
    EXPECT_EQ(paraText(second->next), "Last line");
    ASSERT_FALSE(link->box.cells.empty());
    Paragraph* shown = link->box.cells.front().text;
    EXPECT_EQ(ringText(shown), "Visit portal");
    for (std::int32_t i = 0; i < shown->length - 1; ++i) {
        const CharShape& cs = *Para_GetCharShape(shown, i);
        EXPECT_NE(cs.attrs & 0x4, 0u) << "not underlined at " << i;
        EXPECT_EQ(cs.color, 2) << "not in the link colour at " << i;
    }
    // The caret after the link.
    EXPECT_EQ(g_caret->para, second);
    EXPECT_EQ(g_caret->index, at + Ctrl_UnitLength(kCtrlBox));
    EXPECT_TRUE(boxes.calls().empty());
}

// An equation put in the text (Ctrl+N, Ctrl+M, its script, Shift+Esc):
// the caret stands after it, so the Enter typed next breaks the line after
// the equation and a picture inserted then goes into the new line.
TEST_F(DesktopReportTest, AfterAnEquationIsPutInTheCaretStandsAfterIt) {
    JW_REQUIRE_DESKTOP();
    App_InstallTables();
    Pic_Install();
    ASSERT_NE(openShown(), nullptr);
    shelltest::MessageBoxRecorder boxes;
    const fs::path png = fs::path(home_.path("home")) / "after.png";
    PicBitmap bitmap{40, 20, std::vector<std::uint32_t>(40 * 20, 0xFFC02020u)};
    ASSERT_EQ(L20_PicWriteFile(png.string(), bitmap, "PNG", -1), 1);
    ASSERT_TRUE(typeReportWord("Energy "));
    ASSERT_TRUE(desktop::type({"ctrl+n", "ctrl+m"}));
    ASSERT_TRUE(desktop::runUntil([] { return g_edit->subEditType == kSubEquation; }, 5000));
    ASSERT_TRUE(desktop::type({"E", "equal", "m", "c", "asciicircum", "2", "shift+Escape"}));
    ASSERT_FALSE(Doc_InInnerText());
    Paragraph* first = g_docInfo->body;
    const HChar* text = Para_Text(first);
    ASSERT_EQ(text[7], kCtrlBox) << paraText(first);
    EXPECT_EQ(g_caret->para, first);
    EXPECT_EQ(g_caret->index, 7 + Ctrl_UnitLength(kCtrlBox));
    ASSERT_TRUE(desktop::type({"Return"}));
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(kFdFileName, png.string()));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+n", "ctrl+i"}));
    L20_SetDialogHook({});
    // The equation ends its line; the picture stands in the next one.
    ASSERT_NE(first->next, first);
    EXPECT_EQ(first->length - 1, 7 + Ctrl_UnitLength(kCtrlBox));
    EXPECT_EQ(Para_Text(first->next)[0], kCtrlImage);
    EXPECT_EQ(paraText(first), "Energy ");
    EXPECT_TRUE(boxes.calls().empty());
}

// In a table cell the keys of objects a cell cannot take (an equation,
// Ctrl+N Ctrl+M; a footnote, Ctrl+N Ctrl+N) make nothing and say so, and
// the table's text stays on the screen.
TEST_F(DesktopReportTest, AnObjectACellCannotTakeIsRefusedWithAMessage) {
    JW_REQUIRE_DESKTOP();
    App_InstallTables();
    ASSERT_NE(openShown(), nullptr);
    shelltest::MessageBoxRecorder boxes;
    TableSizeRecord size;
    size.rows = 3;
    size.cols = 3;
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    for (std::string_view cell : {"Q1", "Q2", "Q3", "120", "45", "10"}) {
        ASSERT_TRUE(typeReportWord(cell));
        ASSERT_TRUE(desktop::type({"Tab"}));
    }
    FloatObj* table = Tbl_Box();
    ASSERT_NE(table, nullptr);
    const auto shown = [&](int col, int row) {
        const TableCell* cell = Tbl_CellByIndex(table->box, col, row);
        return cell ? ringText(cell->text) : std::string("(none)");
    };
    const struct {
        const char* what;
        std::vector<std::string> keys;
    } refused[] = {
        {"an equation", {"ctrl+n", "ctrl+m"}},
        {"a footnote", {"ctrl+n", "ctrl+n"}},
    };
    std::size_t seen = 0;
    for (const auto& c : refused) {
        ASSERT_TRUE(desktop::type(c.keys)) << c.what;
        // The loop's idle work shows what waits to be said.
        ASSERT_TRUE(desktop::runUntil(
            [&] {
                App_DoGlobalWork();
                return boxes.calls().size() > seen;
            },
            5000))
            << c.what << " was refused without a word";
        seen = boxes.calls().size();
        EXPECT_NE(boxes.calls().back().text.find("table cell cannot take"), std::string::npos)
            << boxes.calls().back().text;
        EXPECT_EQ(g_edit->textKind, kTextCell) << c.what;
        EXPECT_NE(g_edit->subEditType, kSubEquation) << c.what;
        EXPECT_EQ(shown(0, 2), "") << c.what;
        EXPECT_EQ(g_caret->para->ctrlBits & (Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlFootnote)), 0u)
            << c.what;
    }
    EXPECT_EQ(boxes.calls().size(), 2u);
    // The text of the cells is still drawn.
    View_DoFlushRedraw(Interruptible::kNo);
    const TableCell* first = Tbl_CellByIndex(table->box, 0, 0);
    ASSERT_NE(first, nullptr);
    const InkRows ink = inkRowsBetween(first->text, 0, 2);
    EXPECT_GE(ink.top, 0) << "the first cell's text is gone from the screen";
}

// The quick bookmark set with Ctrl+K Ctrl+1 is listed among the targets
// of a reference by its English name in the English interface, and the
// reference chosen so names the bookmark the document keeps.
TEST_F(DesktopReportTest, AQuickBookmarkIsListedByItsNameInTheInterfacesLanguage) {
    JW_REQUIRE_DESKTOP();
    Dlg_InstallMarkDialogs();
    ASSERT_NE(openShown(), nullptr);
    shelltest::MessageBoxRecorder boxes;
    ASSERT_TRUE(typeReportWord("Results"));
    ASSERT_TRUE(desktop::type({"Home", "ctrl+k", "ctrl+1", "End"}));
    ASSERT_EQ(Mark_Count(), 1);
    const std::string stored = Code_HStrToUtf8(Mark_PredefinedName(1).text());
    ASSERT_TRUE(Mark_Find(Mark_PredefinedName(1)));
    ASSERT_TRUE(typeReportWord(" see "));
    std::vector<std::string> listed;
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 566);
        for (int i = 0; i < d.itemCount(1007); ++i) listed.push_back(d.itemText(1007, i));
        EXPECT_TRUE(d.select(1007, 0));
        EXPECT_TRUE(d.select(1008, kXrefPage));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_TRUE(desktop::type({"ctrl+k", "ctrl+r"}));
    L20_SetDialogHook({});
    EXPECT_EQ(listed, (std::vector<std::string>{"[Quick bookmark 1]"}));
    std::string named;
    Paragraph* para = g_caret->para;
    const HChar* text = Para_Text(para);
    for (std::int32_t i = 0; i < para->length - 1; i += std::max(1, Ctrl_UnitLength(text[i])))
        if (text[i] == kCtrlReference)
            if (const auto* x = Ctrl_DataAs<XrefData>(text + i); x && x->role == 1) named = x->name;
    EXPECT_EQ(named, stored);
    EXPECT_TRUE(boxes.calls().empty());
}

}  // namespace
