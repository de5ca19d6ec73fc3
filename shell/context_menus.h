// The context menus of a right click in the text (sets 0..13, by where
// the click landed and what is selected).
#pragma once

#include "platform/ui/menus/menu.h"

// Loads the set's menu, greys what cannot run, shows it at the screen
// point and runs the command chosen.
void Menu_TrackContextPopup(int x, int y, int set);
// Greys the items of a pop-up whose commands cannot run now.
void Menu_GreyUnavailable(HMENU popup);
// Start-up: the editing code's right clicks come here.
void Menu_InstallContextMenus();
