// Keyboard translation: a Qt key event becomes a key message with a
// virtual key (wParam) and key data (lParam: repeat count, PC scan-code
// set-1 code, extended flag, Alt, previous state, transition), plus the
// character the key types. The virtual key follows the Qt key (so the
// layout decides letters and symbols); the scan code follows the physical
// key where the platform tells it (X11 and Wayland key codes), else the US
// position of the virtual key, so the same physical key gives the same
// scan code on any layout. The Korean/English key is always scan code
// 0xF2 and the Hanja key 0xF1, whatever key the system maps to them.
#pragma once

#include <QString>
#include <Qt>

#include "platform/ui/keys.h"
#include "platform/ui/types.h"

// Where a native scan code comes from.
enum class NativeKeys { None, EvdevPlus8 };

struct QtKeyInput {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;
    quint32 nativeScanCode = 0;
    NativeKeys native = NativeKeys::None;
    QString text;
    bool release = false;
    bool autoRepeat = false;
};

struct KeyTranslation {
    UINT message = 0;  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP; 0 for none
    UINT virtualKey = 0;
    LPARAM keyData = 0;
    DWORD typed = 0;  // UTF-16 units typed by a key-down (see MSG::lPrivate)
};

KeyTranslation Ui_TranslateKey(const QtKeyInput& in);

// Where the running platform's native scan codes come from.
NativeKeys Ui_NativeKeysOfPlatform();
