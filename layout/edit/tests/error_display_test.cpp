/*
 * Checks how error codes turn into message text and how raised errors reach the user as message
 * boxes. A global environment starts the UI layer and loads the resource module before the tests
 * run, and the fixture then selects English. The display tests install a hook that takes the place
 * of the box, raise errors through L20_SetError or L20_SetErrorStr, call View_ShowPendingErrors
 * and look at what the hook received. The pending slot, the error queue, the hook and the language
 * are global state, so the fixture resets them between tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "layout/edit/error_table.h"
#include "platform/errors.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

// GoogleTest runs SetUp once before the first test and TearDown once after the last. The test home
// is made before the UI layer starts and released after it has shut down.
class UiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        home_ = std::make_unique<test::TestHome>();
        // Static arrays keep the argument strings writable and valid after SetUp returns, and argv
        // ends with the usual null pointer.
        static char name[] = "jw_layout_edit_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
        ASSERT_NE(L20_LoadResModule(), nullptr);
    }
    void TearDown() override {
        Ui_Shutdown();
        home_.reset();
    }

  private:
    std::unique_ptr<test::TestHome> home_;
};
// GoogleTest owns the environment from here on and deletes it, so nothing else may. Doing this in
// a static initializer registers it before the tests are run.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

class ErrorTextTest : public ::testing::Test {
  protected:
    ErrorTextTest() { Res_SetLanguage(ResLanguage::English); }
    // Clearing the slot with L20_SetError(0) leaves the queue alone, so the queue is discarded
    // separately. The hook has to go too, because its lambda refers to local variables of the test
    // that has just ended.
    ~ErrorTextTest() override {
        L20_ErrorDiscard();
        L20_SetError(0);
        L20_SetMessageBoxHook({});
    }
};

struct FormatCase {
    std::uint32_t code;
    std::string detail;
    std::string text;
    int helpId;
};

// The rows cover a detail inside the sentence, a missing detail, a detail on its own line, a
// detail that is the whole message, and the fallbacks for unknown codes. For 0x20000999 the
// fallback prints the full code in hex and the low part in decimal: 0x999 is 2457.
TEST_F(ErrorTextTest, FormatsEachKindOfError) {
    const FormatCase cases[] = {
        {0x20000041, "report.jwd", "The file report.jwd was not found.", 257},
        {0x20000041, "", "The file was not found.", 257},
        {0x2000000D, "report.jwd", "Access to the file was denied.\nreport.jwd", 238},
        {0x20000047, "x.jwd", "The document file is damaged.\nx.jwd", 0},
        {0x200000E1, "Gulim",
         "Some fonts of the document are not installed; other fonts are "
         "shown in their place.\nGulim",
         0},
        {kErrMessageText, "A whole message.", "A whole message.", 0},
        {0x20000050, "only this", "only this", 0},
        {0x20000034, "", "The text was not found.", 244},
        {kErrFeatureUnavailable, "FileOpen", "This feature is not available yet: FileOpen", 0},
        {0x20000999, "", "An unexpected program error occurred (code 20000999, number 2457).", 0},
        {2, "", "No such file or directory", 0},
        {99999, "", "An unexpected system error occurred (code 0001869F, number 99999).", 0},
    };
    for (const FormatCase& c : cases) {
        // Starting from -1 proves that the function writes the help number even where the expected
        // value is 0.
        int helpId = -1;
        EXPECT_EQ(View_FormatErrorText(c.code, c.detail, &helpId), c.text) << std::hex << c.code;
        EXPECT_EQ(helpId, c.helpId) << std::hex << c.code;
    }
}

// The sets drop duplicates, so a text shared by two rows of one language, or a code listed twice,
// leaves a set smaller than kErrorTableRows.
TEST_F(ErrorTextTest, EveryRowHasItsOwnTextInBothLanguages) {
    std::set<std::uint32_t> codes;
    for (ResLanguage language : {ResLanguage::English, ResLanguage::Korean}) {
        Res_SetLanguage(language);
        std::set<std::string> texts;
        for (const ErrorTextRow& row : g_errorTexts) {
            EXPECT_NE(row.code & kErrBase, 0u) << std::hex << row.code;
            codes.insert(row.code);
            int helpId = -1;
            std::string text;
            ASSERT_TRUE(View_ErrorTableText(row.code, &helpId, &text));
            EXPECT_EQ(helpId, row.helpId);
            EXPECT_FALSE(text.empty()) << std::hex << row.code;
            texts.insert(text);
        }
        EXPECT_EQ(texts.size(), static_cast<std::size_t>(kErrorTableRows));
    }
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(kErrorTableRows));
    // A code that is not in the table must leave both outputs as they were, which these two marker
    // values show.
    int helpId = 7;
    std::string text = "untouched";
    EXPECT_FALSE(View_ErrorTableText(0x20000999, &helpId, &text));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(helpId, 7);
}

TEST_F(ErrorTextTest, KoreanTextsAreUsedWhenKoreanIsChosen) {
    Res_SetLanguage(ResLanguage::Korean);
    int helpId = 0;
    EXPECT_EQ(View_FormatErrorText(0x20000041, "보고서.jwd", &helpId),
              "보고서.jwd 파일을 찾을 수 없습니다.");
}

TEST_F(ErrorTextTest, SystemTextsOnlyForNumbersTheSystemKnows) {
    EXPECT_EQ(View_SystemErrorText(13), "Permission denied");
    EXPECT_EQ(View_SystemErrorText(0), "");
    EXPECT_EQ(View_SystemErrorText(99999), "");
}

TEST_F(ErrorTextTest, ShowsThePendingErrorThenTheQueueInOrder) {
    std::vector<MessageBoxCall> shown;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        shown.push_back(call);
        return kMessageBoxFirst;
    });
    // The first error takes the slot, and the two raised while it is pending go to the queue.
    L20_SetErrorStr(0x20000041, "a.jwd");
    L20_SetError(0x20000034);
    L20_SetErrorStr(kErrMessageText, "third");
    View_ShowPendingErrors();

    // This must be fatal, since the lines below index three entries.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "The file a.jwd was not found.");
    EXPECT_EQ(shown[0].caption, "Warning");
    EXPECT_EQ(shown[0].style, MB_ICONWARNING);
    EXPECT_TRUE(shown[0].hasHelp);
    EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(shown[1].text, "The text was not found.");
    EXPECT_EQ(shown[1].caption, "Error");
    EXPECT_EQ(shown[1].style, MB_ICONSTOP);
    EXPECT_TRUE(shown[1].hasHelp);
    EXPECT_EQ(shown[2].text, "third");
    EXPECT_EQ(shown[2].style, MB_ICONSTOP);
    EXPECT_FALSE(shown[2].hasHelp);

    std::uint32_t code = 0;
    std::string detail;
    // Showing the errors also uses them up: both the slot and the queue end empty.
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_FALSE(L20_ErrorNext(&code, &detail, false));
}

TEST_F(ErrorTextTest, QueuedErrorsShowWithoutAPendingOne) {
    std::vector<std::string> texts;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        texts.push_back(call.text);
        return kMessageBoxFirst;
    });
    // The first error fills the slot and the second is queued behind it. Clearing the slot
    // therefore drops 0x20000034, and one box remains, for 0x20000032.
    L20_SetError(0x20000034);
    L20_SetError(0x20000032);
    L20_SetError(0);  // the slot is cleared; the queue stays
    View_ShowPendingErrors();
    EXPECT_EQ(texts, std::vector<std::string>{"There is not enough memory to finish the work."});
}

TEST_F(ErrorTextTest, ASecondDisplayWaitsWhileABoxIsOpen) {
    int boxes = 0;
    L20_SetMessageBoxHook([&](const MessageBoxCall&) {
        // The first box's own message loop runs the idle work, which asks
        // again, after another error was raised.
        if (++boxes == 1) {
            // This runs inside the outer View_ShowPendingErrors, so the call below re-enters it.
            // The counter has already moved past 1, which keeps the second box from raising yet
            // another error.
            L20_SetError(0x20000034);
            View_ShowPendingErrors();
        }
        return kMessageBoxFirst;
    });
    L20_SetError(0x20000032);
    View_ShowPendingErrors();
    EXPECT_EQ(boxes, 2);  // the first error, then the one raised meanwhile, queued
    EXPECT_EQ(L20_GetError(), 0u);
}

}  // namespace
