// Menu records: creating, loading from the bundle, reading and changing
// items. What the faces show follows every change (menu_faces.cpp).
#include <algorithm>
#include <map>
#include <memory>

#include "platform/errors.h"
#include "platform/ui/menus/menu_internal.h"
#include "platform/ui/ui_internal.h"

namespace {

// Keeps menu records in one table keyed by handle and carries out the item calls on them. A handle
// is checked through Menu_Find before its record is read, so a destroyed one comes back as null.
// Calls that name an item go through Menu_Locate, then read or change the record found and have
// Menu_ShowItem or Menu_ShowItems bring the faces up to date. A pop-up item owns its menu:
// replacing, deleting or destroying it takes the pop-up along, while RemoveMenu hands it back
// alive.
std::map<HMENU, std::unique_ptr<UiMenu>>& registry() {
    static std::map<HMENU, std::unique_ptr<UiMenu>> menus;
    return menus;
}

// The handle is the record's own address, read before the pointer moves into the table. The record
// stays on the heap at that address until DestroyMenu.
HMENU makeMenu(bool bar) {
    auto menu = std::make_unique<UiMenu>();
    menu->bar = bar;
    auto* handle = reinterpret_cast<HMENU>(menu.get());
    registry().emplace(handle, std::move(menu));
    return handle;
}

// The bits an item keeps as its state. MF_BYPOSITION tells how to find an item and must not end up
// in its flags.
constexpr UINT kStateBits = MF_CHECKED | MF_GRAYED | MF_DISABLED;

// A separator drops state, id and text, so its flags equal MF_SEPARATOR exactly. Otherwise
// idOrPopup is read as a handle or as an id, depending on MF_POPUP; an id keeps its low 16 bits,
// as many as the LOWORD of a WM_COMMAND holds, so 0x1000A becomes 10.
UiMenuItem makeItem(UINT flags, UINT_PTR idOrPopup, const char* text) {
    UiMenuItem item;
    item.flags = flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_SEPARATOR) {
        item.flags = MF_SEPARATOR;
        return item;
    }
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup & 0xFFFF);
    item.text = text ? text : "";
    return item;
}

// Items that are no pop-ups pass; a pop-up must name a live menu, or the item would own a dead
// handle.
bool validPopup(const UiMenuItem& item) {
    return !(item.flags & MF_POPUP) || Menu_Find(item.popup);
}

// Pop-up items and separators never match, though both carry id 0. In a bar of File (10,
// separator, 20) and Edit (30, Options (40)), id 40 passes through File, then Edit, and answers
// Options with position 0. With duplicate ids the first in this order wins.
MenuSpot findById(UiMenu* menu, UINT id) {
    for (int i = 0; i < static_cast<int>(menu->items.size()); ++i) {
        const UiMenuItem& item = menu->items[static_cast<std::size_t>(i)];
        if (item.flags & MF_POPUP) {
            if (UiMenu* sub = Menu_Find(item.popup)) {
                MenuSpot spot = findById(sub, id);
                if (spot.menu) return spot;
            }
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return {menu, i};
        }
    }
    return {};
}

// Fills each pop-up before it is attached, going one level deeper per call. Going through
// AppendMenu gives bundle items the same rules as items added by hand.
void addResourceItems(HMENU menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        UINT state = 0;
        if (item.flags & kMenuChecked) state |= MF_CHECKED;
        if (item.flags & kMenuGrayed) state |= MF_GRAYED;
        switch (item.kind) {
            case MenuItem::Kind::Separator:
                AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
                break;
            case MenuItem::Kind::Popup: {
                HMENU sub = CreatePopupMenu();
                addResourceItems(sub, item.children);
                AppendMenu(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(sub),
                           item.text.c_str());
                break;
            }
            case MenuItem::Kind::Command:
                AppendMenu(menu, MF_STRING | state, item.id, item.text.c_str());
                break;
        }
    }
}

// Takes an item out; answers it (its pop-up still alive) or nothing.
bool takeItem(HMENU menu, UINT position, UINT flags, UiMenuItem* out) {
    MenuSpot spot = Menu_Locate(menu, position, flags);
    if (!spot.menu) return false;
    auto at = spot.menu->items.begin() + spot.position;
    *out = *at;
    // The copy in out is made first, since erasing invalidates the iterator. The pop-up is not
    // destroyed here: DeleteMenu and RemoveMenu differ in just that.
    spot.menu->items.erase(at);
    Menu_ShowItems(spot.menu);
    return true;
}

// Changes the bits under mask and leaves the others. Answers those bits as they were before, or
// kMenuNoItem if there is no such item; faces are told only of a real change.
UINT changeState(HMENU menu, UINT item, UINT flags, UINT mask, UINT bits) {
    MenuSpot spot = Menu_Locate(menu, item, flags);
    if (!spot.menu) return kMenuNoItem;
    UiMenuItem& it = spot.menu->items[static_cast<std::size_t>(spot.position)];
    const UINT before = it.flags & mask;
    it.flags = (it.flags & ~mask) | (bits & mask);
    if (before != (it.flags & mask)) Menu_ShowItem(spot.menu, spot.position);
    return before;
}

}  // namespace

UiMenu* Menu_Find(HMENU menu) {
    auto it = registry().find(menu);
    return it == registry().end() ? nullptr : it->second.get();
}

// A position counts within this menu alone, while a command id is also sought in its pop-ups. An
// empty spot has a null menu, which callers test before using the position.
MenuSpot Menu_Locate(HMENU handle, UINT item, UINT flags) {
    UiMenu* menu = Menu_Find(handle);
    if (!menu) return {};
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return {};
        return {menu, static_cast<int>(item)};
    }
    return findById(menu, item);
}

HMENU CreateMenu() {
    return makeMenu(true);
}

HMENU CreatePopupMenu() {
    return makeMenu(false);
}

// The record leaves the table before its pop-ups are destroyed, so a handle met again on the way
// down is no longer found and the descent ends. The local pointer keeps the record alive until its
// faces have let go and its items are walked.
BOOL DestroyMenu(HMENU handle) {
    auto it = registry().find(handle);
    if (it == registry().end()) return FALSE;
    std::unique_ptr<UiMenu> menu = std::move(it->second);
    registry().erase(it);
    Menu_DropFaces(menu.get());
    for (const UiMenuItem& item : menu->items)
        if (item.flags & MF_POPUP) DestroyMenu(item.popup);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return Menu_Find(menu) ? TRUE : FALSE;
}

// The texts are copied into the items, so a later change of language does not alter a menu already
// loaded.
HMENU L20_LoadMenu(const ResModule* module, int id) {
    const MenuRes* res = Res_FindMenu(module, id);
    if (!res) return nullptr;
    HMENU menu = CreateMenu();
    addResourceItems(menu, res->items);
    return menu;
}

// An empty menu answers 0, an unknown handle -1.
int GetMenuItemCount(HMENU handle) {
    UiMenu* menu = Menu_Find(handle);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
    UiMenu* menu = Menu_Find(handle);
    if (!menu || position < 0 || position >= static_cast<int>(menu->items.size()))
        return kMenuNoItem;
    const UiMenuItem& item = menu->items[static_cast<std::size_t>(position)];
    return (item.flags & (MF_POPUP | MF_SEPARATOR)) ? kMenuNoItem : item.id;
}

HMENU GetSubMenu(HMENU handle, int position) {
    UiMenu* menu = Menu_Find(handle);
    if (!menu || position < 0 || position >= static_cast<int>(menu->items.size())) return nullptr;
    const UiMenuItem& item = menu->items[static_cast<std::size_t>(position)];
    return (item.flags & MF_POPUP) ? item.popup : nullptr;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuSpot spot = Menu_Locate(menu, item, flags);
    return spot.menu ? spot.menu->items[static_cast<std::size_t>(spot.position)].flags
                     : kMenuNoItem;
}

std::string Ui_MenuItemText(HMENU menu, UINT item, UINT flags) {
    MenuSpot spot = Menu_Locate(menu, item, flags);
    return spot.menu ? spot.menu->items[static_cast<std::size_t>(spot.position)].text
                     : std::string();
}

// Cuts the text at its first tab and adds the new shortcut: "&Open...\tCtrl+O" with "Alt+O"
// becomes "&Open...\tAlt+O". Empty text ends it early, which covers separators and items not
// found.
void Ui_SetMenuItemShortcut(HMENU menu, UINT item, UINT flags, const std::string& shortcut) {
    const std::string text = Ui_MenuItemText(menu, item, flags);
    if (text.empty()) return;
    const std::string base = text.substr(0, text.find('\t'));
    const std::string wanted = shortcut.empty() ? base : base + '\t' + shortcut;
    if (wanted == text) return;
    const UINT by = flags & MF_BYPOSITION;
    const UINT id = by ? GetMenuItemID(menu, static_cast<int>(item)) : item;
    // ModifyMenu replaces the whole item, so the present state and id must be handed back to it or
    // they would be lost.
    const UINT state = GetMenuState(menu, item, by) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    ModifyMenu(menu, item, by | MF_STRING | state, id, wanted.c_str());
}

BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
    UiMenu* menu = Menu_Find(handle);
    if (!menu) return FALSE;
    UiMenuItem item = makeItem(flags, idOrPopup, text);
    if (!validPopup(item) || item.popup == handle) return FALSE;
    UiMenu* target = menu;
    std::size_t at = menu->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end is cut to the item count, which AppendMenu relies on when it
        // passes 0xFFFFFFFF. A command id that is not found leaves the new item at the end of this
        // menu.
        at = std::min<std::size_t>(position, menu->items.size());
    } else if (MenuSpot spot = findById(menu, position); spot.menu) {
        target = spot.menu;
        at = static_cast<std::size_t>(spot.position);
    }
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(at), item);
    Menu_ShowItems(target);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text) {
    return InsertMenu(menu, 0xFFFFFFFF, (flags & ~MF_BYCOMMAND) | MF_BYPOSITION, idOrPopup, text);
}

// The new item is checked before the old one is touched, so a refused call changes nothing. The
// old pop-up is destroyed unless the new item names the same one.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
    MenuSpot spot = Menu_Locate(menu, position, flags);
    if (!spot.menu) return FALSE;
    UiMenuItem item = makeItem(flags, idOrPopup, text);
    if (!validPopup(item)) return FALSE;
    UiMenuItem& old = spot.menu->items[static_cast<std::size_t>(spot.position)];
    // The same command with another text or state keeps its faces' actions,
    // so that an open pop-up is not rebuilt under the pointer.
    const bool sameCommand = !(old.flags & (MF_POPUP | MF_SEPARATOR)) &&
                             !(item.flags & (MF_POPUP | MF_SEPARATOR)) && old.id == item.id;
    if ((old.flags & MF_POPUP) && old.popup != item.popup) DestroyMenu(old.popup);
    old = item;
    if (sameCommand)
        Menu_ShowItem(spot.menu, spot.position);
    else
        Menu_ShowItems(spot.menu);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    UiMenuItem item;
    if (!takeItem(menu, position, flags, &item)) return FALSE;
    if (item.flags & MF_POPUP) DestroyMenu(item.popup);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    UiMenuItem item;
    return takeItem(menu, position, flags, &item) ? TRUE : FALSE;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT check) {
    return changeState(menu, item, check, MF_CHECKED, check);
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    return changeState(menu, item, enable, MF_GRAYED | MF_DISABLED, enable);
}

// A null menu takes the window's menu away; a handle that is not live is refused.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    UiWindow* w = Ui_FindAlive(hwnd);
    if (!w || (menu && !Menu_Find(menu))) return FALSE;
    w->menu = menu;
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    // The window stores a bare handle, and its menu may have been destroyed since SetMenu, so it
    // is looked up again here.
    return (w && Menu_Find(w->menu)) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
    UiMenu* menu = Menu_Find(GetMenu(hwnd));
    if (!menu) return FALSE;
    Menu_ShowItems(menu);
    return TRUE;
}
