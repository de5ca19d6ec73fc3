#include "commands/shortcut_keys.h"

#include <algorithm>

#include "commands/action_table.h"
#include "commands/addons_link.h"
#include "commands/dispatcher.h"
#include "commands/key_names.h"
#include "model/document.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/input/ime.h"
#include "platform/input/key_codes.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

constexpr int kActFileOpen = 85;
constexpr int kActIdiomExpand = 112;
// Macro slot n (1-11) plays action 446 + n; style slot n (1-10) applies
// action 457 + n.
constexpr int kMacroSlotBase = 446, kMacroKeySlots = 11;
constexpr int kStyleSlotBase = 457, kStyleKeySlots = 10;
constexpr int kResSlotOutOfRange = RES_TEXT(9612);
constexpr int kResNoKey = RES_TEXT(6073);
constexpr int kReadOnlyRefusedText = RES_TEXT(7010);
constexpr int kCellRefusedText = RES_TEXT(7011), kInnerRefusedText = RES_TEXT(7012);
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

// An action refused only because the document is open read-only.
bool refusedAsReadOnly(const KeyBinding& row) {
    const int action = static_cast<int>(row.action);
    return g_edit && (g_edit->flags & kViewReadOnly) &&
           (g_actionTable[action].enableBits & kEnWritable) && !Cmd_IsEnabled(action);
}

// Notes, hidden comments, tables, text boxes, buttons, hyperlinks and
// equations: objects only the body text takes.
bool insertsBodyObject(int action) {
    switch (action) {
        case 142:  // InsertFootnote
        case 143:  // InsertEndnote
        case 146:  // InsertComment
        case 260:  // InsertTable
        case 261:  // InsertTextBox
        case 262:  // InsertButton
        case 263:  // InsertEquation
        case 388:  // InsertHyperText
            return true;
        default:
            return false;
    }
}

// The text saying why an object cannot go where the caret stands; 0 when
// the action is not refused for that.
int refusedHereText(const KeyBinding& row) {
    const int action = static_cast<int>(row.action);
    if (!g_edit || g_edit->textKind == kTextBody || !insertsBodyObject(action) ||
        Cmd_IsEnabled(action))
        return 0;
    return g_edit->textKind == kTextCell ? kCellRefusedText : kInnerRefusedText;
}

bool rowMayRun(const KeyBinding& row) {
    const int action = static_cast<int>(row.action);
    if (!Cmd_IsEnabled(action) || g_commandInterop->actionLocked(action)) return false;
    return !(action == kActFileOpen && fileOpenRefused());
}

// The long form of the action's first binding; empty when it has none.
std::string longKeyText(int action) {
    std::uint32_t keys[2] = {};
    if (!Key_FindActionKey(action, keys)) return {};
    return HotKey_FormatKeyPair(keys[0], keys[1]);
}

std::string slotKeyText(int slot, int base, int slots) {
    const ResModule* res = L20_CurrentResModule();
    if (slot < 1 || slot > slots) return L20_LoadResString(res, kResSlotOutOfRange);
    std::string text = longKeyText(base + slot);
    return text.empty() ? L20_LoadResString(res, kResNoKey) : text;
}

std::int32_t copyText(std::string_view text, char* buffer, std::int32_t length) {
    if (!buffer || length < 1) return 0;
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(length - 1));
    // A UTF-8 character is never cut in two.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<std::int32_t>(n);
}

std::int32_t copyText(const HString& text, HChar* buffer, std::int32_t length) {
    if (!buffer || length < 1) return 0;
    // Every unit of the program's code is a whole character.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<std::int32_t>(n);
}

}  // namespace

std::int32_t Key_MacroSlotKeyText(int slot, HChar* buffer, std::int32_t length) {
    return copyText(Code_Utf8ToHStr(slotKeyText(slot, kMacroSlotBase, kMacroKeySlots)), buffer,
                    length);
}

std::int32_t Key_StyleSlotKeyText(int slot, char* buffer, std::int32_t length) {
    return copyText(slotKeyText(slot, kStyleSlotBase, kStyleKeySlots), buffer, length);
}

std::int32_t Key_IdiomKeyText(char* buffer, std::int32_t length) {
    return copyText(longKeyText(kActIdiomExpand), buffer, length);
}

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
    bool readOnlyRefused = false;
    int refusedHere = 0;
    for (const KeyBinding& row : g_keyTable) {
        const bool candidate =
            pending ? row.second == code && row.first == g_keyPrefix : row.first == code;
        if (!candidate) continue;
        if (!pending && row.second != 0) {
            startsTwoStroke = true;
            continue;
        }
        if (!rowMayRun(row)) {
            readOnlyRefused = readOnlyRefused || refusedAsReadOnly(row);
            if (!refusedHere) refusedHere = refusedHereText(row);
            continue;
        }
        L20_SetKeyPrefixPending(0);
        *action = static_cast<int>(row.action);
        return kKeyBound;
    }
    // A key whose action a read-only document refuses says why, rather
    // than seem lost.
    if (readOnlyRefused && !startsTwoStroke) L20_SetErrorResText(kReadOnlyRefusedText);
    // So does an object the text at the caret cannot take (the keys of
    // Insert > Equation in a table cell seemed dead).
    else if (refusedHere && !startsTwoStroke)
        L20_SetErrorResText(refusedHere);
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
