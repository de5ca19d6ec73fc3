// The hot-key capture control and the key-definition dialog, driven with
// keys and clicks as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

#include "commands/hot_key_control.h"
#include "commands/key_maps.h"
#include "commands/shortcut_keys.h"
#include "dialogs/key_define_dialog.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/input/key_codes.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/keys.h"
#include "platform/ui/messages.h"

namespace {

using namespace dlgtest;

// Sends key messages to the hot-key capture control, alone and inside the key-definition dialog,
// and checks the strokes it holds, the text it shows and the key table that results. A stroke is
// posted and then pumped through the message queue, so the control has handled it before its state
// is read. In the dialog a test chooses a category, then an action, then captures a key and
// assigns it, or picks a key and removes it. OK writes USER.JKM and makes the edited map active;
// Cancel does neither.
constexpr std::uint32_t kCtrlB = kKeyCtrl | kKeyFlag | 0x30;
// A stroke is the modifier bits, kKeyFlag and the key's own number: 0x25 is K here, and the mode
// test expects 0x3f for F5 and 0x02 for the 1 key.
constexpr std::uint32_t kCtrlK = kKeyCtrl | kKeyFlag | 0x25;
constexpr std::uint32_t kCtrlD = kKeyCtrl | kKeyFlag | 0x20;
constexpr int kActBold = 128;
constexpr int kActPasteSpecial = 99;

void pump() {
    MSG msg;
    // Takes messages for any window of the thread and returns as soon as the queue is empty,
    // without waiting for more.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Presses `key` with the modifiers held, as the keyboard sends it.
void press(HWND control, UINT key, std::initializer_list<UINT> held = {}) {
    // Modifiers go down before the key and come up after it, so the control sees them held.
    // Windows reports Alt, and keys pressed with it, as WM_SYSKEYDOWN, hence the choice of
    // message.
    for (UINT m : held) PostMessage(control, m == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN, m, 0);
    const bool alt = std::find(held.begin(), held.end(), UINT(VK_MENU)) != held.end();
    PostMessage(control, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 0);
    PostMessage(control, alt ? WM_SYSKEYUP : WM_KEYUP, key, 0);
    for (UINT m : held) PostMessage(control, m == VK_MENU ? WM_SYSKEYUP : WM_KEYUP, m, 0);
    pump();
}

HotKeyRecord captured(HWND control) {
    HotKeyRecord r;
    SendMessage(control, kHotKeyGet, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}

class HotKeyControlTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The class must be registered before CreateWindow can use it.
        ASSERT_EQ(HotKey_RegisterClass(nullptr), 1);
        ASSERT_EQ(HotKey_RegisterClass(nullptr), 1) << "a second registration answers 1";
        control_ = CreateWindow(kHotKeyClass, "", WS_POPUP, 0, 0, 200, 24, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(control_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(control_);
        DialogTest::TearDown();
    }
    HWND control_ = nullptr;
};

TEST_F(HotKeyControlTest, CapturesOneOrTwoStrokesAndTakesThemBackWithBackspace) {
    press(control_, VK_BACK);
    EXPECT_EQ(captured(control_).count, 0) << "Backspace in an empty control does nothing";
    press(control_, 'K', {VK_CONTROL});
    press(control_, 'D', {VK_CONTROL});
    HotKeyRecord r = captured(control_);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.first, kCtrlK);
    EXPECT_EQ(r.second, kCtrlD);
    EXPECT_EQ(HotKey_ShownText(control_), "Ctrl+K, Ctrl+D");
    press(control_, 'X', {VK_CONTROL});
    EXPECT_EQ(captured(control_).count, 2) << "a third stroke only beeps";
    // A count of 1 also shows that the Backspace in the empty control and the presses of Ctrl
    // itself made no beep.
    EXPECT_EQ(HotKey_BeepCount(control_), 1);
    press(control_, VK_SPACE);
    EXPECT_EQ(captured(control_).count, 2) << "Space is ignored";
    press(control_, VK_BACK);
    EXPECT_EQ(captured(control_).count, 1);
    EXPECT_EQ(HotKey_ShownText(control_), "Ctrl+K");
}

TEST_F(HotKeyControlTest, ModesDecideOnPlainFirstStrokesAndSecondStrokes) {
    press(control_, 'A');
    EXPECT_EQ(captured(control_).count, 0) << "a plain letter first beeps";
    EXPECT_EQ(HotKey_BeepCount(control_), 1);
    // VK_F1 + 4 is F5, taken as a first stroke without a modifier where the plain letter was
    // refused.
    press(control_, VK_F1 + 4);
    EXPECT_EQ(captured(control_).first, kKeyFlag | 0x3fu) << "a function key is a stroke";

    HotKeyRecord none;
    // Setting an empty record clears the F5 stroke, so that the next key is a first stroke again.
    SendMessage(control_, kHotKeySet, 0, reinterpret_cast<LPARAM>(&none));
    SendMessage(control_, kHotKeySetMode, kHotKeyOneStroke | kHotKeyPlainFirst, 0);
    press(control_, '1', {VK_SHIFT});
    EXPECT_EQ(captured(control_).first, kKeyShift | kKeyFlag | 0x02u)
        << "a shifted symbol is Shift with its key";
    EXPECT_EQ(HotKey_ShownText(control_), "Shift+1");
    press(control_, 'B', {VK_CONTROL});
    EXPECT_EQ(captured(control_).count, 1) << "a one-stroke control takes no second";

    // The fields are the count and the two strokes; a count above two is refused with -1, while a
    // valid record answers with its count.
    HotKeyRecord three{3, kCtrlK, kCtrlD};
    EXPECT_EQ(SendMessage(control_, kHotKeySet, 0, reinterpret_cast<LPARAM>(&three)), -1);
    // Back to mode 0 before two strokes are set, since a one-stroke control takes no second.
    SendMessage(control_, kHotKeySetMode, 0, 0);
    HotKeyRecord two{2, kCtrlK, kCtrlD};
    EXPECT_EQ(SendMessage(control_, kHotKeySet, 0, reinterpret_cast<LPARAM>(&two)), 2);
    EXPECT_EQ(HotKey_ShownText(control_), "Ctrl+K, Ctrl+D");
}

// ---- The dialog ------------------------------------------------------------------------

constexpr int kMaps = 101;
constexpr int kCategories = 102;
constexpr int kActions = 103;
constexpr int kKeys = 104;
constexpr int kCapture = 10201;
constexpr int kAssign = 10202;
constexpr int kRemove = 10203;
// The line where the dialog explains itself: that a key already belongs to another action, or that
// an action has its eight keys.
constexpr int kHint1 = 15006;

class KeyDefineDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Actions and hints are looked up by their English text, so the language is fixed first.
        // Map type 0 is the built-in map, and it is set again in TearDown so that no test starts
        // from another's map.
        Res_SetLanguage(ResLanguage::English);
        KeyMap_FreeFileList();
        KeyMap_SetType(0);
    }
    void TearDown() override {
        KeyMap_FreeFileList();
        KeyMap_SetType(0);
        DialogTest::TearDown();
    }

    // Finds an item by its exact text, or gives -1, which the tests also use to show that a key is
    // not listed.
    static int indexOf(DialogDriver& d, int list, const std::string& text) {
        for (int i = 0; i < d.itemCount(list); ++i)
            if (d.itemText(list, i) == text) return i;
        return -1;
    }
    static void chooseAction(DialogDriver& d, int category, const std::string& name) {
        // The category is selected first because the action is then looked for among that
        // category's items. A failed ASSERT leaves only this helper, not the hook that called it.
        ASSERT_TRUE(d.select(kCategories, category));
        const int at = indexOf(d, kActions, name);
        ASSERT_GE(at, 0) << name;
        ASSERT_TRUE(d.select(kActions, at));
    }
    static void captureKey(DialogDriver& d, UINT key, std::initializer_list<UINT> held) {
        press(d.item(kCapture), key, held);
    }
};

// Looks for a single-stroke binding in the active table; a row with a second stroke does not
// count, even if it begins with the same key.
bool tableHas(std::uint32_t first, int action) {
    for (const KeyBinding& row : Key_ActiveTable())
        if (row.first == first && row.second == 0 && static_cast<int>(row.action) == action)
            return true;
    return false;
}

TEST_F(KeyDefineDialogTest, RebindingCtrlBInMyKeysIsSavedAndBecomesTheActiveTable) {
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_EQ(d.templateId(), 658);
        EXPECT_EQ(d.selection(kMaps), 0);
        EXPECT_FALSE(d.enabled(kCapture)) << "the built-in keys cannot be edited";
        EXPECT_FALSE(d.text(kHint1).empty());
        ASSERT_TRUE(d.select(kMaps, 1));  // My keys
        EXPECT_TRUE(d.enabled(kCapture));

        chooseAction(d, 4, "Bold");
        EXPECT_EQ(indexOf(d, kKeys, "Alt+Shift+B"), 0);
        captureKey(d, 'B', {VK_CONTROL});
        // A key in use cannot be assigned over: the button stays off and the hint names the
        // present owner, so the key has to be removed there first.
        EXPECT_FALSE(d.enabled(kAssign)) << "Ctrl+B pastes specially";
        EXPECT_NE(d.text(kHint1).find("Paste"), std::string::npos) << d.text(kHint1);

        chooseAction(d, 1, "Paste Special");
        const int ctrlB = indexOf(d, kKeys, "Ctrl+B");
        ASSERT_GE(ctrlB, 0);
        ASSERT_TRUE(d.select(kKeys, ctrlB));
        ASSERT_TRUE(d.click(kRemove));
        EXPECT_EQ(indexOf(d, kKeys, "Ctrl+B"), -1);

        // Removing the key moved the selection to another action, so Bold is chosen and the stroke
        // captured anew; now that Ctrl+B is free, the button comes on.
        chooseAction(d, 4, "Bold");
        captureKey(d, 'B', {VK_CONTROL});
        ASSERT_TRUE(d.enabled(kAssign));
        ASSERT_TRUE(d.click(kAssign));
        EXPECT_GE(indexOf(d, kKeys, "Ctrl+B"), 0);
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(KeyMap_RunDialog(nullptr), 1);
    EXPECT_EQ(KeyMap_GetType(), 1);
    EXPECT_TRUE(std::filesystem::exists(L20_GetDir(kDirProgram) + "USER.JKM"));
    EXPECT_TRUE(tableHas(kCtrlB, kActBold));
    // Both halves matter: Bold has gained Ctrl+B and Paste Special no longer has it.
    EXPECT_FALSE(tableHas(kCtrlB, kActPasteSpecial));

    // At the next start the settings bring the same map back.
    KeyMap_Save();
    // Saving also puts the built-in map back in force, so the binding found after KeyMap_Load must
    // have come from the stored settings and map.
    EXPECT_EQ(Key_ActiveMapType(), 0);
    EXPECT_EQ(KeyMap_Load(), 1);
    EXPECT_TRUE(tableHas(kCtrlB, kActBold));
}

TEST_F(KeyDefineDialogTest, CancelKeepsTheMapAndAnActionHoldsAtMostEightKeys) {
    L20_SetDialogHook([](DialogDriver& d) {
        ASSERT_TRUE(d.select(kMaps, 1));
        chooseAction(d, 4, "Bold");
        const int had = d.itemCount(kKeys);
        // Tries Ctrl+Shift with F1 to F12 until the action has eight keys. A stroke that is
        // already taken leaves the assign button off and is passed over.
        for (UINT f = VK_F1; f < VK_F1 + 12 && d.itemCount(kKeys) < 8; ++f) {
            captureKey(d, f, {VK_CONTROL, VK_SHIFT});
            if (d.enabled(kAssign)) d.click(kAssign);
        }
        ASSERT_EQ(d.itemCount(kKeys), 8) << "started with " << had;
        // With Alt added this stroke was not tried in the loop. The assign button is on for it, so
        // the refusal comes from the limit of eight when the button is clicked.
        captureKey(d, VK_F1 + 11, {VK_CONTROL, VK_SHIFT, VK_MENU});
        ASSERT_TRUE(d.enabled(kAssign));
        d.click(kAssign);
        EXPECT_EQ(d.itemCount(kKeys), 8) << "a ninth key is refused";
        EXPECT_NE(d.text(kHint1).find("eight"), std::string::npos) << d.text(kHint1);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(KeyMap_RunDialog(nullptr), 0);
    EXPECT_EQ(KeyMap_GetType(), 0);
    EXPECT_EQ(Key_ActiveMapType(), 0);
    // The keys assigned before Cancel lived only in the dialog, so no map file was created.
    EXPECT_FALSE(std::filesystem::exists(L20_GetDir(kDirProgram) + "USER.JKM"));
}

}  // namespace
