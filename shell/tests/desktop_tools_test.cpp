// The writing tools as a person uses them, through the X server under
// openbox: Ctrl+F9 opens Hanja by radical, the radical 子 is found by its
// stroke count and clicked, its 13-stroke group chosen, and a double click
// on 學 types it into the document. A word typed wrong is corrected when
// the blank after it is typed, and Ctrl+Z takes the correction back; F8
// opens the spelling dialog, which walks the misspelt words from the caret
// through the body and into a table's cells; Alt+D and the arrow keys
// draw a box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/tests/desktop.h"
#include "shell/startup.h"
#include "shell/idle_work.h"
#include "shell/tests/frame_fixture.h"
#include "shell/tests/window_driver.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_install.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "tools/add_ons.h"
#include "tools/hanja_radical.h"
#include "tools/line_drawing.h"
#include "tools/spell_callbacks.h"

namespace {

constexpr int kRadicalTemplate = 642;
constexpr int kStrokeList = 1005, kGroupList = 1006, kRadicalGrid = 2001, kCharGrid = 2002;
constexpr UINT kGridItemText = 3027;
constexpr UINT kGridCurrent = 3032;
constexpr int kColumns = 8;

class DesktopToolsTest : public FrameTest {
  protected:
    HWND openShown() {
        HWND window = open();
        return window && desktop::waitShown(window) ? window : nullptr;
    }

    // The speller add-on linked as start-up links it, its dictionaries
    // loaded.
    static void linkSpeller() {
        Tools_InstallAddOnActions();
        ASSERT_EQ(Spell_SetCallbacks(App_SpellCallbacks(), 1), 1);
        ASSERT_EQ(Spell_Init(), 0);
        ASSERT_EQ(Spell_WaitReady(), 1);
    }

    static std::string bodyText() {
        Paragraph* head = g_docInfo->body;
        return Code_HStrToUtf8(HStringView(Para_Text(head), static_cast<std::size_t>(head->length - 1)));
    }
};

int gridCurrent(HWND grid) {
    return static_cast<int>(SendMessage(grid, kGridCurrent, 0, 0));
}

int gridIndexOf(HWND grid, HChar c) {
    for (int i = 0; i < 255; ++i)
        if (static_cast<HChar>(SendMessage(grid, kGridItemText, static_cast<WPARAM>(i), 0)) == c)
            return i;
    return -1;
}

// The screen point of a grid's cell `index`, the grid showing its first
// rows (the chosen item lies in them).
POINT cellCentre(HWND grid, int index, int rows) {
    RECT client{};
    GetClientRect(grid, &client);
    const int w = client.right / kColumns, h = client.bottom / rows;
    POINT at{(index % kColumns) * w + w / 2, (index / kColumns) * h + h / 2};
    ClientToScreen(grid, &at);
    return at;
}

TEST_F(DesktopToolsTest, HanjaByRadicalFindsAndTypesACharacter) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    Tools_InstallHanjaRadical();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    const HChar hak = Code_FromUnicode(U'學');
    HWND dialog = nullptr;
    auto item = [&dialog](int id) { return GetDlgItem(dialog, id); };
    int hakAt = -1;
    desktop::Script script({
        desktop::waitFor("the radical dialog active",
                         [&] {
                             HWND active = GetActiveWindow();
                             if (!active || Dlg_TemplateId(active) != kRadicalTemplate) return false;
                             dialog = active;
                             return desktop::activeWindow() == desktop::windowId(active);
                         }),
        // "3 strokes" in the list of radical strokes: a click on it.
        [&] {
            const RECT r = DialogDriver(dialog).itemRect(kGroupList);
            POINT at{r.left + 10, r.top + 4};
            ClientToScreen(dialog, &at);
            return desktop::click(at.x, at.y) && desktop::keys({"Down", "Down"});
        },
        desktop::waitFor("the three-stroke radicals",
                         [&] { return gridCurrent(item(kRadicalGrid)) == 29; }),
        // 子 is the tenth of them: a click on its cell.
        [&] {
            const POINT at = cellCentre(item(kRadicalGrid), 38, 5);
            return desktop::click(at.x, at.y);
        },
        desktop::waitFor("the radical 子 chosen",
                         [&] { return gridCurrent(item(kRadicalGrid)) == 38; }),
        // Its 13-stroke group, by the arrow keys in the stroke list.
        [&] {
            const RECT r = DialogDriver(dialog).itemRect(kStrokeList);
            POINT at{r.left + 10, r.top + 4};
            ClientToScreen(dialog, &at);
            return desktop::click(at.x, at.y);
        },
        desktop::waitFor("the stroke list chosen",
                         [&] { return DialogDriver(dialog).selection(kStrokeList) == 0; }),
        [&] {
            DialogDriver d(dialog);
            std::vector<std::string> downs;
            for (int i = 0; i < d.itemCount(kStrokeList) && d.itemText(kStrokeList, i) != "13"; ++i)
                downs.push_back("Down");
            return desktop::keys(downs);
        },
        desktop::waitFor("13 strokes chosen",
                         [&] {
                             DialogDriver d(dialog);
                             return d.itemText(kStrokeList, d.selection(kStrokeList)) == "13";
                         }),
        desktop::waitFor("學 among the characters",
                         [&] { return (hakAt = gridIndexOf(item(kCharGrid), hak)) >= 0; }),
        [&] {
            const POINT at = cellCentre(item(kCharGrid), hakAt, 4);
            return desktop::xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)}) &&
                   desktop::xdotool({"click", "--repeat", "2", "1"});
        },
        desktop::waitFor("the dialog closed", [&] { return dialog && !IsWindow(dialog); }),
        [&] {
            if (dialog && IsWindow(dialog)) {
                ADD_FAILURE() << "the radical dialog was still waiting";
                L20_EndDialog(dialog, 0);
            }
            return true;
        },
    });
    ASSERT_TRUE(desktop::type({"ctrl+F9"}));
    EXPECT_TRUE(desktop::runUntil([&] { return script.finished(); }, 60000));
    EXPECT_TRUE(desktop::runUntil([&] { return bodyText() == "學"; }, 5000))
        << "typed: \"" << bodyText() << "\"";
}

// The quick-correct list mends "teh" and "됬다" when the blank after them
// is typed; Ctrl+Z right after brings the typed word back.
TEST_F(DesktopToolsTest, AWordTypedWrongIsCorrectedAtItsEndAndCtrlZBringsItBack) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    linkSpeller();
    const int imeMode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    ASSERT_NE(openShown(), nullptr);
    ASSERT_TRUE(desktop::type({"t", "e", "h", "space"}));
    EXPECT_TRUE(desktop::runUntil([] { return bodyText() == "the "; }, 5000))
        << "typed: \"" << bodyText() << "\"";
    ASSERT_TRUE(desktop::type({"ctrl+z"}));
    EXPECT_TRUE(desktop::runUntil([] { return bodyText() == "teh "; }, 5000))
        << "after undo: \"" << bodyText() << "\"";
    // 됬다 in the two-set layout: ㄷ ㅗ ㅣ ㅆ, ㄷ ㅏ.
    L20_ImeSetMode(kImeModeKorean2);
    ASSERT_TRUE(desktop::type({"e", "h", "l", "T", "e", "k", "space"}));
    EXPECT_TRUE(desktop::runUntil([] { return bodyText() == "teh 됐다 "; }, 5000))
        << "typed: \"" << bodyText() << "\"";
    L20_ImeSetMode(imeMode);
}

// The centre of a dialog's control on the screen.
POINT itemCentre(HWND dialog, int id) {
    const RECT r = DialogDriver(dialog).itemRect(id);
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(dialog, &at);
    return at;
}

// F8 from the start of the text: the misspelt words one after another,
// in the body and in the cells of a table, each marked in the text while
// the dialog shows it; Replace, Skip and the end of the walk as clicked.
TEST_F(DesktopToolsTest, TheSpellingDialogWalksThroughTheBodyAndATablesCells) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    Tbl_Install();
    linkSpeller();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    shelltest::MessageBoxRecorder boxes;  // a box nobody answers would hang the test
    const auto put = [](const char* text) {
        const HString units = Code_Utf8ToHStr(text);
        return Text_InsertString(HStringView(units.data(), units.size()), 0) == 1;
    };
    ASSERT_TRUE(put("Good mornin "));
    TableSizeRecord size{2, 1};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    ASSERT_TRUE(put("frend"));
    ASSERT_EQ(Cmd_Execute(47, kPhasePerform, nullptr, 0), 1);  // Tab: the next cell
    ASSERT_TRUE(put("zorbl"));
    ASSERT_EQ(Cmd_Execute(78, kPhasePerform, nullptr, 0), 1);  // back to the body
    ASSERT_EQ(g_edit->textKind, kTextBody);
    Caret_DoSetPos(g_docInfo->body, 0);

    HWND dialog = nullptr;
    const auto shows = [&](const char* word) {
        return [&dialog, word] {
            dialog = static_cast<HWND>(App_SpellCallbacks().getDialogWnd());
            return dialog && IsWindow(dialog) && DialogDriver(dialog).text(1001) == word;
        };
    };
    const auto clickButton = [&](int id) {
        const POINT at = itemCentre(dialog, id);
        return desktop::click(at.x, at.y);
    };
    ASSERT_TRUE(desktop::type({"F8"}));
    ASSERT_TRUE(desktop::runUntil(shows("mornin"), 15000)) << "no dialog showing the first word";
    EXPECT_EQ(Dlg_TemplateId(dialog), 730);
    EXPECT_TRUE(desktop::runUntil(
        [&] { return desktop::activeWindow() == desktop::windowId(dialog); }, 8000));
    ASSERT_TRUE(DialogDriver(dialog).type(1002, "morning"));
    ASSERT_TRUE(clickButton(1010));  // Replace
    EXPECT_TRUE(desktop::runUntil(shows("frend"), 8000));
    EXPECT_EQ(g_edit->textKind, kTextCell);
    EXPECT_EQ(Tbl_CurIndex(), 0);
    EXPECT_TRUE(Block_HasTextBlock());
    ASSERT_TRUE(clickButton(1012));  // Skip
    EXPECT_TRUE(desktop::runUntil(shows("zorbl"), 8000));
    EXPECT_EQ(Tbl_CurIndex(), 1);
    ASSERT_TRUE(clickButton(1012));
    EXPECT_TRUE(desktop::runUntil(
        [&] {
            return DialogDriver(dialog).text(1004) ==
                   L20_LoadResString(L20_CurrentResModule(), RES_TEXT(9527));
        },
        8000));
    EXPECT_EQ(g_edit->textKind, kTextBody);
    EXPECT_EQ(bodyText().rfind("Good morning ", 0), 0u) << bodyText();
    ASSERT_TRUE(clickButton(2));  // Close
    EXPECT_TRUE(desktop::runUntil([&] { return !IsWindow(dialog); }, 5000));
    EXPECT_EQ(App_SpellCallbacks().getDialogWnd(), nullptr);
}

// The body's paragraphs, trailing blanks (narrow and wide) dropped.
std::vector<HString> bodyLines() {
    std::vector<HString> out;
    Paragraph* head = g_docInfo->body;
    for (Paragraph* p = head;; p = p->next) {
        HString s(Para_Text(p), static_cast<std::size_t>(p->length - 1));
        while (!s.empty() && (s.back() == u' ' || s.back() == kWideBlank)) s.pop_back();
        out.push_back(s);
        if (p->next == head) break;
    }
    return out;
}

TEST_F(DesktopToolsTest, ABoxDrawnWithTheArrowKeysJoinsAtItsCorners) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    Tools_InstallLineDrawActions();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    // Alt+D: line drawing; three steps right, two down, three left, two up.
    ASSERT_TRUE(desktop::type({"alt+d"}));
    ASSERT_TRUE(desktop::runUntil([] { return g_edit->mode == 1; }, 8000));
    ASSERT_TRUE(desktop::type({"Right", "Right", "Right", "Down", "Down", "Left", "Left", "Left",
                               "Up", "Up"}));
    const HChar rightDown = 0x3013, leftDown = 0x3015, rightUp = 0x3019, leftUp = 0x301B;
    const HChar across = 0x301C, upDown = 0x301D;
    const std::vector<HString> box = {
        {rightDown, across, across, leftDown},
        {upDown, kWideBlank, kWideBlank, upDown},
        {rightUp, across, across, leftUp},
    };
    EXPECT_TRUE(desktop::runUntil([&] { return bodyLines() == box; }, 20000))
        << "drawn: " << Code_HStrToUtf8(bodyLines().front());
    // Esc ends the mode.
    ASSERT_TRUE(desktop::type({"Escape"}));
    EXPECT_TRUE(desktop::runUntil([] { return g_edit->mode == 0; }, 8000));
}

// Runs the program's loop, with its idle work, as it runs while the user
// waits, until the edits are laid out on the pages and drawn (the caret's
// blink is work that never ends, so "no work left" cannot be waited for).
bool untilDrawn() {
    bool queued = false;
    const bool drawn = desktop::runUntil(
        [&] {
            MSG msg;
            queued = PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
            if (queued) return false;
            // What the loop posts to the editor when nothing waits, run
            // here: the fixture's editors have no link to the shell.
            App_DoGlobalWork();
            if (App_DocHasIdleWork(g_curDoc)) App_RunDocIdleJob(g_curDoc);
            return g_view->redraw == 0 && !g_view->fullRedrawPending && g_caret->deferred == 0 &&
                   g_pageState->repaginate == 0;
        },
        20000);
    if (!drawn)
        ADD_FAILURE() << "still to do: messages " << queued << ", redraw " << g_view->redraw
                      << ", caret " << g_caret->deferred << ", pagination "
                      << g_pageState->repaginate;
    return drawn;
}

// A box drawn under a line of text, in lines the drawer adds to the text:
// the screen shows it as Alt+R and the saved document opened again do.
TEST_F(DesktopToolsTest, ABoxDrawnBelowTheTextShowsAsTheSavedDocument) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    Tools_InstallLineDrawActions();
    const int imeMode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    ASSERT_NE(openShown(), nullptr);
    ASSERT_TRUE(desktop::type({"T", "e", "x", "t", "Return", "alt+d"}));
    ASSERT_TRUE(desktop::runUntil([] { return g_edit->mode == 1; }, 8000));
    ASSERT_TRUE(desktop::type({"Right", "Right", "Right", "Down", "Down", "Left", "Left", "Left",
                               "Up", "Up"}));
    const HChar rightDown = 0x3013, leftDown = 0x3015, rightUp = 0x3019, leftUp = 0x301B;
    const HChar across = 0x301C, upDown = 0x301D;
    const std::vector<HString> drawn = {
        Code_Utf8ToHStr("Text"),
        {rightDown, across, across, leftDown},
        {upDown, kWideBlank, kWideBlank, upDown},
        {rightUp, across, across, leftUp},
    };
    ASSERT_TRUE(desktop::runUntil([&] { return bodyLines() == drawn; }, 20000))
        << "drawn: " << Code_HStrToUtf8(bodyLines().back());
    ASSERT_TRUE(untilDrawn());
    const std::vector<std::uint32_t> shown = shelltest::windowPicture();
    ASSERT_TRUE(desktop::type({"Escape"}));
    ASSERT_TRUE(desktop::runUntil([] { return g_edit->mode == 0; }, 8000));
    ASSERT_TRUE(untilDrawn());
    EXPECT_TRUE(shelltest::windowPicture() == shown) << "leaving the mode changed the picture";
    // Alt+R draws the view again from the laid-out pages.
    ASSERT_TRUE(desktop::type({"alt+r"}));
    ASSERT_TRUE(untilDrawn());
    EXPECT_TRUE(shelltest::windowPicture() == shown) << "Alt+R shows another picture";

    const std::filesystem::path path = std::filesystem::path(home_.path("home")) / "box.jwd";
    ASSERT_EQ(DocFile_SaveAs(path.string(), "JWD", 0), 1);
    shelltest::closeCurrent();
    ASSERT_TRUE(shelltest::openFile(path));
    ASSERT_TRUE(desktop::waitShown(DocWnd_OfDocument(g_curDoc)));
    ASSERT_EQ(bodyLines(), drawn);
    ASSERT_TRUE(untilDrawn());
    EXPECT_TRUE(shelltest::windowPicture() == shown) << "the saved box shows another picture";
    L20_ImeSetMode(imeMode);
}

}  // namespace
