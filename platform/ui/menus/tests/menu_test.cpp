// Menus: the records by position and by command, menus from the bundle,
// faces that follow every change, the notices of opening and closing,
// choosing items, keyboard access and tracked pop-ups.
#include <QApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "platform/ui/keys.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using uitest::received;

// Exercises the menu calls against one small sample menu, from the bare records up to the widgets
// that show them. The fixture holds the window, bar and menu, and TearDown closes open menus and
// drops the tracking hook before it destroys the menu. Tests of notices act first, then drain the
// queue and read what the recording window received. Where a test has two halves, the log is
// cleared between them so that the second counts its own messages.
constexpr UINT kNew = 10;
constexpr UINT kOpen = 20;
constexpr UINT kCut = 30;

// File (New, separator, Open) and Edit (Cut, Options (Wrap)).
HMENU makeSample() {
    // The handles passed to AppendMenu must be live, so pop-ups are created before they are
    // attached. Once attached, they belong to the bar, and destroying it destroys them too.
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kNew, "&New");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, kOpen, "&Open...");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, kCut, "Cu&t");
    HMENU options = CreatePopupMenu();
    AppendMenu(options, MF_STRING, 40, "&Wrap");
    AppendMenu(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(options), "&Options");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    return bar;
}

class MenuTest : public uitest::UiTest {
  protected:
    // A test that destroys menu_ itself sets it to null or to another menu, so that this does not
    // act on the old handle.
    void TearDown() override {
        L20_CloseMenus();
        Ui_SetMenuTrackHook(nullptr);
        uitest::UiTest::TearDown();
        if (menu_) DestroyMenu(menu_);
    }
    // A window with a menu bar at its top whose notices it records.
    HWND makeWindowWithBar() {
        // The top-level window is both the bar's parent and the target of its notices, so
        // received(top_, ...) shows them.
        top_ = uitest::makeTopLevel(400, 200);
        menu_ = makeSample();
        bar_ = L20_CreateMenuBar(top_, 1, menu_, top_);
        MoveWindow(bar_, 0, 0, 400, 24, TRUE);
        return bar_;
    }
    HWND top_ = nullptr;
    HWND bar_ = nullptr;
    HMENU menu_ = nullptr;
};

// Follows one menu through reading, state, inserting, removing and destroying. The steps build on
// each other, so the positions expected later depend on the earlier inserts.
TEST_F(MenuTest, ItemsAreFoundByPositionAndByCommandThroughThePopups) {
    menu_ = makeSample();
    ASSERT_EQ(GetMenuItemCount(menu_), 2);
    HMENU file = GetSubMenu(menu_, 0);
    HMENU edit = GetSubMenu(menu_, 1);
    EXPECT_EQ(GetMenuItemID(menu_, 0), kMenuNoItem);  // a pop-up
    EXPECT_EQ(GetMenuItemID(file, 1), kMenuNoItem);   // a separator
    EXPECT_EQ(GetMenuItemID(file, 2), kOpen);
    EXPECT_EQ(GetMenuItemID(file, 3), kMenuNoItem);
    // The state is 0 because a plain enabled, unchecked command carries no flag bits. The search
    // goes from the bar through Edit to Options.
    EXPECT_EQ(GetMenuState(menu_, 40, MF_BYCOMMAND), 0u);  // two levels down
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(menu_, 99, MF_BYCOMMAND), kMenuNoItem);

    // The answer is the state before the call: unchecked the first time, checked the second.
    EXPECT_EQ(CheckMenuItem(menu_, kOpen, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu_, kOpen, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(menu_, kCut, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(edit, 0, MF_BYPOSITION), MF_GRAYED);
    // MF_ENABLED has no bits of its own, so passing it clears the greyed bit; the answer is the
    // old greyed state.
    EXPECT_EQ(EnableMenuItem(edit, 0, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(menu_, 99, MF_CHECKED), kMenuNoItem);

    // Inserting before a command lands in the pop-up that holds it.
    ASSERT_TRUE(InsertMenu(menu_, kOpen, MF_BYCOMMAND, 15, "&Recent"));
    // File was New, separator, Open. The new item takes Open's position 2 and pushes Open to 3.
    EXPECT_EQ(GetMenuItemID(file, 2), 15u);
    EXPECT_EQ(GetMenuItemID(file, 3), kOpen);
    ASSERT_TRUE(ModifyMenu(menu_, 15, MF_BYCOMMAND, 15, "Recent &files"));
    EXPECT_EQ(Ui_MenuItemText(file, 2, MF_BYPOSITION), "Recent &files");
    // Past the end appends.
    ASSERT_TRUE(InsertMenu(file, 100, MF_BYPOSITION, 16, "Last"));
    // File now holds five items, so the position of 100 was cut to 4, the end at that time.
    EXPECT_EQ(GetMenuItemID(file, GetMenuItemCount(file) - 1), 16u);

    // RemoveMenu leaves a pop-up alive, DeleteMenu destroys it.
    HMENU options = GetSubMenu(edit, 1);
    ASSERT_TRUE(RemoveMenu(edit, 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(options));
    // The removed pop-up had no owner. Attaching it again gives it one, so the DeleteMenu that
    // follows destroys it.
    ASSERT_TRUE(AppendMenu(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(options), "&Options"));
    ASSERT_TRUE(DeleteMenu(edit, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(options));
    // Edit is down to its single Cut item, so position 7 finds nothing to delete.
    EXPECT_FALSE(DeleteMenu(edit, 7, MF_BYPOSITION));

    // Bad handles and a pop-up that does not exist are refused.
    EXPECT_FALSE(AppendMenu(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(options), "gone"));
    // The handle of a destroyed menu answers -1, which tells it from an empty menu.
    EXPECT_EQ(GetMenuItemCount(options), -1);
    EXPECT_TRUE(DestroyMenu(menu_));
    // File was never destroyed by name: it went with the bar that owned it.
    EXPECT_FALSE(IsMenu(file));
    EXPECT_FALSE(DestroyMenu(menu_));
    menu_ = nullptr;
}

// A shortcut after a tab replaces the one before it, an empty one takes
// it away; the item keeps its id and its state, found by command (through
// the pop-ups) or by position.
TEST_F(MenuTest, AShortcutReplacesWhatFollowsTheTabAndKeepsTheItemsState) {
    menu_ = makeSample();
    HMENU file = GetSubMenu(menu_, 0);
    HMENU edit = GetSubMenu(menu_, 1);
    // Open is checked and Cut greyed first, so that a lost state would show in the cases below.
    CheckMenuItem(menu_, kOpen, MF_BYCOMMAND | MF_CHECKED);
    EnableMenuItem(menu_, kCut, MF_BYCOMMAND | MF_GRAYED);
    struct Case {
        const char* what;
        HMENU menu;
        UINT item, flags;
        const char* shortcut;
        HMENU holder;  // where the item stands
        int position;
        const char* text;
        UINT state, id;
    };
    // The cases run in order on the same two items: the second replaces the shortcut the first one
    // set, and the fourth takes away that of the third.
    const Case cases[] = {
        {"by command", menu_, kOpen, MF_BYCOMMAND, "Ctrl+O", file, 2, "&Open...\tCtrl+O",
         MF_CHECKED, kOpen},
        {"replaced", menu_, kOpen, MF_BYCOMMAND, "Alt+O", file, 2, "&Open...\tAlt+O", MF_CHECKED,
         kOpen},
        {"by position", edit, 0, MF_BYPOSITION, "Ctrl+X", edit, 0, "Cu&t\tCtrl+X", MF_GRAYED, kCut},
        {"taken away", edit, 0, MF_BYPOSITION, "", edit, 0, "Cu&t", MF_GRAYED, kCut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ui_SetMenuItemShortcut(c.menu, c.item, c.flags, c.shortcut);
        // Read back by holder and position, not by the way the item was found, so a change made to
        // the wrong item would be seen.
        EXPECT_EQ(Ui_MenuItemText(c.holder, static_cast<UINT>(c.position), MF_BYPOSITION), c.text);
        EXPECT_EQ(GetMenuState(c.holder, static_cast<UINT>(c.position), MF_BYPOSITION), c.state);
        EXPECT_EQ(GetMenuItemID(c.holder, c.position), c.id);
    }
    // A separator has no text to carry one.
    Ui_SetMenuItemShortcut(file, 1, MF_BYPOSITION, "Ctrl+S");
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(Ui_MenuItemText(file, 1, MF_BYPOSITION), "");
}

// Loads the same menu id under two languages and compares the first title.
TEST_F(MenuTest, MenusLoadFromTheBundleInItsLanguage) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr);
    Res_SetLanguage(ResLanguage::English);
    menu_ = L20_LoadMenu(module, 415);
    ASSERT_NE(menu_, nullptr);
    EXPECT_EQ(Ui_MenuItemText(menu_, 0, MF_BYPOSITION), "&File");
    // The window list follows the separator after item 17050.
    HMENU window = GetSubMenu(menu_, 7);
    const int count = GetMenuItemCount(window);
    ASSERT_GE(count, 2);
    EXPECT_EQ(GetMenuItemID(window, count - 2), 17050u);
    EXPECT_EQ(GetMenuState(window, static_cast<UINT>(count - 1), MF_BYPOSITION), MF_SEPARATOR);
    // The texts were copied at loading, so the menu must be loaded again to appear in the other
    // language. The old one is destroyed before its handle is overwritten.
    DestroyMenu(menu_);

    Res_SetLanguage(ResLanguage::Korean);
    menu_ = L20_LoadMenu(module, 415);
    ASSERT_NE(menu_, nullptr);
    // Checks only that the title differs from the English one, without fixing the Korean wording.
    EXPECT_NE(Ui_MenuItemText(menu_, 0, MF_BYPOSITION), "&File");
    // An id the bundle lacks and a null module both give a null menu.
    EXPECT_EQ(L20_LoadMenu(module, 1), nullptr);
    EXPECT_EQ(L20_LoadMenu(nullptr, 415), nullptr);
}

// Changes go through the menu calls and are then read from the bar's face, never from the record,
// so a face that was not told of a change fails here.
TEST_F(MenuTest, TheBarShowsEveryChangeOfItsMenu) {
    HWND bar = makeWindowWithBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetDlgItem(top_, 1), bar);
    EXPECT_EQ(L20_MenuBarMenu(bar), menu_);
    MenuItemFace face;
    ASSERT_TRUE(Ui_MenuBarItemFace(bar, kOpen, &face));
    EXPECT_EQ(face.text, "&Open...");
    EXPECT_TRUE(face.enabled);
    EXPECT_FALSE(face.checked);

    CheckMenuItem(menu_, kOpen, MF_CHECKED);
    EnableMenuItem(menu_, kOpen, MF_GRAYED);
    // The id stays kNew, so this takes the path that updates a single item; the calls for item 50
    // below rebuild a whole list instead.
    ModifyMenu(menu_, kNew, MF_BYCOMMAND, kNew, "&New\tAlt+N");
    ASSERT_TRUE(Ui_MenuBarItemFace(bar, kOpen, &face));
    EXPECT_TRUE(face.checked);
    EXPECT_FALSE(face.enabled);
    ASSERT_TRUE(Ui_MenuBarItemFace(bar, kNew, &face));
    EXPECT_EQ(face.text, "&New\tAlt+N");

    // The item is added to the Edit pop-up and not to the bar's own list, so the pop-up's face has
    // to follow too.
    AppendMenu(GetSubMenu(menu_, 1), MF_STRING, 50, "&Paste");
    EXPECT_TRUE(Ui_MenuBarItemFace(bar, 50, &face));
    DeleteMenu(menu_, 50, MF_BYCOMMAND);
    EXPECT_FALSE(Ui_MenuBarItemFace(bar, 50, &face));

    // Another menu replaces what the bar shows; a destroyed one leaves it empty.
    HMENU other = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 60, "&Sixty");
    AppendMenu(other, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Other");
    // The bar now shows another menu, but menu_ is still alive and is left to TearDown.
    L20_SetMenuBarMenu(bar, other);
    EXPECT_FALSE(Ui_MenuBarItemFace(bar, kOpen, &face));
    EXPECT_TRUE(Ui_MenuBarItemFace(bar, 60, &face));
    EXPECT_GT(L20_MenuBarExtent(bar, 400).cy, 0);
    // Takes the nested pop-up along, so item 60 must vanish from the bar as well.
    DestroyMenu(other);
    EXPECT_FALSE(Ui_MenuBarItemFace(bar, 60, &face));
}

// The bar's overflow arrow is made only when drawn: it is still the
// desktop style's own picture, on the bar and asked of the style.
TEST_F(MenuTest, TheOverflowArrowIsTheStylesOwnPicture) {
    // The program's style wraps another one; the name of that base style is needed to make a plain
    // copy of it.
    const auto* program = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_NE(program, nullptr);
    // A fresh style made by name does not pass through the program's wrapper, so its pictures can
    // serve as the expected ones.
    const std::unique_ptr<QStyle> desktop(QStyleFactory::create(program->baseStyle()->name()));
    ASSERT_NE(desktop, nullptr);
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(which);
        const QImage expected = desktop->standardIcon(which).pixmap(16).toImage();
        // Two null images would compare equal, so the expected picture must exist before it is
        // compared.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(QApplication::style()->standardIcon(which).pixmap(16).toImage(), expected);
    }
    HWND bar = makeWindowWithBar();
    ASSERT_NE(bar, nullptr);
    // Qt's own object name for the button a menu bar shows when its titles do not fit. Qt makes it
    // along with the bar, so it is found even while hidden.
    const auto* arrow = Ui_Widget(bar)->findChild<QToolButton*>("qt_menubar_ext_button");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->icon().pixmap(16).toImage(),
              desktop->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage());
}

// Opens File, then Edit with its Options, then closes, and counts the notices at each stage.
TEST_F(MenuTest, OpeningAndClosingThePopupsNotifyTheTarget) {
    HWND bar = makeWindowWithBar();
    // The path lists positions from the bar downwards: {0} is File, and {1, 1} below is Edit and
    // then its second item, Options.
    ASSERT_TRUE(Ui_MenuBarOpen(bar, {0}));
    uitest::drain();
    auto inits = received(top_, WM_INITMENU);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].wParam, reinterpret_cast<WPARAM>(menu_));
    auto popups = received(top_, WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].wParam, reinterpret_cast<WPARAM>(GetSubMenu(menu_, 0)));
    EXPECT_TRUE(L20_MenuBarIsOpen(bar));

    // Moving to the next title is the same menu session; its nested pop-up
    // tells its own position.
    ASSERT_TRUE(Ui_MenuBarOpen(bar, {1, 1}));
    uitest::drain();
    // Still one WM_INITMENU, while the pop-up notices grow from one to three: File, then Edit,
    // then Options.
    EXPECT_EQ(received(top_, WM_INITMENU).size(), 1u);
    popups = received(top_, WM_INITMENUPOPUP);
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(popups[2].wParam, reinterpret_cast<WPARAM>(GetSubMenu(GetSubMenu(menu_, 1), 1)));
    // The low word of lParam is the position in the parent menu: Options is item 1 of Edit.
    EXPECT_EQ(LOWORD(static_cast<std::uint64_t>(popups[2].lParam)), 1);
    // A WM_MENUSELECT whose high word is 0xFFFF tells that the menu closed; others tell of
    // highlighting.
    auto closes = [this] {
        int n = 0;
        for (const auto& r : received(top_, WM_MENUSELECT)) n += HIWORD(r.wParam) == 0xFFFF;
        return n;
    };
    // Passing from File to Edit must not count as closing.
    EXPECT_EQ(closes(), 0);
    // Highlighting the nested pop-up's item told its position and kind.
    auto selects = received(top_, WM_MENUSELECT);
    ASSERT_FALSE(selects.empty());
    // For a pop-up the low word holds its position and not a command id, and the high word carries
    // MF_POPUP.
    EXPECT_EQ(selects.back().wParam, MAKEWPARAM(1, MF_POPUP));

    L20_CloseMenus();
    uitest::drain();
    EXPECT_EQ(closes(), 1);
    EXPECT_FALSE(L20_MenuBarIsOpen(bar));
}

TEST_F(MenuTest, AChosenItemIsPostedAfterTheMenuClosedAndAGreyedOneCannotBeChosen) {
    HWND bar = makeWindowWithBar();
    // The target greys Cut when the Edit menu opens, as a frame would.
    uitest::handlers()[top_] = [this](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
        if (m == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(w) == GetSubMenu(menu_, 1))
            EnableMenuItem(menu_, kCut, MF_GRAYED);
        return false;
    };
    // Cut is enabled when the call starts and greyed by the handler as Edit opens, so the refusal
    // shows that the state is read after that notice. Id 999 is in no menu.
    EXPECT_FALSE(Ui_MenuBarChoose(bar, kCut));
    EXPECT_FALSE(Ui_MenuBarChoose(bar, 999));
    uitest::drain();
    EXPECT_TRUE(received(top_, WM_COMMAND).empty());
    // Drops the notices of the refused choices, so that the order checked below is that of Open
    // alone.
    uitest::log().clear();

    ASSERT_TRUE(Ui_MenuBarChoose(bar, kOpen));
    uitest::drain();
    auto commands = received(top_, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), kOpen);
    // The menu's end is told before the command.
    std::vector<UINT> order;
    for (const auto& r : uitest::log())
        if (r.hwnd == top_ && (r.message == WM_COMMAND || r.message == WM_MENUSELECT))
            order.push_back(r.message);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.back(), WM_COMMAND);
    EXPECT_EQ(order[order.size() - 2], WM_MENUSELECT);
}

// Keys are posted to a child, while the requests are looked for at its top-level window, so they
// have to travel up.
TEST_F(MenuTest, AltWithALetterOrAloneAsksTheTopLevelWindowForTheMenu) {
    HWND top = uitest::makeTopLevel();
    HWND child = uitest::makeChild(top, 5);
    auto keyMenus = [&] {
        std::vector<LPARAM> letters;
        for (const auto& r : received(top, WM_SYSCOMMAND))
            if (r.wParam == SC_KEYMENU) letters.push_back(r.lParam);
        return letters;
    };
    // VK_A + 5 is the key F. The request carries the letter in lower case.
    PostMessage(child, WM_SYSKEYDOWN, VK_A + ('F' - 'A'), KF_ALTDOWN_BIT);
    uitest::drain();
    EXPECT_EQ(keyMenus(), std::vector<LPARAM>{'f'});

    uitest::log().clear();
    // Alt pressed and released with nothing between asks for the menu without a letter, hence
    // lParam 0.
    PostMessage(child, WM_SYSKEYDOWN, VK_MENU, KF_ALTDOWN_BIT);
    PostMessage(child, WM_SYSKEYUP, VK_MENU, KF_ALTDOWN_BIT);
    uitest::drain();
    EXPECT_EQ(keyMenus(), std::vector<LPARAM>{0});

    // Alt with another key first, or a key without Alt, asks nothing more.
    uitest::log().clear();
    // F2 comes between Alt going down and up, so the release no longer counts as Alt alone. The
    // last key is an A without the Alt bit.
    PostMessage(child, WM_SYSKEYDOWN, VK_MENU, KF_ALTDOWN_BIT);
    PostMessage(child, WM_SYSKEYDOWN, VK_F1 + 1, KF_ALTDOWN_BIT);
    PostMessage(child, WM_SYSKEYUP, VK_MENU, KF_ALTDOWN_BIT);
    PostMessage(child, WM_SYSKEYDOWN, VK_A, 0);
    uitest::drain();
    EXPECT_TRUE(keyMenus().empty());
}

TEST_F(MenuTest, AccessKeysOpenThePopupsAndTheKeyboardChoosesInThem) {
    HWND bar = makeWindowWithBar();
    // No title has Q as its access key, so nothing opens; 'e' matches "&Edit".
    EXPECT_FALSE(L20_MenuBarActivate(bar, 'q'));
    ASSERT_TRUE(L20_MenuBarActivate(bar, 'e'));
    uitest::drain();
    ASSERT_TRUE(L20_MenuBarIsOpen(bar));
    auto popups = received(top_, WM_INITMENUPOPUP);
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back().wParam, reinterpret_cast<WPARAM>(GetSubMenu(menu_, 1)));
    // In the open pop-up, the item's own access key chooses it.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // T is the access key of "Cu&t".
    QTest::keyClick(popup, Qt::Key_T);
    // The command is posted, so it comes some time after the key; waiting for it avoids relying on
    // a single drain.
    ASSERT_TRUE(uitest::runUntil([&] { return !received(top_, WM_COMMAND).empty(); }));
    EXPECT_EQ(LOWORD(received(top_, WM_COMMAND).front().wParam), kCut);
}

// Alt+F would match "&File". With the focus in a child window, the key must reach that child as
// WM_SYSKEYDOWN and leave the bar closed.
TEST_F(MenuTest, TheBarsAccessKeysNeverTakeTheProgramsKeys) {
    HWND bar = makeWindowWithBar();
    HWND child = uitest::makeChild(top_, 5, 0, 30, 100, 50);
    SetFocus(child);
    QTest::keyClick(static_cast<QWidget*>(Ui_Widget(child)), Qt::Key_F, Qt::AltModifier);
    uitest::drain();
    EXPECT_FALSE(L20_MenuBarIsOpen(bar));
    auto keys = received(child, WM_SYSKEYDOWN);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back().wParam, static_cast<WPARAM>('F'));
}

// Runs the same pop-up with the hook choosing for the user, then with real keys.
TEST_F(MenuTest, TrackedPopupsAnswerOrPostTheChosenCommand) {
    HWND owner = uitest::makeTopLevel();
    menu_ = makeSample();
    HMENU file = GetSubMenu(menu_, 0);
    // The hook stands in for the user's choice, so TrackPopupMenu answers without waiting for
    // input.
    Ui_SetMenuTrackHook([](HMENU) { return kOpen; });
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), kOpen);
    uitest::drain();
    EXPECT_TRUE(received(owner, WM_COMMAND).empty());
    // The owner is told that the pop-up opens even when the hook makes the choice.
    ASSERT_EQ(received(owner, WM_INITMENUPOPUP).size(), 1u);

    // Without TPM_RETURNCMD the answer is just TRUE and the id comes as a WM_COMMAND.
    EXPECT_EQ(TrackPopupMenu(file, TPM_RIGHTBUTTON, 10, 10, 0, owner, nullptr),
              static_cast<UINT>(TRUE));
    uitest::drain();
    ASSERT_EQ(received(owner, WM_COMMAND).size(), 1u);
    EXPECT_EQ(LOWORD(received(owner, WM_COMMAND)[0].wParam), kOpen);

    // A choice of 0 means the pop-up was left without choosing.
    Ui_SetMenuTrackHook([](HMENU) { return 0u; });
    EXPECT_EQ(TrackPopupMenu(file, 0, 10, 10, 0, owner, nullptr), 0u);

    // Without the hook the pop-up shows and our loop runs until it closes.
    Ui_SetMenuTrackHook(nullptr);
    // TrackPopupMenu does not return until the pop-up closes, so the keys must come from a timer
    // that fires inside its loop. Down highlights the first item, New, and Return chooses it.
    QTimer::singleShot(50, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), kNew);
    EXPECT_EQ(TrackPopupMenu(nullptr, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0u);
}

}  // namespace
