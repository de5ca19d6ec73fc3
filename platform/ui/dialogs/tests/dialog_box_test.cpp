// Dialogs made from templates and run modally: the controls a template
// makes, the end values, the record's round trip through the test hook,
// nested dialogs and message boxes, keyboard routing, help and tooltips.
#include <QFont>
#include <QFontMetrics>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/instance/atom_table.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/help.h"
#include "platform/ui/keys.h"

namespace {

using namespace dlgtest;

// Tests modal dialogs by letting a hook play the user. A test installs the hook with
// L20_SetDialogHook, then starts a dialog, which does not return until it ends; the hook works the
// controls through a DialogDriver, and the test checks the end value and the record afterwards.
// Messages arrive at testProc, which logs some of them and passes all to the function held by
// behaviour(). The log and that function are shared by the tests, so the fixture sets them up
// afresh for each one.
struct Logged {
    HWND dialog;
    UINT message;
    WPARAM wParam;
};

// A procedure for the tests: it logs what it gets and lets each test say
// what it answers.
std::vector<Logged>& logged() {
    static std::vector<Logged> entries;
    return entries;
}
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& behaviour() {
    static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> f;
    return f;
}
LRESULT testProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    // Logged before the behaviour runs, so a command that ends the dialog is on record too. Other
    // messages below 2000 pass without an entry.
    if (m == WM_INITDIALOG || m == WM_COMMAND || m >= 2000) logged().push_back({d, m, w});
    // A behaviour may run another modal dialog, which enters this procedure again before the first
    // call returns; it must therefore not be replaced while a dialog is running.
    return behaviour() ? behaviour()(d, m, w, l) : 0;
}

// The standard buttons (OK, Cancel, Help) the procedure was told of.
std::vector<WPARAM> commands(HWND d) {
    // IDHELP is 9 in the Win32 numbering, so notifications from controls such as 100 or 112 drop
    // out. The whole wParam is kept, so callers take LOWORD to get the id.
    std::vector<WPARAM> out;
    for (const Logged& e : logged())
        if (e.dialog == d && e.message == WM_COMMAND && LOWORD(e.wParam) <= IDHELP)
            out.push_back(e.wParam);
    return out;
}

// The record of the controls dialog: filled at WM_INITDIALOG, written back
// only on OK.
struct ControlsRecord {
    std::string name = "first";
    int bold = 0;
    int radio = 0;  // 0, 1, 2 for 103..105
    // In the spin's internal units, 1800 to the inch, so 720 is 10.16 mm.
    int spin = 720;
    int listSel = -1;
    std::string combo;
};

// The record is kept with the window, as nested runs of one dialog need.
LRESULT controlsBehaviour(HWND d, UINT m, WPARAM w, LPARAM l) {
    // Null until WM_INITDIALOG has stored the pointer; after that only the IDOK branch goes
    // through it.
    auto* record = reinterpret_cast<ControlsRecord*>(GetWindowLongPtr(d, GWLP_USERDATA));
    switch (m) {
        case WM_INITDIALOG:
            record = reinterpret_cast<ControlsRecord*>(l);
            SetWindowLongPtr(d, GWLP_USERDATA, l);
            SetDlgItemText(d, 100, record->name.c_str());
            CheckDlgButton(d, 101, record->bold);
            CheckDlgButton(d, 103 + record->radio, 1);
            // The range goes first because the spin clamps a value it is given to its current
            // range.
            SendDlgItemMessage(d, 111, kSpinSetRange, kUnitMm, MAKELPARAM(0, 7100));
            SendDlgItemMessage(d, 111, kSpinSetValue, static_cast<WPARAM>(record->spin), 0);
            for (const char* t : {"alpha\t1", "beta\t2", "gamma\t3"})
                SendDlgItemMessage(d, 106, kListAddText, 0, reinterpret_cast<LPARAM>(t));
            SendDlgItemMessage(d, 106, kListSetSel, static_cast<WPARAM>(record->listSel), 0);
            for (const char* t : {"red", "green"})
                SendDlgItemMessage(d, 107, kListAddText, 0, reinterpret_cast<LPARAM>(t));
            return 1;
        case WM_COMMAND:
            if (LOWORD(w) == IDOK) {
                record->name = Dlg_ItemText(d, 100);
                record->bold = IsDlgButtonChecked(d, 101);
                for (int i = 0; i < 3; ++i)
                    if (IsDlgButtonChecked(d, 103 + i)) record->radio = i;
                // The answer packs the value in the low word and the unit in the high word; LOWORD
                // gives an unsigned number, which suits the range 0 to 7100.
                record->spin = LOWORD(
                    static_cast<std::uint64_t>(SendDlgItemMessage(d, 111, kSpinGetValue, 0, 0)));
                record->listSel = static_cast<int>(SendDlgItemMessage(d, 106, kListGetSel, 0, 0));
                record->combo = Dlg_ItemText(d, 107);
                L20_EndDialog(d, 1);
                return 1;
            }
            if (LOWORD(w) == IDCANCEL) {
                L20_EndDialog(d, 0);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

class DialogBoxTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        logged().clear();
        behaviour() = controlsBehaviour;
    }
    // The behaviour goes first, so messages sent while the base class tears down get 0 instead of
    // reaching controlsBehaviour.
    void TearDown() override {
        behaviour() = nullptr;
        DialogTest::TearDown();
    }

    // Blocks until the dialog ends and returns the value given to L20_EndDialog, or -1 on failure.
    // The record must outlive the call, as the dialog holds a pointer to it; the hook must be set
    // beforehand.
    int runControls(ControlsRecord& record, HWND owner = nullptr) {
        return L20_DialogBoxParam(testModule(), kControlsDialog, owner, testProc,
                                  reinterpret_cast<LPARAM>(&record));
    }
};

TEST_F(DialogBoxTest, TemplatesBecomeControlsPlacedByTheFontsDialogUnits) {
    const DialogTemplate* t = testModule()->findDialog(kControlsDialog);
    ASSERT_NE(t, nullptr);
    QFont font(QStringLiteral("NanumGothic"));
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    // The average letter width, rounded to the nearest pixel: a string 364 pixels wide gives 364 /
    // 26 = 14, then (14 + 1) / 2 = 7. A dialog unit is a quarter of this across and an eighth of
    // baseY down.
    const int baseX = (metrics.horizontalAdvance(
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                           26 +
                       1) /
                      2;
    const int baseY = metrics.height();
    ASSERT_GT(baseX, 2);
    ASSERT_GT(baseY, 8);

    bool ran = false;
    L20_SetDialogHook([&](DialogDriver& driver) {
        ran = true;
        EXPECT_EQ(driver.templateId(), kControlsDialog);
        RECT client;
        GetClientRect(driver.dialog(), &client);
        EXPECT_EQ(client.right, 240 * baseX / 4);
        EXPECT_EQ(client.bottom, 180 * baseY / 8);
        EXPECT_EQ(Ui_WindowText(driver.dialog()), "Controls");
        for (const DialogControl& c : t->controls) {
            if (c.id < 0) continue;
            HWND h = driver.item(c.id);
            ASSERT_NE(h, nullptr) << c.id;
            const RECT r = driver.itemRect(c.id);
            EXPECT_EQ(r.left, c.x * baseX / 4) << c.id;
            EXPECT_EQ(r.top, c.y * baseY / 8) << c.id;
            EXPECT_EQ(r.right - r.left, c.width * baseX / 4) << c.id;
            if (c.className != "combobox" && c.className != "historycombo")
                EXPECT_EQ(r.bottom - r.top, c.height * baseY / 8) << c.id;
            else  // a closed combo is as high as its field
                EXPECT_LE(r.bottom - r.top, c.height * baseY / 8) << c.id;
            // The window may carry further style bits; only those of the template are required.
            EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & c.style, static_cast<LONG>(c.style)) << c.id;
        }
        EXPECT_EQ(driver.text(101), "&Bold");
        EXPECT_EQ(driver.text(100), "first");  // filled at WM_INITDIALOG
        EXPECT_EQ(Dlg_DefaultButton(driver.dialog()), IDOK);
        driver.click(IDCANCEL);
    });
    ControlsRecord record;
    EXPECT_EQ(runControls(record), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST_F(DialogBoxTest, TheRecordRoundTripsThroughTheHookAndCancelLeavesIt) {
    L20_SetDialogHook([](DialogDriver& driver) {
        EXPECT_TRUE(driver.type(100, "한글 name"));
        EXPECT_TRUE(driver.click(101));
        EXPECT_TRUE(driver.click(105));
        EXPECT_TRUE(driver.setSpin(111, 1800));
        EXPECT_TRUE(driver.select(106, 2));
        // The list holds only red and green, so this is free text in the combo's field.
        EXPECT_TRUE(driver.type(107, "blue"));
        EXPECT_TRUE(driver.click(IDOK));
        EXPECT_FALSE(driver.isOpen());
    });
    ControlsRecord record;
    EXPECT_EQ(runControls(record), 1);
    EXPECT_EQ(record.name, "한글 name");
    EXPECT_EQ(record.bold, 1);
    EXPECT_EQ(record.radio, 2);
    EXPECT_EQ(record.spin, 1800);
    EXPECT_EQ(record.listSel, 2);
    EXPECT_EQ(record.combo, "blue");

    // The same record goes in again, so this run checks both the filling of the controls and that
    // Cancel writes nothing back.
    L20_SetDialogHook([](DialogDriver& driver) {
        EXPECT_EQ(driver.text(100), "한글 name");  // the record filled the dialog
        EXPECT_EQ(driver.checkState(105), 1);
        EXPECT_TRUE(driver.type(100, "changed"));
        EXPECT_TRUE(driver.click(IDCANCEL));
    });
    EXPECT_EQ(runControls(record), 0);
    EXPECT_EQ(record.name, "한글 name");
}

TEST_F(DialogBoxTest, KeysAndTheCloseBoxEndTheDialogAsTheirButtonsDo) {
    struct Case {
        int focusId;
        int key;
        int result;
    };
    // Enter presses the default button, or the push button that has the
    // focus; Escape is Cancel.
    for (const Case c :
         {Case{100, VK_RETURN, 1}, Case{100, VK_ESCAPE, 0}, Case{IDCANCEL, VK_RETURN, 0}}) {
        // The third case differs from the first only in the focus: Enter on the Cancel button ends
        // with 0, not with the default button's 1.
        L20_SetDialogHook(
            [c](DialogDriver& driver) { EXPECT_TRUE(driver.pressKey(c.focusId, c.key)); });
        ControlsRecord record;
        EXPECT_EQ(runControls(record), c.result) << c.focusId << " key " << c.key;
    }
    L20_SetDialogHook([](DialogDriver& driver) {
        // Posting only queues the message; drain() delivers it while the hook is still running, so
        // the dialog ends before the hook returns.
        PostMessage(driver.dialog(), WM_CLOSE, 0, 0);
        uitest::drain();
    });
    ControlsRecord record;
    EXPECT_EQ(runControls(record), 0);
    // The close box reached the procedure as Cancel.
    const std::vector<WPARAM> seen = commands(logged().back().dialog);
    // The log still holds the three earlier runs; the dialog of its last entry is the one just
    // closed.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(LOWORD(seen.back()), IDCANCEL);
}

TEST_F(DialogBoxTest, TheOwnerIsDisabledWhileTheDialogRuns) {
    HWND owner = uitest::makeTopLevel();
    ASSERT_TRUE(IsWindowEnabled(owner));
    L20_SetDialogHook([owner](DialogDriver& driver) {
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetParent(driver.dialog()), owner);
        EXPECT_EQ(Ui_ModalDepth(), 1);
        driver.click(IDOK);
    });
    ControlsRecord record;
    EXPECT_EQ(runControls(record, owner), 1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(Ui_ModalDepth(), 0);
}

// A dialog centred over an owner that hangs off a corner of the screen
// still shows whole, in each corner.
TEST_F(DialogBoxTest, ADialogStaysOnTheScreenWhenItsOwnerDoesNot) {
    const RECT area = Ui_WorkAreaAt(nullptr);
    HWND owner = uitest::makeTopLevel(600, 400);
    for (const POINT corner :
         {POINT{area.right - 120, area.bottom - 60}, POINT{area.left - 500, area.top - 340}}) {
        // The 600 by 400 owner keeps just 120 by 60 pixels on the screen at the bottom right, then
        // 100 by 60 at the top left. SWP_NOSIZE makes the two zeros meaningless.
        SetWindowPos(owner, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        uitest::drain();
        RECT placed{};
        L20_SetDialogHook([&](DialogDriver& driver) {
            GetWindowRect(driver.dialog(), &placed);
            driver.click(IDOK);
        });
        ControlsRecord record;
        EXPECT_EQ(runControls(record, owner), 1);
        EXPECT_GE(placed.left, area.left) << corner.x;
        EXPECT_GE(placed.top, area.top) << corner.y;
        EXPECT_LE(placed.right, area.right) << corner.x;
        EXPECT_LE(placed.bottom, area.bottom) << corner.y;
        // Fails if the hook never filled the rectangle; a zero one can satisfy the four checks
        // above.
        EXPECT_GT(placed.right, placed.left);
    }
}

TEST_F(DialogBoxTest, NestedMessageBoxesAndDialogsAreAnsweredByTheHooks) {
    // Button 112 asks a question and, when the answer is the second button,
    // opens the controls dialog again on a record of its own.
    static ControlsRecord inner;
    static int answer = 0;
    behaviour() = [](HWND d, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND && LOWORD(w) == 112) {
            MessageBoxRequest request;
            request.buttonCount = 2;
            std::snprintf(request.buttons[0], sizeof request.buttons[0], "Yes");
            std::snprintf(request.buttons[1], sizeof request.buttons[1], "No");
            // The message box hook supplies this answer; 102 opens the inner dialog before this
            // command returns.
            answer = L20_MessageBox(d, "Open another?", "Question", MB_ICONQUESTION, &request);
            if (answer == 102)
                L20_DialogBoxParam(testModule(), kControlsDialog, d, testProc,
                                   reinterpret_cast<LPARAM>(&inner));
            return 1;
        }
        return controlsBehaviour(d, m, w, l);
    };
    std::vector<std::string> asked;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        asked.push_back(call.text);
        return 102;
    });
    int depth = 0;
    // One hook serves both dialogs. The first call clicks 112, and inside that click the message
    // box is answered and the inner dialog runs with a second call of the hook; only then does
    // click() return, with the outer dialog still open. depth counts calls and does not go down
    // again.
    L20_SetDialogHook([&](DialogDriver& driver) {
        ++depth;
        if (depth == 1) {
            EXPECT_TRUE(driver.click(112));
            EXPECT_TRUE(driver.isOpen());
            EXPECT_TRUE(driver.click(IDOK));
        } else {
            EXPECT_EQ(Ui_ModalDepth(), 2);
            EXPECT_TRUE(driver.type(100, "inner"));
            EXPECT_TRUE(driver.click(IDOK));
        }
    });
    ControlsRecord outer;
    EXPECT_EQ(runControls(outer), 1);
    EXPECT_EQ(asked, std::vector<std::string>{"Open another?"});
    EXPECT_EQ(answer, 102);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(inner.name, "inner");
    // Each window keeps its own record pointer, so the inner text does not reach the outer record.
    EXPECT_EQ(outer.name, "first");
}

TEST_F(DialogBoxTest, FailuresAnswerMinusOneWithAPendingError) {
    ControlsRecord record;
    // Three bad arguments in turn: a template id that is not there, no procedure, no module.
    // drainErrors() empties the pending errors each time, so each check sees the error of its own
    // call.
    EXPECT_EQ(L20_DialogBoxParam(testModule(), 1, nullptr, testProc, 0), -1);
    EXPECT_FALSE(test::drainErrors().empty());
    EXPECT_EQ(L20_DialogBoxParam(testModule(), kControlsDialog, nullptr, nullptr, 0), -1);
    EXPECT_FALSE(test::drainErrors().empty());
    EXPECT_EQ(L20_DialogBoxParam(nullptr, kControlsDialog, nullptr, testProc, 0), -1);
    EXPECT_FALSE(test::drainErrors().empty());

    // A hook that forgets to end the dialog.
    L20_SetDialogHook([](DialogDriver&) {});
    EXPECT_EQ(runControls(record), -1);
    EXPECT_FALSE(test::drainErrors().empty());

    // WM_QUIT ends the dialog and stays queued for the outer loop.
    L20_SetDialogHook([](DialogDriver&) { PostQuitMessage(7); });
    EXPECT_EQ(runControls(record), -1);
    MSG msg;
    // Also takes the message off the queue; left there it would reach the message loop of a later
    // test.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(DialogBoxTest, TabAndArrowsMoveTheFocusAmongReachableControls) {
    L20_SetDialogHook([](DialogDriver& driver) {
        SetFocus(driver.item(100));
        EXPECT_TRUE(driver.pressKey(100, VK_TAB));
        EXPECT_EQ(GetFocus(), driver.item(101));
        EXPECT_TRUE(driver.pressKey(101, VK_TAB));
        EXPECT_EQ(GetFocus(), driver.item(102));
        // Arrows move within the radio group and check what they reach.
        EXPECT_TRUE(driver.pressKey(103, VK_DOWN));
        EXPECT_EQ(GetFocus(), driver.item(104));
        EXPECT_EQ(driver.checkState(104), 1);
        EXPECT_EQ(driver.checkState(103), 0);
        // Up from 104 lands on 103, from where the next key wraps to 105.
        EXPECT_TRUE(driver.pressKey(104, VK_UP));
        EXPECT_TRUE(driver.pressKey(103, VK_UP));  // wraps to the last of the group
        EXPECT_EQ(driver.checkState(105), 1);
        // Tab leaves the group from a radio button that is no tab stop of
        // its own; Shift+Tab comes back onto the checked one, and so does
        // Tab from the control before the group.
        EXPECT_EQ(GetFocus(), driver.item(105));
        EXPECT_TRUE(driver.pressKey(105, VK_TAB));
        EXPECT_EQ(GetFocus(), driver.item(112));
        EXPECT_TRUE(driver.pressKey(112, VK_TAB, DialogDriver::Shift::Down));
        EXPECT_EQ(GetFocus(), driver.item(105));
        EXPECT_TRUE(driver.pressKey(105, VK_TAB, DialogDriver::Shift::Down));
        EXPECT_EQ(GetFocus(), driver.item(102));
        EXPECT_TRUE(driver.pressKey(102, VK_TAB));
        EXPECT_EQ(GetFocus(), driver.item(105));
        // A disabled control is skipped by Tab and out of the driver's reach.
        EnableWindow(driver.item(101), FALSE);
        EXPECT_FALSE(driver.click(101));
        // Tab starts from 100 again and passes over 101, the stop it reached earlier in this test.
        SetFocus(driver.item(100));
        EXPECT_TRUE(driver.pressKey(100, VK_TAB));
        EXPECT_EQ(GetFocus(), driver.item(102));
        ShowWindow(driver.item(102), SW_HIDE);
        EXPECT_FALSE(driver.click(102));
        driver.click(IDCANCEL);
    });
    ControlsRecord record;
    runControls(record);
}

TEST_F(DialogBoxTest, HelpGoesByTheContextKeyOrTheHelpButton) {
    static std::string key;
    behaviour() = [](HWND d, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == kDlgContextHelpKey && !key.empty()) {
            // wParam is the buffer's size and lParam its address. The answer is the number of
            // characters copied, without a final zero: the 14 characters of the test key in a
            // buffer of 8 would give 8.
            const std::size_t n = std::min<std::size_t>(key.size(), w);
            std::memcpy(reinterpret_cast<char*>(l), key.data(), n);
            return static_cast<LRESULT>(n);
        }
        return controlsBehaviour(d, m, w, l);
    };
    key = "JWD_CHELP_TEST";
    L20_SetDialogHook([](DialogDriver& driver) {
        EXPECT_TRUE(driver.pressKey(100, VK_F1));
        EXPECT_NE(Ui_HelpViewerWindow(), nullptr);
        // Closes the viewer, so it does not stay open for the second run.
        L20_WinHelp(nullptr, "JWDW97.ZHP", HELP_QUIT, nullptr);
        driver.click(IDCANCEL);
    });
    ControlsRecord record;
    runControls(record);
    EXPECT_EQ(commands(logged().back().dialog).size(), 1u);  // only the Cancel

    // Without a key, F1 presses the Help button.
    key.clear();
    // A new window could get the handle of the destroyed one, and commands() tells dialogs apart
    // by handle alone.
    logged().clear();
    L20_SetDialogHook([](DialogDriver& driver) {
        EXPECT_TRUE(driver.pressKey(100, VK_F1));
        driver.click(IDCANCEL);
    });
    runControls(record);
    const std::vector<WPARAM> seen = commands(logged().back().dialog);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(LOWORD(seen[0]), IDHELP);
}

TEST_F(DialogBoxTest, TooltipsComeFromTheDialogAsAtomsThatAreGivenBack) {
    static Atom lastAtom = 0;
    behaviour() = [](HWND d, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == kDlgTooltipRequest) {
            // 0 means no tooltip, which the driver reports as an empty text.
            if (w != 101) return 0;
            lastAtom = L20_GlobalAddAtom("굵게 (Ctrl+B)");
            return lastAtom;
        }
        return controlsBehaviour(d, m, w, l);
    };
    L20_SetDialogHook([](DialogDriver& driver) {
        EXPECT_EQ(driver.tooltip(101), "굵게 (Ctrl+B)");
        EXPECT_EQ(driver.tooltip(100), "");
        driver.click(IDCANCEL);
    });
    ControlsRecord record;
    runControls(record);
    // Shows that the request came; without an atom the next check would prove nothing.
    ASSERT_NE(lastAtom, 0);
    // The name is gone because whoever asked for the tooltip released the atom; the procedure
    // never does.
    EXPECT_FALSE(L20_GlobalGetAtomName(lastAtom).has_value());
}

}  // namespace
