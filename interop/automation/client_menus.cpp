// A client's menu for its documents: read from a script in an INI file the
// client names, shown as a popup of its own in the frame's menu bar while
// one of those documents is active. Choosing an item sends the client event
// 6 with the item's number.
//
// Script (section "Menu<n>", keys "COUNT" and "ITEM0".."ITEM<COUNT-1>"):
//     POPUP "Title"
//     BEGIN
//         MENUITEM "Text", 12
//         MENUITEM SEPARATOR
//         POPUP "More"
//         BEGIN ... END
//     END
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "interop/automation.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "interop/automation/shell_link.h"
#include "model/doc_windows.h"
#include "platform/ini_access.h"
#include "platform/ui/menus/menu.h"

namespace {

constexpr UINT kFirstItemCommand = 21001;
// Item 1000 would be command 22001, the first client button's: items run
// to 999.
constexpr int kLastItem = 999;
constexpr int kClientMenuPosition = 9;
constexpr std::size_t kTextBytes = 260;

// The client menu of a document window.
struct WindowMenu {
    WindowHandle window = nullptr;
    int set = -1;
    HMENU popup = nullptr;
    std::string title;
    std::vector<std::pair<int, bool>> items;  // item number, enabled
};

std::string g_menuFile;                // the client-menu script
std::vector<WindowMenu> g_windowMenus;  // windows with a client menu
// The window whose popup the frame shows (null: none).
WindowHandle g_installedWindow = nullptr;

bool isOpenWindow(WindowHandle window) {
    for (int i = 0; i < g_docWinList.count; ++i)
        if (window && g_docWinList.recs[i].docWindow == window) return true;
    return false;
}

WindowMenu* menuOf(WindowHandle window) {
    for (WindowMenu& m : g_windowMenus)
        if (m.window == window) return &m;
    return nullptr;
}

// ---- The script ------------------------------------------------------------------------

enum class LineKind { Blank, Popup, Begin, Item, Separator, End, Invalid };

struct Line {
    LineKind kind = LineKind::Invalid;
    std::string text;
    int number = 0;
};

bool startsWith(std::string_view s, std::string_view word) { return s.substr(0, word.size()) == word; }

std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The quoted text of a line's rest (up to a tab), and what follows it.
std::optional<std::string> quoted(std::string_view rest, std::string_view* after) {
    rest = rest.substr(0, rest.find('\t'));
    const std::size_t open = rest.find('"');
    const std::size_t close = rest.rfind('"');
    if (open == std::string_view::npos || close == open) return std::nullopt;
    std::string text(rest.substr(open + 1, close - open - 1));
    if (text.empty() || text.size() > kTextBytes) return std::nullopt;
    if (after) *after = rest.substr(close + 1);
    return text;
}

Line parseLine(std::string_view raw) {
    const std::string_view s = skipBlanks(raw);
    Line line;
    if (s.empty()) {
        line.kind = LineKind::Blank;
    } else if (startsWith(s, "POPUP")) {
        if (auto text = quoted(s.substr(5), nullptr)) line = {LineKind::Popup, *text, 0};
    } else if (startsWith(s, "BEGIN")) {
        line.kind = LineKind::Begin;
    } else if (startsWith(s, "END")) {
        line.kind = LineKind::End;
    } else if (startsWith(s, "MENUITEM")) {
        const std::string_view rest = skipBlanks(s.substr(8));
        if (startsWith(rest, "SEPARATOR")) {
            line.kind = LineKind::Separator;
        } else {
            std::string_view after;
            if (auto text = quoted(rest, &after)) {
                while (!after.empty() && (after.front() == ' ' || after.front() == ',' || after.front() == '\t'))
                    after.remove_prefix(1);
                int number = 0;
                std::size_t digits = 0;
                while (digits < after.size() && digits < 5 && std::isdigit(static_cast<unsigned char>(after[digits])))
                    number = number * 10 + (after[digits++] - '0');
                if (digits > 0 && number >= 1 && number <= kLastItem) line = {LineKind::Item, *text, number};
            }
        }
    }
    return line;
}

// The lines of set n, or nothing when the script is missing or invalid.
std::optional<std::vector<Line>> readScript(int set) {
    if (g_menuFile.empty()) return std::nullopt;
    const std::string section = "Menu" + std::to_string(set);
    const int count = L20_GetIniInt(section, "COUNT", 0, g_menuFile);
    if (count <= 3) return std::nullopt;
    std::vector<Line> lines;
    int depth = 0;
    bool openPopup = false, closed = false, started = false;
    for (int i = 0; i < count; ++i) {
        const std::string raw = L20_GetIniString(section, "ITEM" + std::to_string(i), "", g_menuFile);
        if (raw.empty()) continue;
        const Line line = parseLine(raw);
        if (line.kind == LineKind::Blank) continue;
        if (closed || line.kind == LineKind::Invalid) return std::nullopt;
        switch (line.kind) {
            case LineKind::Popup:
                if (openPopup || (started && depth == 0)) return std::nullopt;
                openPopup = true;
                started = true;
                break;
            case LineKind::Begin:
                if (!openPopup) return std::nullopt;
                openPopup = false;
                ++depth;
                break;
            case LineKind::Item:
            case LineKind::Separator:
                if (depth == 0 || openPopup) return std::nullopt;
                break;
            case LineKind::End:
                if (depth == 0 || openPopup) return std::nullopt;
                if (--depth == 0) closed = true;
                break;
            default:
                break;
        }
        lines.push_back(line);
    }
    if (!closed) return std::nullopt;
    return lines;
}

// Builds the items from lines[at] (just after a BEGIN) into menu, up to
// the matching END; answers the index after it.
std::size_t buildItems(const std::vector<Line>& lines, std::size_t at, HMENU menu, WindowMenu& out) {
    while (at < lines.size()) {
        const Line& line = lines[at++];
        switch (line.kind) {
            case LineKind::Item:
                AppendMenu(menu, MF_STRING, kFirstItemCommand + static_cast<UINT>(line.number), line.text.c_str());
                out.items.emplace_back(line.number, true);
                break;
            case LineKind::Separator:
                AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
                break;
            case LineKind::Popup: {
                HMENU sub = CreatePopupMenu();
                ++at;  // its BEGIN
                at = buildItems(lines, at, sub, out);
                AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), (line.text + '\t').c_str());
                break;
            }
            case LineKind::End:
                return at;
            default:
                break;
        }
    }
    return at;
}

void enableItems(HMENU frame, const WindowMenu* menu, bool greyAll) {
    if (!frame || !menu) return;
    for (const auto& [number, enabled] : menu->items)
        EnableMenuItem(frame, kFirstItemCommand + static_cast<UINT>(number),
                       MF_BYCOMMAND | (enabled && !greyAll ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

// Takes the client popup out of the frame (without destroying it: the
// window keeps it).
void takeOutOfFrame(HMENU frame) {
    if (frame && g_installedWindow && GetMenuItemCount(frame) > kClientMenuPosition)
        RemoveMenu(frame, kClientMenuPosition, MF_BYPOSITION);
    g_installedWindow = nullptr;
}

void putIntoFrame(HMENU frame, const WindowMenu& menu) {
    if (!frame) return;
    if (g_installedWindow != menu.window) {
        takeOutOfFrame(frame);
        InsertMenu(frame, kClientMenuPosition, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(menu.popup),
                   menu.title.c_str());
        g_installedWindow = menu.window;
    }
    enableItems(frame, &menu, false);
}

void freeMenu(WindowMenu& menu, HMENU frame) {
    if (g_installedWindow == menu.window) takeOutOfFrame(frame);
    if (menu.popup) DestroyMenu(menu.popup);
    menu.popup = nullptr;
    menu.set = -1;
    menu.items.clear();
    menu.title.clear();
}

// Forgets the menus of windows that have closed.
void forgetClosedWindows() {
    HMENU frame = g_automationShell->frameMenu();
    for (WindowMenu& m : g_windowMenus)
        if (!isOpenWindow(m.window)) freeMenu(m, frame);
    std::erase_if(g_windowMenus, [](const WindowMenu& m) { return m.popup == nullptr; });
}

// Loads set n for the window; true when it now has that client menu.
bool loadMenuSet(WindowHandle window, int set) {
    forgetClosedWindows();
    HMENU frame = g_automationShell->frameMenu();
    const auto lines = readScript(set);
    if (!lines) {
        // An invalid script leaves the window without a client menu.
        if (WindowMenu* old = menuOf(window)) {
            freeMenu(*old, frame);
            std::erase_if(g_windowMenus, [](const WindowMenu& m) { return m.popup == nullptr; });
            g_automationShell->redrawMenuBars();
        }
        return false;
    }
    WindowMenu* menu = menuOf(window);
    if (!menu) {
        menu = &g_windowMenus.emplace_back();
        menu->window = window;
    }
    if (g_installedWindow == window) takeOutOfFrame(frame);
    if (menu->popup) DestroyMenu(menu->popup);
    *menu = WindowMenu{};
    menu->window = window;
    menu->set = set;
    menu->title = (*lines)[0].text;
    menu->popup = CreatePopupMenu();
    buildItems(*lines, 2, menu->popup, *menu);
    if (window == Dde_CurrentDocWindow()) putIntoFrame(frame, *menu);
    g_automationShell->redrawMenuBars();
    return true;
}

WindowMenu* currentMenu() {
    forgetClosedWindows();
    WindowMenu* menu = menuOf(Dde_CurrentDocWindow());
    return menu && menu->popup && menu->set != -1 ? menu : nullptr;
}

// The item's entries in the installed list; empty when there are none.
std::vector<std::pair<int, bool>*> entriesOf(WindowMenu& menu, int number) {
    std::vector<std::pair<int, bool>*> found;
    for (auto& item : menu.items)
        if (item.first == number) found.push_back(&item);
    return found;
}

}  // namespace

bool Api_HasClientMenu() { return currentMenu() != nullptr; }

void Api_InstallClientMenu(void* window) {
    forgetClosedWindows();
    HMENU frame = g_automationShell->frameMenu();
    if (!frame) return;
    if (WindowMenu* menu = menuOf(static_cast<WindowHandle>(window)); menu && menu->popup && menu->set != -1)
        putIntoFrame(frame, *menu);
    else
        enableItems(frame, menuOf(g_installedWindow), true);
}

void Api_ApplyClientSets(WindowHandle docWindow, int toolbarSet, int menuSet) {
    Api_ApplyClientToolSet(docWindow, toolbarSet);
    if (docWindow && menuSet >= 0) loadMenuSet(docWindow, menuSet);
}

int Api_InitMenu(ApiCall& call) {
    const DdeArg& file = call.arg(0);
    std::error_code error;
    if (file.kind == ArgKind::String) {
        const std::string path = Dde_ArgToSystem(file);
        if (std::filesystem::is_regular_file(path, error)) {
            g_menuFile = path;
            return 0;
        }
    }
    if (file.kind != ArgKind::Absent && !g_menuFile.empty() && std::filesystem::is_regular_file(g_menuFile, error))
        return 0;
    return Dde_BadArgument(call);
}

int Api_ModifyMenu(ApiCall& call) {
    if (call.arg(1).kind != ArgKind::Number) return Dde_BadArgument(call);
    if (!Dde_SelectDocArg(call, true, nullptr)) return -1;
    if (!loadMenuSet(Dde_CurrentDocWindow(), call.arg(1).number)) {
        call.error = kApiFailed;
        return -1;
    }
    return 0;
}

// The current menu's entries of the item the call names; none (with the
// call's error set) when the document, the number or the item is wrong.
std::vector<std::pair<int, bool>*> namedEntries(ApiCall& call, WindowMenu*& menu) {
    menu = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr)) return {};
    if (call.arg(1).kind != ArgKind::Number) {
        Dde_BadArgument(call);
        return {};
    }
    menu = currentMenu();
    auto entries = menu ? entriesOf(*menu, call.arg(1).number) : std::vector<std::pair<int, bool>*>{};
    if (entries.empty()) call.error = kApiFailed;
    return entries;
}

int Api_EnableMenu(ApiCall& call) {
    RestoreCurrent restore;
    WindowMenu* menu = nullptr;
    const auto entries = namedEntries(call, menu);
    if (entries.empty()) return -1;
    // "disable" as a word or a string, as EnableToolbar takes it.
    DdeArg& word = call.arg(2);
    const bool enable =
        !Dde_IsWord(word, "disable") &&
        !(word.kind == ArgKind::String && Dde_CompareNoCase(Dde_ArgToText(word), "disable") == 0);
    for (auto* entry : entries) entry->second = enable;
    if (HMENU frame = g_automationShell->frameMenu(); frame && g_installedWindow == menu->window)
        EnableMenuItem(frame, kFirstItemCommand + static_cast<UINT>(call.arg(1).number),
                       MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
    return 0;
}

int Api_GetMenuState(ApiCall& call) {
    RestoreCurrent restore;
    WindowMenu* menu = nullptr;
    const auto entries = namedEntries(call, menu);
    if (entries.empty()) return -1;
    return entries.front()->second ? 1 : 0;
}
