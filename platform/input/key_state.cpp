/*
 * Keeps one process-wide record of held keys and lock toggles, as two bit sets indexed by the low
 * byte of the virtual key. Messages must be noted in order and before any query about them,
 * because the queries only read the bits back.
 */
#include "platform/input/key_state.h"

#include <bitset>

#include "platform/input/key_codes.h"
#include "platform/input/keys.h"

namespace {

struct KeyboardState {
    std::bitset<256> down;
    std::bitset<256> toggled;
};

KeyboardState g_keys;

bool isLockKey(std::uint32_t vkey) {
    return vkey == VK_CAPITAL || vkey == VK_NUMLOCK || vkey == VK_SCROLL;
}

// The left or right key of a generic modifier, from the key data.
std::uint32_t sidedKey(std::uint32_t vkey, std::int64_t keyData) {
    // The two Shifts differ by scan code, the right Ctrl and Alt by the extended flag.
    switch (vkey) {
        case VK_SHIFT:
            return KeyData_ScanCode(keyData) == kScanRightShift ? VK_RSHIFT : VK_LSHIFT;
        case VK_CONTROL:
            return KeyData_Extended(keyData) ? VK_RCONTROL : VK_LCONTROL;
        case VK_MENU:
            return KeyData_Extended(keyData) ? VK_RMENU : VK_LMENU;
        default:
            return vkey;
    }
}

// The generic key of a left or right modifier, and its pair.
struct ModifierPair {
    std::uint32_t generic;
    std::uint32_t left;
    std::uint32_t right;
};
constexpr ModifierPair kPairs[] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                                   {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                                   {VK_MENU, VK_LMENU, VK_RMENU}};

void set(std::uint32_t vkey, bool down) {
    g_keys.down[vkey & 0xFF] = down;
}

}  // namespace

void Key_NoteKeyMessage(std::uint32_t vkey, std::int64_t keyData) {
    vkey &= 0xFF;
    const bool down = !KeyData_Released(keyData);
    // Must run before the down bit is set: a held key repeats its key-down, and only the first,
    // finding the bit clear, may flip the toggle.
    if (down && !g_keys.down[vkey] && isLockKey(vkey)) g_keys.toggled.flip(vkey);
    set(vkey, down);
    set(sidedKey(vkey, keyData), down);
    // With both Shifts held, releasing the right one has just cleared VK_SHIFT; the left one,
    // still down, sets it again here.
    for (const ModifierPair& pair : kPairs) {
        if (vkey != pair.generic && vkey != pair.left && vkey != pair.right) continue;
        set(pair.generic, Key_IsDown(pair.left) || Key_IsDown(pair.right));
    }
}

bool Key_IsDown(std::uint32_t vkey) {
    return g_keys.down[vkey & 0xFF];
}

bool Key_IsToggled(std::uint32_t vkey) {
    return g_keys.toggled[vkey & 0xFF];
}

void Key_SetToggled(std::uint32_t vkey, bool on) {
    g_keys.toggled[vkey & 0xFF] = on;
}

// The generic bits suffice, being on while either side is down.
std::uint32_t Key_Modifiers() {
    std::uint32_t bits = 0;
    if (Key_IsDown(VK_SHIFT)) bits |= kKeyShift;
    if (Key_IsDown(VK_CONTROL)) bits |= kKeyCtrl;
    if (Key_IsDown(VK_MENU)) bits |= kKeyAlt;
    return bits;
}

void Key_ResetState() {
    g_keys.down.reset();
}
