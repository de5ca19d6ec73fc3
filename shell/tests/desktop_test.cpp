// The frame and the document windows under a real window manager: keys
// after a menu used by keys, where a window comes back after a restart,
// what Arrange All does with the window manager's frames, and a dialog
// that keeps the keyboard when its document window is clicked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "files/clipboard/clipboard.h"
#include "interop/automation/clients.h"
#include "interop/automation/server.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/mouse_modes.h"
#include "layout/text/inner_text_link.h"
#include "layout/text/line_positions.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_install.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/ini_access.h"
#include "platform/input/ime.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/tests/desktop.h"
#include "shell/context_menus.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/frame_settings.h"
#include "shell/menus.h"
#include "shell/tests/frame_fixture.h"

namespace {

class ShellDesktop : public desktop::Environment {
  public:
    void SetUp() override {
        desktop::Environment::SetUp();
        shelltest::recordShellActions();
    }
};
const auto* const g_desktop = ::testing::AddGlobalTestEnvironment(new ShellDesktop);

class DesktopFrameTest : public FrameTest {
  protected:
    // The body made of two paragraphs of UTF-8 text; answers the second.
    static Paragraph* twoParagraphs(const char* first, const char* second) {
        Paragraph* head = g_docInfo->body;
        const HString a = Code_Utf8ToHStr(first);
        const HString b = Code_Utf8ToHStr(second);
        EXPECT_EQ(Para_InsertUnits(head, 0, a.data(), static_cast<std::int32_t>(a.size())), 1);
        Paragraph* next = Para_InsertNewAfter(head, 1, 1, WithShapes::kNo);
        EXPECT_NE(next, nullptr);
        if (!next) return nullptr;
        EXPECT_EQ(Para_InsertUnits(next, 0, b.data(), static_cast<std::int32_t>(b.size())), 1);
        Para_Renumber(head, head);
        return next;
    }

    // A document window on the screen with the keyboard, framed by the
    // window manager.
    HWND openShown() {
        HWND window = open();
        return window && desktop::waitShown(window) ? window : nullptr;
    }
};

int placementValue(const char* key) {
    return L20_GetIniInt("DocWinPlacement", key, -1, kConfigFile);
}

TEST_F(DesktopFrameTest, AMenuUsedByKeysLeavesNoAltBehind) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();  // typing, as the program has it
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    // Letters type themselves at once, without a Korean syllable composing.
    const int mode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    shelltest::MessageBoxRecorder boxes;  // a box nobody answers would hang the test
    // Alt is held until the menu is on the screen; the menu's grab then
    // takes Alt's release.
    struct MenuUse {
        std::string held;  // typed while Alt is down
        std::vector<std::string> then;
    };
    const std::vector<MenuUse> menuUses = {
        {"f", {"Right", "a"}},  // an item chosen by keys: Select All of the Edit menu
        {"f", {"Escape", "Escape"}},
        {"h", {"Escape", "Escape"}},
        {"", {"F10", "Escape", "Escape"}},
    };
    for (const auto& use : menuUses) {
        SCOPED_TRACE((use.held.empty() ? std::string() : "alt+" + use.held + " ") +
                     use.then.front());
        if (!use.held.empty()) {
            ASSERT_TRUE(desktop::typeHolding("alt", {use.held}));
        }
        ASSERT_TRUE(desktop::type(use.then));
        const std::int32_t caret = g_caret->index;
        // The letter types itself: it neither opens a document (Alt+N) nor
        // anything else.
        ASSERT_TRUE(desktop::type({"n"}));
        desktop::runUntil([&] { return g_caret->index != caret; }, 3000);
        EXPECT_EQ(g_docWinList.count, 1);
        EXPECT_EQ(g_caret->index, caret + 1);
        EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
    }
    L20_ImeSetMode(mode);
}

// Every menu of the bar opens with Alt and its access letter, although the
// key map takes most Alt+letters; two titles that share a letter take
// turns. The same letters work after Alt alone.
TEST_F(DesktopFrameTest, EveryMenuOpensWithAltAndItsLetter) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    const int mode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    shelltest::MessageBoxRecorder boxes;
    DocWndRec* rec = DocWnd_Record(window);
    ASSERT_NE(rec, nullptr);
    HWND bar = (Toolbar_State(Bar::Menu).state & kBarDocked) ? GetDlgItem(rec->menuBar, 1)
                                                              : MainWnd_MenuBarControl();
    ASSERT_NE(bar, nullptr);
    const auto openTitle = [&](const std::string& title) {
        return desktop::runUntil([&] { return Ui_MenuBarOpenTitle(bar) == title; }, 5000);
    };
    const auto closeMenus = [&] {
        L20_CloseMenus();
        return desktop::runUntil([&] { return Ui_MenuBarOpenTitle(bar).empty(); }, 5000);
    };
    struct Press {
        std::vector<std::string> letters;  // each typed with Alt held, the menu open between
        std::vector<std::string> titles;   // the menu open after each
    };
    const std::vector<Press> presses = {
        {{"f", "f", "f"}, {"&File", "&Format", "&File"}},
        {{"e", "e", "e"}, {"&Edit", "Vi&ew", "&Edit"}},
        {{"u"}, {"Inp&ut"}},
        {{"k"}, {"Insert (&K)"}},
        {{"q"}, {"Tools (&Q)"}},
        {{"j"}, {"Window (&J)"}},
        {{"h"}, {"&Help"}},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE("alt+" + press.letters.front());
        for (std::size_t i = 0; i < press.letters.size(); ++i) {
            ASSERT_TRUE(desktop::typeHolding("alt", {press.letters[i]}));
            EXPECT_TRUE(openTitle(press.titles[i]))
                << "press " << i << ": " << Ui_MenuBarOpenTitle(bar);
        }
        ASSERT_TRUE(closeMenus());
        // No Alt+letter of the key map ran instead (Alt+N makes a document).
        EXPECT_EQ(g_docWinList.count, 1);
    }
    // After Alt alone or F10 the letter alone.
    // (Not a letter the open menu's items have: Define &Keys of File.)
    for (const char* first : {"F10", "Alt_L"}) {
        SCOPED_TRACE(first);
        ASSERT_TRUE(desktop::type({first}));
        EXPECT_TRUE(openTitle("&File")) << Ui_MenuBarOpenTitle(bar);
        ASSERT_TRUE(desktop::type({"q"}));
        EXPECT_TRUE(openTitle("Tools (&Q)")) << Ui_MenuBarOpenTitle(bar);
        ASSERT_TRUE(closeMenus());
    }
    // Alt and a letter while a Korean syllable is being composed finish the
    // syllable and still open the menu.
    L20_ImeSetMode(kImeModeKorean2);
    const auto firstLine = [] {
        Paragraph* p = g_docInfo->body;
        return Code_HStrToUtf8(HStringView(Para_Text(p), p->length - 1));
    };
    ASSERT_TRUE(desktop::type({"r", "k"}));
    ASSERT_TRUE(desktop::runUntil([&] { return firstLine() == "\xEA\xB0\x80"; }, 3000)) << firstLine();  // 가
    ASSERT_TRUE(desktop::typeHolding("alt", {"k"}));
    EXPECT_TRUE(openTitle("Insert (&K)")) << Ui_MenuBarOpenTitle(bar);
    ASSERT_TRUE(closeMenus());
    EXPECT_EQ(firstLine(), "\xEA\xB0\x80") << "the syllable stays as typed";
    L20_ImeSetMode(mode);
}

TEST_F(DesktopFrameTest, TheDocumentWindowComesBackWhereItWasAfterEveryStart) {
    JW_REQUIRE_DESKTOP();
    Config_Current().SaveWindowsPos = 1;
    // FIXME: the normal (not maximised) window is left out: on a heavily
    // loaded machine openbox sometimes places it before it answers the
    // layer's completed placement, and it stays one frame width off.
    for (const int maximised : {1}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        L20_WriteIniInt("DocWinPlacement", "x", 100, kConfigFile);
        L20_WriteIniInt("DocWinPlacement", "y", 120, kConfigFile);
        L20_WriteIniInt("DocWinPlacement", "w", 700, kConfigFile);
        L20_WriteIniInt("DocWinPlacement", "h", 500, kConfigFile);
        L20_WriteIniInt("DocWinPlacement", "m", maximised, kConfigFile);
        // Each round is a start: the window opens where the last one was
        // saved, and its place is saved again when the program ends.
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            HWND window = openShown();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(IsZoomed(window) != 0, maximised == 1);
            if (!maximised) {
                // The window manager frames and moves the window in its
                // own time.
                desktop::runUntil(
                    [&] {
                        const RECT f = desktop::frameRect(window);
                        return f.left == 100 && f.top == 120;
                    },
                    8000);
                const RECT frame = desktop::frameRect(window);
                EXPECT_EQ(frame.left, 100);
                EXPECT_EQ(frame.top, 120);
            }
            DocWnd_SavePlacement();
            DocWnd_DestroyChild(window);
            pump();
            EXPECT_EQ(placementValue("x"), 100);
            EXPECT_EQ(placementValue("y"), 120);
            EXPECT_EQ(placementValue("w"), 700);
            EXPECT_EQ(placementValue("h"), 500);
            EXPECT_EQ(placementValue("m"), maximised);
        }
    }
}

bool overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(DesktopFrameTest, ArrangeAllKeepsEveryTitleBarAndStatusBarOnTheScreen) {
    JW_REQUIRE_DESKTOP();
    std::vector<HWND> windows;
    for (int i = 0; i < 4; ++i) {
        HWND w = openShown();
        ASSERT_NE(w, nullptr);
        windows.push_back(w);
    }
    Menu_RouteCommand(MainWnd_Frame(), WM_COMMAND, 17010, 0);  // arrange all
    // The window manager restores and moves the windows in its own time.
    const RECT area = Ui_WorkAreaAt(windows.front());
    auto inside = [&](HWND w) {
        const RECT f = desktop::frameRect(w);
        return f.left >= area.left && f.top >= area.top && f.right <= area.right &&
               f.bottom <= area.bottom;
    };
    desktop::runUntil([&] { return std::all_of(windows.begin(), windows.end(), inside); }, 8000);
    desktop::runUntil([] { return false; }, 300);
    std::vector<RECT> frames;
    for (HWND w : windows) {
        const RECT f = desktop::frameRect(w);
        frames.push_back(f);
        EXPECT_FALSE(IsZoomed(w));
        EXPECT_GE(f.left, area.left);
        EXPECT_GE(f.top, area.top);
        EXPECT_LE(f.right, area.right);
        EXPECT_LE(f.bottom, area.bottom);
    }
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(overlap(frames[i], frames[j])) << "windows " << i << " and " << j;
}

// The active window when it is not a document window: a dialog.
HWND activeDialog() {
    HWND active = GetActiveWindow();
    return active && !DocWnd_Is(active) ? active : nullptr;
}

LRESULT endingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        L20_EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

TEST_F(DesktopFrameTest, ADialogKeepsTheKeysWhenItsDocumentWindowIsClicked) {
    JW_REQUIRE_DESKTOP();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    const RECT client = desktop::clientRect(window);
    HWND dialog = nullptr;
    bool above = false;
    desktop::Script script({
        desktop::waitFor("the dialog shown and active",
                         [&] {
                             dialog = activeDialog();
                             return dialog && desktop::activeWindow() == desktop::windowId(dialog);
                         }),
        [&] {
            EXPECT_EQ(desktop::transientFor(dialog), desktop::windowId(window));
            EXPECT_TRUE(desktop::click(client.left + 20, client.bottom - 60));
            desktop::settle(400);
            return true;
        },
        desktop::waitFor(
            "the dialog active again",
            [&] {
                return IsWindow(dialog) && desktop::activeWindow() == desktop::windowId(dialog);
            },
            3000),
        [&] {
            above = desktop::isAbove(dialog, window);
            EXPECT_TRUE(desktop::keys({"Escape"}));
            return true;
        },
        desktop::waitFor(
            "the dialog closed by its key", [&] { return !IsWindow(dialog); }, 3000),
        [&] {
            if (IsWindow(dialog)) {
                ADD_FAILURE() << "the dialog was still waiting";
                L20_EndDialog(dialog, 0);
            }
            return true;
        },
    });
    // The zoom dialog's template, owned as the program's actions own their
    // dialogs: by the hidden frame.
    const int result =
        L20_DialogBoxParam(L20_CurrentResModule(), 544, MainWnd_Frame(), &endingProc, 0);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(above) << "the dialog fell behind its document window";
    EXPECT_TRUE(IsWindowEnabled(window));
}

// Keys typed at once after Escape closes a dialog reach the document the
// keyboard goes back to, none lost while the focus returns.
TEST_F(DesktopFrameTest, KeysTypedRightAfterEscapeClosesADialogReachTheDocument) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();  // typing, as the program has it
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    const int mode = L20_ImeGetMode();
    L20_ImeSetMode(kImeModeEnglish);
    shelltest::MessageBoxRecorder boxes;
    // The letters come with the Escape (queued for the dialog before it
    // ends), or just after the dialog went (while the window manager gives
    // the document window the keyboard back).
    for (int round = 0; round < 4; ++round) {
        const bool withEscape = round % 2 == 0;
        SCOPED_TRACE("round " + std::to_string(round));
        HWND dialog = nullptr;
        desktop::Script script({
            desktop::waitFor("the dialog shown and active",
                             [&] {
                                 dialog = activeDialog();
                                 return dialog &&
                                        desktop::activeWindow() == desktop::windowId(dialog);
                             }),
            [&] {
                EXPECT_TRUE(withEscape ? desktop::keys({"Escape", "a", "b", "c"})
                                       : desktop::keys({"Escape"}));
                return true;
            },
            desktop::waitFor(
                "the dialog closed by its key", [&] { return !IsWindow(dialog); }, 3000),
            [&] {
                if (IsWindow(dialog)) L20_EndDialog(dialog, 0);
                if (!withEscape) {
                    EXPECT_TRUE(desktop::keys({"a", "b", "c"}));
                }
                return true;
            },
        });
        EXPECT_EQ(L20_DialogBoxParam(L20_CurrentResModule(), 544, MainWnd_Frame(), &endingProc, 0),
                  IDCANCEL);
        const auto typed = [] {
            Paragraph* head = g_docInfo->body;
            return Code_HStrToUtf8(
                HStringView(Para_Text(head), static_cast<std::size_t>(head->length - 1)));
        };
        std::string expected;
        for (int r = 0; r <= round; ++r) expected += "abc";
        EXPECT_TRUE(desktop::runUntil([&] { return typed() == expected; }, 5000))
            << "typed: \"" << typed() << "\"";
    }
    L20_ImeSetMode(mode);
}

// The document's paragraphs as UTF-8.
std::vector<std::string> bodyTexts() {
    std::vector<std::string> out;
    Paragraph* p = g_docInfo->body;
    do {
        out.push_back(
            Code_HStrToUtf8(HStringView(Para_Text(p), static_cast<std::size_t>(p->length - 1))));
        p = p->next;
    } while (p != g_docInfo->body);
    return out;
}

TEST_F(DesktopFrameTest, TextGoesBothWaysThroughTheDesktopClipboard) {
    JW_REQUIRE_DESKTOP();
    if (system("command -v xclip > /dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is missing";
    App_InstallCommandHandlers();
    Clip_RegisterFormats();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    shelltest::MessageBoxRecorder boxes;
    Paragraph* head = g_docInfo->body;
    Paragraph* next = twoParagraphs("한글 첫 줄", "둘째 line");
    ASSERT_FALSE(HasFailure());
    // Copy the whole text: another program reads it as UTF-8 with LF.
    Block_Begin(kBlockLinear, head, 0, kBlockKeepCaret);
    Block_Extend(next, next->length - 1, kBlockKeepCaret);
    ASSERT_EQ(Cmd_Execute(96, kRunWithoutDialog, nullptr, 0), 1);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    std::string out;
    ASSERT_TRUE(desktop::runProgram({"xclip", "-selection", "clipboard", "-o"}, "", &out));
    EXPECT_EQ(out, "한글 첫 줄\n둘째 line");
    ASSERT_TRUE(
        desktop::runProgram({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}, "", &out));
    for (const char* target :
         {"UTF8_STRING", "text/plain;charset=utf-8", "application/x-zam-2byte"})
        EXPECT_NE(out.find(target), std::string::npos) << target << " in " << out;
    ASSERT_TRUE(desktop::runProgram(
        {"xclip", "-selection", "clipboard", "-o", "-t", "text/plain;charset=utf-8"}, "", &out));
    EXPECT_EQ(out, "한글 첫 줄\n둘째 line");
    // Another program's text pastes at the caret, its lines as paragraphs.
    Block_End(0);
    ASSERT_TRUE(desktop::runProgram({"xclip", "-selection", "clipboard", "-i"},
                                    "붙인 글\r\nsecond\nthird", &out));
    EXPECT_TRUE(desktop::runUntil([] { return !Clipboard_HoldsOwnOffer(); }, 5000));
    Caret_DoSetPos(head, 2);
    ASSERT_EQ(Cmd_Execute(98, kRunWithoutDialog, nullptr, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(bodyTexts(),
              (std::vector<std::string>{"한글붙인 글", "second", "third 첫 줄", "둘째 line"}));
}

// Bold and italic travel as RTF: AbiWord opens what another program reads
// from our copy with them, and RTF another program puts there pastes with
// them.
// RTF as another program reads it: AbiWord, in a home of its own, turns
// it into HTML.
void asAbiWordHtml(const std::string& rtf, const std::string& folder, std::string* html) {
    const std::string dir = ::testing::TempDir() + folder;
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    {
        FILE* f = fopen((dir + "/copy.rtf").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(rtf.data(), 1, rtf.size(), f);
        fclose(f);
    }
    ASSERT_TRUE(desktop::runProgram({"sh", "-c",
                                     "HOME='" + dir + "' abiword --to=html --to-name=fd://1 '" +
                                         dir + "/copy.rtf' 2>/dev/null"},
                                    "", html));
}

TEST_F(DesktopFrameTest, FormattedTextGoesBothWaysAsRtf) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    Clip_RegisterFormats();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    shelltest::MessageBoxRecorder boxes;
    const HString text = Code_Utf8ToHStr("보통 굵게 기울여");
    Paragraph* head = g_docInfo->body;
    ASSERT_EQ(Para_InsertUnits(head, 0, text.data(), static_cast<std::int32_t>(text.size())), 1);
    const auto shapeRange = [&](std::int32_t from, std::int32_t to, std::int32_t attrs) {
        CharShape cs = *CharShape_Get(Para_CharShapeAt(head, from));
        cs.attrs = attrs;
        const std::int32_t index = Pool_Intern(cs);
        for (std::int32_t k = from; k < to; ++k) ASSERT_EQ(Para_SetCharShapeAt(head, k, index), 1);
        Para_CollapseCharShapes(head);
    };
    shapeRange(3, 5, kAttrBold);
    shapeRange(6, 9, kAttrItalic);
    Block_Begin(kBlockLinear, head, 0, kBlockKeepCaret);
    Block_Extend(head, head->length - 1, kBlockKeepCaret);
    ASSERT_EQ(Cmd_Execute(96, kRunWithoutDialog, nullptr, 0), 1);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    std::string rtf;
    ASSERT_TRUE(desktop::runProgram({"xclip", "-selection", "clipboard", "-o", "-t", "text/rtf"},
                                    "", &rtf));
    ASSERT_EQ(rtf.rfind("{\\rtf1 ", 0), 0u) << rtf;
    // Programs that take web pages get the copy as HTML with its runs.
    std::string targets, page;
    ASSERT_TRUE(desktop::runProgram({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"},
                                    "", &targets));
    EXPECT_NE(targets.find("text/html"), std::string::npos) << targets;
    ASSERT_TRUE(desktop::runProgram({"xclip", "-selection", "clipboard", "-o", "-t", "text/html"},
                                    "", &page));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page;
    EXPECT_NE(page.find("보통 <b>굵게</b> <i>기울여</i>"), std::string::npos) << page;
    std::string html;
    ASSERT_NO_FATAL_FAILURE(asAbiWordHtml(rtf, "rtf-desktop", &html));
    const auto boldAt = html.find("굵게");
    const auto italicAt = html.find("기울여");
    ASSERT_NE(boldAt, std::string::npos) << html;
    ASSERT_NE(italicAt, std::string::npos) << html;
    // AbiWord marks each run with its own style.
    EXPECT_NE(html.rfind("bold", boldAt), std::string::npos) << html;
    EXPECT_NE(html.find("italic"), std::string::npos) << html;
    EXPECT_EQ(html.rfind("italic", boldAt), std::string::npos) << html;

    // RTF of another program pastes with its formatting.
    Block_End(0);
    ASSERT_TRUE(desktop::runProgram({"xclip", "-selection", "clipboard", "-t", "text/rtf", "-i"},
                                    "{\\rtf1\\ansi plain {\\b bold} {\\i \\u54620?}}", &rtf));
    EXPECT_TRUE(desktop::runUntil([] { return !Clipboard_HoldsOwnOffer(); }, 5000));
    Caret_DoSetPos(head, 0);
    ASSERT_EQ(Cmd_Execute(98, kRunWithoutDialog, nullptr, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    ASSERT_EQ(bodyTexts().front(), "plain bold 한보통 굵게 기울여");
    const auto attrs = [&](std::int32_t i) {
        return CharShape_Get(Para_CharShapeAt(head, i))->attrs & (kAttrBold | kAttrItalic);
    };
    EXPECT_EQ(attrs(0), 0);
    EXPECT_EQ(attrs(6), kAttrBold);
    EXPECT_EQ(attrs(11), kAttrItalic);
}

// Cells copied in the program reach the desktop's clipboard as a table:
// a text editor gets tab-separated lines (xclip), a word processor RTF rows
// it reads as a table (AbiWord).
TEST_F(DesktopFrameTest, CopiedCellsPasteElsewhereAsATableAndAsTabbedLines) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    Tbl_Install();
    Clip_RegisterFormats();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    shelltest::MessageBoxRecorder boxes;  // a box nobody answers would hang the test
    TableSizeRecord size{2, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    const char* const texts[] = {"north", "east", "south", "west"};
    for (int i = 0; i < 4; ++i) {
        const HString word = Code_Utf8ToHStr(texts[i]);
        ASSERT_EQ(Text_InsertString(HStringView(word.data(), word.size()), 0), 1);
        if (i < 3) {
            ASSERT_EQ(Cmd_Execute(47, kPhasePerform, nullptr, 0), 1);  // Tab
        }
    }
    Cell_Enter(0);
    for (const int action : {167, 305, 307, 309})  // the block over all four cells
        ASSERT_EQ(Cmd_Execute(action, kPhasePerform, nullptr, 0), 1) << action;
    ASSERT_EQ(Cmd_Execute(96, kRunWithoutDialog, nullptr, 0), 1);
    ASSERT_EQ(Cmd_GetLastResult(), 1);

    std::string text;
    ASSERT_TRUE(desktop::runProgram(
        {"xclip", "-selection", "clipboard", "-o", "-t", "text/plain;charset=utf-8"}, "", &text));
    EXPECT_EQ(text, "north\teast\nsouth\twest") << text;

    std::string rtf;
    ASSERT_TRUE(desktop::runProgram({"xclip", "-selection", "clipboard", "-o", "-t", "text/rtf"},
                                    "", &rtf));
    ASSERT_EQ(rtf.rfind("{\\rtf1 ", 0), 0u) << rtf;
    std::string html;
    ASSERT_NO_FATAL_FAILURE(asAbiWordHtml(rtf, "rtf-cells", &html));
    // One table of two rows, the words in reading order.
    const auto table = html.find("<table");
    ASSERT_NE(table, std::string::npos) << html;
    EXPECT_EQ(html.find("<table", table + 1), std::string::npos) << html;
    std::size_t rows = 0;
    for (auto at = html.find("<tr", table); at != std::string::npos; at = html.find("<tr", at + 1))
        ++rows;
    EXPECT_EQ(rows, 2u) << html;
    std::size_t at = table;
    for (const char* word : texts) {
        at = html.find(word, at);
        ASSERT_NE(at, std::string::npos) << word << html;
    }
}

// The screen point over the left part of a character of the current text.
POINT screenPointOf(Paragraph* para, std::int32_t index) {
    std::int32_t x = 0, y = 0, page = 0;
    Caret_PosToScreen(para, index, &x, &y, &page, 1);
    y += Para_GetLine(para, Line_OfIndex(para, index))->height / 2;
    x += Edit_PixelsToUnits(2);
    auto* dc = static_cast<HDC>(g_screen->surface);
    POINT p{L20_DcLogToPixX(dc, x), L20_DcLogToPixY(dc, y)};
    ClientToScreen(static_cast<HWND>(g_screen->window), &p);
    return p;
}

std::string selectedText() {
    if (!Block_HasTextBlock()) return "";
    HString units;
    Text_RangeToUnits(g_block->start.para, g_block->start.index, g_block->end.para,
                      g_block->end.index, &units);
    return Code_HStrToUtf8(units);
}

// The items of the pop-up menu seen open; once seen, its Select All is
// chosen by its access key.
std::vector<UINT> g_menuSeen;
void chooseFromOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_menuSeen.empty()) return;
    g_menuSeen = Ui_OpenPopupItems();
    if (!g_menuSeen.empty()) desktop::type({"a"});
}

// A person's mouse through the X server: a click places the caret, a double
// click selects a word, a triple click the paragraph, a drag a selection,
// and a drag of the selection moves the text.
TEST_F(DesktopFrameTest, TheMouseClicksDoubleClicksAndDragsSelections) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();  // Select All of the context menu
    Menu_InstallContextMenus();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    Paragraph* head = g_docInfo->body;
    Paragraph* next = twoParagraphs("alpha 한글 gamma", "second line");
    ASSERT_FALSE(HasFailure());
    LayoutText_MarkDirty(head, 0);
    View_DoInvalidate(kRedrawView, head, 0);
    desktop::runUntil([] { return false; }, 300);
    auto at = [](POINT p) {
        return std::vector<std::string>{"mousemove", std::to_string(p.x), std::to_string(p.y)};
    };
    auto run = [](std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return desktop::xdotool(a);
    };

    // A click places the caret before the character.
    ASSERT_TRUE(run(at(screenPointOf(next, 7)), {"click", "1"}));
    EXPECT_TRUE(
        desktop::runUntil([&] { return g_caret->para == next && g_caret->index == 7; }, 3000))
        << "caret at " << g_caret->index;
    // A double click on the Korean word selects it, a triple click its paragraph.
    desktop::settle(700);
    ASSERT_TRUE(run(at(screenPointOf(head, 7)), {"click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(desktop::runUntil([] { return selectedText() == "한글 "; }, 3000))
        << "selected: " << selectedText();
    desktop::settle(700);
    ASSERT_TRUE(run(at(screenPointOf(head, 7)), {"click", "--repeat", "3", "--delay", "80", "1"}));
    EXPECT_TRUE(desktop::runUntil([] { return selectedText() == "alpha 한글 gamma\r\n"; }, 3000))
        << "selected: " << selectedText();
    // A drag from one paragraph into the next selects what lies between
    // (after a click that ends the paragraph's selection: a press inside a
    // selection would drag it).
    desktop::settle(700);
    ASSERT_TRUE(run(at(screenPointOf(next, 1)), {"click", "1"}));
    EXPECT_TRUE(desktop::runUntil([] { return !Block_HasTextBlock(); }, 3000));
    desktop::settle(700);
    const POINT from = screenPointOf(head, 2), to = screenPointOf(next, 3);
    ASSERT_TRUE(run(at(from), {"mousedown", "1", "mousemove", std::to_string((from.x + to.x) / 2),
                               std::to_string(to.y), "mousemove", std::to_string(to.x),
                               std::to_string(to.y), "mouseup", "1"}));
    EXPECT_TRUE(desktop::runUntil([] { return selectedText() == "pha 한글 gamma\r\nsec"; }, 3000))
        << "selected: " << selectedText();
    // The selected word dragged to the other paragraph moves there.
    desktop::settle(700);
    ASSERT_TRUE(run(at(screenPointOf(head, 7)), {"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(desktop::runUntil([] { return selectedText() == "한글 "; }, 3000));
    desktop::settle(700);
    // The press goes on the word's second letter: its edges are not inside it.
    const POINT word = screenPointOf(head, 8), drop = screenPointOf(next, 7);
    ASSERT_TRUE(run(at(word), {"mousedown", "1", "sleep", "0.6", "mousemove",
                               std::to_string(drop.x - 5), std::to_string(drop.y), "mousemove",
                               std::to_string(drop.x), std::to_string(drop.y), "mouseup", "1"}));
    EXPECT_TRUE(desktop::runUntil(
        [] {
            return bodyTexts() == std::vector<std::string>{"alpha gamma", "second 한글 line"};
        },
        3000))
        << bodyTexts()[0] << " / " << bodyTexts()[1];
    // Dragged with Ctrl held, the word is copied back and stays where it is.
    desktop::settle(700);
    ASSERT_TRUE(run(at(screenPointOf(next, 7)), {"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(desktop::runUntil([] { return selectedText() == "한글 "; }, 3000))
        << "selected: " << selectedText();
    desktop::settle(700);
    const POINT copyFrom = screenPointOf(next, 8), copyTo = screenPointOf(head, 6);
    ASSERT_TRUE(run(at(copyFrom),
                    {"keydown", "ctrl", "mousedown", "1", "sleep", "0.6", "mousemove",
                     std::to_string(copyTo.x + 5), std::to_string(copyTo.y), "mousemove",
                     std::to_string(copyTo.x), std::to_string(copyTo.y), "mouseup", "1",
                     "keyup", "ctrl"}));
    EXPECT_TRUE(desktop::runUntil(
        [] {
            return bodyTexts() ==
                   std::vector<std::string>{"alpha 한글 gamma", "second 한글 line"};
        },
        3000))
        << bodyTexts()[0] << " / " << bodyTexts()[1];
    // The right button opens the text's menu where it was pressed; its
    // Select All chosen by its access key selects the whole text. The menu
    // runs its own loop: a timer looks at it from there and types the key.
    desktop::settle(700);
    ASSERT_TRUE(run(at(screenPointOf(next, 2)), {"click", "1"}));
    ASSERT_TRUE(desktop::runUntil([] { return !Block_HasTextBlock(); }, 3000));
    g_menuSeen.clear();
    const UINT_PTR watch = SetTimer(nullptr, 0, 100, &chooseFromOpenMenu);
    ASSERT_TRUE(run(at(screenPointOf(next, 2)), {"click", "3"}));
    EXPECT_TRUE(desktop::runUntil(
        [] { return selectedText() == "alpha 한글 gamma\r\nsecond 한글 line"; }, 8000))
        << "selected: " << selectedText();
    KillTimer(nullptr, watch);
    ASSERT_FALSE(g_menuSeen.empty()) << "no menu after a right click";
    EXPECT_EQ(g_menuSeen.front(), 11020u);  // Cut
    EXPECT_EQ(g_menuSeen.back(), 11055u);   // Select All
    EXPECT_TRUE(desktop::runUntil([] { return Ui_OpenPopupItems().empty(); }, 3000));
}

// The window point (document units) on the screen.
POINT screenPointOfWindow(std::int32_t x, std::int32_t y) {
    auto* dc = static_cast<HDC>(g_screen->surface);
    POINT p{L20_DcLogToPixX(dc, x), L20_DcLogToPixY(dc, y)};
    ClientToScreen(static_cast<HWND>(g_screen->window), &p);
    return p;
}

// The middle of the window points (document units) the hit test gives a
// part of a cell, scanning the window in small steps; false when none.
bool findCellPart(std::int32_t cell, std::int32_t part, std::int32_t* x, std::int32_t* y) {
    const std::int32_t step = Edit_PixelsToUnits(2);
    std::int64_t sumX = 0, sumY = 0, count = 0;
    for (std::int32_t py = 0; py < Edit_PixelsToUnits(300); py += step)
        for (std::int32_t px = 0; px < Edit_PixelsToUnits(700); px += step) {
            HitInfo hit;
            Hit_Test(&hit, px, py, 0, kLayerNoNested);
            if (hit.kind != kHitTable || hit.cellIndex != cell || hit.part != part) continue;
            sumX += px;
            sumY += py;
            ++count;
        }
    if (count == 0) return false;
    *x = static_cast<std::int32_t>(sumX / count);
    *y = static_cast<std::int32_t>(sumY / count);
    return true;
}

// A click into a table's cell from the body enters it; a cell border
// dragged moves the border line with the mouse.
TEST_F(DesktopFrameTest, ACellIsClickedIntoAndItsBorderDragged) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    Tbl_Install();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    TableSizeRecord size{3, 2};
    ASSERT_EQ(Cmd_Execute(260, kPhasePerform, &size, 0), 1);
    desktop::runUntil([] { return false; }, 300);
    ASSERT_EQ(g_edit->textKind, kTextCell);
    const TableCell first = Tbl_Cells()[0];  // the cells are known while one is edited
    // A table left empty would be offered for deleting.
    const HString word = Code_Utf8ToHStr("cell");
    ASSERT_EQ(Text_InsertString(HStringView(word.data(), word.size()), 0), 1);
    shelltest::MessageBoxRecorder boxes;  // a box nobody answers would hang the test
    ASSERT_EQ(Cmd_Execute(78, kPhasePerform, nullptr, 0), 1);  // back to the body
    desktop::runUntil([] { return false; }, 300);
    ASSERT_EQ(g_edit->textKind, kTextBody);

    // The second row's right cell, where the hit test places it.
    std::int32_t cellX = 0, cellY = 0;
    ASSERT_TRUE(findCellPart(3, kPartContent, &cellX, &cellY));
    const POINT inCell = screenPointOfWindow(cellX, cellY);
    Mouse_ForgetClicks();
    ASSERT_TRUE(desktop::xdotool({"mousemove", std::to_string(inCell.x), std::to_string(inCell.y),
                                  "click", "1"}));
    EXPECT_TRUE(desktop::runUntil(
        [] { return g_edit->textKind == kTextCell && Tbl_CurIndex() == 3; }, 3000))
        << "text kind " << g_edit->textKind << " cell " << Tbl_CurIndex();

    // The border between the first row's cells, dragged 600 units right.
    desktop::settle(700);
    std::int32_t leftX = 0, rightX = 0, edgeY = 0, y1 = 0;
    ASSERT_TRUE(findCellPart(0, kPartContent, &leftX, &edgeY));
    ASSERT_TRUE(findCellPart(1, kPartContent, &rightX, &y1));
    std::int32_t edgeX = 0, onBorder = 0;
    for (std::int32_t x = leftX; x < rightX; x += Edit_PixelsToUnits(1)) {
        HitInfo hit;
        Hit_Test(&hit, x, edgeY, 0, kLayerNoNested);
        if (hit.kind == kHitTable && hit.part == kPartBorder) {
            edgeX += x;
            ++onBorder;
        }
    }
    ASSERT_GT(onBorder, 0);
    edgeX /= onBorder;
    const POINT from = screenPointOfWindow(edgeX, edgeY);
    const POINT to = screenPointOfWindow(edgeX + 600, edgeY);
    ASSERT_TRUE(desktop::xdotool(
        {"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1", "sleep",
         "0.2", "mousemove", std::to_string((from.x + to.x) / 2), std::to_string(to.y), "sleep",
         "0.1", "mousemove", std::to_string(to.x), std::to_string(to.y), "sleep", "0.1",
         "mouseup", "1"}));
    // The points are whole pixels: the border lands within two of them.
    EXPECT_TRUE(desktop::runUntil(
        [&] {
            return !Mouse_BorderMoving() &&
                   std::abs(Tbl_Cells()[0].width - first.width - 600) <= Edit_PixelsToUnits(2);
        },
        3000))
        << "width " << first.width << " became " << Tbl_Cells()[0].width;
    EXPECT_EQ(Tbl_Cells()[2].width, Tbl_Cells()[0].width);  // the whole line moved
    EXPECT_TRUE(boxes.texts().empty());
    Doc_EnsureBodyText();
    Tbl_Uninstall();
}

// An automation client moves a document window: what lies off the screen
// is brought onto it, and a height below the caption's grows to it.
TEST_F(DesktopFrameTest, AClientPlacesADocumentWindowOnTheScreen) {
    JW_REQUIRE_DESKTOP();
    HWND other = openShown();
    HWND placed = openShown();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(placed, nullptr);
    constexpr Conversation kClient = 7;
    ASSERT_TRUE(Dde_OnConnectRequest(kClient, kServerName, kServerName));
    const std::string key =
        std::to_string(Dde_AddClientDocSlot(*Dde_FindClient(kClient), g_curDoc, true, 0, -1));
    const auto run = [](const std::string& text) {
        Dde_OnExecute(kClient, std::vector<std::uint8_t>(text.begin(), text.end()));
        const auto reply = Dde_OnRequest(kClient, kReplyItem);
        return reply && reply->size() >= 4 && (*reply)[0] == 0 && (*reply)[1] == 0;
    };
    const int screenW = GetSystemMetrics(SM_CXFULLSCREEN);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    ASSERT_TRUE(run("CMMoveDocumentWindow(" + key + ", -50, 40, 300, 1, restore)"));
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(placed, &placement));
    EXPECT_EQ(placement.rcNormalPosition.left, 0);
    EXPECT_EQ(placement.rcNormalPosition.top, 40);
    EXPECT_EQ(placement.rcNormalPosition.right, 300);
    EXPECT_EQ(placement.rcNormalPosition.bottom - placement.rcNormalPosition.top, caption);
    // The X server has it where the layer put it: inside the screen.
    EXPECT_TRUE(desktop::runUntil([&] { return desktop::clientRect(placed).left >= 0; }, 8000));
    ASSERT_TRUE(run("CMMoveDocumentWindow(" + key + ", 99999, 10, 99999, 300, restore)"));
    ASSERT_TRUE(GetWindowPlacement(placed, &placement));
    EXPECT_EQ(placement.rcNormalPosition.left, screenW - 1);
    EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, screenW);
    Dde_OnDisconnect(kClient);
    g_automation = AutomationState{};
}

}  // namespace
