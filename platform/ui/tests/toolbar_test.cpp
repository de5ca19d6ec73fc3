// The toolbar: a plain button sends its command to the parent from the
// loop, a drop-down button opens its pop-up under the button and stays
// pressed until the pop-up says it closed; no click takes the focus.
#include "platform/ui/toolbar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include "platform/ui/host_widget.h"
#include "platform/ui/tests/toolbar_support.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using namespace uitest;

// What the last drop-down call was given. A number of -1 means that no call has come since the
// reset in SetUp.
struct DropDownCall {
    HWND toolbar = nullptr;
    int x = 0, y = 0, number = -1;
};
DropDownCall g_call;
// Cleared by a test to make recordDropDown return null, which stands for a pop-up that could not
// open.
bool g_dropDownMakes = true;

// The callback is a plain function without a context argument, so it leaves its arguments in
// g_call for the test to read.
HWND recordDropDown(HWND toolbar, int x, int y, const ToolButton& button) {
    g_call = {toolbar, x, y, button.number};
    return g_dropDownMakes ? makeTopLevel(40, 40) : nullptr;
}

// Number, id and index all differ on purpose of the checks: the second button has index 1, number
// 3 and id 20403. A mix-up between the button rectangle (asked by number), the command (sent by
// id) and the open drop-down (answered by index) therefore shows.
std::vector<ToolButton> buttons() {
    ToolButton plain;
    plain.number = 7;
    plain.id = 300;
    plain.face = "B";
    plain.tooltip = "Bold";
    ToolButton drop;
    drop.number = 3;
    drop.id = 20403;
    drop.style = kToolButtonDropDown;
    drop.face = "\u2264";
    drop.tooltip = "Relations";
    drop.dropDown = recordDropDown;
    return {plain, drop};
}

// A top-level window that has the focus, with a two-button bar inside it. The bar is created first
// and then sized, because its height is asked from the bar itself.
class ToolbarTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // These globals outlive a test, so each test starts by clearing what the one before it
        // left.
        g_call = {};
        g_dropDownMakes = true;
        top_ = makeTopLevel(400, 200);
        ASSERT_NE(top_, nullptr);
        SetFocus(top_);
        bar_ = Ui_ToolbarCreate(top_, 114, buttons());
        ASSERT_NE(bar_, nullptr);
        MoveWindow(bar_, 0, 0, 400, Ui_ToolbarHeight(bar_), TRUE);
        // Messages from creation and sizing are handled here, so that they do not run in the
        // middle of a test.
        drain();
    }
    HWND top_ = nullptr;
    HWND bar_ = nullptr;
};

// Clicks through the real Qt button and checks on both sides of drain() that the command waits in
// the queue. The command carries the id 300 and the bar's handle.
TEST_F(ToolbarTest, APlainButtonSendsItsCommandToTheParentFromTheLoop) {
    EXPECT_EQ(GetDlgCtrlID(bar_), 114);
    EXPECT_EQ(Ui_ToolbarButtonCount(bar_), 2);
    EXPECT_EQ(UiTest_ToolButtonFace(bar_, 1), "\u2264");
    EXPECT_EQ(UiTest_ToolButtonTip(bar_, 0), "Bold");
    ASSERT_TRUE(UiTest_ClickToolButton(bar_, 0));
    EXPECT_TRUE(received(top_, WM_COMMAND).empty());  // queued, not run from Qt
    drain();
    const auto commands = received(top_, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 300u);
    EXPECT_EQ(reinterpret_cast<HWND>(commands[0].lParam), bar_);
    // The focus given to the parent in SetUp is still there after the click.
    EXPECT_EQ(GetFocus(), top_);
    // Two buttons have the indices 0 and 1, so 2 is the first without a button.
    EXPECT_FALSE(UiTest_ClickToolButton(bar_, 2));
}

// Follows one drop-down from its button's rectangle through opening to closing. The rectangle is
// read first, because the place handed to the callback is compared with it.
TEST_F(ToolbarTest, ADropDownOpensUnderItsButtonAndComesUpWhenItCloses) {
    RECT r{};
    ASSERT_EQ(SendMessage(bar_, kMsgToolbarButtonRect, 3, reinterpret_cast<LPARAM>(&r)), 1);
    // No button has number 5, so the answer is 0. The checks below still use r and so also need
    // this failed call to leave the first rectangle in place.
    EXPECT_EQ(SendMessage(bar_, kMsgToolbarButtonRect, 5, reinterpret_cast<LPARAM>(&r)), 0);
    EXPECT_GT(r.right, r.left);
    RECT barOnScreen{};
    GetWindowRect(bar_, &barOnScreen);
    // The rectangle is in screen coordinates, which is why it is held against GetWindowRect and
    // not against the client area.
    EXPECT_GE(r.top, barOnScreen.top);
    EXPECT_LE(r.bottom, barOnScreen.bottom);

    ASSERT_TRUE(UiTest_ClickToolButton(bar_, 1));
    drain();
    EXPECT_EQ(g_call.toolbar, bar_);
    EXPECT_EQ(g_call.number, 3);
    EXPECT_EQ(g_call.x, r.left);
    // The pop-up is told the button's lower left corner, so its top edge meets the button's bottom
    // edge.
    EXPECT_EQ(g_call.y, r.bottom);
    EXPECT_TRUE(received(top_, WM_COMMAND).empty());
    // The answer is the index 1, not the button's number 3; -1 means that none is open.
    EXPECT_EQ(Ui_ToolbarOpenDropDown(bar_), 1);
    EXPECT_TRUE(UiTest_ToolButtonDown(bar_, 1));

    // The button comes up on this notice. The window made by recordDropDown is not destroyed here,
    // so the notice alone must be enough.
    SendMessage(bar_, kMsgToolbarNotify, 0, kToolbarDropDownClosed);
    EXPECT_EQ(Ui_ToolbarOpenDropDown(bar_), -1);
    EXPECT_FALSE(UiTest_ToolButtonDown(bar_, 1));
}

// The callback runs and returns null. The call is recorded with number 3, yet the bar must not
// count a drop-down as open or keep the button pressed waiting for a closing notice.
TEST_F(ToolbarTest, ADropDownThatCannotOpenLeavesItsButtonUp) {
    g_dropDownMakes = false;
    ASSERT_TRUE(UiTest_ClickToolButton(bar_, 1));
    drain();
    EXPECT_EQ(g_call.number, 3);
    EXPECT_EQ(Ui_ToolbarOpenDropDown(bar_), -1);
    EXPECT_FALSE(UiTest_ToolButtonDown(bar_, 1));
}

// ---- The bar control with image buttons, groups, combos and copies --------------------------

constexpr int kBold = 13032;
constexpr int kItalic = 13031;
constexpr int kLeft = 20320;
constexpr int kCentre = 20321;
constexpr int kRight = 20322;
constexpr int kSpare = 15010;
constexpr int kSize = 20303;

// The face text is the id's last two digits: 13032 gives "32", which facesOf uses to find the bold
// button, and 15010 gives "10".
ToolButton button(int id, std::uint8_t style, std::uint8_t state = kToolEnabled) {
    ToolButton b;
    b.id = id;
    b.style = style;
    b.state = state;
    b.image = -1;
    b.face = std::to_string(id % 100);
    return b;
}

// A bar like the formatting bar, whose parent answers tooltips and the
// default buttons as a bar host does.
class BarControlTest : public UiTest {
  protected:
    // Fills the combo record before the bar is made, because the button description carries a
    // pointer to it. The parent's handler is also in place first, so it can answer whatever the
    // bar asks.
    void SetUp() override {
        UiTest::SetUp();
        size_.items = {"9", "10", "12"};
        // One value for each item, in the same order; a test that changes the items changes this
        // list with them.
        size_.values = {225, 250, 300};
        size_.text = "10";
        size_.selected = 1;
        size_.width = 50;
        top_ = makeTopLevel(600, 200);
        host_ = makeChild(top_, 40, 0, 0, 600, 60);
        // Returning true means the message is answered with *result; false leaves it to the usual
        // handling.
        handlers()[host_] = [this](HWND, UINT m, WPARAM, LPARAM l, LRESULT* result) {
            if (m != WM_NOTIFY) return false;
            auto* hdr = reinterpret_cast<NMHDR*>(l);
            if (hdr->code == kTbNotifyTooltip) {
                // The request gets only a pointer to the text. Kept in a member, the text is still
                // alive after the handler returns; a local string would be gone.
                tip_ = "tip " + std::to_string(hdr->idFrom);
                reinterpret_cast<ToolTipRequest*>(hdr)->text = tip_.c_str();
                *result = 0;
                return true;
            }
            if (hdr->code == kTbNotifyDefaults) {
                auto* request = reinterpret_cast<ToolDefaultsRequest*>(hdr);
                ++defaultsAsked_;
                const std::vector<ToolButton> rows = buttons();
                // The count comes in as the room in rows and goes out as the number filled. The
                // smaller of the two keeps the loop within the caller's array.
                request->count = std::min<int>(request->count, static_cast<int>(rows.size()));
                for (int i = 0; i < request->count; ++i) request->rows[i] = rows[static_cast<std::size_t>(i)];
                *result = 1;
                return true;
            }
            return false;
        };
        ToolbarSpec spec;
        spec.buttons = buttons();
        bar_ = Ui_ToolbarCreateEx(host_, 2, WS_VISIBLE, spec);
        ASSERT_NE(bar_, nullptr);
        // Lays the bar out; the drain after it clears what set-up has queued.
        SendMessage(bar_, kTbAutoSize, 0, 0);
        drain();
    }
    // The tests name places in this list by number: 0 the combo, 2 bold, 3 italic, 5 to 7 the
    // group, 8 the hidden spare. A new entry in the middle shifts them and the expected layout
    // texts. Each call builds new buttons, but their combo still points to the one size_.
    std::vector<ToolButton> buttons() {
        ToolButton size = button(kSize, kToolList);
        size.combo = &size_;
        return {size,
                button(0, kToolSeparator),
                button(kBold, kToolCheck),
                button(kItalic, kToolCheck),
                button(1, kToolSeparator),
                button(kLeft, kToolCheckGroup),
                button(kCentre, kToolCheckGroup),
                button(kRight, kToolCheckGroup),
                button(kSpare, kToolButtonPlain, kToolHidden)};
    }
    LRESULT ask(UINT message, int id) { return SendMessage(bar_, message, static_cast<WPARAM>(id), 0); }
    // The structure carries the question in and the answer out: flags returns the resulting width,
    // which becomes cx, and height becomes cy. Whether length is a width or a height depends on
    // the flags.
    SIZE sizeFor(int length, int flags) {
        ToolBarSize q;
        q.length = length;
        q.flags = flags;
        EXPECT_EQ(SendMessage(bar_, kTbBarSize, 0, reinterpret_cast<LPARAM>(&q)), 1);
        return {q.flags, q.height};
    }

    // The bar works on this very record and not on a copy, so tests change it directly and read
    // choices back from it. It has to stay at its address while the bar uses it.
    ComboRecord size_;
    HWND top_ = nullptr;
    HWND host_ = nullptr;
    HWND bar_ = nullptr;
    std::string tip_;
    int defaultsAsked_ = 0;
};

// Each row goes through the same round: off, set, on, cleared, off. The queries are checked
// against zero only, since a set state may be answered by any other value.
TEST_F(BarControlTest, ButtonStatesAreSetAndAskedByCommand) {
    struct Row {
        UINT set;
        UINT query;
        int id;
    };
    for (const Row& row : {Row{kTbCheckButton, kTbIsChecked, kBold},
                           Row{kTbPressButton, kTbIsPressed, kItalic},
                           Row{kTbHideButton, kTbIsHidden, kRight}}) {
        SCOPED_TRACE(row.set);
        EXPECT_EQ(ask(row.query, row.id), 0);
        // The new state is in the low word of lParam: 1 sets it, 0 clears it.
        EXPECT_EQ(SendMessage(bar_, row.set, static_cast<WPARAM>(row.id), MAKELPARAM(1, 0)), 1);
        EXPECT_NE(ask(row.query, row.id), 0);
        SendMessage(bar_, row.set, static_cast<WPARAM>(row.id), MAKELPARAM(0, 0));
        EXPECT_EQ(ask(row.query, row.id), 0);
    }
    EXPECT_NE(ask(kTbIsEnabled, kBold), 0);
    SendMessage(bar_, kTbEnableButton, kBold, 0);
    EXPECT_EQ(ask(kTbIsEnabled, kBold), 0);
    // An unknown command changes nothing and answers nothing.
    EXPECT_EQ(SendMessage(bar_, kTbCheckButton, 999, 1), 0);
    EXPECT_EQ(ask(kTbCommandToIndex, 999), -1);
    // A hidden button still has its place, so the spare is found at index 8.
    EXPECT_EQ(ask(kTbCommandToIndex, kSpare), 8);
}

// Sends the click message by index, without going through a Qt face. A second click on bold undoes
// the first, while in the group a click on right takes the check from left.
TEST_F(BarControlTest, ACheckFlipsAndAGroupMemberChecksItselfAlone) {
    SendMessage(bar_, kMsgToolbarClicked, 2, 0);  // bold
    EXPECT_NE(ask(kTbIsChecked, kBold), 0);
    SendMessage(bar_, kMsgToolbarClicked, 2, 0);
    EXPECT_EQ(ask(kTbIsChecked, kBold), 0);
    SendMessage(bar_, kMsgToolbarClicked, 5, 0);  // left
    SendMessage(bar_, kMsgToolbarClicked, 7, 0);  // right
    EXPECT_EQ(ask(kTbIsChecked, kLeft), 0);
    EXPECT_EQ(ask(kTbIsChecked, kCentre), 0);
    EXPECT_NE(ask(kTbIsChecked, kRight), 0);
    // Each click went to the parent as the command.
    const auto commands = received(host_, WM_COMMAND);
    // Two clicks on bold, one on left and one on right make four, so the last, at index 3, is
    // right's.
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(LOWORD(commands[3].wParam), kRight);
    // A disabled button sends nothing.
    SendMessage(bar_, kTbEnableButton, kBold, 0);
    SendMessage(bar_, kMsgToolbarClicked, 2, 0);
    // Still four: the click on the disabled button added none.
    EXPECT_EQ(received(host_, WM_COMMAND).size(), 4u);
}

// The choice in lParam counts from 1, so 3 picks the item at index 2, "12". The record is updated
// as well as the command sent, and the command's parameter is the bare id.
TEST_F(BarControlTest, AComboChoiceUpdatesItsRecordAndSendsItsCommand) {
    SendMessage(bar_, kMsgToolbarClicked, 0, 3);  // the third item
    EXPECT_EQ(size_.selected, 2);
    EXPECT_EQ(size_.text, "12");
    const auto commands = received(host_, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(kSize));  // notification code 0
    EXPECT_EQ(Ui_ToolbarCombo(bar_, kSize), &size_);
    // A button that is not a combo has no record to give.
    EXPECT_EQ(Ui_ToolbarCombo(bar_, kBold), nullptr);
}

// A combo the user may type into: Enter hands the text over as the combo's
// command, Escape drops it; a long text shows from its start.
TEST_F(BarControlTest, AnEditableComboSendsATypedValueOnEnterOnly) {
    // The record is not editable yet, so typing is refused even with Enter.
    EXPECT_FALSE(Ui_ToolbarTypeInCombo(bar_, kSize, "11", true)) << "not editable yet";
    size_.editable = true;
    size_.text = "a name far longer than the box is wide";
    size_.selected = -1;
    // Changing the record does not by itself change the face. This message makes the bar look at
    // its records again and replace the list box with an editable one.
    SendMessage(bar_, kTbSetMode, 1, 0);  // the faces made again
    drain();
    auto* box = Ui_Widget(bar_)->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEditable());
    // A caret at 0 keeps the beginning of the long text in view; at the end, only its tail would
    // show.
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);

    EXPECT_TRUE(Ui_ToolbarTypeInCombo(bar_, kSize, "11", false));
    EXPECT_TRUE(received(host_, WM_COMMAND).empty());
    EXPECT_EQ(box->currentText().toStdString(), size_.text) << "Escape shows the value again";

    EXPECT_TRUE(Ui_ToolbarTypeInCombo(bar_, kSize, "11", true));
    const auto commands = received(host_, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(kSize));
    // The typed value arrives in typedText, apart from text, so the parent can refuse it and the
    // old value still stands.
    EXPECT_EQ(size_.typedText, "11");
    EXPECT_FALSE(size_.typed) << "only while the command runs";
    EXPECT_EQ(size_.text, "a name far longer than the box is wide") << "the program decides what shows";
    EXPECT_FALSE(Ui_ToolbarTypeInCombo(bar_, kBold, "1", true));
}

// Laid out again (a new width, another mode), a bar moves the faces whose
// buttons did not change, showing their records' values; a button that
// changed, a combo with other items or one now typed into gets a new face.
TEST_F(BarControlTest, ALayoutAgainKeepsTheUnchangedFacesAndMakesTheChangedOnes) {
    QWidget* bar = Ui_Widget(bar_);
    // A QPointer turns null when its widget is destroyed. That is how the checks below tell a box
    // that was replaced from one that was only moved.
    QPointer<QComboBox> box = bar->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    const QList<QToolButton*> before = bar->findChildren<QToolButton*>();
    ASSERT_FALSE(before.isEmpty());
    size_.text = "12";
    size_.selected = 2;
    MoveWindow(bar_, 0, 0, 180, 60, TRUE);  // narrower: the buttons wrap
    SendMessage(bar_, kTbSetMode, 1, 0);
    drain();
    // Compared by address: the same box now shows the record's new value, with its three items
    // intact.
    EXPECT_EQ(bar->findChild<QComboBox*>(), box.data());
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText().toStdString(), "12");
    // The same buttons in the same order, so none was made again.
    EXPECT_EQ(bar->findChildren<QToolButton*>(), before);

    // The hidden button shown: a face is made for it, the others stay.
    SendMessage(bar_, kTbHideButton, kSpare, MAKELPARAM(0, 0));
    drain();
    const QList<QToolButton*> after = bar->findChildren<QToolButton*>();
    // Exactly one more face, for the spare; the loop below confirms that the earlier ones are all
    // still among them.
    EXPECT_EQ(after.size(), before.size() + 1);
    for (QToolButton* kept : before) EXPECT_TRUE(after.contains(kept));

    size_.items = {"8", "9"};
    size_.values = {200, 225};
    size_.text = "9";
    size_.selected = 1;
    SendMessage(bar_, kTbSetMode, 1, 0);
    drain();
    EXPECT_TRUE(box.isNull()) << "other items: a box sized for them";
    // The old box is gone, so the pointer is set to its successor, ready to watch for the next
    // replacement.
    box = bar->findChild<QComboBox*>();
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText().toStdString(), "9");

    size_.editable = true;
    SendMessage(bar_, kTbSetMode, 1, 0);
    drain();
    EXPECT_TRUE(box.isNull()) << "the combo typed into is made anew";
    EXPECT_TRUE(Ui_ToolbarTypeInCombo(bar_, kSize, "11", true));
    EXPECT_EQ(size_.typedText, "11");
}

// The record asks for a width of only 32, so the longer labels fit only if the bar widens the box
// by itself. The short digits check the other side: the box does not shrink below 32.
TEST_F(BarControlTest, AListComboIsWideEnoughForItsLongestItemInEitherLanguage) {
    struct Row {
        const char* what;
        std::vector<std::string> items;
    };
    const Row rows[] = {
        {"English", {"All languages", "Korean", "Other languages"}},
        {"Korean", {"\xEC\xAA\xBD \xEC\xA0\x84\xEC\xB2\xB4", "70%"}},  // "whole page"
        {"digits only", {"1", "2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        size_.items = row.items;
        // Keeps the values as many as the items, which change in number from row to row.
        size_.values.assign(row.items.size(), 0);
        size_.text = row.items.front();
        size_.selected = 0;
        size_.width = 32;
        // The record was changed in place, so the combo is redrawn first and the bar laid out
        // after it, when the new items can count towards the width.
        SendMessage(bar_, kTbRedrawCombo, kSize, 0);
        SendMessage(bar_, kTbAutoSize, 0, 0);
        drain();
        auto* box = Ui_Widget(bar_)->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        // The box's own wish holds room for its widest item and the arrow.
        EXPECT_GE(box->width(), box->sizeHint().width());
        EXPECT_GE(box->width(), 32);
    }
}

// Button states are shared in both directions: a check sent to the copy shows in the source, and
// hiding in the source shows in the copy. Combo values are not: the copy starts with "10" and then
// goes its own way.
TEST_F(BarControlTest, ACopyMirrorsTheButtonsAndKeepsItsOwnComboRecords) {
    HWND other = makeChild(top_, 41, 0, 80, 600, 60);
    HWND copy = Ui_ToolbarCreateMirror(other, 2, WS_VISIBLE, bar_);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Ui_ToolbarSource(copy), bar_);
    SendMessage(copy, kTbCheckButton, kItalic, 1);
    EXPECT_NE(ask(kTbIsChecked, kItalic), 0);
    SendMessage(bar_, kTbHideButton, kBold, 1);
    EXPECT_NE(SendMessage(copy, kTbIsHidden, kBold, 0), 0);
    ComboRecord* own = Ui_ToolbarCombo(copy, kSize);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &size_);
    EXPECT_EQ(own->text, "10");
    // Item 1 is "9", the first. Only the copy's record takes it; the source keeps "10".
    SendMessage(copy, kMsgToolbarClicked, 0, 1);
    EXPECT_EQ(own->text, "9");
    EXPECT_EQ(size_.text, "10");
    // The copy goes; the source keeps working.
    DestroyWindow(other);
    // A bar that is not a copy answers itself as its source.
    EXPECT_EQ(Ui_ToolbarSource(bar_), bar_);
    EXPECT_EQ(SendMessage(bar_, kTbCheckButton, kBold, 1), 1);
}

// The faces of a bar: its buttons, and whether the bold one shows checked.
struct Faces {
    int buttons = 0;
    int combos = 0;
    bool boldChecked = false;
};

// Counts direct children only, so widgets inside a combo are not taken for faces. It does not ask
// the bar to make faces, as the click helpers do, and can therefore see that there are none.
Faces facesOf(HWND bar) {
    Faces out;
    QWidget* widget = Ui_Widget(bar);
    for (QToolButton* b : widget->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        ++out.buttons;
        if (b->text() == "32") out.boldChecked = b->isChecked();
    }
    out.combos = static_cast<int>(widget->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly).size());
    return out;
}

// Compares three bars out of sight with the shown one: one in a hidden window, a copy in a host of
// no size, and one asked for a button's place. Each keeps its state without faces until something
// needs them.
TEST_F(BarControlTest, ABarOutOfSightMakesItsFacesWhenItShows) {
    const Faces shown = facesOf(bar_);
    ASSERT_GT(shown.buttons, 0);
    ASSERT_EQ(shown.combos, 1);

    // A source bar in a hidden window keeps its buttons and their states;
    // its faces wait until it shows, and then are those of a shown bar.
    HWND hidden = makeTopLevel(600, 100, false);
    ToolbarSpec spec;
    spec.buttons = buttons();
    HWND waiting = Ui_ToolbarCreateEx(hidden, 3, WS_VISIBLE, spec);
    ASSERT_NE(waiting, nullptr);
    SendMessage(waiting, kTbAutoSize, 0, 0);
    EXPECT_EQ(facesOf(waiting).buttons, 0);
    EXPECT_EQ(facesOf(waiting).combos, 0);
    SendMessage(waiting, kTbCheckButton, kBold, 1);
    SendMessage(waiting, kTbHideButton, kSpare, MAKELPARAM(0, 0));
    EXPECT_NE(SendMessage(waiting, kTbIsChecked, kBold, 0), 0);
    // The spare stands here without a minus sign because it was just shown, although no face
    // exists yet.
    EXPECT_EQ(Ui_ToolbarLayoutText(waiting), "20303,0,13032,13031,1,20320,20321,20322,15010");
    EXPECT_EQ(facesOf(waiting).buttons, 0);
    ShowWindow(hidden, SW_SHOW);
    // Read with no drain in between, so the faces have to be made within ShowWindow itself.
    const Faces after = facesOf(waiting);
    EXPECT_EQ(after.buttons, shown.buttons + 1) << "the spare button shown while out of sight";
    EXPECT_EQ(after.combos, 1);
    // The check was set while there was no face, so the new face must have taken it from the
    // button's state.
    EXPECT_TRUE(after.boldChecked);

    // A copy in a host of no size (a bar docked elsewhere) has its own
    // records but no faces, until the host is given room.
    HWND none = makeChild(top_, 42, 0, 80, 0, 0);
    HWND copy = Ui_ToolbarCreateMirror(none, 2, WS_VISIBLE, bar_);
    ASSERT_NE(copy, nullptr);
    SendMessage(copy, kTbAutoSize, 0, 0);
    EXPECT_EQ(facesOf(copy).buttons, 0);
    ASSERT_NE(Ui_ToolbarCombo(copy, kSize), nullptr);
    EXPECT_NE(Ui_ToolbarCombo(copy, kSize), &size_);
    MoveWindow(none, 0, 80, 600, 60, TRUE);
    SendMessage(copy, kTbAutoSize, 0, 0);
    EXPECT_EQ(facesOf(copy).buttons, shown.buttons);

    // A caller that needs a face's place gets it from a bar out of sight.
    HWND alsoHidden = makeTopLevel(600, 100, false);
    spec.buttons = buttons();
    HWND asked = Ui_ToolbarCreateEx(alsoHidden, 4, WS_VISIBLE, spec);
    SendMessage(asked, kTbAutoSize, 0, 0);
    RECT r{};
    ASSERT_EQ(SendMessage(asked, kMsgToolbarButtonRect, 0, reinterpret_cast<LPARAM>(&r)), 1);
    EXPECT_GT(r.right, r.left);
    // Asking for the rectangle made the faces, though the window is still hidden.
    EXPECT_EQ(facesOf(asked).combos, 1);
}

TEST_F(BarControlTest, TheBarWrapsToAWidthAndFindsTheNarrowestLayoutForAHeight) {
    const SIZE row = sizeFor(0, 16);
    const SIZE wide = sizeFor(5000, 2);
    // 5000 is more than the buttons need, so they stay in one row and the answer is the width
    // used, not the width offered.
    EXPECT_EQ(row.cx, wide.cx);
    EXPECT_EQ(row.cy, wide.cy);
    // Half as wide: more rows, no wider than asked.
    const SIZE half = sizeFor(row.cx / 2, 2);
    EXPECT_LE(half.cx, row.cx / 2);
    EXPECT_GT(half.cy, row.cy);
    // For the height of two rows the bar is as narrow as two rows let it be.
    const SIZE two = sizeFor(half.cy, 0x22);
    EXPECT_LE(two.cy, half.cy);
    EXPECT_LE(two.cx, half.cx);
    // 0x42 makes a width the wrap width that 6 measures with.
    const SIZE committed = sizeFor(half.cx, 0x42);
    // The length passed is 0, so the width can only come from the one kept by the call before.
    EXPECT_EQ(sizeFor(0, 6).cx, committed.cx);
    EXPECT_EQ(sizeFor(0, 6).cy, committed.cy);
}

// The text lists ids in bar order, with a minus sign before a hidden button. Reading it back
// changes both order and visibility.
TEST_F(BarControlTest, TheLayoutTextKeepsOrderAndHiddenButtonsAndSkipsWhatItDoesNotKnow) {
    EXPECT_EQ(Ui_ToolbarLayoutText(bar_), "20303,0,13032,13031,1,20320,20321,20322,-15010");
    // Unknown ids, a repeated id, damaged items and a negative number are
    // skipped; the buttons it does not name follow in their order.
    const int applied = Ui_ToolbarApplyLayoutText(
        bar_, "15010,-13032,99999,x1,,13031,15010,7-,-,20320,--3,2147483648");
    // The four that count are 15010, -13032, 13031 and 20320. The last number, 2147483648, is one
    // more than a 32-bit int holds and must be skipped, not wrapped round.
    EXPECT_EQ(applied, 4);
    EXPECT_EQ(Ui_ToolbarLayoutText(bar_), "15010,-13032,13031,20320,20303,0,1,20321,20322");
    // Named without a minus sign, the spare is shown; named with one, bold is hidden.
    EXPECT_EQ(ask(kTbIsHidden, kSpare), 0);
    EXPECT_NE(ask(kTbIsHidden, kBold), 0);
    // An empty text changes nothing.
    EXPECT_EQ(Ui_ToolbarApplyLayoutText(bar_, ""), 0);
    EXPECT_EQ(Ui_ToolbarLayoutText(bar_), "15010,-13032,13031,20320,20303,0,1,20321,20322");
}

// Changes the bar by a move and an insertion, then checks that a reset undoes both with the list
// the parent supplies.
TEST_F(BarControlTest, MovesInsertsAndResetToTheParentsDefaults) {
    EXPECT_EQ(SendMessage(bar_, kTbMoveButton, kSpare, 0), 1);
    EXPECT_EQ(ask(kTbCommandToIndex, kSpare), 0);
    ToolButton added = button(10800, kToolButtonPlain);
    EXPECT_EQ(SendMessage(bar_, kTbInsertButton, 99, reinterpret_cast<LPARAM>(&added)), 1);
    // Nine buttons hold the indices 0 to 8, so the tenth lands at 9, whatever larger index was
    // asked for.
    EXPECT_EQ(ask(kTbCommandToIndex, 10800), 9);  // past the end: at the end
    ToolButton read;
    ASSERT_EQ(SendMessage(bar_, kTbGetButton, 9, reinterpret_cast<LPARAM>(&read)), 1);
    EXPECT_EQ(read.id, 10800);
    // With ten buttons, 10 is the first index without one.
    EXPECT_EQ(SendMessage(bar_, kTbGetButton, 10, reinterpret_cast<LPARAM>(&read)), 0);
    SendMessage(bar_, kTbReset, 0, 0);
    // One reset asks the parent once; the parent's list again has the spare at 8 and nothing with
    // the id 10800.
    EXPECT_EQ(defaultsAsked_, 1);
    EXPECT_EQ(ask(kTbCommandToIndex, kSpare), 8);
    EXPECT_EQ(ask(kTbCommandToIndex, 10800), -1);
    EXPECT_EQ(SendMessage(bar_, kTbButtonCount, 0, 0), 9);
}

TEST_F(BarControlTest, DeletesAButtonByIndexAndRefusesAnIndexPastTheEnd) {
    ToolButton added = button(10801, kToolButtonPlain);
    ASSERT_EQ(SendMessage(bar_, kTbInsertButton, 2, reinterpret_cast<LPARAM>(&added)), 1);
    const std::string before = Ui_ToolbarLayoutText(bar_);
    const LRESULT count = SendMessage(bar_, kTbButtonCount, 0, 0);
    // The count is the first index past the end. The text taken before shows that the refusal left
    // the bar as it was.
    EXPECT_EQ(SendMessage(bar_, kTbDeleteButton, static_cast<WPARAM>(count), 0), 0);
    EXPECT_EQ(Ui_ToolbarLayoutText(bar_), before);
    const LRESULT at = ask(kTbCommandToIndex, 10801);
    ASSERT_EQ(at, 2);
    EXPECT_EQ(SendMessage(bar_, kTbDeleteButton, static_cast<WPARAM>(at), 0), 1);
    EXPECT_EQ(ask(kTbCommandToIndex, 10801), -1);
    // Compared with the count taken after the insertion, so the bar is back to its first nine.
    EXPECT_EQ(SendMessage(bar_, kTbButtonCount, 0, 0), count - 1);
    // The buttons after it moved up, in their order.
    EXPECT_EQ(Ui_ToolbarLayoutText(bar_), "20303,0,13032,13031,1,20320,20321,20322,-15010");
}

TEST_F(BarControlTest, TooltipsComeFromTheParentAndGoWithTheTooltipControl) {
    // Index 0 is bold and not the size combo, because the helper counts tool buttons only. The
    // text is the one made by the handler in SetUp from the button's id.
    EXPECT_EQ(UiTest_ToolButtonTip(bar_, 0), "tip 13032");
    auto tips = reinterpret_cast<HWND>(SendMessage(bar_, kTbGetTooltips, 0, 0));
    ASSERT_NE(tips, nullptr);
    // The tooltip control takes the state in wParam, where a bar expects a command id.
    SendMessage(tips, kTbEnableButton, 0, 0);
    EXPECT_FALSE(Ui_ToolbarTooltipsOn(bar_));
    EXPECT_EQ(UiTest_ToolButtonTip(bar_, 0), "");
    SendMessage(tips, kTbEnableButton, 1, 0);
    EXPECT_EQ(UiTest_ToolButtonTip(bar_, 0), "tip 13032");
}

TEST_F(BarControlTest, ImagesAddedLaterAnswerTheirFirstIndex) {
    const ToolImage two[2] = {{"document-new", ""}, {"", "<svg/>"}};
    EXPECT_EQ(SendMessage(bar_, kTbAddImages, 2, reinterpret_cast<LPARAM>(two)), 0);
    // The two images added just before do not count here: the first image of kTbAddImages2 answers
    // 0 and the next one 1.
    EXPECT_EQ(SendMessage(bar_, kTbAddImages2, 1, reinterpret_cast<LPARAM>(two)), 0);
    EXPECT_EQ(SendMessage(bar_, kTbAddImages2, 1, reinterpret_cast<LPARAM>(two)), 1);
    // With no images to add there is no first index, so the answer is -1.
    EXPECT_EQ(SendMessage(bar_, kTbAddImages2, 0, reinterpret_cast<LPARAM>(two)), -1);
    EXPECT_EQ(SendMessage(bar_, kTbSetImage, kBold, 1), 1);
    EXPECT_EQ(ask(kTbGetImage, kBold), 1);
    EXPECT_EQ(ask(kTbGetImage, 999), -1);
    // An entry with both strings empty holds no image and is refused with -1; in the array above,
    // each entry has one of the two filled.
    const ToolImage blank[1] = {{"", ""}};
    EXPECT_EQ(SendMessage(bar_, kTbAddImages2, 1, reinterpret_cast<LPARAM>(blank)), -1);
}

}  // namespace
