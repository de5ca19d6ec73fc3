#include "commands/shortcut_keys.h"

#include "commands/dispatcher.h"
#include "commands/key_names.h"
#include "commands/seams.h"
#include "model/document.h"
#include "platform/input/ime.h"
#include "platform/input/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

constexpr int kActFileOpen = 85;
constexpr std::uint32_t kViewReadOnly = 0x1, kViewNoOpen = 0x100;
constexpr int kModePreview = 3;

std::span<const KeyBinding> g_userKeyTable;
std::span<const KeyBinding> g_keyTable{g_defaultKeyTable};
int g_keyMapType = 0;
std::uint32_t g_keyPrefix = 0;

std::uint32_t upperCased(std::uint32_t code) {
    return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

// The second stroke produced a character message too; it must not type.
void dropSecondStrokeChar() {
    MSG msg{};
    PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE);
}

// File open is refused in print preview and in documents that forbid it.
bool fileOpenRefused() {
    if (!g_edit) return false;
    return g_edit->mode == kModePreview ||
           ((g_edit->flags & kViewReadOnly) && (g_edit->flags & kViewNoOpen));
}

bool rowMayRun(const KeyBinding& row) {
    const int action = static_cast<int>(row.action);
    if (!Cmd_IsEnabled(action) || CmdHook_DdeActionLocked(action)) return false;
    return !(action == kActFileOpen && fileOpenRefused());
}

}  // namespace

std::uint32_t Key_MapPrefixChar(std::uint32_t code) {
    const std::uint32_t upper = upperCased(code);
    const bool letter = upper >= 'A' && upper <= 'Z';
    const bool digit = upper >= '0' && upper <= '9';
    if (!letter && !digit) return code;
    return kKeyCtrl | kKeyFlag | Key_MainRowScan(static_cast<char>(upper));
}

int Key_Translate(std::uint32_t code, int* action) {
    const bool pending = L20_KeyPrefixPending() != 0;
    if (pending) {
        dropSecondStrokeChar();
        if (g_keyMapType == 0) code = Key_MapPrefixChar(code);
    }
    code = upperCased(code);
    bool startsTwoStroke = false;
    for (const KeyBinding& row : g_keyTable) {
        const bool candidate =
            pending ? row.second == code && row.first == g_keyPrefix : row.first == code;
        if (!candidate) continue;
        if (!pending && row.second != 0) {
            startsTwoStroke = true;
            continue;
        }
        if (!rowMayRun(row)) continue;
        L20_SetKeyPrefixPending(0);
        *action = static_cast<int>(row.action);
        return kKeyBound;
    }
    if (startsTwoStroke) {
        L20_SetKeyPrefixPending(1);
        g_keyPrefix = code;
        return kKeyPrefixPending;
    }
    L20_SetKeyPrefixPending(0);
    return kKeyNotBound;
}

int Key_Dispatch(std::uint32_t code) {
    int action = 0;
    const int result = Key_Translate(code, &action);
    if (result == kKeyBound) Cmd_Execute(action, kRunWithDialog, nullptr, 0);
    return result;
}

int Key_FindActionKey(int action, std::uint32_t out[2]) {
    for (const KeyBinding& row : g_keyTable) {
        if (static_cast<int>(row.action) != action) continue;
        out[0] = row.first;
        out[1] = row.second;
        return 1;
    }
    return 0;
}

int Key_ActionKeyText(int action, std::string* out) {
    std::uint32_t keys[2] = {};
    out->clear();
    if (!Key_FindActionKey(action, keys)) return 0;
    // The built-in table's second strokes are typed with Ctrl still held,
    // so its menus leave that Ctrl out.
    *out = HotKey_FormatShortcut(Key_ActiveMapType() == 0, keys[0], keys[1]);
    return out->empty() ? 0 : 1;
}

void Key_SetUserTable(std::span<const KeyBinding> table) {
    // A map that goes away must not stay active.
    if (g_keyMapType != 0) Key_SelectTable(0, 0);
    g_userKeyTable = table;
}

void Key_SelectTable(int mapType, int flag) {
    const bool userLoaded = !g_userKeyTable.empty();
    if (userLoaded && mapType != 0 && (mapType != 1 || flag == 1)) {
        g_keyTable = g_userKeyTable;
        g_keyMapType = mapType;
    } else {
        g_keyTable = g_defaultKeyTable;
        g_keyMapType = 0;
    }
}

std::span<const KeyBinding> Key_ActiveTable() {
    return g_keyTable;
}

int Key_ActiveMapType() {
    return g_keyMapType;
}
