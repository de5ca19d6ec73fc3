// A report written as a person writes one, through the X server under
// openbox, where its features meet: a table whose sums sit under header
// text, outline numbers applied in the middle of a paragraph, a
// cross-reference to a picture's caption number, a hyperlink typed after,
// an equation followed by Enter, two columns with a footnote and a text
// box.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatcher.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/outline_numbers.h"
#include "model/paragraph.h"
#include "model/text_edit.h"
#include "objects/tables/table_calc.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "platform/charcode/convert.h"
#include "platform/input/ime.h"
#include "platform/ui/tests/desktop.h"
#include "shell/startup.h"
#include "shell/table_settings.h"
#include "shell/tests/frame_fixture.h"
#include "shell/tests/window_driver.h"

namespace {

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
std::vector<std::string> letters(std::string_view word) {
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

bool typeWord(std::string_view word) {
    return desktop::type(letters(word));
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
        ASSERT_TRUE(typeWord(cell));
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
    ASSERT_TRUE(typeWord("Results overview"));
    ASSERT_TRUE(desktop::type({"Left", "Left", "Left", "Left", "ctrl+Insert"}));
    Paragraph* first = g_caret->para;
    ASSERT_TRUE(typeWord("X"));
    ASSERT_TRUE(desktop::type({"End", "Return"}));
    ASSERT_TRUE(typeWord("ABC"));
    ASSERT_TRUE(desktop::type({"ctrl+Insert"}));
    ASSERT_TRUE(typeWord("D"));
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

}  // namespace
