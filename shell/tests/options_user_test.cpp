// The options sheet as a user runs it (action 245) over open documents:
// what its OK does to them beyond the saved settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/dispatcher.h"
#include "dialogs/system_options.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "shell/tests/program_frame_fixture.h"
#include "tools/spell_background.h"

namespace {

// Each test opens documents, works one control of the sheet through a dialog hook, presses OK and
// then looks at the documents and at Config_Current(). The helpers go through g_curDoc and
// g_docInfo, so they act on whichever document is current, and a test with two documents has to
// call Doc_SetCurrent before each look. One test follows spelling marks and check bits across both
// documents, the other a page setup bit of the current one.
constexpr int kActOptions = 245;
constexpr int kSheet = 555;
constexpr int kEmptyLinesBox = 1002;
constexpr int kTextAssistantBox = 4006;

class OptionsUserTest : public ProgramFrameTest {
  protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    }
    void TearDown() override {
        L20_SetError(0);
        L20_ErrorDiscard();
        ProgramFrameTest::TearDown();
    }
    // Runs the sheet; `drive` sets it on one page and presses OK.
    static void runOptions(int page, const std::function<void(DialogDriver&)>& drive) {
        // Counted because a hook that is not called checks nothing: a command that opens no sheet,
        // or two, fails on this count.
        int shown = 0;
        L20_SetDialogHook([&](DialogDriver& d) {
            if (d.templateId() != kSheet) return;
            ++shown;
            // A failed ASSERT here leaves only the hook, so OK is not pressed, and the checks
            // after Cmd_Execute still run.
            ASSERT_TRUE(d.selectPage(page));
            DialogDriver p = d.page(page);
            drive(p);
            EXPECT_TRUE(d.click(IDOK));
        });
        EXPECT_EQ(Cmd_Execute(kActOptions, kRunWithDialog, nullptr, 0), 1);
        EXPECT_EQ(Cmd_GetLastResult(), 1);
        EXPECT_EQ(shown, 1);
        // The hook holds references to `shown` and `drive`, so it must be gone before this method
        // returns.
        L20_SetDialogHook({});
    }
    // The current document's body holds a word the check has marked.
    static void markedWord() {
        const HString u = Code_Utf8ToHStr("a teh cat");
        ASSERT_EQ(Text_InsertString(HStringView(u.data(), u.size()), 0), 1);
        // In "a teh cat" the letters of "teh" stand at 2, 3 and 4; the probe at 3 falls on the
        // middle one.
        Spell_BgSetMarkRange(*g_curDoc, g_docInfo->body, 2, 5, 1);
        ASSERT_TRUE(Spell_BgIsMarked(g_docInfo->body, 3));
    }
    static bool anyMarked() {
        Paragraph* p = g_docInfo->body;
        // Stops before the paragraph's last unit, its end, so a paragraph of length 1 is passed
        // over.
        for (std::int32_t i = 0; i + 1 < p->length; ++i)
            if (Spell_BgIsMarked(p, i)) return true;
        return false;
    }
};

TEST_F(OptionsUserTest, TheCheckSwitchedOffLeavesNoOpenDocumentMarked) {
    markedWord();
    Document* first = g_curDoc;
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    Document* second = g_curDoc;
    markedWord();
    // The second document stays marked while it is not current, so OK has to reach past the
    // current document.
    Doc_SetCurrent(first);

    runOptions(kOptOther, [](DialogDriver& p) {
        EXPECT_EQ(p.checkState(kTextAssistantBox), 1);
        EXPECT_TRUE(p.setCheck(kTextAssistantBox, 0));
    });
    EXPECT_EQ(Config_Current().EnableTextAssistant, 0);
    EXPECT_EQ(g_curDoc, first);
    for (Document* d : {first, second}) {
        Doc_SetCurrent(d);
        EXPECT_FALSE(anyMarked());
    }

    // Switched on again, both are looked at anew.
    for (Document* d : {first, second}) {
        Doc_SetCurrent(d);
        // Overwrites all the bits, so a kParaRecheck found later was set by the OK that follows.
        g_docInfo->body->checkBits = kParaChecked;
    }
    Doc_SetCurrent(first);
    runOptions(kOptOther, [](DialogDriver& p) { EXPECT_TRUE(p.setCheck(kTextAssistantBox, 1)); });
    for (Document* d : {first, second}) {
        Doc_SetCurrent(d);
        EXPECT_TRUE(g_docInfo->body->checkBits & kParaRecheck);
    }
    Doc_SetCurrent(first);
}

TEST_F(OptionsUserTest, TheEmptyLinesBoxIsTheCurrentDocumentsOwnFlag) {
    const auto flagged = [] {
        return (g_docInfo->pageSetup[kPsOptions] & kPsRestartAtEmptyColumnStart) != 0;
    };
    ASSERT_FALSE(flagged());
    Config_Current().EtcDeleteEmptyLine = 1;  // the saved setting does not decide it
    runOptions(kOptGeneral, [](DialogDriver& p) {
        EXPECT_TRUE(p.enabled(kEmptyLinesBox));
        EXPECT_EQ(p.checkState(kEmptyLinesBox), 0);
        EXPECT_TRUE(p.setCheck(kEmptyLinesBox, 1));
    });
    EXPECT_TRUE(flagged());
    EXPECT_EQ(Config_Current().EtcDeleteEmptyLine, 1);

    runOptions(kOptGeneral, [](DialogDriver& p) {
        EXPECT_EQ(p.checkState(kEmptyLinesBox), 1);
        EXPECT_TRUE(p.setCheck(kEmptyLinesBox, 0));
    });
    EXPECT_FALSE(flagged());
    // The setting was 1 from the start, so this 0 shows that OK writes the box there too.
    EXPECT_EQ(Config_Current().EtcDeleteEmptyLine, 0);
}

}  // namespace
