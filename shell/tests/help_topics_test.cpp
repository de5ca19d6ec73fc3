// Help on the text being edited (F1, action 211) as a user meets it: the
// body's topic, and in an inner text that text's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "commands/dispatcher.h"
#include "model/doc_windows.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/subtext.h"
#include "platform/errors.h"
#include "platform/ui/help.h"
#include "platform/ui/messages.h"
#include "shell/tests/program_frame_fixture.h"

namespace {

constexpr int kActHelpContext = 211;
constexpr int kActInsertFootnote = 142;
constexpr int kActInsertComment = 146;

class HelpTopicsTest : public ProgramFrameTest {
  protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    }
    void TearDown() override {
        L20_WinHelp(nullptr, nullptr, HELP_QUIT, nullptr);
        L20_SetError(0);
        L20_ErrorDiscard();
        ProgramFrameTest::TearDown();
    }
    // The page F1 shows now, by its file's name.
    static std::string helpPage() {
        EXPECT_EQ(Cmd_Execute(kActHelpContext, kRunWithDialog, nullptr, 0), 1);
        return std::filesystem::path(Ui_HelpViewerPage()).filename().string();
    }
};

TEST_F(HelpTopicsTest, EachInnerTextShowsItsOwnTopic) {
    EXPECT_EQ(helpPage(), "editsc_help.html");
    struct Case {
        int action;
        const char* page;
    };
    for (const Case& c : {Case{kActInsertFootnote, "FOOTNOTE_EDIT.html"},
                          Case{kActInsertComment, "COMMENT_EDIT.html"}}) {
        ASSERT_EQ(Cmd_Execute(c.action, kRunWithDialog, nullptr, 0), 1) << c.action;
        ASSERT_TRUE(Doc_InInnerText()) << c.action;
        EXPECT_EQ(helpPage(), c.page);
        Doc_SubEditLeave(0);
        EXPECT_EQ(helpPage(), "editsc_help.html") << c.action;
    }
}

}  // namespace
