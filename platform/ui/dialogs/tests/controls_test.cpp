// The controls and their messages: what a user's action changes and
// notifies, what the program's messages change (without notifying), and
// the 16-bit texts of the program's own code.
#include <cstdint>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "platform/charcode/convert.h"
#include "platform/ui/dialogs/dialog_internal.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/dialogs/tree_control.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

namespace {

using namespace dlgtest;

// The notifications the dialog received, as (id, code).
std::vector<std::pair<int, int>>& notes() {
    static std::vector<std::pair<int, int>> entries;
    return entries;
}

LRESULT noteProc(HWND, UINT m, WPARAM w, LPARAM) {
    if (m == WM_COMMAND) notes().emplace_back(LOWORD(w), HIWORD(w));
    return m == WM_INITDIALOG ? 1 : 0;
}

using Note = std::pair<int, int>;

class ControlsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        dialog_ = L20_CreateDialogParam(testModule(), kControlsDialog, nullptr, noteProc, 0);
        ASSERT_NE(dialog_, nullptr);
        ShowWindow(dialog_, SW_SHOW);
        notes().clear();
    }

    // The notifications of one control since the last call, leaving out
    // those of the focus moving.
    std::vector<int> take(int id) {
        std::vector<int> codes;
        for (const Note& n : notes())
            if (n.first == id && n.second != EN_SETFOCUS && n.second != EN_KILLFOCUS)
                codes.push_back(n.second);
        notes().clear();
        return codes;
    }

    LRESULT send(int id, UINT m, WPARAM w = 0, LPARAM l = 0) {
        return SendDlgItemMessage(dialog_, id, m, w, l);
    }
    LRESULT sendText(int id, UINT m, const char* text, WPARAM w = 0) {
        return send(id, m, w, reinterpret_cast<LPARAM>(text));
    }

    HWND dialog_ = nullptr;
};

TEST_F(ControlsTest, CheckBoxesAndRadioButtonsFollowTheirStyles) {
    DialogDriver driver(dialog_);
    struct Case {
        int id;
        std::vector<int> statesAfterClicks;
    };
    // Two-state boxes toggle, three-state ones cycle through mixed, a box
    // without "auto" keeps its state for the dialog to decide.
    for (const Case& c : {Case{101, {1, 0, 1}}, Case{102, {1, 2, 0}}, Case{112, {0, 0}}}) {
        for (int expected : c.statesAfterClicks) {
            ASSERT_TRUE(driver.click(c.id));
            EXPECT_EQ(driver.checkState(c.id), expected) << c.id;
        }
        EXPECT_EQ(take(c.id), std::vector<int>(c.statesAfterClicks.size(), BN_CLICKED)) << c.id;
    }
    // Radio buttons clear the others of their group.
    ASSERT_TRUE(driver.click(103));
    ASSERT_TRUE(driver.click(105));
    EXPECT_EQ(driver.checkState(103), 0);
    EXPECT_EQ(driver.checkState(105), 1);
    EXPECT_EQ(driver.checkState(112), 0);  // another group
    // Setting a state by message does not notify, and a radio set so
    // leaves the others alone.
    notes().clear();
    send(104, kBtnSetCheck, 1);
    EXPECT_EQ(driver.checkState(105), 1);
    send(102, kBtnSetCheck, 2);
    EXPECT_EQ(send(102, kBtnGetCheck), 2);
    for (const Note& n : notes()) EXPECT_TRUE(n.first < 101 || n.first > 105) << n.first;
    // A box made three-state by message cycles through mixed.
    send(101, kBtnSetStyle, BS_AUTO3STATE, 1);
    send(101, kBtnSetCheck, 1);
    driver.click(101);
    EXPECT_EQ(driver.checkState(101), 2);
    // The default button moves with DM_SETDEFID.
    SendMessage(dialog_, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(Dlg_DefaultButton(dialog_), IDCANCEL);
    EXPECT_EQ(send(IDCANCEL, WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(send(IDOK, WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, 0);
}

TEST_F(ControlsTest, ListsKeepTheirItemsAndSelection) {
    DialogDriver driver(dialog_);
    EXPECT_EQ(sendText(106, kListAddText, "one\tfirst"), 0);
    EXPECT_EQ(sendText(106, kListAddText, "two"), 1);
    const HString korean = Code_Utf8ToHStr("셋");
    EXPECT_EQ(send(106, kListAddHText, 0, reinterpret_cast<LPARAM>(korean.c_str())), 2);
    ListItemRecord colour{ListItemRecord::Color, RGB(255, 0, 0), "빨강"};
    EXPECT_EQ(send(106, kListSetItem, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&colour)),
              3);
    EXPECT_EQ(send(106, kListCount), 4);
    EXPECT_EQ(driver.itemText(106, 2), "셋");
    EXPECT_EQ(driver.itemText(106, 3), "빨강");
    EXPECT_EQ(sendText(106, kListFindExact, "TWO"), 1);
    EXPECT_EQ(sendText(106, kListFindExact, "tw"), -1);
    EXPECT_EQ(send(106, kListGetSel), -1);
    EXPECT_EQ(sendText(106, kListSelectText, "two"), 1);
    EXPECT_EQ(send(106, kListGetSel), 1);
    EXPECT_TRUE(take(106).empty());

    // A cut buffer gets what fits, at a character boundary.
    char small[4];
    CtlTextOut out{small, sizeof small};
    EXPECT_EQ(send(106, kListGetText, 0, reinterpret_cast<LPARAM>(&out)), 9);
    EXPECT_STREQ(small, "one");
    EXPECT_EQ(send(106, kListGetText, 9, reinterpret_cast<LPARAM>(&out)), -1);
    CtlTextOut three{small, 3};  // "셋" takes three bytes and the zero one more
    EXPECT_EQ(send(106, kListGetText, 2, reinterpret_cast<LPARAM>(&three)), 3);
    EXPECT_STREQ(small, "");

    // Deleting before the selection keeps the same item selected.
    EXPECT_EQ(send(106, kListDelete, 0), 3);
    EXPECT_EQ(send(106, kListGetSel), 0);
    EXPECT_EQ(driver.itemText(106, 0), "two");
    EXPECT_EQ(sendText(106, kListReplaceText, "deux", 0), 0);
    EXPECT_EQ(driver.itemText(106, 0), "deux");
    EXPECT_EQ(send(106, kListDelete, 7), -1);

    // The user's choices notify.
    ASSERT_TRUE(driver.select(106, 2));
    EXPECT_EQ(driver.selection(106), 2);
    ASSERT_TRUE(driver.doubleClick(106, 1));
    EXPECT_EQ(take(106), (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK}));
    EXPECT_FALSE(driver.select(106, 5));
    send(106, kListReset);
    EXPECT_EQ(send(106, kListCount), 0);
    EXPECT_EQ(send(106, kListGetSel), -1);
    const int stops[] = {20, 130};
    EXPECT_EQ(send(106, kListSetTabStops, 2, reinterpret_cast<LPARAM>(stops)), TRUE);
}

TEST_F(ControlsTest, TreesKeepTheirHierarchyOrderAndSelection) {
    // A tree put on the dialog as a template would (template class "tree").
    ASSERT_NE(CreateWindowEx(0, "TreeView", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 10, 250, 120, 80,
                             dialog_, ChildIdMenu(113), nullptr, nullptr),
              nullptr);
    DialogDriver driver(dialog_);
    auto insert = [&](int parent, int after, const char* text, TreeItemRecord::Picture picture, LPARAM data) {
        TreeItemRecord r{parent, after, text, picture, data};
        return send(113, kTreeInsert, 0, reinterpret_cast<LPARAM>(&r));
    };
    EXPECT_EQ(insert(-1, kTreeLast, "Favorites", TreeItemRecord::Folder, -1), 0);
    EXPECT_EQ(insert(-1, kTreeLast, "Netscape", TreeItemRecord::Folder, -1), 1);
    EXPECT_EQ(insert(1, kTreeLast, "b-link", TreeItemRecord::Link, 7), 2);
    EXPECT_EQ(insert(1, kTreeFirst, "a-folder", TreeItemRecord::Folder, -1), 3);
    EXPECT_EQ(insert(1, 3, "after-a", TreeItemRecord::Link, 8), 4);
    EXPECT_EQ(insert(3, kTreeLast, "한글 링크", TreeItemRecord::Link, 9), 5);
    // A parent that does not exist takes nothing.
    EXPECT_EQ(insert(42, kTreeLast, "lost", TreeItemRecord::Link, 1), -1);
    EXPECT_EQ(send(113, kListCount), 6);
    EXPECT_EQ(driver.itemText(113, 5), "한글 링크");
    EXPECT_EQ(send(113, kTreeGetData, 4), 8);
    EXPECT_EQ(send(113, kTreeGetData, 6), -1);
    EXPECT_EQ(send(113, kTreeGetParent, 5), 3);
    EXPECT_EQ(send(113, kTreeGetParent, 0), -1);

    // What the widget shows: the siblings in the order asked for.
    auto* tree = Ui_Widget(GetDlgItem(dialog_, 113))->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const QTreeWidgetItem* netscape = tree->topLevelItem(1);
    ASSERT_EQ(netscape->childCount(), 3);
    EXPECT_EQ(netscape->child(0)->text(0).toStdString(), "a-folder");
    EXPECT_EQ(netscape->child(1)->text(0).toStdString(), "after-a");
    EXPECT_EQ(netscape->child(2)->text(0).toStdString(), "b-link");
    EXPECT_EQ(netscape->child(0)->child(0)->text(0).toStdString(), "한글 링크");

    // The program's selection does not notify; the user's does, once per
    // change; a double click always does.
    EXPECT_EQ(send(113, kTreeSelect, 2), 2);
    EXPECT_EQ(driver.selection(113), 2);
    EXPECT_TRUE(take(113).empty());
    // The user's choice leaves the widget's items as they are: one rebuilt
    // between the presses of a double click would lose it.
    const QTreeWidgetItem* shown = tree->topLevelItem(1)->child(0);
    ASSERT_TRUE(driver.select(113, 5));
    ASSERT_TRUE(driver.select(113, 5));
    EXPECT_EQ(tree->topLevelItem(1)->child(0), shown);
    EXPECT_EQ(tree->currentItem(), shown->child(0));
    ASSERT_TRUE(driver.doubleClick(113, 4));
    EXPECT_EQ(take(113), (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK}));
    EXPECT_EQ(driver.selection(113), 4);
    EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "after-a");
    EXPECT_FALSE(driver.select(113, 6));

    send(113, kTreeReset);
    EXPECT_EQ(send(113, kListCount), 0);
    EXPECT_EQ(send(113, kListGetSel), -1);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(ControlsTest, CheckedListsCheckItems) {
    DialogDriver driver(dialog_);
    for (const char* t : {"a", "b", "c"}) sendText(110, kListAddText, t);
    send(110, kListSetSel, 1);  // in a checked list this checks the item
    EXPECT_EQ(send(110, kCheckListGetCheck, 1), 1);
    EXPECT_EQ(send(110, kCheckListGetCheck, 0), 0);
    send(110, kCheckListCheckAll, 1, -1);
    EXPECT_EQ(send(110, kCheckListGetCheck, 2), 1);
    ASSERT_TRUE(driver.toggleItem(110, 2));
    EXPECT_EQ(send(110, kCheckListGetCheck, 2), 0);
    EXPECT_EQ(take(110), std::vector<int>{LBN_SELCHANGE});
}

TEST_F(ControlsTest, CombosTypeChooseAndKeepHistories) {
    DialogDriver driver(dialog_);
    for (const char* t : {"red", "green", "blue"}) {
        sendText(107, kListAddText, t);
        sendText(108, kListAddText, t);
    }
    ASSERT_TRUE(driver.type(107, "violet"));
    EXPECT_EQ(driver.text(107), "violet");
    ASSERT_TRUE(driver.select(107, 1));
    EXPECT_EQ(driver.text(107), "green");
    EXPECT_EQ(take(107), (std::vector<int>{CBN_EDITCHANGE, CBN_SELCHANGE}));
    // A drop-down list takes no typing; its text is the chosen item.
    EXPECT_FALSE(driver.type(108, "violet"));
    SetDlgItemText(dialog_, 108, "blue");
    EXPECT_EQ(send(108, kListGetSel), 2);
    EXPECT_EQ(driver.text(108), "blue");
    // 16-bit texts in and out, cut to the caller's buffer.
    const HString name = Code_Utf8ToHStr("바탕글");
    send(107, kComboSetHText, 0, reinterpret_cast<LPARAM>(name.c_str()));
    EXPECT_EQ(driver.text(107), "바탕글");
    HChar back[3];
    EXPECT_EQ(send(107, kComboGetHText, 3, reinterpret_cast<LPARAM>(back)), 2);
    EXPECT_EQ(HString(back), name.substr(0, 2));
    // History: put at the top, find.
    sendText(109, kHistoryPutText, "first");
    const HString second = Code_Utf8ToHStr("둘째");
    send(109, kHistoryPutHText, 0, reinterpret_cast<LPARAM>(second.c_str()));
    EXPECT_EQ(driver.itemText(109, 0), "둘째");
    EXPECT_EQ(sendText(109, kHistoryFind, "first"), 1);
    EXPECT_EQ(sendText(109, kHistoryFind, "third"), -1);
    EXPECT_EQ(sendText(107, kHistoryFind, "red"), 0);
    // A text limit cuts what is typed.
    send(107, kComboLimitText, 3);
    ASSERT_TRUE(driver.type(107, "abcdef"));
    EXPECT_EQ(driver.text(107), "abc");
}

// Focus that comes to a combo from the program or the keyboard marks its
// whole text, so that typing replaces what its history showed (the find
// dialog's last text); focus from a click leaves the caret where it is.
TEST_F(ControlsTest, FocusMarksTheWholeTextOfACombo) {
    QWidget* window = Ui_Widget(dialog_);
    window->activateWindow();
    for (int i = 0; i < 1000 && !window->isActiveWindow(); ++i) QApplication::processEvents();
    ASSERT_TRUE(window->isActiveWindow());
    for (int id : {107, 109}) {
        SetDlgItemText(dialog_, id, "last words");
        auto* combo = Ui_Widget(GetDlgItem(dialog_, id))->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        SetFocus(GetDlgItem(dialog_, 100));
        SetFocus(GetDlgItem(dialog_, id));
        EXPECT_EQ(combo->lineEdit()->selectedText().toStdString(), "last words") << id;
        combo->lineEdit()->deselect();
        SetFocus(GetDlgItem(dialog_, 100));
        combo->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(combo->hasFocus()) << id;
        EXPECT_FALSE(combo->lineEdit()->hasSelectedText()) << id;
    }
}

// An access key clicks its box at once, so that an Enter typed right after
// it finds the choice made (Qt's own click comes 100 ms later).
TEST_F(ControlsTest, AnAccessKeyClicksAtOnce) {
    QWidget* window = Ui_Widget(dialog_);
    window->activateWindow();
    for (int i = 0; i < 1000 && !window->isActiveWindow(); ++i) QApplication::processEvents();
    ASSERT_TRUE(window->isActiveWindow());
    SetFocus(GetDlgItem(dialog_, 100));
    QTest::keyClick(window, Qt::Key_B, Qt::AltModifier);
    Dlg_Pump();
    EXPECT_EQ(DialogDriver(dialog_).checkState(101), 1);
    EXPECT_EQ(take(101), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, 101)) << "a box takes the focus";
}

// A box or radio button as low as the text (ten dialog units) shows its
// access key's underline: the picture with the mark differs from the one
// without it.
TEST_F(ControlsTest, ABoxAndARadioButtonShowTheirKeysUnderline) {
    for (const int id : {101, 103}) {
        SCOPED_TRACE(id);
        QWidget* face = Ctl_Of(GetDlgItem(dialog_, id))->inner();
        ASSERT_NE(face, nullptr);
        ASSERT_LT(face->height(), face->fontMetrics().height() + 4) << "not a low control";
        SetWindowText(GetDlgItem(dialog_, id), "&Mark");
        const QImage marked = face->grab().toImage();
        SetWindowText(GetDlgItem(dialog_, id), "Mark");
        const QImage plain = face->grab().toImage();
        ASSERT_EQ(marked.size(), plain.size());
        int differing = 0;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                if (marked.pixel(x, y) != plain.pixel(x, y)) ++differing;
        EXPECT_GT(differing, 2) << "no underline under the M";
    }
}

// Alt with a letter that is no access key of the dialog types nothing into
// a field, a number field or an editable combo: the user meant a key, and
// a reworded dialog must not turn an old habit into a stray letter.
TEST_F(ControlsTest, AnAltLetterThatIsNoKeyTypesNothing) {
    QWidget* window = Ui_Widget(dialog_);
    window->activateWindow();
    for (int i = 0; i < 1000 && !window->isActiveWindow(); ++i) QApplication::processEvents();
    ASSERT_TRUE(window->isActiveWindow());
    DialogDriver driver(dialog_);
    for (const int id : {100, 107, 111}) {
        SCOPED_TRACE(id);
        SetFocus(GetDlgItem(dialog_, id));
        QWidget* field = QApplication::focusWidget();
        ASSERT_NE(field, nullptr);
        const std::string before = driver.text(id);
        QTest::keyClick(field, Qt::Key_Q, Qt::AltModifier);
        QTest::keyClick(field, Qt::Key_7, Qt::AltModifier);
        Dlg_Pump();
        EXPECT_EQ(driver.text(id), before);
        // Without Alt the same keys type as ever.
        QTest::keyClick(field, Qt::Key_7);
        Dlg_Pump();
        EXPECT_NE(driver.text(id), before);
    }
    // A key of the dialog still works from the field.
    SetFocus(GetDlgItem(dialog_, 100));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    Dlg_Pump();
    EXPECT_EQ(driver.checkState(101), 1);
}

TEST_F(ControlsTest, EditsLimitSelectAndCarry16BitTexts) {
    DialogDriver driver(dialog_);
    send(100, kEditLimitText, 4);
    ASSERT_TRUE(driver.type(100, "123456"));
    EXPECT_EQ(driver.text(100), "1234");
    EXPECT_EQ(take(100), std::vector<int>{EN_CHANGE});
    send(100, kEditSetSel, 0, -1);
    EXPECT_EQ(send(100, kEditGetSel), MAKELPARAM(0, 4));
    send(100, kEditSetSel, 1, 3);
    EXPECT_EQ(send(100, kEditGetSel), MAKELPARAM(1, 3));

    send(100, kEditLimitText, 0);
    const HString text = Code_Utf8ToHStr("한글과 ABC");
    send(100, kEditSetHText, 0, reinterpret_cast<LPARAM>(text.c_str()));
    EXPECT_EQ(driver.text(100), "한글과 ABC");
    HChar back[32];
    EXPECT_EQ(send(100, kEditGetHText, 32, reinterpret_cast<LPARAM>(back)),
              static_cast<LRESULT>(text.size()));
    EXPECT_EQ(HString(back), text);
    HChar buffer[8];
    EXPECT_EQ(L20_GetCtlHText(driver.item(100), buffer, 3), 2);
    EXPECT_EQ(HString(buffer), text.substr(0, 2));
    EXPECT_TRUE(take(100).empty());  // nothing the program did notified

    send(100, kEditSetReadOnly, 1);
    EXPECT_FALSE(driver.type(100, "x"));
    EXPECT_EQ(driver.text(100), "한글과 ABC");
}

TEST_F(ControlsTest, SpinsHoldLengthsAndShowThemInTheChosenUnit) {
    DialogDriver driver(dialog_);
    send(111, kSpinSetRange, kUnitMm, MAKELPARAM(0, 7100));
    send(111, kSpinSetValue, 1800);
    EXPECT_EQ(driver.text(111), "25.4mm");
    EXPECT_EQ(send(111, kSpinGetValue), MAKELPARAM(1800, kUnitMm));
    EXPECT_TRUE(take(111).empty());

    // Typing another unit's suffix switches the unit, then sets the value.
    ASSERT_TRUE(driver.type(111, "2in"));
    EXPECT_EQ(take(111), (std::vector<int>{kSpinUnitChanged, kSpinValueChanged}));
    EXPECT_EQ(driver.spinValue(111), 3600);
    EXPECT_EQ(driver.spinUnit(111), kUnitInch);
    EXPECT_EQ(driver.text(111), "2in");
    // A value past the range is held at its edge; nonsense changes nothing.
    ASSERT_TRUE(driver.type(111, "5in"));
    EXPECT_EQ(driver.spinValue(111), 7100);
    EXPECT_EQ(driver.text(111), "3.94in");
    take(111);
    ASSERT_TRUE(driver.type(111, "lots"));
    EXPECT_EQ(driver.spinValue(111), 7100);
    EXPECT_TRUE(take(111).empty());
    // The unit menu, and the arrows.
    ASSERT_TRUE(driver.setSpinUnit(111, kUnitPoint));
    EXPECT_EQ(driver.text(111), "284pts");
    ASSERT_TRUE(driver.stepSpin(111, -1));
    EXPECT_EQ(driver.spinValue(111), 7075);
    EXPECT_EQ(take(111), (std::vector<int>{kSpinUnitChanged, kSpinValueChanged}));
    // A mixed value shows nothing until a value is chosen.
    send(111, kSpinSetBlank);
    EXPECT_EQ(driver.text(111), "");
    // A new range brings the value into it.
    send(111, kSpinSetRange, static_cast<WPARAM>(kSpinKeepUnit), MAKELPARAM(0, 1000));
    EXPECT_EQ(send(111, kSpinGetRange), MAKELPARAM(0, 1000));
    ASSERT_TRUE(driver.setSpin(111, 500));
    EXPECT_EQ(driver.text(111), "20pts");
}

// A dialog re-limits its spins on every change of one, as the paragraph
// dialog does with its indent: the digits typed one after the other all
// reach the field.
TEST_F(ControlsTest, ASpinLimitedAgainWhileTypedKeepsTheTypedDigits) {
    DialogDriver driver(dialog_);
    send(111, kSpinSetRange, kUnitChar, MAKELPARAM(0, 10000));
    send(111, kSpinSetValue, 0);
    QLineEdit* field = Ui_Widget(GetDlgItem(dialog_, 111))->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->clear();
    for (const Qt::Key digit : {Qt::Key_1, Qt::Key_2}) {
        QTest::keyClick(field, digit);
        Dlg_Pump();
        send(111, kSpinSetRange, static_cast<WPARAM>(kSpinKeepUnit), MAKELPARAM(0, 10000));
    }
    EXPECT_EQ(driver.spinValue(111), 12 * 250);
    EXPECT_EQ(field->text().toStdString(), "12");
    // A range that moves the value shows it at once.
    send(111, kSpinSetRange, static_cast<WPARAM>(kSpinKeepUnit), MAKELPARAM(0, 2500));
    EXPECT_EQ(driver.text(111), "10ch");
}

TEST_F(ControlsTest, SpinsCarryNegativeRangesPercentagesAndPlainNumbers) {
    DialogDriver driver(dialog_);
    send(111, kSpinSetRange, static_cast<WPARAM>(kSpinKeepUnit),
         MAKELPARAM(static_cast<WORD>(-100), static_cast<WORD>(100)));
    send(111, kSpinSetValue, static_cast<WPARAM>(-50));
    EXPECT_EQ(driver.spinValue(111), -50);
    EXPECT_EQ(driver.text(111), "-50");
    EXPECT_EQ(driver.spinUnit(111), kUnitNone);
    ASSERT_TRUE(driver.stepSpin(111, -60));
    EXPECT_EQ(driver.spinValue(111), -100);
    ASSERT_TRUE(driver.type(111, "3mm"));  // a plain number takes no unit
    EXPECT_EQ(driver.spinValue(111), -100);

    send(111, kSpinSetRange, kUnitPercent, MAKELPARAM(10, 250));
    send(111, kSpinSetValue, 80);
    EXPECT_EQ(driver.text(111), "80%");
    send(111, kSpinSetValue, 400);
    EXPECT_EQ(driver.spinValue(111), 250);
    // A length spin shown as a percentage by its display mode.
    send(111, kSpinSetRange, kUnitMm, MAKELPARAM(0, 500));
    send(111, kSpinSetDisplayMode, 0, kSpinModePercent);
    send(111, kSpinSetValue, 120);
    EXPECT_EQ(driver.text(111), "120%");
    send(111, kSpinSetDisplayMode, 0, kSpinModePlain);
    EXPECT_EQ(driver.text(111), "120");
    sendText(111, kSpinSetSuffix, " min");
    EXPECT_EQ(driver.text(111), "120 min");
    ASSERT_TRUE(driver.type(111, "30 min"));
    EXPECT_EQ(driver.spinValue(111), 30);
}

}  // namespace
