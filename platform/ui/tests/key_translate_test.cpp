/*
 * Checks how Qt key events are turned into key messages. A table of inputs goes through
 * Ui_TranslateKey row by row, and the message, virtual key, scan code, typed characters and key
 * data bits are compared with the row. Shorter tests then cover the Alt bit, a character that
 * needs two UTF-16 units, and the lookup from a virtual key to its scan code. The tests fill in
 * the input record themselves, so they open no window and send no real key event.
 */
#include "platform/ui/key_translate.h"

#include <gtest/gtest.h>

#include "platform/ui/keys.h"
#include "platform/ui/messages.h"

namespace {

// One row of the table. The fields up to autoRepeat are the input, and those from message on are
// the expected result. A message of 0 says that the event is dropped, and the fields after it are
// then not compared.
struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text;
    quint32 nativeScanCode;  // X11 key code, 0 for none
    bool release;
    bool autoRepeat;
    UINT message;
    UINT vk;
    UINT scan;
    // Separates keys that share a scan code: Home and keypad Home are both 0x47, and only the
    // first has this set.
    bool extended;
    // The characters the key types, as UTF-16 units with the first in the low 16 bits; 0 when it
    // types nothing. With Ctrl a letter gives its control code: K is the eleventh letter, so 0x0B,
    // even where Qt supplies no text, as in the Ctrl+Shift+C row with 0x03.
    DWORD typed;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

// Rows with a native code of 0 expect the scan code to follow from the Qt key. In the X11 rows it
// comes from the physical key, whose code is 8 above the evdev one: 24 - 8 = 16 = 0x10, although
// Qt calls the key A and the virtual key stays 'A'. Code 38 gives 30 = 0x1E, and there the
// physical key supplies the virtual key as well, because Qt names none. The Korean and Hanja keys
// keep 0xF2 and 0xF1 wherever they sit.
const KeyCase kCases[] = {
    {"letter", Qt::Key_A, kNone, u"a", 0, false, false, WM_KEYDOWN, 'A', 0x1E, false, 'a'},
    {"shifted letter", Qt::Key_A, kShift, u"A", 0, false, false, WM_KEYDOWN, 'A', 0x1E, false, 'A'},
    {"ctrl letter", Qt::Key_K, kCtrl, u"\x0b", 0, false, false, WM_KEYDOWN, 'K', 0x25, false, 0x0B},
    {"ctrl+shift letter", Qt::Key_C, kCtrl | kShift, u"", 0, false, false, WM_KEYDOWN, 'C', 0x2E,
     false, 0x03},
    {"ctrl digit types nothing", Qt::Key_1, kCtrl, u"1", 0, false, false, WM_KEYDOWN, '1', 0x02,
     false, 0},
    {"alt letter is a system key", Qt::Key_X, kAlt, u"x", 0, false, false, WM_SYSKEYDOWN, 'X', 0x2D,
     false, 'x'},
    {"shifted digit keeps its key", Qt::Key_Exclam, kShift, u"!", 0, false, false, WM_KEYDOWN, '1',
     0x02, false, '!'},
    {"shifted symbol", Qt::Key_Question, kShift, u"?", 0, false, false, WM_KEYDOWN, VK_OEM_2, 0x35,
     false, '?'},
    {"minus", Qt::Key_Minus, kNone, u"-", 0, false, false, WM_KEYDOWN, VK_OEM_MINUS, 0x0C, false,
     '-'},
    {"enter", Qt::Key_Return, kNone, u"\r", 0, false, false, WM_KEYDOWN, VK_RETURN, 0x1C, false,
     0x0D},
    {"ctrl enter", Qt::Key_Return, kCtrl, u"", 0, false, false, WM_KEYDOWN, VK_RETURN, 0x1C, false,
     0x0A},
    {"keypad enter", Qt::Key_Enter, kKeypad, u"\r", 0, false, false, WM_KEYDOWN, VK_RETURN, 0x1C,
     true, 0x0D},
    {"backspace", Qt::Key_Backspace, kNone, u"\b", 0, false, false, WM_KEYDOWN, VK_BACK, 0x0E,
     false, 0x08},
    {"tab", Qt::Key_Tab, kNone, u"\t", 0, false, false, WM_KEYDOWN, VK_TAB, 0x0F, false, 0x09},
    {"shift tab", Qt::Key_Backtab, kShift, u"", 0, false, false, WM_KEYDOWN, VK_TAB, 0x0F, false,
     0x09},
    {"escape", Qt::Key_Escape, kNone, u"\x1b", 0, false, false, WM_KEYDOWN, VK_ESCAPE, 0x01, false,
     0x1B},
    {"space", Qt::Key_Space, kNone, u" ", 0, false, false, WM_KEYDOWN, VK_SPACE, 0x39, false, ' '},
    {"home is extended", Qt::Key_Home, kNone, u"", 0, false, false, WM_KEYDOWN, VK_HOME, 0x47, true,
     0},
    {"left", Qt::Key_Left, kNone, u"", 0, false, false, WM_KEYDOWN, VK_LEFT, 0x4B, true, 0},
    {"delete", Qt::Key_Delete, kNone, u"\x7f", 0, false, false, WM_KEYDOWN, VK_DELETE, 0x53, true,
     0},
    {"keypad home without num lock", Qt::Key_Home, kKeypad, u"", 0, false, false, WM_KEYDOWN,
     VK_HOME, 0x47, false, 0},
    {"keypad 5 without num lock", Qt::Key_Clear, kKeypad, u"", 0, false, false, WM_KEYDOWN,
     VK_CLEAR, 0x4C, false, 0},
    {"keypad 7", Qt::Key_7, kKeypad, u"7", 0, false, false, WM_KEYDOWN, VK_NUMPAD0 + 7, 0x47, false,
     '7'},
    {"keypad minus", Qt::Key_Minus, kKeypad, u"-", 0, false, false, WM_KEYDOWN, VK_SUBTRACT, 0x4A,
     false, '-'},
    {"keypad divide", Qt::Key_Slash, kKeypad, u"/", 0, false, false, WM_KEYDOWN, VK_DIVIDE, 0x35,
     true, '/'},
    {"f1", Qt::Key_F1, kNone, u"", 0, false, false, WM_KEYDOWN, VK_F1, 0x3B, false, 0},
    {"f10 is a system key", Qt::Key_F10, kNone, u"", 0, false, false, WM_SYSKEYDOWN, VK_F1 + 9,
     0x44, false, 0},
    {"f12", Qt::Key_F12, kShift, u"", 0, false, false, WM_KEYDOWN, VK_F1 + 11, 0x58, false, 0},
    {"shift key", Qt::Key_Shift, kNone, u"", 0, false, false, WM_KEYDOWN, VK_SHIFT, 0x2A, false, 0},
    {"alt key", Qt::Key_Alt, kNone, u"", 0, false, false, WM_SYSKEYDOWN, VK_MENU, 0x38, false, 0},
    {"korean/english key", Qt::Key_Hangul, kNone, u"", 0, false, false, WM_KEYDOWN, VK_HANGUL, 0xF2,
     false, 0},
    {"hanja key", Qt::Key_Hangul_Hanja, kNone, u"", 0, false, false, WM_KEYDOWN, VK_HANJA, 0xF1,
     false, 0},
    // X11 key codes: the physical key decides the scan code.
    {"x11 letter on another layout", Qt::Key_A, kNone, u"a", 24, false, false, WM_KEYDOWN, 'A',
     0x10, false, 'a'},
    {"x11 right ctrl", Qt::Key_Control, kNone, u"", 105, false, false, WM_KEYDOWN, VK_CONTROL, 0x1D,
     true, 0},
    {"x11 right shift", Qt::Key_Shift, kNone, u"", 62, false, false, WM_KEYDOWN, VK_SHIFT, 0x36,
     false, 0},
    {"x11 korean key on right alt", Qt::Key_Hangul, kNone, u"", 108, false, false, WM_KEYDOWN,
     VK_HANGUL, 0xF2, false, 0},
    {"x11 hanja key", Qt::Key_Hangul_Hanja, kNone, u"", 131, false, false, WM_KEYDOWN, VK_HANJA,
     0xF1, false, 0},
    {"x11 unknown qt key takes the physical key", 0, kNone, u"", 38, false, false, WM_KEYDOWN, 'A',
     0x1E, false, 0},
    {"x11 keypad insert", Qt::Key_Insert, kKeypad, u"", 90, false, false, WM_KEYDOWN, VK_INSERT,
     0x52, false, 0},
    // Releases and repeats.
    {"release", Qt::Key_A, kNone, u"a", 0, true, false, WM_KEYUP, 'A', 0x1E, false, 0},
    {"alt release", Qt::Key_X, kAlt, u"x", 0, true, false, WM_SYSKEYUP, 'X', 0x2D, false, 0},
    {"repeat", Qt::Key_B, kNone, u"b", 0, false, true, WM_KEYDOWN, 'B', 0x30, false, 'b'},
    {"repeated release is dropped", Qt::Key_B, kNone, u"b", 0, true, true, 0, 0, 0, false, 0},
    {"no key at all", 0, kNone, u"", 0, false, false, 0, 0, 0, false, 0},
};

TEST(KeyTranslate, TableOfQtKeys) {
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        QtKeyInput in;
        in.key = c.qtKey;
        in.modifiers = c.modifiers;
        in.text = QString::fromUtf16(c.text);
        in.nativeScanCode = c.nativeScanCode;
        // The key code is offered as an evdev code plus 8 only when the row has one; otherwise the
        // translation must do with the Qt key.
        in.native = c.nativeScanCode ? NativeKeys::EvdevPlus8 : NativeKeys::None;
        in.release = c.release;
        in.autoRepeat = c.autoRepeat;
        const KeyTranslation out = Ui_TranslateKey(in);
        EXPECT_EQ(out.message, c.message);
        // Nothing is expected of the other fields of a dropped event.
        if (c.message == 0) continue;
        EXPECT_EQ(out.virtualKey, c.vk);
        EXPECT_EQ(KeyData_ScanCode(out.keyData), c.scan);
        EXPECT_EQ(KeyData_Extended(out.keyData), c.extended);
        EXPECT_EQ(out.typed, c.typed);
        // The low 16 bits stay 1 for an automatic repeat too: each repeat is a message of its own.
        EXPECT_EQ(out.keyData & 0xFFFF, 1);  // repeat count
        // Bit 31 marks a release and bit 30 a key that was already down. A first press has
        // neither, the repeated B has only bit 30, and the released A has both.
        EXPECT_EQ((out.keyData >> 31) & 1, c.release ? 1 : 0);
        EXPECT_EQ((out.keyData >> 30) & 1, (c.release || c.autoRepeat) ? 1 : 0);
    }
}

// F10 arrives as a system key without Alt, so the message alone does not tell whether Alt is held;
// the bit in the key data does.
TEST(KeyTranslate, AltIsMarkedInTheKeyData) {
    QtKeyInput in;
    in.key = Qt::Key_X;
    in.modifiers = Qt::AltModifier;
    EXPECT_TRUE(Ui_TranslateKey(in).keyData & KF_ALTDOWN_BIT);
    in.key = Qt::Key_F10;
    in.modifiers = Qt::NoModifier;
    EXPECT_FALSE(Ui_TranslateKey(in).keyData & KF_ALTDOWN_BIT);
}

TEST(KeyTranslate, SurrogatePairIsTypedAsTwoUnits) {
    QtKeyInput in;
    // Qt does not know the key, so the event gets through on its physical key, 38.
    in.key = Qt::Key_unknown;
    in.nativeScanCode = 38;
    in.native = NativeKeys::EvdevPlus8;
    in.text = QString::fromUtf16(u"\U0001F600");
    const KeyTranslation out = Ui_TranslateKey(in);
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, make 0xD83D and its lower ten,
    // 0x200, make 0xDE00. The first unit belongs in the low half.
    EXPECT_EQ(out.typed & 0xFFFF, 0xD83Du);
    EXPECT_EQ(out.typed >> 16, 0xDE00u);
}

TEST(KeyTranslate, ScanCodesOfVirtualKeys) {
    // Starts as true, so that the first check shows the lookup writes the flag for a key that is
    // not extended too.
    bool ext = true;
    EXPECT_EQ(Ui_ScanCodeOfVirtualKey('Q', &ext), 0x10u);
    EXPECT_FALSE(ext);
    EXPECT_EQ(Ui_ScanCodeOfVirtualKey(VK_NEXT, &ext), 0x51u);
    EXPECT_TRUE(ext);
    EXPECT_EQ(Ui_ScanCodeOfVirtualKey(VK_F1 + 12, &ext), 0x64u);  // F13
    // A virtual key without a scan code gives 0.
    EXPECT_EQ(Ui_ScanCodeOfVirtualKey(0xE8, &ext), 0u);
}

}  // namespace
