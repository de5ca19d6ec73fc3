#include "commands/shortcut_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "commands/key_names.h"
#include "commands/tests/command_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/input/ime.h"
#include "platform/input/key_codes.h"
#include "platform/resources/res_module.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

using cmdtest::calls;

constexpr std::uint32_t kCtrl = kKeyCtrl, kAlt = kKeyAlt;
constexpr std::uint32_t key(std::uint32_t scan) {
    return kKeyFlag | scan;
}
constexpr std::uint32_t kLeft = key(0x4B), kEnter = key(0x1C), kF5 = key(0x3F), kF10 = key(0x44);
constexpr std::uint32_t kCtrlK = kCtrl | key(0x25);

TEST(DefaultKeyTable, EveryBindingNamesAnActionAndEveryPrefixCanBeCompleted) {
    std::set<std::uint32_t> reachableSeconds;
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
        reachableSeconds.insert(Key_MapPrefixChar(static_cast<std::uint32_t>(c)));
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> rows;
    for (const KeyBinding& row : g_defaultKeyTable) {
        EXPECT_LT(row.action, static_cast<std::uint32_t>(kActionCount));
        EXPECT_NE(row.first, 0u);
        EXPECT_TRUE(rows.emplace(row.first, row.second, row.action).second)
            << std::hex << row.first << " " << row.second;
        if (row.second == 0) continue;
        // A two-stroke shortcut starts with Ctrl and a letter key, and its
        // second stroke is one that a typed character maps to as well.
        EXPECT_EQ(row.first & (kKeyModifiers | kKeyFlag), kCtrl | kKeyFlag)
            << std::hex << row.first;
        EXPECT_TRUE(reachableSeconds.contains(row.second)) << std::hex << row.second;
    }
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(kDefaultKeyRows));
}

struct CodeCase {
    std::uint32_t first, second, action;
};

TEST(DefaultKeyTable, KeyCodesFollowTheScanCodes) {
    // Rows whose codes the key maps of users store.
    const CodeCase cases[] = {
        {0x14B, 0, 0},   {0x54B, 0, 4},  {0x344, 0, 57},      {0xB30, 0, 128},
        {0xD3F, 0, 64},  {0x4C, 0, 296}, {0x525, 0x520, 173}, {0x3AA, 0, 58},
        {0x3B6, 0, 59},  {0x1F2, 0, 58}, {0x1F1, 0, 198},     {0x5CA, 0, 171},
        {0x3CE, 0, 353}, {0x50C, 0, 79}, {0x90D, 0, 210},     {0x90C, 0, 457},
        {0x20, 0, 304},  {0x2C, 0, 486}, {0x531, 0x520, 592}, {0x510, 0x502, 439},
    };
    for (const CodeCase& c : cases) {
        const bool found = std::ranges::any_of(g_defaultKeyTable, [&](const KeyBinding& row) {
            return row.first == c.first && row.second == c.second && row.action == c.action;
        });
        EXPECT_TRUE(found) << std::hex << c.first << ", " << c.second << ": " << std::dec
                           << c.action;
    }
    EXPECT_EQ(g_defaultKeyTable[0].first, 0x14Bu);
    EXPECT_EQ(g_defaultKeyTable[kDefaultKeyRows - 1].action, 592u);
}

TEST(DefaultKeyTable, TypedLettersAndDigitsMapToCtrlWithTheirKey) {
    EXPECT_EQ(Key_MapPrefixChar('A'), 0x51Eu);
    EXPECT_EQ(Key_MapPrefixChar('b'), 0x530u);
    EXPECT_EQ(Key_MapPrefixChar('Z'), 0x52Cu);
    EXPECT_EQ(Key_MapPrefixChar('1'), 0x502u);
    EXPECT_EQ(Key_MapPrefixChar('0'), 0x50Bu);
    EXPECT_EQ(Key_MapPrefixChar('-'), static_cast<std::uint32_t>('-'));
    EXPECT_EQ(Key_MapPrefixChar(0x14B), 0x14Bu);
}

constexpr int kNotBound = -1, kPending = -2;

class ShortcutTest : public cmdtest::CommandTest {
  protected:
    void SetUp() override {
        cmdtest::CommandTest::SetUp();
        L20_SetKeyPrefixPending(0);
        Key_SelectTable(0, 0);
    }
    void TearDown() override {
        L20_SetKeyPrefixPending(0);
        Key_SetUserTable({});
        Key_SelectTable(0, 0);
        cmdtest::CommandTest::TearDown();
    }

    int translate(std::uint32_t code) {
        int action = -1;
        const int result = Key_Translate(code, &action);
        return result == kKeyBound ? action : result == kKeyPrefixPending ? kPending : kNotBound;
    }
};

struct StateCase {
    const char* state;
    std::function<void()> set;
    std::uint32_t code;
    int expected;  // the action, or kNotBound
};

TEST_F(ShortcutTest, TheFirstEnabledRowWins) {
    const StateCase cases[] = {
        {"normal", [] {}, kLeft, 0},
        {"normal", [] {}, kF10, 56},
        {"normal", [] {}, 0x1F1, 198},
        {"normal", [] {}, kEnter, 46},
        {"a block", [] { g_block->mode = kBlockLinear; }, kEnter, 355},  // BreakPara refused
        {"cell-block marking", [] { g_edit->mode = 2; }, kEnter, 304},
        {"cell-block marking", [] { g_edit->mode = 2; }, kLeft, 306},
        {"line drawing, pen up", [] { g_edit->mode = 1; }, kLeft, 0},  // MoveLeft
        {"line drawing, pen down",
         [] {
             g_edit->mode = 1;
             g_edit->lineDraw.penMode = 1;
         },
         kLeft, 336},
        {"preview", [] { g_edit->mode = 3; }, kLeft, 494},
        {"preview", [] { g_edit->mode = 3; }, kAlt | key(0x18), kNotBound},  // Alt+O
        {"normal", [] {}, kAlt | key(0x18), 85},
        {"read-only, no open", [] { g_edit->flags |= kEditReadOnly | 0x100; }, kAlt | key(0x18),
         kNotBound},
        {"typed a", [] {}, 'a', kNotBound},
        {"cell-block marking, typed l",
         [] {
             g_edit->mode = 2;
             g_edit->textKind = kTextCell;
         },
         'l', 296},
        {"locked", [this] { above().locked = [](int action) { return action == 56; }; }, kF10,
         kNotBound},
    };
    for (const StateCase& c : cases) {
        *g_edit = EditState{};
        g_block->mode = kBlockNone;
        above();
        c.set();
        EXPECT_EQ(translate(c.code), c.expected) << c.state << ", code " << std::hex << c.code;
        EXPECT_EQ(L20_KeyPrefixPending(), 0) << c.state;
    }
    *g_edit = EditState{};
    g_block->mode = kBlockNone;
}

TEST_F(ShortcutTest, ATwoStrokeShortcutWaitsForItsSecondStroke) {
    EXPECT_EQ(translate(kCtrlK), kPending);
    EXPECT_EQ(L20_KeyPrefixPending(), 1);
    EXPECT_EQ(translate('d'), 173);  // typed D, Ctrl released
    EXPECT_EQ(L20_KeyPrefixPending(), 0);

    EXPECT_EQ(translate(kCtrlK), kPending);
    EXPECT_EQ(translate(kCtrl | key(0x20)), 173);  // Ctrl still held

    EXPECT_EQ(translate(kCtrlK), kPending);
    EXPECT_EQ(translate(kF10), kNotBound);  // an unbound second stroke cancels
    EXPECT_EQ(L20_KeyPrefixPending(), 0);
    EXPECT_EQ(translate(kF10), 56);
}

TEST_F(ShortcutTest, TheSecondStrokesCharacterDoesNotType) {
    EXPECT_EQ(translate(kCtrlK), kPending);
    PostThreadMessage(WM_CHAR, 'd', 0);
    EXPECT_EQ(translate('d'), 173);
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    // Without a pending first stroke a character is left to type.
    PostThreadMessage(WM_CHAR, 'd', 0);
    EXPECT_EQ(translate('d'), kNotBound);
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
}

TEST_F(ShortcutTest, AOneStrokeRowWinsOverATwoStrokeRowOfTheSameKey) {
    // Ctrl+G groups selected objects, and starts Ctrl+G, Ctrl+C otherwise.
    const std::uint32_t ctrlG = kCtrl | key(0x22);
    EXPECT_EQ(translate(ctrlG), kPending);
    EXPECT_EQ(translate('c'), 217);
    g_block->selectedCount = 1;
    EXPECT_EQ(translate(ctrlG), 380);
    g_block->selectedCount = 0;
}

TEST_F(ShortcutTest, AUserKeyMapComparesTypedSecondStrokesAsCharacters) {
    static const KeyBinding userMap[] = {
        {kCtrlK, 'D', 173},
        {kF5, 0, 56},
    };
    Key_SetUserTable(userMap);
    Key_SelectTable(1, 0);  // the user's own map, but its file was not found valid
    EXPECT_EQ(Key_ActiveMapType(), 0);
    EXPECT_EQ(translate(kF5), kNotBound);  // the default table's F5 rows need a table

    Key_SelectTable(2, 0);
    EXPECT_EQ(Key_ActiveMapType(), 2);
    EXPECT_EQ(Key_ActiveTable().size(), 2u);
    EXPECT_EQ(translate(kF5), 56);
    EXPECT_EQ(translate(kF10), kNotBound);
    EXPECT_EQ(translate(kCtrlK), kPending);
    EXPECT_EQ(translate('d'), 173);

    Key_SelectTable(1, 1);
    EXPECT_EQ(Key_ActiveMapType(), 1);
    Key_SelectTable(0, 1);
    EXPECT_EQ(Key_ActiveMapType(), 0);
    EXPECT_EQ(Key_ActiveTable().size(), static_cast<std::size_t>(kDefaultKeyRows));

    Key_SelectTable(2, 0);
    Key_SetUserTable({});  // a freed map does not stay active
    EXPECT_EQ(Key_ActiveMapType(), 0);
    EXPECT_EQ(translate(kF10), 56);
}

TEST_F(ShortcutTest, DispatchRunsTheActionAsAMenuWould) {
    record({56});
    EXPECT_EQ(Key_Dispatch(kF10), kKeyBound);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].action, 56);
    EXPECT_EQ(calls()[0].flags, kRunWithDialog);
    EXPECT_EQ(Key_Dispatch(kCtrlK), kKeyPrefixPending);
    EXPECT_EQ(Key_Dispatch(kF10), kKeyNotBound);
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(ShortcutTest, TheKeyOfAnAction) {
    std::uint32_t keys[2] = {1, 1};
    ASSERT_EQ(Key_FindActionKey(173, keys), 1);
    EXPECT_EQ(keys[0], kCtrlK);
    EXPECT_EQ(keys[1], 0x520u);
    ASSERT_EQ(Key_FindActionKey(96, keys), 1);  // the first of two bindings
    EXPECT_EQ(keys[0], kCtrl | key(0x2E));
    EXPECT_EQ(keys[1], 0u);
    EXPECT_EQ(Key_FindActionKey(114, keys), 0);
}

std::string macroSlotText(int slot) {
    HChar buffer[64];
    const std::int32_t n = Key_MacroSlotKeyText(slot, buffer, 64);
    EXPECT_EQ(HString(buffer).size(), static_cast<std::size_t>(n));
    return Code_HStrToUtf8(HString(buffer));
}

std::string styleSlotText(int slot) {
    char buffer[64];
    const std::int32_t n = Key_StyleSlotKeyText(slot, buffer, 64);
    EXPECT_EQ(std::string(buffer).size(), static_cast<std::size_t>(n));
    return buffer;
}

std::string idiomKeyText() {
    char buffer[64];
    const std::int32_t n = Key_IdiomKeyText(buffer, 64);
    EXPECT_EQ(std::string(buffer).size(), static_cast<std::size_t>(n));
    return buffer;
}

// The macro and style dialogs number their slots from 1: macro slot n is
// played by action 446 + n, style slot n applied by action 457 + n.
TEST_F(ShortcutTest, TheKeyTextsOfTheMacroAndStyleSlotsAndOfTheIdioms) {
    ASSERT_NE(L20_LoadResModule(), nullptr) << L20_GetErrorStr();
    Res_SetLanguage(ResLanguage::English);
    const std::string outOfRange = "(no such slot)", noKey = "(no key)";
    struct Case {
        int slot;
        const char* macro;
        const char* style;
    };
    const Case cases[] = {
        {1, "Alt+1", "Ctrl+1"},
        {9, "Alt+9", "Ctrl+9"},
        {10, "Alt+0", "Ctrl+0"},
        {11, "Alt+-", "(no such slot)"},
        {0, "(no such slot)", "(no such slot)"},
        {12, "(no such slot)", "(no such slot)"},
        {-1, "(no such slot)", "(no such slot)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(macroSlotText(c.slot), c.macro) << c.slot;
        EXPECT_EQ(styleSlotText(c.slot), c.style) << c.slot;
    }
    EXPECT_EQ(idiomKeyText(), "Alt+I");

    // A key map that binds only the first macro slot and a two-stroke style.
    const KeyBinding userMap[] = {{kAlt | key(0x02), 0, 447}, {kCtrlK, kCtrl | key(0x02), 458}};
    Key_SetUserTable(userMap);
    Key_SelectTable(2, 0);
    EXPECT_EQ(macroSlotText(1), "Alt+1");
    EXPECT_EQ(macroSlotText(2), noKey);
    EXPECT_EQ(styleSlotText(1), "Ctrl+K, Ctrl+1");
    EXPECT_EQ(styleSlotText(2), noKey);
    EXPECT_EQ(idiomKeyText(), "");  // the idioms have no key text then
    EXPECT_EQ(macroSlotText(12), outOfRange);

    // In Korean, the macro text is the program's 16-bit code.
    Res_SetLanguage(ResLanguage::Korean);
    HChar units[32];
    const std::int32_t n = Key_MacroSlotKeyText(2, units, 32);
    EXPECT_EQ(HString(units, static_cast<std::size_t>(n)),
              Code_Utf8ToHStr(L20_LoadResString(L20_CurrentResModule(), 6073)));
    EXPECT_GT(n, 0);
}

// The texts are cut to the buffer, never inside a character.
TEST_F(ShortcutTest, SlotKeyTextsAreCutToTheBuffer) {
    ASSERT_NE(L20_LoadResModule(), nullptr) << L20_GetErrorStr();
    Res_SetLanguage(ResLanguage::English);
    char bytes[8] = "xxxxxxx";
    EXPECT_EQ(Key_StyleSlotKeyText(1, bytes, 4), 3);  // "Ctrl+1"
    EXPECT_STREQ(bytes, "Ctr");
    EXPECT_EQ(Key_StyleSlotKeyText(1, bytes, 1), 0);
    EXPECT_STREQ(bytes, "");
    EXPECT_EQ(Key_StyleSlotKeyText(1, nullptr, 8), 0);
    EXPECT_EQ(Key_IdiomKeyText(bytes, 0), 0);
    HChar units[4] = {1, 1, 1, 1};
    EXPECT_EQ(Key_MacroSlotKeyText(1, units, 3), 2);  // "Alt+1"
    EXPECT_EQ(HString(units), HString({'A', 'l'}));
    EXPECT_EQ(Key_MacroSlotKeyText(1, units, -5), 0);

    // A Korean text: its first character takes three bytes.
    Res_SetLanguage(ResLanguage::Korean);
    const std::string korean = L20_LoadResString(L20_CurrentResModule(), 9612);
    ASSERT_GE(korean.size(), 4u);
    ASSERT_EQ(korean[0], '(');
    ASSERT_EQ(static_cast<unsigned char>(korean[1]) & 0xE0, 0xE0);
    EXPECT_EQ(Key_StyleSlotKeyText(0, bytes, 4), 1);
    EXPECT_STREQ(bytes, "(");
    EXPECT_EQ(Key_StyleSlotKeyText(0, bytes, 5), 4);
    EXPECT_EQ(std::string(bytes), korean.substr(0, 4));
}

}  // namespace

namespace {

struct NameCase {
    std::uint32_t code;
    const char* name;
};

TEST(KeyNames, StrokesAreNamedWithTheirModifiers) {
    const NameCase cases[] = {
        {0x14B, "Left"},         // a key
        {0xD3F, "Ctrl+Alt+F5"},  // prefixes in the order Ctrl, Alt, Shift
        {0xB30, "Alt+Shift+B"},
        {0x5CA, "Ctrl+Num-"},  // keypad, with or without the key bit
        {0x3CE, "Shift+Num+"},
        {0x0B7, "Num*"},
        {0xF2, "Tarvon"},
        {0x1F2, ""},  // the language keys are named only without the key bit
        {0x129, "`"},
        {0x55A, ""},      // a key without a name
        {0x20, "Space"},  // typed characters: no prefixes
        {'!', "Shift+1"},
        {':', "Shift+;"},
        {'l', "L"},
        {0x7F, ""},
    };
    for (const NameCase& c : cases) EXPECT_EQ(HotKey_KeyName(c.code), c.name) << std::hex << c.code;
}

// Menus write keys as the desktop does; the built-in table's second
// stroke, taken with Ctrl held or not, is written without it.
TEST(KeyNames, TwoStrokeShortcutsAndTheActionsFirstBinding) {
    const std::uint32_t ctrlD = 0x520;
    EXPECT_EQ(HotKey_FormatKeyPair(kCtrlK, ctrlD), "Ctrl+K, Ctrl+D");
    EXPECT_EQ(HotKey_FormatKeyPair(0x55A, ctrlD), "");  // nothing after a nameless first stroke
    EXPECT_EQ(HotKey_FormatShortcut(true, kCtrlK, ctrlD), "Ctrl+K, D");
    EXPECT_EQ(HotKey_FormatShortcut(false, kCtrlK, ctrlD), "Ctrl+K, Ctrl+D");
    EXPECT_EQ(HotKey_FormatShortcut(true, kCtrlK, kAlt | key(0x20)), "Ctrl+K, Alt+D");
    EXPECT_EQ(HotKey_FormatShortcut(true, 0x5CE, 0), "Ctrl+Num+");

    std::string text;
    EXPECT_EQ(Key_ActionKeyText(84, &text), 1);  // FileNew: Alt+N
    EXPECT_EQ(text, "Alt+N");
    EXPECT_EQ(Key_ActionKeyText(173, &text), 1);  // InsertDateText: Ctrl+K, Ctrl+D
    EXPECT_EQ(text, "Ctrl+K, D");
    EXPECT_EQ(Key_ActionKeyText(94, &text), 1);  // Quit: the first of Alt+X and Alt+F4
    EXPECT_EQ(text, "Alt+X");
    // SelectAll: Ctrl+Alt+A in the text; Ctrl+A selects all only in an
    // equation's script, and is the superscript key in the text.
    EXPECT_EQ(Key_ActionKeyText(276, &text), 1);
    EXPECT_EQ(text, "Ctrl+Alt+A");
    EXPECT_EQ(Key_ActionKeyText(245, &text), 0);  // Options has no key
    EXPECT_EQ(text, "");
}

}  // namespace
