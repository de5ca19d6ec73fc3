// The ruby text's dialog driven through its controls as a user would.
#include <gtest/gtest.h>

#include "commands/dialogs_link.h"
#include "dialogs/field_dialogs.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

class FieldDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
    }
};

TEST_F(FieldDialogsTest, TheRubyDialogShowsTheBlocksTextAndTakesTheAnnotation) {
    RubyRecord rec;
    const std::u16string main = u"base";
    std::copy(main.begin(), main.end(), rec.main);
    rec.position = 1;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1001), "base");
        EXPECT_EQ(d.checkState(1004), 1);
        EXPECT_TRUE(d.type(1002, "note"));
        EXPECT_TRUE(d.click(1003));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgRuby_Run(&rec), 1);
    EXPECT_EQ(std::u16string(rec.main), u"base");
    EXPECT_EQ(std::u16string(rec.annotation), u"note");
    EXPECT_EQ(rec.position, 0);

    // Without a main text OK does nothing; Cancel leaves the record.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.type(1001, ""));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.visible(1001));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgRuby_Run(&rec), 0);
    EXPECT_EQ(std::u16string(rec.main), u"base");
}

}  // namespace
