// The input library's chooser and keyboard pad, driven through the dialog
// hook as every dialog is tested.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/ime.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

class ImeDialogsTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        Res_SetLanguage(ResLanguage::English);
        ASSERT_NE(L20_LoadResModule(), nullptr);
    }
    void TearDown() override {
        L20_SetDialogHook({});
        L20_FreeResModule();
        Res_SetLanguage(ResLanguage::Korean);
        uitest::UiTest::TearDown();
    }
};

TEST_F(ImeDialogsTest, TheChooserOffersTheModesWithTheCurrentOneChosen) {
    std::vector<std::string> shown;
    std::string caption;
    int chosenFirst = -2;
    L20_SetDialogHook([&](DialogDriver& d) {
        caption = Ui_WindowText(d.dialog());
        chosenFirst = d.selection(100);
        for (int i = 0; i < d.itemCount(100); ++i) shown.push_back(d.itemText(100, i));
        d.select(100, 3);
        d.click(IDOK);
    });
    EXPECT_EQ(L20_ImeChooseMode(nullptr, kImeModeKorean3, ImeChoice::kInputMethod),
              kImeModeEnglish);
    EXPECT_EQ(caption, "Input Method");
    EXPECT_EQ(chosenFirst, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Korean 2", "Korean 3", "Korean 3 (390)", "English",
                                               "System input method"}));

    L20_SetDialogHook([&](DialogDriver& d) {
        caption = Ui_WindowText(d.dialog());
        d.click(IDCANCEL);
    });
    EXPECT_EQ(L20_ImeChooseMode(nullptr, kImeModeKorean2, ImeChoice::kKeyboardLayout), 0);
    EXPECT_EQ(caption, "Keyboard Layout");
}

TEST_F(ImeDialogsTest, ThePadGivesWhatWasTypedOnlyWhenConfirmed) {
    L20_SetDialogHook([](DialogDriver& d) {
        d.type(100, "pad text");
        d.click(IDOK);
    });
    HString text;
    ASSERT_EQ(L20_ImeKeyboardPad(nullptr, &text), 1);
    EXPECT_EQ(text, HString(u"pad text"));

    L20_SetDialogHook([](DialogDriver& d) {
        d.type(100, "dropped");
        d.click(IDCANCEL);
    });
    text = u"kept";
    EXPECT_EQ(L20_ImeKeyboardPad(nullptr, &text), 0);
    EXPECT_EQ(text, HString(u"kept"));
}

}  // namespace
