// Message boxes: answered by the test hook, and shown on the offscreen
// platform and answered by a click, the Escape key and the Help button.
#include <QPushButton>
#include <QTest>

#include <cstring>

#include "platform/errors.h"
#include "platform/tests/test_support.h"
#include "platform/ui/help.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using namespace uitest;

// Builds a request whose buttons answer 101 and 102, in the order given. A label too long for its
// field is cut, leaving the last byte unwritten.
MessageBoxRequest twoButtons(const char* first, const char* second) {
    MessageBoxRequest r;
    r.pairFlag = 1;
    r.buttonCount = 2;
    std::strncpy(r.buttons[0], first, sizeof r.buttons[0] - 1);
    std::strncpy(r.buttons[1], second, sizeof r.buttons[1] - 1);
    return r;
}

// Fixes the language, so that built-in labels such as "OK" are the English ones. The hook is
// global and the tests' hooks refer to their local variables, so TearDown removes it before
// another test can reach it.
class MessageBoxTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Ui_SetInterfaceLanguage("en");
    }
    void TearDown() override {
        L20_SetMessageBoxHook(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(MessageBoxTest, TheHookAnswersWithoutShowing) {
    std::vector<MessageBoxCall> calls;
    // The hook is called in place of the box: while it runs there is no current message box, and
    // what it returns becomes the answer.
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        calls.push_back(call);
        EXPECT_EQ(Ui_CurrentMessageBox(), nullptr);
        return 102;
    });
    HWND owner = makeTopLevel();
    MessageBoxRequest request = twoButtons("Save", "Discard");
    // A help routine is reported through hasHelp only; it adds no entry to the list of buttons.
    request.helpRoutine = L20_WinHelpContext;
    EXPECT_EQ(L20_MessageBox(owner, "Save changes?", "Document 1", MB_ICONQUESTION, &request), 102);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].text, "Save changes?");
    EXPECT_EQ(calls[0].caption, "Document 1");
    EXPECT_EQ(calls[0].style, MB_ICONQUESTION);
    EXPECT_EQ(calls[0].buttons, (std::vector<std::string>{"Save", "Discard"}));
    EXPECT_TRUE(calls[0].hasHelp);

    // No record: one OK button. A label filling its bytes has no zero.
    EXPECT_EQ(L20_MessageBox(nullptr, "x", "y", MB_ICONSTOP, nullptr), 101);
    // The hook answered 102 here as well, but this box has a single button, so the call came back
    // with 101.
    EXPECT_EQ(calls.back().buttons, std::vector<std::string>{"OK"});
    MessageBoxRequest full;
    full.buttonCount = 1;
    // Fills the whole label field, so reading it has to stop at the field's size and not at a zero
    // byte.
    std::memset(full.buttons[0], 'A', sizeof full.buttons[0]);
    // Replaces the hook that answers 102, because the next box has only button 101.
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        calls.push_back(call);
        return 101;
    });
    EXPECT_EQ(L20_MessageBox(nullptr, "x", "y", 0, &full), 101);
    EXPECT_EQ(calls.back().buttons[0], std::string(kMessageBoxLabelBytes, 'A'));
}

TEST_F(MessageBoxTest, AHookChoosingAMissingButtonGetsTheLastAndAnError) {
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return 103; });
    // Empties the error list, so that the one error counted below belongs to this call.
    test::drainErrors();
    MessageBoxRequest request = twoButtons("Yes", "No");
    EXPECT_EQ(L20_MessageBox(nullptr, "?", "", 0, &request), 102);
    EXPECT_EQ(test::drainErrors().size(), 1u);
}

TEST_F(MessageBoxTest, SystemBoxAnswersItsIds) {
    // Held by reference in the hook, so each new value below changes the next answer.
    int index = 101;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        EXPECT_FALSE(call.buttons.empty());
        return index;
    });
    // The hook speaks in button positions and MessageBox turns them into ids. Position 101 of an
    // OK box is IDOK, 102 of a Yes/No box is IDNO, and 103 of a Yes/No/Cancel box is IDCANCEL.
    EXPECT_EQ(MessageBox(nullptr, "text", "ErrorExit from JWDW.EXE", MB_OK), IDOK);
    index = 102;
    EXPECT_EQ(MessageBox(nullptr, "text", "", MB_YESNO | MB_ICONQUESTION), IDNO);
    index = 103;
    EXPECT_EQ(MessageBox(nullptr, "text", "", MB_YESNOCANCEL), IDCANCEL);
}

// What a timer does to the box shown by the test.
struct BoxScript {
    // Runs once with the open box. It has to answer the box or set a following step, because the
    // call that shows the box does not return before an answer.
    std::function<void(HWND box)> step;
    bool ownerDisabled = false;
    HWND owner = nullptr;
};
// Global, because the timer procedure is a plain function and can capture nothing. Each test that
// shows a box resets it first.
BoxScript g_script;

// The tests index this list in the order of the labels, with a Help button after them.
QList<QPushButton*> buttonsOf(HWND box) {
    return Ui_Widget(box)->findChildren<QPushButton*>();
}

// Started before the box is shown, since showing it blocks the test. The box's own message loop
// delivers the ticks, and a tick finding no box or no step does nothing. The caller has to kill
// the timer by the returned id.
UINT_PTR startScript() {
    return SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND box = Ui_CurrentMessageBox();
        if (!box || !g_script.step) return;
        // Taken before the step, which may close the box and so enable the owner again.
        g_script.ownerDisabled = !IsWindowEnabled(g_script.owner);
        // Moved out and cleared before it is called. A tick arriving while the step runs then
        // cannot start it twice, and the step can set its successor without destroying itself, as
        // the Help button test does.
        auto step = std::move(g_script.step);
        g_script.step = nullptr;
        step(box);
    });
}

TEST_F(MessageBoxTest, AShownBoxIsAnsweredByAClick) {
    HWND owner = makeTopLevel();
    g_script = BoxScript{};
    g_script.owner = owner;
    g_script.step = [](HWND box) {
        EXPECT_EQ(Ui_WindowText(box), "Question");
        auto buttons = buttonsOf(box);
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[1]->text(), QStringLiteral("Discard"));
        QTest::mouseClick(buttons[1], Qt::LeftButton);
    };
    const UINT_PTR timer = startScript();
    MessageBoxRequest request = twoButtons("Save", "Discard");
    EXPECT_EQ(L20_MessageBox(owner, "Save changes?", "Question", MB_ICONQUESTION, &request), 102);
    KillTimer(nullptr, timer);
    // The owner was disabled while the box was open and is enabled again once it has closed.
    EXPECT_TRUE(g_script.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(Ui_CurrentMessageBox(), nullptr);
    EXPECT_EQ(FindWindow("UiMessageBox", nullptr), nullptr);
}

TEST_F(MessageBoxTest, EscapeChoosesTheLastButton) {
    HWND owner = makeTopLevel();
    g_script = BoxScript{};
    g_script.owner = owner;
    // The key goes to the first button, so the answer 102 comes from Escape and not from the
    // button that received it.
    g_script.step = [](HWND box) { QTest::keyClick(buttonsOf(box)[0], Qt::Key_Escape); };
    const UINT_PTR timer = startScript();
    MessageBoxRequest request = twoButtons("Yes", "No");
    EXPECT_EQ(L20_MessageBox(owner, "Go on?", "", 0, &request), 102);
    KillTimer(nullptr, timer);
}

// Four buttons, as the quit question has: Escape is the fourth, "Cancel".
TEST_F(MessageBoxTest, AFourButtonBoxShowsThemAllAndEscapeChoosesTheFourth) {
    HWND owner = makeTopLevel();
    g_script = BoxScript{};
    g_script.owner = owner;
    static int shown = 0;
    g_script.step = [](HWND box) {
        shown = static_cast<int>(buttonsOf(box).size());
        QTest::keyClick(buttonsOf(box)[0], Qt::Key_Escape);
    };
    const UINT_PTR timer = startScript();
    MessageBoxRequest request;
    request.buttonCount = 4;
    const char* labels[] = {"Ask", "None", "All", "Cancel"};
    for (int i = 0; i < 4; ++i) std::strcpy(request.buttons[i], labels[i]);
    // Positions go on past the third button: the fourth answers 104.
    EXPECT_EQ(L20_MessageBox(owner, "Quit?", "", 0, &request), 104);
    KillTimer(nullptr, timer);
    EXPECT_EQ(shown, 4);
}

TEST_F(MessageBoxTest, AnAccessLetterAloneChoosesItsButton) {
    HWND owner = makeTopLevel();
    g_script = BoxScript{};
    g_script.owner = owner;
    static UINT_PTR fallback = 0;
    g_script.step = [](HWND box) {
        // X must leave the box open. N, pressed without Alt, then matches the marked letter in
        // "Do&n't Save", the second button, hence 102.
        QTest::keyClick(buttonsOf(box)[0], Qt::Key_X);  // no button's letter
        QTest::keyClick(buttonsOf(box)[0], Qt::Key_N, Qt::NoModifier);
        // A box the letters left open is cancelled, so that the test fails
        // instead of waiting for ever.
        fallback = SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR, DWORD) {
            if (HWND open = Ui_CurrentMessageBox()) PostMessage(open, WM_COMMAND, IDCANCEL, 0);
        });
    };
    const UINT_PTR timer = startScript();
    MessageBoxRequest request;
    request.buttonCount = 3;
    std::strcpy(request.buttons[0], "&Save");
    std::strcpy(request.buttons[1], "Do&n't Save");
    std::strcpy(request.buttons[2], "Cancel");
    EXPECT_EQ(L20_MessageBox(owner, "Save changes?", "", 0, &request), 102);
    KillTimer(nullptr, timer);
    // Normally the box closes long before the 500 ms are over, and a timer left running could
    // cancel the box of a later test.
    KillTimer(nullptr, fallback);
}

// What the help routine was given, and how often it was called.
struct HelpCall {
    std::string file;
    UINT command = 0;
    int context = 0;
    int count = 0;
};
HelpCall g_help;

TEST_F(MessageBoxTest, HelpButtonCallsTheRoutineAndTheBoxStays) {
    HWND owner = makeTopLevel();
    g_help = HelpCall{};
    g_script = BoxScript{};
    g_script.owner = owner;
    g_script.step = [](HWND box) {
        auto buttons = buttonsOf(box);
        ASSERT_EQ(buttons.size(), 2);  // OK and Help
        // Help has no answer number: the click runs the routine and the box goes on waiting, so a
        // second step is needed to end it.
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        // Once the help has run, the next tick chooses OK.
        g_script.step = [](HWND again) {
            // Checked while the box is still open, which shows that help ran before any answer was
            // given.
            EXPECT_EQ(g_help.count, 1);
            QTest::mouseClick(buttonsOf(again)[0], Qt::LeftButton);
        };
    };
    const UINT_PTR timer = startScript();
    MessageBoxRequest request;
    // One label only; the second button on the box comes from setting helpRoutine.
    request.buttonCount = 1;
    std::strcpy(request.buttons[0], "OK");
    request.helpRoutine = [](HWND, const char* file, UINT command, int context) {
        g_help.file = file ? file : "";
        g_help.command = command;
        g_help.context = context;
        ++g_help.count;
        return 1;
    };
    request.helpFile = "JWDW97.ZHP";
    request.helpCommand = HELP_CONTEXT;
    request.helpContext = 156;
    EXPECT_EQ(L20_MessageBox(owner, "The file does not exist.", "", MB_ICONWARNING, &request), 101);
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_help.count, 1);
    EXPECT_EQ(g_help.file, "JWDW97.ZHP");
    EXPECT_EQ(g_help.command, HELP_CONTEXT);
    EXPECT_EQ(g_help.context, 156);
}

// Under tests a box that nothing answers ends the test with its texts
// instead of waiting for a person.
TEST_F(MessageBoxTest, ABoxNothingAnswersEndsTheTestWithItsTexts) {
    // In this style the child process starts the test program anew instead of going on from a
    // fork, which is unreliable once a program has several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, so the changed limit does not reach the other
    // tests. The pattern wants the caption before the text.
    EXPECT_DEATH(
        {
            setenv("JWDW_UNANSWERED_LIMIT", "1", 1);
            L20_MessageBox(nullptr, "Nobody reads this", "Lonely", MB_ICONSTOP, nullptr);
        },
        "Nothing answered .*Lonely.*Nobody reads this");
}

}  // namespace
