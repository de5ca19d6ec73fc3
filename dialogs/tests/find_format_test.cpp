// Finding with a format, as a person does it: the replace dialog's format
// button asks the character dialog for the characters to look for (bold
// only), and replacing all changes the bold text alone.
#include <gtest/gtest.h>

#include <string>

#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "dialogs/find_dialogs.h"
#include "dialogs/tests/document_dialog_fixture.h"
#include "layout/edit/caret.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/tests/model_fixture.h"
#include "model/tests/model_links.h"
#include "platform/charcode/convert.h"
#include "platform/fonts/char_width.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Runs a formatted replace from the dialog to the document, with the real edit handlers installed
// instead of recording ones. The format button opens the character dialog, which a hook answers,
// and replace all then edits the paragraph the test reads back. The find state, the posted
// commands and the font metrics source are shared by the whole program, so TearDown clears or
// restores them after closing the dialogs and the document.
class FindFormatTest : public DocumentDialogTest {
  protected:
    void SetUp() override {
        DocumentDialogTest::SetUp();
        Font_SetMetricsSource(MetricsSource::Synthetic);
        startModel();
        ASSERT_NO_FATAL_FAILURE(openDocument());
        Layout_InstallModelHooks();
        Edit_InstallModelHooks();
        Cmd_InstallEditHandlers();
        // Any message box is answered at once, so a replace that reports something does not wait
        // for a user.
        L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst; });
        g_find = FindState{};
    }
    void TearDown() override {
        DlgFindReplace_CloseAll();
        int a = 0, f = 0, e = 0;
        void* p = nullptr;
        while (Cmd_TakePosted(1, &a, &f, &p, &e)) {
        }
        closeDocumentAndModel();
        g_find = FindState{};
        Font_SetMetricsSource(MetricsSource::Fonts);
        DocumentDialogTest::TearDown();
    }
};

TEST_F(FindFormatTest, ReplacingBoldTextOnlyLeavesTheRestAsItWas) {
    Paragraph* p = g_docInfo->body;
    const HString text = Code_Utf8ToHStr("ab ab ab");
    ASSERT_EQ(Para_InsertUnits(p, 0, text.data(), static_cast<std::int32_t>(text.size())), 1);
    // Starts from a copy of the text's own shape, so bold is the only difference between the two.
    CharShape bold = *Para_GetCharShape(p, 0);
    bold.attrs |= kAttrBold;
    const std::int32_t boldIndex = Pool_Intern(bold);
    // In "ab ab ab" the words start at 0, 3 and 6, so units 3 and 4 are exactly the middle one.
    for (int i = 3; i < 5; ++i) ASSERT_EQ(Para_SetCharShapeAt(p, i, boldIndex), 1);
    Caret_DoSetPos(p, 0);

    int asked = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ASSERT_EQ(d.templateId(), 550);
        ++asked;
        // 2 is the undecided state, meaning bold does not matter; setting the box to 1 asks for
        // bold text.
        EXPECT_EQ(d.checkState(1008), 2) << "nothing to look for is given yet";
        EXPECT_TRUE(d.setCheck(1008, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    HWND replace = DlgFindReplace_OpenReplace(&g_find);
    ASSERT_NE(replace, nullptr);
    DialogDriver drv(replace);
    EXPECT_TRUE(drv.type(100, "ab"));
    EXPECT_TRUE(drv.type(102, "XY"));
    EXPECT_TRUE(drv.click(10001));
    // The hook ran once, so the click opened the character dialog exactly one time.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(drv.checkState(10001), 1) << "the button shows a format is set";
    EXPECT_TRUE(drv.click(113));  // replace all
    // All three words match the pattern, but only the bold one matches the format too.
    EXPECT_EQ(test::textOf(p), "ab XY ab");
    EXPECT_FALSE(Para_GetCharShape(p, 0)->attrs & kAttrBold);
}

}  // namespace
