/*
 * Checks how a command line from a second start reaches the running program's frame and which
 * actions it sets off there. Most tests put a line in a global atom, call the frame's handler
 * directly and compare the recorded Cmd_Execute calls, in order, with the expected ones. The last
 * test covers the step before that: accepted lines become queued messages, which it takes out and
 * inspects without handling them.
 */
#include "shell/hand_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "platform/errors.h"
#include "platform/instance/atom_table.h"
#include "platform/instance/instance_link.h"
#include "platform/tests/test_support.h"
#include "shell/frame.h"
#include "shell/tests/shell_test_support.h"

namespace {

using Lines = std::vector<std::string>;

Lines actions() {
    Lines out;
    for (const std::string& call : shelltest::calls())
        if (call.rfind("Cmd_Execute", 0) == 0) out.push_back(call);
    return out;
}

class HandOverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(MainWnd_Create(nullptr, SW_HIDE), 1);
        // Both files must exist, since a missing document is reported instead of opened;
        // report.jwd is also asked for without its extension.
        home_.write(dir_ + "a.jwd", "");
        home_.write(dir_ + "report.jwd", "");
        shelltest::calls().clear();
    }
    // The frame's queued messages go with it.
    void TearDown() override { MainWnd_Destroy(); }

    // What the running program does with a line handed to it.
    Lines answer(const std::string& line) {
        shelltest::calls().clear();
        const Atom atom = L20_GlobalAddAtom(line);
        MainWnd_HandleSecondInstance(atom ? 1 : 0, atom);
        // The handler owns the atom once called and must delete it even when it ignores the line,
        // or global atoms would pile up.
        EXPECT_EQ(L20_GlobalGetAtomName(atom), std::nullopt) << "the atom is released";
        return actions();
    }

    // Declared before dir_, whose initializer reads it.
    test::TestHome home_;
    std::string dir_ = home_.home();
};

TEST_F(HandOverTest, TheRunningProgramOpensPrintsOrShowsWhatTheLineAsks) {
    EXPECT_EQ(answer(""), Lines{"Cmd_Execute 559 13"});
    EXPECT_EQ(answer("/r "), Lines{"Cmd_Execute 193 15"});
    EXPECT_EQ(answer("/t "), Lines{"Cmd_Execute 559 15"});
    EXPECT_EQ(answer("\"" + dir_ + "a.jwd\" "), Lines{"Cmd_Execute 85 4 " + dir_ + "a.jwd"});
    EXPECT_EQ(answer("\"" + dir_ + "report\" "), Lines{"Cmd_Execute 85 4 " + dir_ + "report.jwd"});
    EXPECT_EQ(answer("/T \"" + dir_ + "a.jwd\" "), Lines{"Cmd_Execute 559 4 " + dir_ + "a.jwd"});
    EXPECT_EQ(answer("/b \"" + dir_ + "a.jwd\" "),
              (Lines{"Cmd_Execute 559 13", "Cmd_Execute 85 4 " + dir_ + "a.jwd",
                     "Cmd_Execute 93 13", "Cmd_Execute 86 15"}));
    EXPECT_EQ(answer("/M\"my run.mac\" "), Lines{});  // no document is open to play it in
}

TEST_F(HandOverTest, AMissingDocumentIsReportedAndNeitherPrintedNorClosed) {
    EXPECT_EQ(answer("/b \"" + dir_ + "gone.jwd\" "), Lines{});
    EXPECT_EQ(L20_GetError(), kErrNoSuchFile);
    EXPECT_EQ(L20_GetErrorStr(), dir_ + "gone.jwd");
}

TEST_F(HandOverTest, NothingHappensWhileAModalDialogRuns) {
    EnableWindow(MainWnd_Frame(), FALSE);
    EXPECT_EQ(answer("/r "), Lines{});
    EnableWindow(MainWnd_Frame(), TRUE);
}

TEST_F(HandOverTest, AcceptedLinesArriveAtTheFrameAsMessage2354) {
    App_AcceptHandOvers();
    ASSERT_TRUE(Instance_AcceptLine(Instance_OwnUid(), "/b \"/x/a.jwd\" "));
    ASSERT_TRUE(Instance_AcceptLine(Instance_OwnUid(), ""));
    // Accepted all the same, but 300 characters exceed the 255 an atom can hold, so three lines
    // yield two messages.
    ASSERT_TRUE(Instance_AcceptLine(Instance_OwnUid(), std::string(300, 'x')));  // no atom holds it
    const std::vector<MSG> got = shelltest::takeMessages(MainWnd_Frame(), kMsgSecondInstance);
    // Removed before the assertion below, which would leave the test early and keep the receiver
    // installed.
    Instance_SetReceiver({});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, 1u);
    const Atom atom = static_cast<Atom>(got[0].lParam);
    EXPECT_EQ(L20_GlobalGetAtomName(atom), "/b \"/x/a.jwd\" ");
    // No handler ran for this message, so the test releases the atom itself.
    L20_GlobalDeleteAtom(atom);
    EXPECT_EQ(got[1].wParam, 0u);
    EXPECT_EQ(got[1].lParam, 0);
}

}  // namespace
