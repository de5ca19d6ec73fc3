// The equation toolbar as the user meets it: it comes with the equation
// editor above the text, its palette buttons insert symbols into the
// script, and it goes with the editor, giving spell checking back.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/object_toolbar.h"
#include "layout/edit/caret.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/controls.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/input/ime.h"
#include "platform/ui/keys.h"
#include "platform/ui/tests/toolbar_support.h"
#include "platform/ui/toolbar.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/table_settings.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/tests/window_driver.h"
#include "shell/toolbars.h"

namespace {

using namespace shelltest;

class EquationBarTest : public ProgramFrameTest {
  protected:
    void installParts() override {
        App_InstallTables();
        Toolbar_InstallEquationBar();
    }
    static DocWndRec& record() { return *DocWnd_Record(DocWnd_OfDocument(g_curDoc)); }
    // A child's place in its document window.
    static RECT placeOf(HWND child) {
        RECT r{}, window{};
        GetWindowRect(child, &r);
        GetWindowRect(record().window, &window);
        return {r.left - window.left, r.top - window.top, r.right - window.left,
                r.bottom - window.top};
    }
    static std::string script() {
        const Paragraph* p = g_edit->textHead;
        return Code_HStrToUtf8(HStringView(Para_Text(const_cast<Paragraph*>(p)), p->length - 1));
    }
};

TEST_F(EquationBarTest, TheBarComesAndGoesWithTheEquationEditor) {
    Config_Current().EnableTextAssistant = 1;
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    L20_ImeSetMode(kImeModeEnglish);
    idleUntilQuiet();
    EXPECT_EQ(record().equationBar, nullptr);  // made when first needed
    const RECT editBefore = placeOf(record().edit);

    press(VK_A + ('n' - 'a'), kCtrl);
    press(VK_A + ('m' - 'a'), kCtrl);
    ASSERT_TRUE(g_edit->equation);
    HWND bar = record().equationBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(g_objToolbarShown, 1);
    EXPECT_EQ(Config_Current().EnableTextAssistant, 0);
    EXPECT_EQ(Ui_ToolbarButtonCount(bar), 13);
    EXPECT_EQ(UiTest_ToolButtonTip(bar, 1), "Greek small letters");
    // Above the text, which moves down to make room.
    const RECT shown = placeOf(bar);
    EXPECT_GT(shown.bottom - shown.top, 0);
    EXPECT_GE(placeOf(record().edit).top, shown.bottom);
    EXPECT_GT(placeOf(record().edit).top, editBefore.top);

    // The Greek palette drops down holding the keys; Right and Enter take
    // its second cell into the script, and the keys go back to the text.
    HWND edit = record().edit;
    ASSERT_TRUE(UiTest_ClickToolButton(bar, 1));
    idleUntilQuiet();
    EXPECT_EQ(Ui_ToolbarOpenDropDown(bar), 1);
    HWND palette = GetFocus();
    ASSERT_NE(palette, edit);
    postKey(palette, VK_RIGHT, kPlain);
    postKey(palette, VK_RETURN, kPlain);
    idleUntilQuiet();
    EXPECT_EQ(script(), " beta ");
    EXPECT_FALSE(IsWindow(palette));
    EXPECT_EQ(Ui_ToolbarOpenDropDown(bar), -1);
    EXPECT_FALSE(UiTest_ToolButtonDown(bar, 1));
    EXPECT_EQ(GetFocus(), edit);
    // Typing goes on in the script after the symbol.
    press(VK_A + ('x' - 'a'));
    EXPECT_EQ(script(), " beta x");

    // Minimised and back, the bar hides and comes again.
    SendMessage(record().window, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(g_objToolbarShown, 0);
    SendMessage(record().window, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_EQ(g_objToolbarShown, 1);

    Doc_SubEditLeave(0);
    idleUntilQuiet();
    EXPECT_FALSE(g_edit->equation);
    EXPECT_EQ(g_objToolbarShown, 0);
    EXPECT_EQ(Config_Current().EnableTextAssistant, 1);
    EXPECT_EQ(placeOf(bar).bottom - placeOf(bar).top, 0);
    EXPECT_EQ(placeOf(record().edit).top, editBefore.top);

    // The next equation brings the bar back.
    press(VK_A + ('n' - 'a'), kCtrl);
    press(VK_A + ('m' - 'a'), kCtrl);
    ASSERT_TRUE(g_edit->equation);
    EXPECT_EQ(g_objToolbarShown, 1);
    EXPECT_GT(placeOf(bar).bottom - placeOf(bar).top, 0);
    Doc_SubEditLeave(0);
    idleUntilQuiet();
}

// The script pane as a Korean user meets it: it opens in English and gives
// the Korean mode back when it closes, Ctrl+A marks the whole script, and
// Shift+Esc puts a good equation in the text without a word of warning.
TEST_F(EquationBarTest, TheScriptIsTypedInEnglishAndClosedWithoutAWarning) {
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    L20_ImeSetMode(kImeModeKorean2);
    idleUntilQuiet();
    press(VK_A + ('n' - 'a'), kCtrl);
    press(VK_A + ('m' - 'a'), kCtrl);
    ASSERT_TRUE(g_edit->equation);
    EXPECT_EQ(L20_ImeGetMode(), kImeModeEnglish) << "a script is typed in English";
    typeLetters("a over b");
    EXPECT_EQ(script(), "a over b");
    press(VK_A + ('a' - 'a'), kCtrl);
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    TextPos start, end;
    ASSERT_TRUE(Doc_BlockRange(&start, &end)) << "Ctrl+A marks the script";
    EXPECT_EQ(end.index - start.index, 8);
    press(VK_ESCAPE);
    press(VK_ESCAPE, kShift);
    EXPECT_FALSE(g_edit->equation);
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_EQ(L20_ImeGetMode(), kImeModeKorean2) << "the mode comes back";
    EXPECT_EQ(g_docInfo->body->ctrlBits & Ctrl_Bit(kCtrlBox), Ctrl_Bit(kCtrlBox));
}

}  // namespace

