/*
 * Runs the bookmark menu and the web style menu, each on behalf of an invisible window. open()
 * makes the window, which posts itself a command while it is being created, so the menu runs from
 * the message loop, after open() has filled in the owner, the id and the position. runMenu builds
 * the menu, waits for the choice, reports it through Picker_Notify and posts WM_CLOSE; the end of
 * the window then tells the parent. The bookmark source and the text last chosen are shared by all
 * these windows, so the text can still be read once its menu has gone.
 */
#include "shell/pickers/internet_menus.h"

#include <memory>

#include "layout/edit/status_line.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/toolbar.h"
#include "platform/utf8_cut.h"
#include "shell/pickers/pickers.h"

namespace {

constexpr const char* kBookmarkClass = "ToolbarPopupMenuInternetBookmark";
constexpr const char* kHtmlStyleClass = "ToolbarPopupMenuHTMLStyle";
constexpr int kBookmarkMenu = RES_MENU(429);
constexpr int kHtmlStyleMenu = RES_MENU(430);
constexpr int kMoreBookmarksText = RES_TEXT(9815);
constexpr int kHtmlStyles = 20;
constexpr UINT kRunMenu = 0xFFFF;  // the command the window posts itself
// Counts the top menu too, so at most 255 folders can be open inside one another.
constexpr std::size_t kMaxBookmarkDepth = 256;
constexpr std::size_t kItemTextBytes = 32;

BookmarkSource g_source;
std::string g_chosen;

struct MenuWindow {
    bool bookmarks = false;
    HWND parent = nullptr;  // the bar, told when the menu closes
    HWND owner = nullptr;   // receives the choice
    int id = 0;
    POINT at{};
    std::vector<std::string> addresses;
    int count = 0;
};

// Null until WM_CREATE has stored the state and again after WM_NCDESTROY has cleared it, so
// callers test the result.
MenuWindow* stateOf(HWND hwnd) {
    return reinterpret_cast<MenuWindow*>(GetWindowLongPtr(hwnd, 0));
}

// A bookmark's address on the status line while its item is highlighted.
void showStatus(const MenuWindow& w, WPARAM wParam) {
    const UINT flags = HIWORD(wParam);
    const int item = LOWORD(wParam);
    if (flags == 0xFFFF) {
        View_SetStatusMessage(nullptr, 0);
    } else if (item == 0xFFFF) {
        return;
    } else {
        const int link = item - kFirstBookmarkItem;
        const bool isLink = link >= 0 && link < w.count && static_cast<std::size_t>(link) < w.addresses.size();
        View_SetStatusMessage(isLink ? w.addresses[static_cast<std::size_t>(link)].c_str() : "", 0);
    }
    View_UpdateStatusBar();
}

// With five links the ids 2 to 6 are links 0 to 4 and 8 is the "more" item, reported as -1. The
// text is stored before the notification because the owner may read it with Picker_BookmarkText
// while handling the message. Other ids notify nothing.
void chooseBookmark(HWND hwnd, MenuWindow& w, UINT id) {
    const int link = static_cast<int>(id) - kFirstBookmarkItem;
    if (link >= 0 && link < w.count && static_cast<std::size_t>(link) < w.addresses.size()) {
        g_chosen = w.addresses[static_cast<std::size_t>(link)];
        Picker_Notify(w.owner, hwnd, w.id, kPickerChosen, link, link);
    } else if (static_cast<int>(id) == w.count + 3) {
        g_chosen = kMoreBookmarks;
        Picker_Notify(w.owner, hwnd, w.id, kPickerChosen, -1, -1);
    }
}

void runMenu(HWND hwnd, MenuWindow& w) {
    HMENU menu = L20_LoadMenu(L20_CurrentResModule(), w.bookmarks ? kBookmarkMenu : kHtmlStyleMenu);
    HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (popup && w.bookmarks) {
        const std::vector<BookmarkEntry> entries = g_source.list ? g_source.list() : Inet_BookmarkList();
        w.count = Toolbar_FillBookmarkMenu(popup, entries, GetSystemMetrics(SM_CXSCREEN) * 7 / 10, &w.addresses);
        // The placeholder says there are none.
        if (w.count > 0) RemoveMenu(popup, 0, MF_BYPOSITION);
    }
    // TPM_RETURNCMD makes the call wait until the menu closes and return the chosen id itself,
    // with no WM_COMMAND sent; 0 means that nothing was chosen.
    const UINT chosen =
        popup ? TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, w.at.x, w.at.y, 0, hwnd, nullptr) : 0;
    // Destroys the folders' submenus as well, since they hang in this menu.
    if (menu) DestroyMenu(menu);
    if (w.bookmarks) {
        View_SetStatusMessage(nullptr, 0);
        if (chosen != 0) chooseBookmark(hwnd, w, chosen);
    } else if (chosen >= 1 && chosen <= kHtmlStyles) {
        Picker_Notify(w.owner, hwnd, w.id, kPickerChosen, static_cast<int>(chosen), static_cast<int>(chosen));
    }
    // Posted, not destroyed here: WM_NCDESTROY deletes `w`. It is also posted when the menu could
    // not be loaded, so the parent still hears of the close.
    PostMessage(hwnd, WM_CLOSE, 0, 0);
}

LRESULT menuProc(HWND hwnd, UINT m, WPARAM wParam, LPARAM lParam) {
    MenuWindow* w = stateOf(hwnd);
    switch (m) {
        case WM_CREATE:
            SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new MenuWindow));
            // Must be posted: the record is still blank here, and open() fills it in only after
            // CreateWindowEx has returned.
            PostMessage(hwnd, WM_COMMAND, kRunMenu, 0);
            return 0;
        case WM_COMMAND:
            if (w && LOWORD(wParam) == kRunMenu) runMenu(hwnd, *w);
            return 0;
        case WM_MENUSELECT:
            if (w && w->bookmarks) showStatus(*w, wParam);
            return 0;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_NCDESTROY:
            if (w && IsWindow(w->parent)) SendMessage(w->parent, kMsgToolbarNotify, 0, kToolbarDropDownClosed);
            delete w;
            SetWindowLongPtr(hwnd, 0, 0);
            return 0;
        default:
            return DefWindowProc(hwnd, m, wParam, lParam);
    }
}

HWND open(const char* className, bool bookmarks, HWND parent, HWND owner, int x, int y, int commandId) {
    WNDCLASS existing;
    if (!GetClassInfo(nullptr, className, &existing)) {
        WNDCLASS wc;
        wc.lpfnWndProc = menuProc;
        wc.cbWndExtra = sizeof(void*);
        wc.lpszClassName = className;
        if (!RegisterClass(&wc)) return nullptr;
    }
    // Never shown: it only owns the menu while it is tracked.
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, className, "", WS_POPUP, x, y,
                               0, 0, parent, nullptr, nullptr, nullptr);
    MenuWindow* w = hwnd ? stateOf(hwnd) : nullptr;
    if (!w) return nullptr;
    w->bookmarks = bookmarks;
    w->parent = parent;
    w->owner = owner;
    w->id = commandId;
    w->at = {x, y};
    return hwnd;
}

}  // namespace

void Toolbar_SetBookmarkSource(BookmarkSource source) {
    g_source = std::move(source);
}

const BookmarkSource& Toolbar_BookmarkSource() {
    return g_source;
}

std::string Toolbar_BookmarkItemText(const std::string& name) {
    if (name.size() <= kItemTextBytes) return name;
    return name.substr(0, Utf8_CutLength(name, kItemTextBytes - 1)) + "...";
}

// `open` is a stack with `menu` at the bottom; entries go into the menu on its top, a folder
// pushes its submenu and a folder end pops it. Links are numbered across all levels in one
// sequence.
int Toolbar_FillBookmarkMenu(HMENU menu, const std::vector<BookmarkEntry>& entries, int limit,
                             std::vector<std::string>* addresses) {
    std::vector<HMENU> open{menu};
    const int itemHeight = Ui_FontHeight() + 6;
    int height = 0, count = 0;
    bool full = false;
    for (const BookmarkEntry& e : entries) {
        if (e.kind == BookmarkEntry::Kind::kFolderEnd) {
            // A surplus folder end is ignored, so the top menu never leaves the stack.
            if (open.size() > 1) open.pop_back();
            continue;
        }
        // Only the top menu's items count towards its height.
        if (open.size() == 1) {
            height += itemHeight;
            // With items of 20 pixels and a limit of 100, four fit and the fifth ends the filling,
            // together with all entries after it.
            if (height >= limit) {
                full = true;
                break;
            }
        }
        HMENU current = open.back();
        const std::string text = Toolbar_BookmarkItemText(e.name);
        switch (e.kind) {
            case BookmarkEntry::Kind::kFolder: {
                if (open.size() >= kMaxBookmarkDepth) return count;
                HMENU sub = CreatePopupMenu();
                if (!sub) return count;
                AppendMenu(current, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
                open.push_back(sub);
                break;
            }
            case BookmarkEntry::Kind::kLink:
                // The id is taken before the count goes up, so link n has the id n + 2 and its
                // address at index n. This needs `addresses` to be empty on entry.
                AppendMenu(current, MF_STRING, static_cast<UINT_PTR>(kFirstBookmarkItem + count), text.c_str());
                addresses->push_back(e.address);
                ++count;
                break;
            case BookmarkEntry::Kind::kFolderEnd:
                break;
        }
    }
    if (full)
        AppendMenu(menu, MF_STRING, static_cast<UINT_PTR>(count + 3),
                   L20_LoadResString(L20_CurrentResModule(), kMoreBookmarksText).c_str());
    return count;
}

HWND Picker_CreateBookmarkMenu(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(kBookmarkClass, true, parent, owner, x, y, commandId);
}

HWND Picker_CreateHtmlStyleMenu(HWND parent, HWND owner, int x, int y, int commandId) {
    return open(kHtmlStyleClass, false, parent, owner, x, y, commandId);
}

const std::string& Picker_BookmarkText() {
    return g_chosen;
}
