// Find, replace and go to as a person uses them, through the X server
// under openbox: the find dialog from its key and from the menu finds a
// Korean word far into a 1,000-page document, replace-all changes every
// match once, and going to page 500 lands there.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/find_dialogs.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/column_geometry.h"
#include "layout/text/find.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/layout_link.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "platform/charcode/convert.h"
#include "platform/input/ime.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/tests/desktop.h"
#include "shell/message_loop.h"
#include "shell/startup.h"
#include "shell/tests/frame_fixture.h"

namespace {

constexpr int kPages = 1000;
constexpr const char* kWord = "찾을말";
constexpr int kWordPara = 900;    // the word's first paragraph (and page)
constexpr int kSecondWord = 950;  // and its second

// The program's own loop: the modeless dialogs take their keys (Enter,
// Escape, Tab) before anything is dispatched.
bool loopUntil(const std::function<bool()>& until, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!until()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return until();
            }
            if (L20_ModelessClaimsMessage(&msg) != 0 || MainWnd_IsDialogMessage(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return true;
}

void settle(int ms) {
    loopUntil([] { return false; }, ms);
}

// Keys typed as a person types them, each one's messages through the
// program's loop before the next.
bool press(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!desktop::xdotool({"key", name})) return false;
        settle(250);
    }
    return true;
}

bool pressHolding(const std::string& modifier, const std::vector<std::string>& names) {
    if (!desktop::xdotool({"keydown", modifier})) return false;
    settle(100);
    const bool typed = press(names);
    const bool released = desktop::xdotool({"keyup", modifier});
    settle(250);
    return typed && released;
}

class DesktopFindTest : public FrameTest {
  protected:
    HWND openShown() {
        HWND window = open();
        return window && desktop::waitShown(window) ? window : nullptr;
    }

    // One paragraph a page, each ending in a page break; two "ab" in each,
    // the word in two of them.
    static void thousandPages() {
        Paragraph* head = g_docInfo->body;
        Paragraph* p = head;
        for (int n = 0; n < kPages; ++n) {
            std::string text = "쪽 " + std::to_string(n + 1) + " ab 가나다라 ab 마바사";
            if (n == kWordPara || n == kSecondWord) text += std::string(" ") + kWord + "을 봅니다";
            const HString units = Code_Utf8ToHStr(text);
            if (n > 0) p = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(Para_InsertUnits(p, 0, units.data(), static_cast<std::int32_t>(units.size())),
                      1);
        }
        // A new paragraph takes over the breaks of the one before it: the
        // breaks go in once the ring is whole.
        for (Paragraph* q = head; q->next != head; q = q->next) q->breakFlags |= kBreakPage;
        Para_Renumber(head, head);
        Layout_BreakText(head, NoWrap::kNo);
        LayoutText_Reset();
        Layout_Paginate(-1, Interruptible::kNo);
        Caret_DoSetPos(head, 0);
        View_DoInvalidate(kRedrawView, head, 0);
    }

    static std::int32_t caretParaNumber() { return g_caret->para->number; }

    static int countInBody(const char* what) {
        const HString pattern = Code_Utf8ToHStr(what);
        int n = 0;
        Paragraph* p = g_docInfo->body;
        do {
            const HStringView text(Para_Text(p), static_cast<std::size_t>(p->length - 1));
            for (std::size_t at = text.find(pattern); at != HStringView::npos;
                 at = text.find(pattern, at + pattern.size()))
                ++n;
            p = p->next;
        } while (p != g_docInfo->body);
        return n;
    }

    static bool findDialogActive() {
        HWND d = DlgFindReplace_FindWindow();
        return d && desktop::activeWindow() == desktop::windowId(d);
    }
};

TEST_F(DesktopFindTest, FindReplaceAndGoToInAThousandPages) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    Dlg_InstallFindDialogs();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    shelltest::MessageBoxRecorder boxes;
    thousandPages();
    ASSERT_FALSE(HasFailure());
    ASSERT_GE(Layout_PageCount(), kPages);
    loopUntil([] { return false; }, 300);

    // F2 opens the find dialog on the word last searched; Enter finds it.
    L20_WriteIniString("FindString", "Find0", kWord, "JWDW.INI");
    ASSERT_TRUE(press({"F2"}));
    ASSERT_TRUE(loopUntil(findDialogActive, 5000)) << "no find dialog";
    // The word was searched in an earlier session: the dialog offers it
    // from its history. (Characters outside the keyboard map cannot be
    // typed reliably through xdotool, which remaps a key code for each.)
    HWND dialog = DlgFindReplace_FindWindow();
    EXPECT_EQ(Dlg_ItemText(dialog, 100), kWord);
    ASSERT_TRUE(press({"Return"}));
    EXPECT_TRUE(loopUntil([] { return caretParaNumber() == kWordPara; }, 8000))
        << "caret in paragraph " << caretParaNumber();
    EXPECT_TRUE(Block_HasTextBlock());
    PagePos pos{g_caret->para, g_caret->line, 0, 0};
    Layout_LocatePos(&pos);
    EXPECT_EQ(pos.page, kWordPara);
    ASSERT_TRUE(press({"Escape"}));
    EXPECT_TRUE(loopUntil([] { return !DlgFindReplace_FindWindow(); }, 3000));

    // The menu's Find opens it again on the same word: the next one.
    loopUntil([] { return false; }, 300);
    ASSERT_TRUE(pressHolding("alt", {"e"}));
    ASSERT_TRUE(press({"f"}));
    ASSERT_TRUE(loopUntil(findDialogActive, 5000)) << "no find dialog from the menu";
    dialog = DlgFindReplace_FindWindow();
    EXPECT_EQ(Dlg_ItemText(dialog, 100), kWord);
    ASSERT_TRUE(press({"Return"}));
    EXPECT_TRUE(loopUntil([] { return caretParaNumber() == kSecondWord; }, 8000))
        << "caret in paragraph " << caretParaNumber();
    ASSERT_TRUE(press({"Escape"}));
    EXPECT_TRUE(loopUntil([] { return !DlgFindReplace_FindWindow(); }, 3000));

    // Replace all from the top: every "ab" becomes "abab" once. The
    // dialog's fields type in the input mode: Latin letters in English.
    L20_ImeSetMode(kImeModeEnglish);
    Block_ClearAll(0);
    Caret_DoSetPos(g_docInfo->body, 0);
    ASSERT_EQ(countInBody("ab"), 2 * kPages);
    loopUntil([] { return false; }, 300);
    ASSERT_TRUE(press({"ctrl+F2"}));
    ASSERT_TRUE(loopUntil(
        [] {
            HWND d = DlgFindReplace_ReplaceWindow();
            return d && desktop::activeWindow() == desktop::windowId(d);
        },
        5000))
        << "no replace dialog";
    dialog = DlgFindReplace_ReplaceWindow();
    ASSERT_TRUE(press({"ctrl+a", "a", "b", "Tab", "ctrl+a", "a", "b", "a", "b"}));
    EXPECT_TRUE(loopUntil([&] { return Dlg_ItemText(dialog, 102) == "abab"; }, 3000));
    // A click on Replace All.
    const RECT button = DialogDriver(dialog).itemRect(113);
    POINT at{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ClientToScreen(dialog, &at);
    ASSERT_TRUE(desktop::click(at.x, at.y));
    EXPECT_TRUE(loopUntil([] { return countInBody("abab") == 2 * kPages; }, 20000))
        << countInBody("abab");
    EXPECT_EQ(countInBody("ababab"), 0);
    EXPECT_EQ(countInBody("ab"), 4 * kPages);
    ASSERT_FALSE(boxes.texts().empty());
    EXPECT_NE(boxes.texts().back().find("2000"), std::string::npos) << boxes.texts().back();
    ASSERT_TRUE(press({"Escape"}));
    EXPECT_TRUE(loopUntil([] { return !DlgFindReplace_ReplaceWindow(); }, 3000));

    // Alt+G, page 500.
    loopUntil([] { return false; }, 300);
    HWND gotoDialog = nullptr;
    desktop::Script script({
        desktop::waitFor("the go-to dialog active",
                         [&] {
                             HWND active = GetActiveWindow();
                             if (!active || Dlg_TemplateId(active) != 587) return false;
                             gotoDialog = active;
                             return desktop::activeWindow() == desktop::windowId(active);
                         }),
        [] {
            return desktop::keys({"ctrl+a", "5", "0", "0"});
        },
        desktop::waitFor(
            "500 typed", [&] { return gotoDialog && Dlg_ItemText(gotoDialog, 1011) == "500"; },
            3000),
        [] { return desktop::keys({"Return"}); },
        desktop::waitFor(
            "the go-to dialog closed", [&] { return gotoDialog && !IsWindow(gotoDialog); }, 3000),
        [&] {
            if (gotoDialog && IsWindow(gotoDialog)) {
                ADD_FAILURE() << "the go-to dialog was still waiting";
                L20_EndDialog(gotoDialog, 2);
            }
            return true;
        },
    });
    ASSERT_TRUE(press({"alt+g"}));
    EXPECT_TRUE(loopUntil([&] { return script.finished(); }, 15000));
    EXPECT_EQ(caretParaNumber(), 499);
    pos = PagePos{g_caret->para, g_caret->line, 0, 0};
    Layout_LocatePos(&pos);
    EXPECT_EQ(Page_GetRecord(pos.page)->pageNumber, 500);
}

}  // namespace
