// The context menus of a right click in the text (sets 0..13, by where
// the click landed and what is selected).
#pragma once

#include <span>
#include <string>

#include "platform/ui/menus/menu.h"

// An item added to a context menu: the spelling suggestions.
struct ContextMenuItem {
    std::string text;
    UINT id = 0;
};

// The spelling menu's set.
inline constexpr int kSpellingMenuSet = 13;

// Loads the set's menu, adds the extra items (at the top of the spelling
// menu, below a separator elsewhere), greys what cannot run, shows it at
// the screen point and runs the command chosen.
void Menu_TrackContextPopup(int x, int y, int set, std::span<const ContextMenuItem> items = {});
// Greys the items of a pop-up whose commands cannot run now.
void Menu_GreyUnavailable(HMENU popup);
// Start-up: the editing code's right clicks come here.
void Menu_InstallContextMenus();
