// The password dialogs as a user meets them: the labels of each use, the
// too-short and differing-entries warnings, the 40-character edit, and
// what the caller is given.
#include "dialogs/password_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/charcode/convert.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Drives the password dialogs with each message box answered at once and recorded, so a warning
// never waits for a user and a test can check what it said.
class PasswordDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            warnings_.push_back(call);
            return kMessageBoxFirst;
        });
    }

    // Expected texts are read from the resources by id, so the tests compare which text is shown
    // and do not repeat its wording.
    static std::string text(int id) { return L20_LoadResString(L20_CurrentResModule(), id); }

    // The three labels the dialog shows.
    static std::vector<std::string> labels(const DialogDriver& d) {
        return {d.text(kPwdLabelTop), d.text(kPwdLabelMiddle), d.text(kPwdLabelBottom)};
    }
    // One dialog serves both entries and changes only its labels, so these two sets tell a test
    // which entry is being asked for.
    static std::vector<std::string> firstEntryLabels() {
        return {text(5100), text(5104), text(5105)};
    }
    static std::vector<std::string> confirmationLabels() {
        return {text(5101), text(5106), text(5107)};
    }

    // Types into the edit and presses OK.
    static void enter(DialogDriver& d, const std::string& typed) {
        EXPECT_TRUE(d.type(kPwdEdit, typed));
        // The click succeeds even when the entry is refused, so callers check the labels, the
        // warnings or whether the dialog is open.
        EXPECT_TRUE(d.click(IDOK));
    }

    // Collects over the whole test, so a count covers all earlier entries too.
    std::vector<MessageBoxCall> warnings_;
};

TEST_F(PasswordDialogsTest, ANewPasswordHasFiveCharactersAndIsTypedTwice) {
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), 596);
        EXPECT_EQ(labels(d), firstEntryLabels());
        EXPECT_EQ(GetFocus(), d.item(kPwdEdit));
        enter(d, "abcd");  // four: refused
        // Fatal, because the lines below read the first warning. It leaves only the hook and not
        // the test.
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_EQ(warnings_[0].text, text(5732));
        EXPECT_EQ(warnings_[0].caption, text(5733));
        EXPECT_EQ(warnings_[0].style & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_TRUE(warnings_[0].hasHelp);
        EXPECT_EQ(labels(d), firstEntryLabels());
        EXPECT_EQ(d.text(kPwdEdit), "");
        enter(d, "abcde");  // five: on to the confirmation
        EXPECT_EQ(labels(d), confirmationLabels());
        EXPECT_EQ(d.text(kPwdEdit), "");
        enter(d, "abcde");
        EXPECT_FALSE(d.isOpen());
    });
    PasswordText password(u"old");
    EXPECT_EQ(DlgPasswordSet_Run(password), 1);
    EXPECT_EQ(password.view(), u"abcde");
    EXPECT_EQ(warnings_.size(), 1u);
}

// The entries differ only in the case of the last letter, so the comparison has to respect case.
// Both have nine characters, which rules out the warning for a short one.
TEST_F(PasswordDialogsTest, DifferentEntriesStartAgainFromAnEmptyFirstEntry) {
    L20_SetDialogHook([&](DialogDriver& d) {
        enter(d, "first try");
        enter(d, "first trY");
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_EQ(warnings_[0].text, text(5731));
        EXPECT_EQ(labels(d), firstEntryLabels());
        EXPECT_EQ(d.text(kPwdEdit), "");
        // The earlier first entry is forgotten: this one must be confirmed.
        enter(d, "second");
        enter(d, "second");
    });
    PasswordText password;
    EXPECT_EQ(DlgPasswordSet_Run(password), 1);
    EXPECT_EQ(password.view(), u"second");
}

// No characters at all is the one length below five that is accepted. It still has to be
// confirmed, and the run returns 1 with an empty password, so a caller must not take an empty
// result for a cancelled one.
TEST_F(PasswordDialogsTest, AnEmptyEntryGoesStraightToTheConfirmationAndRemovesThePassword) {
    L20_SetDialogHook([&](DialogDriver& d) {
        enter(d, "");
        EXPECT_TRUE(warnings_.empty());
        EXPECT_EQ(labels(d), confirmationLabels());
        enter(d, "");
    });
    PasswordText password(u"was set");
    EXPECT_EQ(DlgPasswordSet_Run(password), 1);
    EXPECT_TRUE(password.empty());
}

TEST_F(PasswordDialogsTest, CancelLeavesThePasswordAsItWas) {
    // Cancels once at the first entry and once at the confirmation, when a valid first entry has
    // already been typed.
    for (const int confirmed : {0, 1}) {
        L20_SetDialogHook([&](DialogDriver& d) {
            if (confirmed) enter(d, "typed once");
            EXPECT_TRUE(d.click(IDCANCEL));
        });
        PasswordText password(u"kept");
        EXPECT_EQ(DlgPasswordSet_Run(password), 0) << confirmed;
        EXPECT_EQ(password.view(), u"kept") << confirmed;
    }
}

TEST_F(PasswordDialogsTest, TheEditNeverTakesMoreThanFortyCharacters) {
    const std::string typed(45, 'k');
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(kPwdEdit, typed));
        EXPECT_EQ(d.text(kPwdEdit), typed.substr(0, 40));
        EXPECT_TRUE(d.click(IDOK));
        // The confirmation is cut to 40 characters in the same way, so the two entries match and
        // the result has 40.
        enter(d, typed);
    });
    PasswordText password;
    EXPECT_EQ(DlgPasswordSet_Run(password), 1);
    EXPECT_EQ(password.size(), 40u);
}

// Here a single entry is enough, with no confirmation and no warning. The two prompts differ only
// in the first label.
TEST_F(PasswordDialogsTest, TheAskDialogSaysWhatItAsksForAndGivesWhatWasTyped) {
    struct Case {
        PasswordPrompt prompt;
        int firstLabel;
    };
    // Korean syllables reach the caller in the program's own code.
    const std::string typed = "비밀 번호";
    for (const Case c : {Case{PasswordPrompt::kProtectedFile, 9590},
                         Case{PasswordPrompt::kCurrentPassword, 5734}}) {
        L20_SetDialogHook([&](DialogDriver& d) {
            EXPECT_EQ(labels(d),
                      (std::vector<std::string>{text(c.firstLabel), text(5102), text(5103)}));
            EXPECT_EQ(GetFocus(), d.item(kPwdEdit));
            enter(d, typed);
        });
        PasswordText password;
        EXPECT_EQ(DlgPasswordAsk_Run({&password, c.prompt}), 1);
        // The 13 bytes typed reach the caller as five characters, so the expected text is
        // converted before the comparison.
        EXPECT_EQ(password.view(), Code_Utf8ToHStr(typed));
    }
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(kPwdEdit, "not given"));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    PasswordText password;
    EXPECT_EQ(DlgPasswordAsk_Run({&password, PasswordPrompt::kProtectedFile}), 0);
    EXPECT_TRUE(password.empty());
    EXPECT_TRUE(warnings_.empty());
}

}  // namespace
