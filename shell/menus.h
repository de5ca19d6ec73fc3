// Menus and command routing: every menu item, toolbar button and combo box
// reports its command id to the frame; ids of a few ranges are handled
// directly and the others go through the menu-command table to the action
// dispatcher. The same table enables the items each time a menu opens and
// names each item's help topic. Also the frame menu itself, the recent
// files of the File menu and the window list of the Window menu.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/menus/menu.h"

inline constexpr int kActActivateMenuBar = 56;
inline constexpr int kActAutoSaveCheck = 234;

struct MenuCommandRow {
    int id = 0;
    int action = 0;
    const char* helpKey = "";
    int flags = 0;          // bit 0: greyed while the automation client disables its items
    int cachedEnable = -1;  // 1 enabled, 0 greyed, -1 not yet known
};
inline constexpr int kMenuRowClientGrey = 1;
// The menu-command table, ending with a row whose id is 0; rows after id
// 18000 serve toolbars and pop-ups only.
std::vector<MenuCommandRow>& Menu_CommandTable();
// The id of the row that ends the menus' part (18000).
int Menu_LastMenuRowId();

// The frame menu (full or short), or null.
HMENU Menu_FrameMenu();

LRESULT Menu_RouteCommand(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
// The action of a menu id; 0 without a row; -1 when the client locks it or
// the read-only document may not run it.
int Menu_MapCommand(int id);
int Menu_FindCommandRow(int id);
void Menu_InitPopup(int all);
void Menu_ResetEnableCache();
void Menu_EnableForClient(HMENU menu, int enable);
// Loads menu 442 (short) or 415 (full) as the frame menu; 0 when missing.
int Menu_Load(int shortMenu);
void Menu_FillRecentFiles();
void Menu_OpenRecentFile(int n);
// 0 add, 1 remove, 2 rename, 3 check, 4 rebuild.
void Menu_WindowListUpdate(int op, HWND window);
void Menu_ActivateWindowListItem(int index);
void DocWnd_ActivatePrevious(int index);
void DocWnd_ActivateNext(int index);
int Menu_GetWindowListNames(std::vector<std::string>* names, int maximum, int skipCurrent);
std::string Menu_HelpKey(int id);
// The name the user knows an action by (its code name, "SelectAll"): the
// text of its item in the menus of the interface language, without the
// access letter and the dots ("Select All"); for an action that only a
// key runs, that key as the menus show keys; empty when neither runs it.
std::string Menu_ShownName(std::string_view codeName);
// A menu item's text as a name: without its shortcut, its access-letter
// marks ("&", or "(&A)" after the name) and the dots that promise a dialog.
std::string Menu_PlainText(std::string_view itemText);
std::string Menu_HelpFile(int id);
// The window list as the Window menu holds it, in opening order.
const std::vector<HWND>& Menu_WindowList();
int Menu_CheckedWindowItem();

// Writes each menu item's shortcut in the active key table after a tab
// ("&New\t@N"), replacing what followed one (show 1), or takes them out
// (show 0; the built-in table's pop-ups keep theirs).
void KeyMap_ShowMenuShortcuts(int show, HMENU menu);

// Gives the keyboard to the active document window's menu bar (action 56).
void Menu_ActivateBar(char32_t accessKey);
// The window-switch choice (action 364): the next window in the list until
// its dialog comes.
void Menu_ShowWindowSwitch();
