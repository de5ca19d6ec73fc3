/*
 * Fills in the fields of a key message from one Qt key event, in stages that Ui_TranslateKey runs
 * in order. It reads the physical key's scan code when the platform gives one, finds the virtual
 * key from the Qt key or else from that scan code, settles the scan code, and last chooses the
 * message, the key data and the typed character. The stages meet in constant tables searched from
 * the top, where the first matching row wins. No state is kept between events, so a result depends
 * on its input alone.
 */
#include "platform/ui/key_translate.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <optional>

#include "platform/ui/keys.h"
#include "platform/ui/messages.h"

namespace {

// The table of these rows is searched both ways, by virtual key and by scan code with its flag.
// The flag is part of the identity of a key: 0x35 is the slash key without it and the keypad's
// divide key with it. Where two rows share a scan code and flag, as keypad 5 and VK_CLEAR do with
// 0x4C, the reverse search has to tell them apart.
struct ScanEntry {
    UINT vk;
    UINT scan;
    bool extended;
};

// Virtual keys and their set-1 scan codes on the US layout.
constexpr std::array kScanTable = {
    ScanEntry{VK_ESCAPE, 0x01, false},
    ScanEntry{'1', 0x02, false},
    ScanEntry{'2', 0x03, false},
    ScanEntry{'3', 0x04, false},
    ScanEntry{'4', 0x05, false},
    ScanEntry{'5', 0x06, false},
    ScanEntry{'6', 0x07, false},
    ScanEntry{'7', 0x08, false},
    ScanEntry{'8', 0x09, false},
    ScanEntry{'9', 0x0A, false},
    ScanEntry{'0', 0x0B, false},
    ScanEntry{VK_OEM_MINUS, 0x0C, false},
    ScanEntry{VK_OEM_PLUS, 0x0D, false},
    ScanEntry{VK_BACK, 0x0E, false},
    ScanEntry{VK_TAB, 0x0F, false},
    ScanEntry{'Q', 0x10, false},
    ScanEntry{'W', 0x11, false},
    ScanEntry{'E', 0x12, false},
    ScanEntry{'R', 0x13, false},
    ScanEntry{'T', 0x14, false},
    ScanEntry{'Y', 0x15, false},
    ScanEntry{'U', 0x16, false},
    ScanEntry{'I', 0x17, false},
    ScanEntry{'O', 0x18, false},
    ScanEntry{'P', 0x19, false},
    ScanEntry{VK_OEM_4, 0x1A, false},
    ScanEntry{VK_OEM_6, 0x1B, false},
    ScanEntry{VK_RETURN, 0x1C, false},
    ScanEntry{VK_CONTROL, 0x1D, false},
    ScanEntry{'A', 0x1E, false},
    ScanEntry{'S', 0x1F, false},
    ScanEntry{'D', 0x20, false},
    ScanEntry{'F', 0x21, false},
    ScanEntry{'G', 0x22, false},
    ScanEntry{'H', 0x23, false},
    ScanEntry{'J', 0x24, false},
    ScanEntry{'K', 0x25, false},
    ScanEntry{'L', 0x26, false},
    ScanEntry{VK_OEM_1, 0x27, false},
    ScanEntry{VK_OEM_7, 0x28, false},
    ScanEntry{VK_OEM_3, 0x29, false},
    ScanEntry{VK_SHIFT, 0x2A, false},
    ScanEntry{VK_OEM_5, 0x2B, false},
    ScanEntry{'Z', 0x2C, false},
    ScanEntry{'X', 0x2D, false},
    ScanEntry{'C', 0x2E, false},
    ScanEntry{'V', 0x2F, false},
    ScanEntry{'B', 0x30, false},
    ScanEntry{'N', 0x31, false},
    ScanEntry{'M', 0x32, false},
    ScanEntry{VK_OEM_COMMA, 0x33, false},
    ScanEntry{VK_OEM_PERIOD, 0x34, false},
    ScanEntry{VK_OEM_2, 0x35, false},
    ScanEntry{VK_MULTIPLY, 0x37, false},
    ScanEntry{VK_MENU, 0x38, false},
    ScanEntry{VK_SPACE, 0x39, false},
    ScanEntry{VK_CAPITAL, 0x3A, false},
    ScanEntry{VK_F1, 0x3B, false},
    ScanEntry{VK_F1 + 1, 0x3C, false},
    ScanEntry{VK_F1 + 2, 0x3D, false},
    ScanEntry{VK_F1 + 3, 0x3E, false},
    ScanEntry{VK_F1 + 4, 0x3F, false},
    ScanEntry{VK_F1 + 5, 0x40, false},
    ScanEntry{VK_F1 + 6, 0x41, false},
    ScanEntry{VK_F1 + 7, 0x42, false},
    ScanEntry{VK_F1 + 8, 0x43, false},
    ScanEntry{VK_F1 + 9, 0x44, false},
    ScanEntry{VK_NUMLOCK, 0x45, true},
    ScanEntry{VK_SCROLL, 0x46, false},
    ScanEntry{VK_NUMPAD0 + 7, 0x47, false},
    ScanEntry{VK_NUMPAD0 + 8, 0x48, false},
    ScanEntry{VK_NUMPAD0 + 9, 0x49, false},
    ScanEntry{VK_SUBTRACT, 0x4A, false},
    ScanEntry{VK_NUMPAD0 + 4, 0x4B, false},
    ScanEntry{VK_NUMPAD0 + 5, 0x4C, false},
    ScanEntry{VK_NUMPAD0 + 6, 0x4D, false},
    ScanEntry{VK_ADD, 0x4E, false},
    ScanEntry{VK_NUMPAD0 + 1, 0x4F, false},
    ScanEntry{VK_NUMPAD0 + 2, 0x50, false},
    ScanEntry{VK_NUMPAD0 + 3, 0x51, false},
    ScanEntry{VK_NUMPAD0, 0x52, false},
    ScanEntry{VK_DECIMAL, 0x53, false},
    ScanEntry{VK_F1 + 10, 0x57, false},
    ScanEntry{VK_F1 + 11, 0x58, false},
    ScanEntry{VK_CLEAR, 0x4C, false},
    ScanEntry{VK_PAUSE, 0x45, false},
    ScanEntry{VK_DIVIDE, 0x35, true},
    ScanEntry{VK_SNAPSHOT, 0x37, true},
    ScanEntry{VK_HOME, 0x47, true},
    ScanEntry{VK_UP, 0x48, true},
    ScanEntry{VK_PRIOR, 0x49, true},
    ScanEntry{VK_LEFT, 0x4B, true},
    ScanEntry{VK_RIGHT, 0x4D, true},
    ScanEntry{VK_END, 0x4F, true},
    ScanEntry{VK_DOWN, 0x50, true},
    ScanEntry{VK_NEXT, 0x51, true},
    ScanEntry{VK_INSERT, 0x52, true},
    ScanEntry{VK_DELETE, 0x53, true},
    ScanEntry{VK_LWIN, 0x5B, true},
    ScanEntry{VK_RWIN, 0x5C, true},
    ScanEntry{VK_APPS, 0x5D, true},
    ScanEntry{VK_HANJA, 0xF1, false},
    ScanEntry{VK_HANGUL, 0xF2, false},
};

// Linux input key codes (X11 and Wayland key codes minus 8) that are not
// their own set-1 scan code. Codes 1 to 88 are.
struct EvdevEntry {
    // Holds the key code after the offset of 8 is taken off. Rows are needed just for codes above
    // 88, since scanFromNative answers the lower ones before it searches.
    quint32 evdev;
    UINT scan;
    bool extended;
};
constexpr std::array kEvdevTable = {
    EvdevEntry{96, 0x1C, true},   EvdevEntry{97, 0x1D, true},   EvdevEntry{98, 0x35, true},
    EvdevEntry{99, 0x37, true},   EvdevEntry{100, 0x38, true},  EvdevEntry{102, 0x47, true},
    EvdevEntry{103, 0x48, true},  EvdevEntry{104, 0x49, true},  EvdevEntry{105, 0x4B, true},
    EvdevEntry{106, 0x4D, true},  EvdevEntry{107, 0x4F, true},  EvdevEntry{108, 0x50, true},
    EvdevEntry{109, 0x51, true},  EvdevEntry{110, 0x52, true},  EvdevEntry{111, 0x53, true},
    EvdevEntry{119, 0x45, false}, EvdevEntry{122, 0xF2, false}, EvdevEntry{123, 0xF1, false},
    EvdevEntry{125, 0x5B, true},  EvdevEntry{126, 0x5C, true},  EvdevEntry{127, 0x5D, true},
    EvdevEntry{89, 0x73, false},  EvdevEntry{124, 0x7D, false},
};

struct ScanCode {
    UINT scan = 0;
    bool extended = false;
};

// Gives the set-1 code of the physical key, or nothing when the platform reports none or the key
// has no row; the caller then works from the virtual key. Native code 38 becomes 30, which is
// 0x1E, the A key; native code 111 becomes 103, whose row gives 0x48 with the extended flag, the
// Up arrow.
std::optional<ScanCode> scanFromNative(const QtKeyInput& in) {
    // Codes below 9 must stop here: 8 would give key code 0, and a smaller one would wrap round in
    // the unsigned subtraction.
    if (in.native != NativeKeys::EvdevPlus8 || in.nativeScanCode < 9) return std::nullopt;
    const quint32 evdev = in.nativeScanCode - 8;
    if (evdev <= 88) return ScanCode{evdev, false};
    for (const auto& e : kEvdevTable)
        if (e.evdev == evdev) return ScanCode{e.scan, e.extended};
    return std::nullopt;
}

// Qt keys of the typing area and the virtual key of their physical key on
// the US layout; shifted symbols map to the key that types them.
struct QtKeyEntry {
    int qtKey;
    UINT vk;
};
constexpr std::array kSymbolKeys = {
    QtKeyEntry{Qt::Key_Space, VK_SPACE},
    QtKeyEntry{Qt::Key_Exclam, '1'},
    QtKeyEntry{Qt::Key_At, '2'},
    QtKeyEntry{Qt::Key_NumberSign, '3'},
    QtKeyEntry{Qt::Key_Dollar, '4'},
    QtKeyEntry{Qt::Key_Percent, '5'},
    QtKeyEntry{Qt::Key_AsciiCircum, '6'},
    QtKeyEntry{Qt::Key_Ampersand, '7'},
    QtKeyEntry{Qt::Key_Asterisk, '8'},
    QtKeyEntry{Qt::Key_ParenLeft, '9'},
    QtKeyEntry{Qt::Key_ParenRight, '0'},
    QtKeyEntry{Qt::Key_Minus, VK_OEM_MINUS},
    QtKeyEntry{Qt::Key_Underscore, VK_OEM_MINUS},
    QtKeyEntry{Qt::Key_Equal, VK_OEM_PLUS},
    QtKeyEntry{Qt::Key_Plus, VK_OEM_PLUS},
    QtKeyEntry{Qt::Key_Semicolon, VK_OEM_1},
    QtKeyEntry{Qt::Key_Colon, VK_OEM_1},
    QtKeyEntry{Qt::Key_Comma, VK_OEM_COMMA},
    QtKeyEntry{Qt::Key_Less, VK_OEM_COMMA},
    QtKeyEntry{Qt::Key_Period, VK_OEM_PERIOD},
    QtKeyEntry{Qt::Key_Greater, VK_OEM_PERIOD},
    QtKeyEntry{Qt::Key_Slash, VK_OEM_2},
    QtKeyEntry{Qt::Key_Question, VK_OEM_2},
    QtKeyEntry{Qt::Key_QuoteLeft, VK_OEM_3},
    QtKeyEntry{Qt::Key_AsciiTilde, VK_OEM_3},
    QtKeyEntry{Qt::Key_BracketLeft, VK_OEM_4},
    QtKeyEntry{Qt::Key_BraceLeft, VK_OEM_4},
    QtKeyEntry{Qt::Key_Backslash, VK_OEM_5},
    QtKeyEntry{Qt::Key_Bar, VK_OEM_5},
    QtKeyEntry{Qt::Key_BracketRight, VK_OEM_6},
    QtKeyEntry{Qt::Key_BraceRight, VK_OEM_6},
    QtKeyEntry{Qt::Key_Apostrophe, VK_OEM_7},
    QtKeyEntry{Qt::Key_QuoteDbl, VK_OEM_7},
};

// Qt keys that differ but share a virtual key have a row each. Shift+Tab, for one, arrives from Qt
// as Key_Backtab and must still give VK_TAB.
constexpr std::array kFunctionKeys = {
    QtKeyEntry{Qt::Key_Escape, VK_ESCAPE},      QtKeyEntry{Qt::Key_Tab, VK_TAB},
    QtKeyEntry{Qt::Key_Backtab, VK_TAB},        QtKeyEntry{Qt::Key_Backspace, VK_BACK},
    QtKeyEntry{Qt::Key_Return, VK_RETURN},      QtKeyEntry{Qt::Key_Enter, VK_RETURN},
    QtKeyEntry{Qt::Key_Insert, VK_INSERT},      QtKeyEntry{Qt::Key_Delete, VK_DELETE},
    QtKeyEntry{Qt::Key_Pause, VK_PAUSE},        QtKeyEntry{Qt::Key_Print, VK_SNAPSHOT},
    QtKeyEntry{Qt::Key_SysReq, VK_SNAPSHOT},    QtKeyEntry{Qt::Key_Clear, VK_CLEAR},
    QtKeyEntry{Qt::Key_Home, VK_HOME},          QtKeyEntry{Qt::Key_End, VK_END},
    QtKeyEntry{Qt::Key_Left, VK_LEFT},          QtKeyEntry{Qt::Key_Up, VK_UP},
    QtKeyEntry{Qt::Key_Right, VK_RIGHT},        QtKeyEntry{Qt::Key_Down, VK_DOWN},
    QtKeyEntry{Qt::Key_PageUp, VK_PRIOR},       QtKeyEntry{Qt::Key_PageDown, VK_NEXT},
    QtKeyEntry{Qt::Key_Shift, VK_SHIFT},        QtKeyEntry{Qt::Key_Control, VK_CONTROL},
    QtKeyEntry{Qt::Key_Alt, VK_MENU},           QtKeyEntry{Qt::Key_AltGr, VK_MENU},
    QtKeyEntry{Qt::Key_Meta, VK_LWIN},          QtKeyEntry{Qt::Key_Super_L, VK_LWIN},
    QtKeyEntry{Qt::Key_Super_R, VK_RWIN},       QtKeyEntry{Qt::Key_Menu, VK_APPS},
    QtKeyEntry{Qt::Key_CapsLock, VK_CAPITAL},   QtKeyEntry{Qt::Key_NumLock, VK_NUMLOCK},
    QtKeyEntry{Qt::Key_ScrollLock, VK_SCROLL},  QtKeyEntry{Qt::Key_Hangul, VK_HANGUL},
    QtKeyEntry{Qt::Key_Hangul_Hanja, VK_HANJA},
};

// Keys of the numeric keypad while Num Lock is on.
constexpr std::array kKeypadKeys = {
    QtKeyEntry{Qt::Key_Asterisk, VK_MULTIPLY}, QtKeyEntry{Qt::Key_Plus, VK_ADD},
    QtKeyEntry{Qt::Key_Minus, VK_SUBTRACT},    QtKeyEntry{Qt::Key_Period, VK_DECIMAL},
    QtKeyEntry{Qt::Key_Comma, VK_DECIMAL},     QtKeyEntry{Qt::Key_Slash, VK_DIVIDE},
};

template <typename Table>
UINT lookup(const Table& table, int qtKey) {
    // Zero can stand for not found because no virtual key in the tables is 0; the callers test for
    // it to go on to their next source.
    for (const auto& e : table)
        if (e.qtKey == qtKey) return e.vk;
    return 0;
}

// The keypad test comes first because Qt uses the same key values for both sets of digits and
// operators and tells them apart by the modifier alone: Key_5 gives 0x65 with it and 0x35 without.
// Keypad keys that match neither keypad case, such as Enter or Home, go on to the general tables.
// The result is 0 for a key that no range or table holds.
UINT virtualKeyOf(const QtKeyInput& in) {
    const int key = in.key;
    const bool keypad = in.modifiers.testFlag(Qt::KeypadModifier);
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
        if (UINT vk = lookup(kKeypadKeys, key)) return vk;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return VK_A + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_0 + (key - Qt::Key_0);
    // Both numberings run without gaps here, so the offset carries over: F10 is 0x70 + 9, or 0x79.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    if (UINT vk = lookup(kFunctionKeys, key)) return vk;
    return lookup(kSymbolKeys, key);
}

// Keypad keys without Num Lock arrive as navigation keys; they keep the
// keypad's scan codes, which carry no extended flag.
ScanCode keypadNavigationScan(UINT vk) {
    // The general table would mark these keys as extended, since there they stand for the separate
    // navigation keys. Home is 0x47 with the flag there and 0x47 without it here, which is how a
    // receiver can tell the two apart.
    switch (vk) {
        case VK_HOME:
            return {0x47, false};
        case VK_UP:
            return {0x48, false};
        case VK_PRIOR:
            return {0x49, false};
        case VK_LEFT:
            return {0x4B, false};
        case VK_CLEAR:
            return {0x4C, false};
        case VK_RIGHT:
            return {0x4D, false};
        case VK_END:
            return {0x4F, false};
        case VK_DOWN:
            return {0x50, false};
        case VK_NEXT:
            return {0x51, false};
        case VK_INSERT:
            return {0x52, false};
        case VK_DELETE:
            return {0x53, false};
        // Enter goes the other way: the keypad's key carries the flag, and the main one has 0x1C
        // without it.
        case VK_RETURN:
            return {0x1C, true};
        // The digits and operators have virtual keys of their own, so their rows in the general
        // table are already right, the extended flag of the divide key included.
        default: {
            bool ext = false;
            UINT scan = Ui_ScanCodeOfVirtualKey(vk, &ext);
            return {scan, ext};
        }
    }
}

// Names a key by its position when Qt's key is in no table, as with a letter of a non-Latin
// layout: scan code 0x1E gives 'A' whatever the key types. VK_CLEAR and VK_PAUSE are passed over,
// so a position never stands for them; they come from their Qt keys alone. The result is 0 when no
// row fits.
UINT virtualKeyOfScan(UINT scan, bool extended) {
    for (const auto& e : kScanTable)
        if (e.scan == scan && e.extended == extended && e.vk != VK_CLEAR && e.vk != VK_PAUSE)
            return e.vk;
    return 0;
}

// What a key-down types, as UTF-16 units packed as in MSG::lPrivate.
DWORD typedUnits(const QtKeyInput& in, UINT vk) {
    const bool ctrl = in.modifiers.testFlag(Qt::ControlModifier);
    const bool alt = in.modifiers.testFlag(Qt::AltModifier);
    // Control and Alt together type nothing, even if Qt supplies a text.
    if (ctrl && alt) return 0;
    if (ctrl) {
        // Control characters come from the virtual key and not from Qt's text: Ctrl+A gives 1 and
        // Ctrl+Z gives 26. Under Control, keys outside these cases type nothing.
        if (vk >= VK_A && vk <= VK_A + 25) return vk - VK_A + 1;
        switch (vk) {
            case VK_OEM_4:
                return 0x1B;
            case VK_OEM_5:
                return 0x1C;
            case VK_OEM_6:
                return 0x1D;
            case VK_RETURN:
                return 0x0A;
            case VK_BACK:
                return 0x7F;
            case VK_SPACE:
                return 0x20;
            default:
                return 0;
        }
    }
    // These four have a fixed character, so Qt's text is not consulted for them.
    switch (vk) {
        case VK_BACK:
            return 0x08;
        case VK_TAB:
            return 0x09;
        case VK_RETURN:
            return 0x0D;
        case VK_ESCAPE:
            return 0x1B;
        default:
            break;
    }
    if (in.text.isEmpty()) return 0;
    const char16_t first = in.text.at(0).unicode();
    // A text that starts with a control character or 0x7F counts as no typing; the control
    // characters that are wanted have been returned above.
    if (first < 0x20 || first == 0x7F) return 0;
    // The first unit goes in the low 16 bits, and the second half of a surrogate pair in the high
    // 16. U+1F600 is D83D DE00 and packs to 0xDE00D83D. Text beyond that first character is
    // dropped.
    DWORD units = first;
    if (QChar::isHighSurrogate(first) && in.text.size() > 1)
        units |= DWORD{in.text.at(1).unicode()} << 16;
    return units;
}

}  // namespace

// Passing null for the flag is allowed. When it is given it is written on every path, the failing
// one too, so a caller never reads an old value. The left and right forms of the modifiers, such
// as VK_LSHIFT, have no row and give 0.
UINT Ui_ScanCodeOfVirtualKey(UINT virtualKey, bool* extended) {
    for (const auto& e : kScanTable) {
        if (e.vk == virtualKey) {
            if (extended) *extended = e.extended;
            return e.scan;
        }
    }
    // These codes run in step with the keys, from 0x64 for F13 to 0x6E for F23. F24 breaks the run
    // and is handled on its own.
    if (virtualKey >= VK_F1 + 12 && virtualKey <= VK_F1 + 22) {  // F13-F23
        if (extended) *extended = false;
        return 0x64 + (virtualKey - (VK_F1 + 12));
    }
    if (virtualKey == VK_F1 + 23) {
        if (extended) *extended = false;
        return 0x76;
    }
    if (extended) *extended = false;
    return 0;
}

KeyTranslation Ui_TranslateKey(const QtKeyInput& in) {
    // The message starts at 0, so each early return below tells the caller that this event makes
    // no message.
    KeyTranslation out;
    if (in.release && in.autoRepeat) return out;  // repeats come as downs only
    const std::optional<ScanCode> native = scanFromNative(in);

    UINT vk = virtualKeyOf(in);
    // The position is asked only after the Qt key has failed, so that a layout which moves the
    // Latin letters still decides the virtual key.
    if (vk == 0 && native) vk = virtualKeyOfScan(native->scan, native->extended);
    if (vk == 0) return out;

    ScanCode sc;
    // This has to come before the native code is used. A right Alt key mapped to Hangul reports
    // native code 108, which would otherwise give 0x38 with the extended flag instead of 0xF2.
    if (vk == VK_HANGUL || vk == VK_HANJA) {
        sc = {vk == VK_HANGUL ? 0xF2u : 0xF1u, false};
    } else if (native) {
        sc = *native;
    } else if (in.modifiers.testFlag(Qt::KeypadModifier)) {
        sc = keypadNavigationScan(vk);
    } else {
        sc.scan = Ui_ScanCodeOfVirtualKey(vk, &sc.extended);
        // AltGr shares VK_MENU with the left Alt key, whose row has no extended flag. Setting it
        // gives the same 0x38 with the flag that the native code of the right Alt key gives.
        if (in.key == Qt::Key_AltGr) sc.extended = true;
    }

    const bool alt = in.modifiers.testFlag(Qt::AltModifier);
    const bool ctrl = in.modifiers.testFlag(Qt::ControlModifier);
    // The Alt key itself and F10 are system keys whatever else is held. Another key is one while
    // Alt is down without Control, so Ctrl+Alt combinations stay ordinary key messages.
    const bool system = vk == VK_MENU || vk == VK_F1 + 9 || (alt && !ctrl);
    if (in.release)
        out.message = system ? WM_SYSKEYUP : WM_KEYUP;
    else
        out.message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    out.virtualKey = vk;
    // A release counts as previously down, as a repeat does. For the A key the low 32 bits are
    // 0x001E0001 on the first press, 0x401E0001 on a repeat and 0xC01E0001 on the release.
    out.keyData = KeyData_Make(sc.scan, sc.extended, in.release || in.autoRepeat, in.release);
    // F10 pressed alone is a system key without this flag, as Alt is not held. The Alt key's own
    // messages carry it even if the modifiers do not list Alt.
    if (system && (alt || vk == VK_MENU)) out.keyData |= KF_ALTDOWN_BIT;
    if (!in.release) out.typed = typedUnits(in, vk);
    return out;
}

NativeKeys Ui_NativeKeysOfPlatform() {
    const QString name = QGuiApplication::platformName();
    // The prefix test also takes in names such as wayland-egl. On other platforms the native code
    // is ignored, and scan codes come from the virtual key's US position.
    if (name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland")))
        return NativeKeys::EvdevPlus8;
    return NativeKeys::None;
}
