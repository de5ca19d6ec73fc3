// The character map: its sets hold characters that can be shown, it opens
// on the set of the character it is given, and OK answers the character
// chosen while Cancel leaves it.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/char_map_dialog.h"
#include "platform/charcode/internal_code.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

constexpr int kSetCombo = 1001;
constexpr int kCodeText = 1004;

class CharMapTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
    }
};

TEST_F(CharMapTest, EverySetHoldsCharactersThatHaveAUnicodeForm) {
    ASSERT_EQ(CharMap_SetCount(), 12u);
    for (std::size_t s = 0; s < CharMap_SetCount(); ++s) {
        const auto& set = CharMap_Set(s);
        EXPECT_GE(set.size(), 40u) << s;
        EXPECT_TRUE(std::ranges::all_of(set, [](HChar c) { return Code_TryToUnicode(c).has_value(); }))
            << s;
    }
    EXPECT_EQ(CharMap_Set(2).front(), Code_FromUnicode(U'\uFF01'));  // full-width forms
    EXPECT_EQ(CharMap_Set(3).front(), Code_FromUnicode(U'\u3131'));  // Korean letters
    EXPECT_EQ(CharMap_Set(10).front(), Code_FromUnicode(U'\u30A1'));  // katakana
}

TEST_F(CharMapTest, OpensOnTheGivenCharactersSetAndOkAnswersTheChosenOne) {
    // Opened on a circled digit: its set and its code; a set chosen
    // starts at its first character.
    HChar chosen = Code_FromUnicode(U'\u2461');
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(kSetCombo), 12);
        EXPECT_EQ(d.selection(kSetCombo), 7);
        EXPECT_EQ(d.text(kCodeText), "U+2461");
        EXPECT_TRUE(d.select(kSetCombo, 2));
        EXPECT_EQ(d.text(kCodeText), "U+FF01");
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgCharMap_Run(&chosen), 1);
    EXPECT_EQ(chosen, Code_FromUnicode(U'\uFF01'));

    // The set used last opens when no character is given; Cancel changes
    // nothing.
    HChar none = 0;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.selection(kSetCombo), 2);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgCharMap_Run(&none), 0);
    EXPECT_EQ(none, 0);
}

}  // namespace
