// The menus' own records, shared by this folder's source files only (Qt
// types).
#pragma once

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/ui/menus/menu.h"

struct UiMenuItem {
    UINT flags = 0;  // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_DISABLED
    UINT id = 0;
    HMENU popup = nullptr;  // owned by the item
    std::string text;
};

struct UiMenu {
    bool bar = false;
    std::vector<UiMenuItem> items;
    // The QMenuBar or QMenu widgets that show this menu.
    std::vector<QPointer<QWidget>> faces;
};

// The live menu behind a handle, or null.
UiMenu* Menu_Find(HMENU menu);

// Where an item lies: its menu and position.
struct MenuSpot {
    UiMenu* menu = nullptr;
    int position = -1;
};
// By position, or by command id depth first through the pop-ups.
MenuSpot Menu_Locate(HMENU menu, UINT item, UINT flags);

// Every face of a menu shows a change: an item's state or text, or the
// whole list of items.
void Menu_ShowItem(UiMenu* menu, int position);
void Menu_ShowItems(UiMenu* menu);
// A destroyed menu's faces let go of it.
void Menu_DropFaces(UiMenu* menu);
