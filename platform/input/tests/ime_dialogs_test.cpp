// The input library's chooser and keyboard pad, driven through the dialog
// hook as every dialog is tested.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QTest>
#include <QWidget>

#include "platform/charcode/convert.h"
#include "platform/input/ime.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/dialogs/dialog_internal.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/dialogs/field_typing.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

class ImeDialogsTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        Res_SetLanguage(ResLanguage::English);
        ASSERT_NE(L20_LoadResModule(), nullptr);
    }
    void TearDown() override {
        L20_SetDialogHook({});
        L20_FreeResModule();
        Res_SetLanguage(ResLanguage::Korean);
        uitest::UiTest::TearDown();
    }
};

TEST_F(ImeDialogsTest, TheChooserOffersTheModesWithTheCurrentOneChosen) {
    std::vector<std::string> shown;
    std::string caption;
    int chosenFirst = -2;
    L20_SetDialogHook([&](DialogDriver& d) {
        caption = Ui_WindowText(d.dialog());
        chosenFirst = d.selection(100);
        for (int i = 0; i < d.itemCount(100); ++i) shown.push_back(d.itemText(100, i));
        d.select(100, 3);
        d.click(IDOK);
    });
    EXPECT_EQ(L20_ImeChooseMode(nullptr, kImeModeKorean3, ImeChoice::kInputMethod),
              kImeModeEnglish);
    EXPECT_EQ(caption, "Input Method");
    EXPECT_EQ(chosenFirst, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Korean 2", "Korean 3", "Korean 3 (390)", "English",
                                               "System input method"}));

    L20_SetDialogHook([&](DialogDriver& d) {
        caption = Ui_WindowText(d.dialog());
        d.click(IDCANCEL);
    });
    EXPECT_EQ(L20_ImeChooseMode(nullptr, kImeModeKorean2, ImeChoice::kKeyboardLayout), 0);
    EXPECT_EQ(caption, "Keyboard Layout");
}

TEST_F(ImeDialogsTest, ThePadGivesWhatWasTypedOnlyWhenConfirmed) {
    L20_SetDialogHook([](DialogDriver& d) {
        d.type(100, "pad text");
        d.click(IDOK);
    });
    HString text;
    ASSERT_EQ(L20_ImeKeyboardPad(nullptr, &text), 1);
    EXPECT_EQ(text, HString(u"pad text"));

    L20_SetDialogHook([](DialogDriver& d) {
        d.type(100, "dropped");
        d.click(IDCANCEL);
    });
    text = u"kept";
    EXPECT_EQ(L20_ImeKeyboardPad(nullptr, &text), 0);
    EXPECT_EQ(text, HString(u"kept"));
}

}  // namespace

// ---- Typing in dialog fields ----------------------------------------------------------

namespace {

std::vector<std::pair<int, int>> g_switches;

void noteSwitch(int oldMode, int newMode) {
    g_switches.emplace_back(oldMode, newMode);
}

// The Qt face of a dialog's edit, where the keyboard's events arrive.
QWidget* fieldOf(DialogDriver& d, int id) {
    Control* c = Ctl_Of(GetDlgItem(d.dialog(), id));
    return c ? c->inner() : nullptr;
}

class FieldTypingTest : public ImeDialogsTest {
  protected:
    void SetUp() override {
        ImeDialogsTest::SetUp();
        g_switches.clear();
        L20_ImeServeDialogFields(&noteSwitch);
        L20_ImeSetMode(kImeModeKorean2);
    }
    void TearDown() override {
        L20_ImeSetMode(kImeModeKorean2);
        Dlg_SetFieldTyping(nullptr);
        ImeDialogsTest::TearDown();
    }

    // The test module's dialog of every control kind, shown, without a
    // procedure of its own.
    static HWND shownControlsDialog() {
        HWND dialog = L20_CreateDialogParam(
            dlgtest::testModule(), dlgtest::kControlsDialog, nullptr,
            [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_INITDIALOG ? 1 : 0; }, 0);
        if (dialog) ShowWindow(dialog, SW_SHOW);
        return dialog;
    }

    // The field's window made the active one, as a person's is.
    static bool activated(QWidget* field) {
        field->window()->activateWindow();
        return QTest::qWaitForWindowActive(field->window());
    }
};

TEST_F(FieldTypingTest, KoreanKeysComposeInADialogFieldAndTheSameKeysSwitchTheMode) {
    HString text;
    L20_SetDialogHook([](DialogDriver& d) {
        QWidget* field = fieldOf(d, 100);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Two-set keys: t k r h k make 사과.
        QTest::keyClicks(field, "tkrhk");
        // The left Shift tapped alone switches to English.
        QTest::keyPress(field, Qt::Key_Shift);
        QTest::keyRelease(field, Qt::Key_Shift);
        QTest::keyClicks(field, " ok ");
        // The Korean/English key switches back; the last syllable is still
        // being composed when OK reads the field.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_Hangul, QString(), Qt::NoModifier);
        QTest::keyClicks(field, "qo");
        d.click(IDOK);
    });
    ASSERT_EQ(L20_ImeKeyboardPad(nullptr, &text), 1);
    EXPECT_EQ(text, Code_Utf8ToHStr("사과 ok 배"));
    EXPECT_EQ(L20_ImeGetMode(), kImeModeKorean2);
    EXPECT_EQ(g_switches, (std::vector<std::pair<int, int>>{{kImeModeKorean2, kImeModeEnglish},
                                                            {kImeModeEnglish, kImeModeKorean2}}));
}

// A combo whose list holds a longer word that begins with what is typed
// (a find history) keeps the word composed: the list completes nothing
// into the field, and the dialog reading the field at every change (as
// the find dialog does) sees the syllable being composed without ending
// it, which would take it apart at the next key.
TEST_F(FieldTypingTest, AComboKeepsTheComposedWordBesideALongerOneInItsList) {
    HWND dialog = shownControlsDialog();
    ASSERT_NE(dialog, nullptr);
    for (const char* word : {"사과나무", "사고"}) {
        const HString units = Code_Utf8ToHStr(word);
        SendDlgItemMessage(dialog, 109, kHistoryPutHText, 0,
                           reinterpret_cast<LPARAM>(units.c_str()));
    }
    DialogDriver driver(dialog);
    QWidget* field = fieldOf(driver, 109);
    ASSERT_NE(field, nullptr);
    // The combo completes only in an active window, as a person's is.
    ASSERT_TRUE(activated(field));
    field->setFocus();
    // Key by key, the field read after each as the find dialog reads it at
    // every change.
    std::string read;
    for (const char key : std::string("tkrhk")) {
        QTest::keyClick(field, key);
        read = driver.text(109);
    }
    EXPECT_EQ(read, "사과");
    // Leaving the field ends the syllable.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(driver.text(109), "사과");
    DestroyWindow(dialog);
}

// The find dialog's Replace All, pressed by its Alt key while a syllable
// is still being composed, puts both texts into the histories of their
// combos first. Filling the list again ends the syllable into the field
// (a desktop's input method would put it there itself, and the syllable
// finished later came in a second time): the field keeps the word once,
// and a key typed after it starts a syllable of its own.
TEST_F(FieldTypingTest, AHistoryPutWhileComposingKeepsTheSyllableOnce) {
    HWND dialog = shownControlsDialog();
    ASSERT_NE(dialog, nullptr);
    DialogDriver driver(dialog);
    QWidget* field = fieldOf(driver, 109);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(activated(field));
    field->setFocus();
    QTest::keyClicks(field, "skfk");  // 나라, its 라 still being composed
    ASSERT_EQ(driver.text(109), "나라");
    for (const char* word : {"대한민국", "나라"}) {
        const HString units = Code_Utf8ToHStr(word);
        SendDlgItemMessage(dialog, 109, kHistoryPutHText, 0,
                           reinterpret_cast<LPARAM>(units.c_str()));
        EXPECT_EQ(driver.text(109), "나라") << word;
    }
    QTest::keyClick(field, Qt::Key_R);  // ㄱ: no 락
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(driver.text(109), "나라ㄱ");
    DestroyWindow(dialog);
}

TEST_F(FieldTypingTest, BackspaceTakesBackAJamoAndEnglishTypesTheKeys) {
    HString text;
    L20_SetDialogHook([](DialogDriver& d) {
        QWidget* field = fieldOf(d, 100);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // 각, its last jamo taken back, then ㄴ: 간.
        QTest::keyClicks(field, "rkr");
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, "s");
        d.click(IDOK);
    });
    ASSERT_EQ(L20_ImeKeyboardPad(nullptr, &text), 1);
    EXPECT_EQ(text, Code_Utf8ToHStr("간"));

    L20_ImeSetMode(kImeModeEnglish);
    L20_SetDialogHook([](DialogDriver& d) {
        QWidget* field = fieldOf(d, 100);
        field->setFocus();
        QTest::keyClicks(field, "tkrhk");
        d.click(IDOK);
    });
    ASSERT_EQ(L20_ImeKeyboardPad(nullptr, &text), 1);
    EXPECT_EQ(text, HString(u"tkrhk"));
    EXPECT_TRUE(g_switches.empty());
}

// A file-name field starts in English while the program types Korean; a
// switch made in it stays its own, and leaving it (or its dialog ending)
// gives the program back its mode. Other fields type in the program's mode.
TEST_F(FieldTypingTest, AFileNameFieldTypesInEnglishAndGivesTheModeBack) {
    HWND dialog = shownControlsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(L20_ImeFileNameMode(), kImeModeEnglish);
    SendDlgItemMessage(dialog, 100, kEditSetInputMode, 0, L20_ImeFileNameMode());
    DialogDriver driver(dialog);
    QWidget* name = fieldOf(driver, 100);
    QWidget* other = fieldOf(driver, 107);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(activated(name));
    auto focus = [](QWidget* w) {
        w->setFocus();
        return w->hasFocus();
    };

    ASSERT_TRUE(focus(name));
    EXPECT_EQ(L20_ImeGetMode(), kImeModeEnglish);
    QTest::keyClicks(name, "tkrhk.jwd");
    EXPECT_EQ(driver.text(100), "tkrhk.jwd");

    ASSERT_TRUE(focus(other));
    EXPECT_EQ(L20_ImeGetMode(), kImeModeKorean2) << "the program's mode back";
    QTest::keyClicks(other, "tkrhk");
    EXPECT_EQ(driver.text(107), "사과");

    // Switched to Korean in the name field, it stays Korean there.
    ASSERT_TRUE(focus(name));
    EXPECT_EQ(L20_ImeGetMode(), kImeModeEnglish);
    SetDlgItemText(dialog, 100, "");
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_Hangul, QString(), Qt::NoModifier);
    QTest::keyClicks(name, "qo");
    ASSERT_TRUE(focus(other));
    EXPECT_EQ(driver.text(100), "배");
    EXPECT_EQ(L20_ImeGetMode(), kImeModeKorean2);
    L20_ImeSetMode(kImeModeKorean3);  // the program's mode changes meanwhile
    ASSERT_TRUE(focus(name));
    EXPECT_EQ(L20_ImeGetMode(), kImeModeKorean2) << "the field's own Korean";

    // An editable combo takes a mode of its own the same way.
    SendDlgItemMessage(dialog, 109, kComboSetInputMode, 0, L20_ImeFileNameMode());
    QWidget* history = fieldOf(driver, 109);
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(focus(history));
    EXPECT_EQ(L20_ImeGetMode(), kImeModeEnglish);
    QTest::keyClicks(history, "tkrhk");
    EXPECT_EQ(driver.text(109), "tkrhk");
    ASSERT_TRUE(focus(name));

    // The dialog ends while the name field has the focus.
    DestroyWindow(dialog);
    EXPECT_EQ(L20_ImeGetMode(), kImeModeKorean3);
    // Each switch was told, as a switch by key is.
    ASSERT_GE(g_switches.size(), 2u);
    EXPECT_EQ(g_switches.front(), (std::pair{kImeModeKorean2, kImeModeEnglish}));
    EXPECT_EQ(g_switches.back().second, kImeModeKorean3);
}

}  // namespace
