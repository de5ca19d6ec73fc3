/*
 * Carries histories between combos and numbered INI values, escaping texts on the way out and
 * unescaping them on the way in. A plain history lives in the combo itself, while a file history
 * keeps full paths in a string list beside a combo that shows shortened ones, so row i of the
 * combo must stay entry i of the list. A file history is loaded, promoted as files are used, then
 * saved, which also frees it. Loading stops at the first empty value, so the numbering must have
 * no gaps.
 */
#include "dialogs/dialog_history.h"

#include <filesystem>
#include <system_error>

#include "dialogs/dialog_conventions.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/dialog.h"

namespace {

constexpr const char* kFileListKey = "FileList";

std::string key(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

std::string itemText(HWND combo, int index) {
    // Without an output record the message answers only the length, which sizes the buffer for the
    // second call. A negative answer, for a row that cannot be read, gives an empty text.
    const LRESULT length = SendMessage(combo, kListGetText, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    CtlTextOut out{text.data(), text.size()};
    SendMessage(combo, kListGetText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&out));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The first `chars` characters of a UTF-8 text.
std::string firstChars(std::string_view text, int chars) {
    std::size_t at = 0;
    // Each round takes one lead byte and the continuation bytes (10xxxxxx) after it, so a two-byte
    // character counts once and the cut never splits one.
    for (int n = 0; at < text.size() && n < chars; ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return std::string(text.substr(0, at));
}

// Only 0 has a meaning for `at`: it puts the text on top, and other values append. The full path
// must be taken from the list, as the combo gets the shortened text.
void addToCombo(HWND combo, const std::string& path, int at) {
    const std::string shown = firstChars(path, kFileHistoryShownChars);
    if (at == 0)
        SendMessage(combo, kHistoryPutText, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    else
        SendMessage(combo, kListAddText, 0, reinterpret_cast<LPARAM>(shown.c_str()));
}

bool fileExists(const std::string& path) {
    // With an error code the check does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

std::string Util_HistoryEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            // Doubling keeps a path such as C:\new from being read back as C:, a line break and
            // ew.
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Util_HistoryUnescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to pair with and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        // Any other character stands for itself, which also turns a doubled backslash into one.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return out;
}

int Util_ComboLoadHistory(HWND combo, std::string_view file, std::string_view section,
                          std::string_view prefix, int count, int) {
    // Items already in the combo stay, and the answer counts them too.
    for (int i = 0; i < count; ++i) {
        const std::string value = L20_GetIniString(section, key(prefix, i), "", file);
        if (value.empty()) break;
        const std::string text = Util_HistoryUnescape(value);
        SendMessage(combo, kListAddText, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return static_cast<int>(SendMessage(combo, kListCount, 0, 0));
}

int Util_ComboSaveHistory(HWND combo, std::string_view file, std::string_view section,
                          std::string_view prefix, int count, int) {
    const int items = static_cast<int>(SendMessage(combo, kListCount, 0, 0));
    const std::string sectionName(section);
    int ok = 1;
    for (int i = 0; i < count; ++i) {
        // With 3 items and count 5, keys 3 and 4 are emptied, so older texts there are not loaded
        // again. An empty item in the middle would end the next load at that point.
        const std::string value = i < items ? Util_HistoryEscape(itemText(combo, i)) : "";
        const std::string k = key(prefix, i);
        if (!L20_WriteIniString(sectionName, k.c_str(), value.c_str(), file)) ok = 0;
    }
    return ok;
}

StrListPtr Util_FileListLoad(HWND combo, std::string_view section, bool existingOnly) {
    StrListPtr list = L20_StrListNew();
    for (int i = 0; i < kFileHistoryMax; ++i) {
        const std::string k = key(kFileListKey, i);
        const std::string value = L20_GetIniString(section, k, "", kDlgConfigFile);
        if (value.empty()) break;
        const std::string path = Util_HistoryUnescape(value);
        // A missing file is skipped in both list and combo, so their indexes stay equal if the
        // combo began empty. Saving this list later drops the path from the INI file and closes
        // the gap.
        if (existingOnly && !fileExists(path)) continue;
        L20_StrListAdd(list.get(), path);
        if (combo) addToCombo(combo, path, -1);
    }
    if (combo && L20_StrListCount(list.get()) > 0) SendMessage(combo, kListSetSel, 0, 0);
    return list;
}

void Util_FileListPromote(HWND combo, StrList* list, std::string_view path) {
    if (!list) return;
    // Going backwards keeps the indexes still to be visited valid after a removal. Paths match
    // only when equal byte for byte, case included. `path` must not point into the list's own
    // storage, since the matching entry is removed before `path` is inserted.
    for (int i = L20_StrListCount(list) - 1; i >= 0; --i)
        if (L20_StrListGet(list, i) == path) {
            L20_StrListRemove(list, i);
            if (combo) SendMessage(combo, kListDelete, static_cast<WPARAM>(i), 0);
        }
    L20_StrListInsert(list, 0, path);
    if (combo) addToCombo(combo, std::string(path), 0);
    // A new path on a full list makes 11 entries, and index 10 is then removed from both sides.
    while (L20_StrListCount(list) > kFileHistoryMax) {
        const int last = L20_StrListCount(list) - 1;
        L20_StrListRemove(list, last);
        if (combo) SendMessage(combo, kListDelete, static_cast<WPARAM>(last), 0);
    }
    if (combo) SendMessage(combo, kListSetSel, 0, 0);
}

void Util_FileListSave(StrListPtr& list, std::string_view section) {
    const std::string sectionName(section);
    const int count = L20_StrListCount(list.get());
    for (int i = 0; i < kFileHistoryMax; ++i) {
        const std::string k = key(kFileListKey, i);
        if (i < count) {
            const std::string value = Util_HistoryEscape(L20_StrListGet(list.get(), i));
            L20_WriteIniString(sectionName, k.c_str(), value.c_str(), kDlgConfigFile);
        } else {
            // A shorter list must not leave older entries to be read back.
            L20_DeleteIniKey(sectionName, k, kDlgConfigFile);
        }
    }
    L20_StrListFree(list);
}
