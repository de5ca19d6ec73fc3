// The zoom and go-to templates run through the dialog conventions with
// small procedures of the tests' own (their real procedures come with the
// view and navigation actions), as the first examples of testing a dialog
// through the hook: open, set controls, press a button, read the record.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "platform/ini_access.h"
#include "platform/instance/atom_table.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Two small dialog procedures run against the zoom and go-to templates: each takes the caller's
// record on WM_INITDIALOG, follows the controls through WM_COMMAND and ends the dialog with a
// number that the run function returns. A test first installs a hook, then starts the dialog; the
// hook acts as the user while it is open, and the record and result are checked after the run
// returns. The procedures keep their state in function statics, so one dialog of each kind can be
// open at a time. Other tests call the convention helpers for expand states, context help, box
// requests and tooltips.
constexpr int kZoomTemplate = 544;
constexpr int kGotoTemplate = 587;

// ---- Zoom -------------------------------------------------------------------------------

struct ZoomRecord {
    int mode = 4;  // 1 fit width, 2 fit page, 3 typed ratio, 4 preset ratio
    int ratio = 100;
    // OK sets both to 1 in each mode except fit page, which leaves them as the caller passed them.
    int flags[2] = {0, 0};
};

// The index is the radio's id minus 1002, so the order must follow the radios: 1007 is index 5, a
// ratio of 200.
constexpr int kPresetRatios[] = {70, 80, 90, 100, 150, 200, 250};  // radios 1002..1008

// Edits a static copy of the caller's record and writes it back only on OK, so Cancel has nothing
// to undo. Both statics are set again at each WM_INITDIALOG, before any command uses them.
LRESULT zoomProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static ZoomRecord* record = nullptr;
    static ZoomRecord work;
    switch (m) {
        case WM_INITDIALOG: {
            record = reinterpret_cast<ZoomRecord*>(l);
            work = *record;
            // The low word is the least ratio and the high word the greatest; a typed 300 is
            // therefore read back as 250.
            SendDlgItemMessage(d, 1012, kSpinSetRange, kUnitPercent, MAKELPARAM(10, 250));
            SendDlgItemMessage(d, 1012, kSpinSetValue, static_cast<WPARAM>(work.ratio), 0);
            // Off to begin with; only radio 1009, the typed ratio, turns the spin control on, here
            // at opening or later in WM_COMMAND.
            EnableWindow(GetDlgItem(d, 1012), FALSE);
            // A preset leaves this at 0 for the loop to settle: 150 is index 4 and gives radio
            // 1006, while 120 matches nothing and no radio is checked.
            int radio = work.mode == 1 ? 1001 : work.mode == 2 ? 1000 : work.mode == 3 ? 1009 : 0;
            // Without the mode test, fit width with its ratio of 100 would be taken for the preset
            // radio 1005.
            for (int i = 0; i < 7 && work.mode == 4; ++i)
                if (kPresetRatios[i] == work.ratio) radio = 1002 + i;
            if (radio) CheckDlgButton(d, radio, 1);
            if (radio == 1009) EnableWindow(GetDlgItem(d, 1012), TRUE);
            return 1;
        }
        case WM_COMMAND: {
            const int id = LOWORD(w);
            if (id >= 1000 && id <= 1009) {
                // The first two ids run against the mode numbers: 1000 is mode 2, fit page, and
                // 1001 is mode 1, fit width.
                work.mode = id == 1000 ? 2 : id == 1001 ? 1 : id == 1009 ? 3 : 4;
                // Fit width puts the ratio back to 100; fit page keeps whatever ratio was there.
                if (id == 1001) work.ratio = 100;
                if (id >= 1002 && id <= 1008) work.ratio = kPresetRatios[id - 1002];
                EnableWindow(GetDlgItem(d, 1012), id == 1009);
                return 1;
            }
            if (id == IDOK) {
                if (work.mode != 2) work.flags[0] = work.flags[1] = 1;
                // Typing and stepping are not followed as they happen, so the spin's value is
                // fetched once, at OK.
                if (work.mode == 3)
                    work.ratio = LOWORD(static_cast<std::uint64_t>(
                        SendDlgItemMessage(d, 1012, kSpinGetValue, 0, 0)));
                *record = work;
                L20_EndDialog(d, 1);
                return 1;
            }
            if (id == IDCANCEL) {
                L20_EndDialog(d, 0);
                return 1;
            }
            if (id == IDHELP) {
                Dlg_ShowHelp(d, "DISP_ZOOM_HELP");
                return 1;
            }
            return 0;
        }
        default:
            return 0;
    }
}

class FirstDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        // If the module fails to load, the ASSERT in SetUp keeps the test body from running.
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
    }
};

// The first two runs share a record, so the second shows what the first one's OK stored, and its
// Cancel must leave mode 3 and ratio 245 in place.
TEST_F(FirstDialogsTest, ZoomEditsItsRecordOnlyOnOk) {
    ZoomRecord record;
    record.ratio = 120;  // no preset: no radio checked
    L20_SetDialogHook([](DialogDriver& driver) {
        EXPECT_EQ(driver.templateId(), kZoomTemplate);
        for (int id = 1000; id <= 1009; ++id) EXPECT_EQ(driver.checkState(id), 0) << id;
        EXPECT_FALSE(driver.setSpin(1012, 150));  // disabled until "custom"
        // An ASSERT in a hook leaves only the lambda; the checks after Dlg_RunModal still run.
        ASSERT_TRUE(driver.click(1009));
        ASSERT_TRUE(driver.type(1012, "300"));
        EXPECT_EQ(driver.spinValue(1012), 250);  // held at the range's top
        // From the held 250, five steps down give 245. The control's text carries the percent
        // sign, while spinValue is the bare number.
        ASSERT_TRUE(driver.stepSpin(1012, -5));
        EXPECT_EQ(driver.text(1012), "245%");
        driver.click(IDOK);
    });
    EXPECT_EQ(Dlg_RunModal(kZoomTemplate, nullptr, zoomProc, &record), 1);
    EXPECT_EQ(record.mode, 3);
    EXPECT_EQ(record.ratio, 245);
    EXPECT_EQ(record.flags[0], 1);

    L20_SetDialogHook([](DialogDriver& driver) {
        EXPECT_EQ(driver.checkState(1009), 1);
        EXPECT_TRUE(driver.enabled(1012));
        // This makes the working copy mode 4 with ratio 200, which Cancel then throws away.
        ASSERT_TRUE(driver.click(1007));
        EXPECT_FALSE(driver.enabled(1012));
        driver.click(IDCANCEL);
    });
    EXPECT_EQ(Dlg_RunModal(kZoomTemplate, nullptr, zoomProc, &record), 0);
    EXPECT_EQ(record.mode, 3);
    EXPECT_EQ(record.ratio, 245);

    L20_SetDialogHook([](DialogDriver& driver) {
        ASSERT_TRUE(driver.click(1000));
        driver.click(IDOK);
    });
    // A fresh record is needed because the first OK left both flags at 1, and fit page would not
    // clear them.
    record = ZoomRecord{};
    EXPECT_EQ(Dlg_RunModal(kZoomTemplate, nullptr, zoomProc, &record), 1);
    EXPECT_EQ(record.mode, 2);
    EXPECT_EQ(record.flags[0], 0);  // fitting the page sets no flags
}

// ---- Go to --------------------------------------------------------------------------------

struct GotoRecord {
    int kind = 0;  // 0 page, 1 line
    int page = 1;
    int options = 0;  // 0x10: box 10001
    // Inclusive bounds for the typed page, also offered as the combo's two items. firstPage must
    // not exceed lastPage, as std::clamp requires.
    int firstPage = 1;
    int lastPage = 12;
};

// The input each radio shows: 1002 the page combo, 1003 the line combo,
// 1004..1006 the three lists.
void showInputOf(HWND d, int radio) {
    // Shows one of the five inputs 1011 to 1015 and hides the rest: radio 1002 gives 1011, and
    // 1006 gives 1015.
    for (int i = 0; i < 5; ++i)
        ShowWindow(GetDlgItem(d, 1011 + i), radio - 1002 == i ? SW_SHOW : SW_HIDE);
}

// Writes straight into the caller's record, but only under OK, so Cancel still leaves it alone.
// The static radio remembers the last choice for showing the input and for OK. The dialog ends
// with 1 for OK and 2 for Cancel.
LRESULT gotoProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    static GotoRecord* record = nullptr;
    static int radio = 1002;
    switch (m) {
        case WM_INITDIALOG: {
            record = reinterpret_cast<GotoRecord*>(l);
            for (int page : {record->firstPage, record->lastPage}) {
                const std::string text = std::to_string(page);
                SendDlgItemMessage(d, 1011, kListAddText, 0,
                                   reinterpret_cast<LPARAM>(text.c_str()));
            }
            radio = record->kind == 1 ? 1003 : 1002;
            CheckDlgButton(d, radio, 1);
            CheckDlgButton(d, 10001, (record->options & 0x10) ? 1 : 0);
            showInputOf(d, radio);
            SetFocus(GetDlgItem(d, radio == 1002 ? 1011 : 1012));
            // By the Windows convention 0 tells the dialog manager that the focus is already set;
            // 1 would let it choose the default control.
            return 0;
        }
        case WM_COMMAND: {
            const int id = LOWORD(w);
            if (id >= 1002 && id <= 1006) {
                radio = id;
                showInputOf(d, radio);
                return 1;
            }
            if (id == IDOK) {
                if (radio == 1002) {
                    record->kind = 0;
                    // atoi gives 0 for text that is no number, so "abc" becomes page 1 just as "0"
                    // does; "99" is cut to 12 and "7" stays.
                    record->page = std::clamp(std::atoi(Dlg_ItemText(d, 1011).c_str()),
                                              record->firstPage, record->lastPage);
                }
                record->options = IsDlgButtonChecked(d, 10001) ? 0x10 : 0;
                L20_EndDialog(d, 1);
                return 1;
            }
            if (id == IDCANCEL) {
                L20_EndDialog(d, 2);
                return 1;
            }
            return 0;
        }
        default:
            return 0;
    }
}

TEST_F(FirstDialogsTest, GoToClampsTheTypedPage) {
    struct Case {
        const char* typed;
        int page;
    };
    for (const Case c : {Case{"0", 1}, Case{"99", 12}, Case{"abc", 1}, Case{"7", 7}}) {
        L20_SetDialogHook([c](DialogDriver& driver) {
            EXPECT_TRUE(driver.visible(1011));
            EXPECT_FALSE(driver.visible(1013));
            EXPECT_EQ(driver.itemText(1011, 1), "12");
            ASSERT_TRUE(driver.type(1011, c.typed));
            driver.click(IDOK);
        });
        GotoRecord record;
        // No case expects 5, so a page that OK failed to write would show up.
        record.page = 5;
        EXPECT_EQ(Dlg_RunExpandable(kGotoTemplate, "Goto", 0, nullptr, gotoProc, &record), 1)
            << c.typed;
        EXPECT_EQ(record.page, c.page) << c.typed;
    }
}

TEST_F(FirstDialogsTest, TheExpandStateIsKeptInDialogExtend) {
    EXPECT_EQ(Dlg_ExtendState("Goto", 0), 0);
    // Collapsed, the box below the expand button cannot be reached; the
    // user expands the dialog, ticks it, and cancels.
    L20_SetDialogHook([](DialogDriver& driver) {
        EXPECT_FALSE(driver.click(10001));
        ASSERT_TRUE(driver.click(10000));
        ASSERT_TRUE(driver.click(10001));
        driver.click(IDCANCEL);
    });
    GotoRecord record;
    EXPECT_EQ(Dlg_RunExpandable(kGotoTemplate, "Goto", 0, nullptr, gotoProc, &record), 2);
    EXPECT_EQ(record.options, 0);  // Cancel wrote nothing
    // The expand state is stored even though the dialog was cancelled. The default of -1 would
    // tell a missing key from a stored 0.
    EXPECT_EQ(L20_GetIniInt("Dialog Extend", "Goto", -1, "JWDW.INI"), 1);

    // The next run opens expanded.
    L20_SetDialogHook([](DialogDriver& driver) {
        EXPECT_EQ(Dlg_IsExpanded(driver.dialog()), 1);
        ASSERT_TRUE(driver.click(10001));
        driver.click(IDOK);
    });
    EXPECT_EQ(Dlg_RunExpandable(kGotoTemplate, "Goto", 0, nullptr, gotoProc, &record), 1);
    EXPECT_EQ(record.options, 0x10);
}

// The options' buttons expand or collapse every dialog of both settings
// files, the program's and the suite's, and tell which state they share.
TEST_F(FirstDialogsTest, EveryDialogOfBothSettingsFilesIsExpandedOrCollapsed) {
    L20_WriteIniInt("Dialog Extend", "Goto", 1, "JWDW.INI");
    L20_WriteIniInt("Dialog Extend", "CodeMap", 0, "ZAM.INI");
    // The argument 2 only asks: the answer is 1 when all are expanded, 0 when all are collapsed
    // and 2 when they differ, as here with 1 and 0.
    EXPECT_EQ(Dlg_ExtendAllStates(2), 2);
    // As an argument, 0 expands all and 1 collapses all, the reverse of the stored values, and the
    // call answers with its argument. After this one both files hold 1.
    EXPECT_EQ(Dlg_ExtendAllStates(0), 0);
    EXPECT_EQ(L20_GetIniInt("Dialog Extend", "CodeMap", -1, "ZAM.INI"), 1);
    EXPECT_EQ(Dlg_ExtendAllStates(2), 1);
    EXPECT_EQ(Dlg_ExtendAllStates(1), 1);
    EXPECT_EQ(L20_GetIniInt("Dialog Extend", "Goto", -1, "JWDW.INI"), 0);
    EXPECT_EQ(L20_GetIniInt("Dialog Extend", "CodeMap", -1, "ZAM.INI"), 0);
    EXPECT_EQ(Dlg_ExtendAllStates(2), 0);
}

// ---- Conventions ----------------------------------------------------------------------------

TEST_F(FirstDialogsTest, AnswersForTooltipsContextHelpAndBoxRequests) {
    char buffer[8];
    // The answer is the number of characters copied, without the terminator.
    EXPECT_EQ(Dlg_AnswerContextHelp(sizeof buffer, reinterpret_cast<LPARAM>(buffer), "KEY"), 3);
    EXPECT_STREQ(buffer, "KEY");
    // A text longer than the buffer fills it to the last byte with no terminator, so the next
    // check compares exactly four characters.
    EXPECT_EQ(Dlg_AnswerContextHelp(4, reinterpret_cast<LPARAM>(buffer), "JWD_CHELP_TABSET"), 4);
    EXPECT_EQ(std::string(buffer, 4), "JWD_");

    const int labels[] = {9622, 9622};
    // The button count comes from the array's length, and each number is looked up as a string;
    // 9622 is "cm", used again for the tooltip.
    const MessageBoxRequest request = Dlg_BoxRequest(labels);
    EXPECT_EQ(request.buttonCount, 2);
    EXPECT_EQ(request.pairFlag, 1);
    EXPECT_STREQ(request.buttons[0], "cm");
    EXPECT_STREQ(request.helpFile, "JWDW97.ZHP");

    // A tooltip is given only while the dialog is the active window.
    static const DlgTooltip tips[] = {{1009, 9622}};
    // The tips array is static, so this lambda can use it without capturing it.
    L20_SetDialogHook([](DialogDriver& driver) {
        HWND d = driver.dialog();
        if (GetActiveWindow() == d) {
            // The tooltip comes back as a global atom, which the caller must delete once its name
            // is read. A missing atom becomes "" and fails the comparison.
            const Atom atom = static_cast<Atom>(Dlg_AnswerTooltip(d, 1009, tips));
            EXPECT_EQ(L20_GlobalGetAtomName(atom).value_or(""), "cm");
            L20_GlobalDeleteAtom(atom);
        }
        // A control with no entry in the table gives 0, and so does a null dialog, whether or not
        // the dialog is active.
        EXPECT_EQ(Dlg_AnswerTooltip(d, 1000, tips), 0);
        EXPECT_EQ(Dlg_AnswerTooltip(nullptr, 1009, tips), 0);
        driver.click(IDCANCEL);
    });
    ZoomRecord record;
    Dlg_RunModal(kZoomTemplate, nullptr, zoomProc, &record);
}

}  // namespace
