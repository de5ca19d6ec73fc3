// Menus of the window layer, named as the program's original platform
// named them: menu bars and pop-ups held as our own records (HMENU), built
// by hand or from the resource bundle, changed by position or by command
// id, and shown through Qt's QMenuBar and QMenu.
//
// A menu bar is shown by a menu-bar control: a child window of ours whose
// face is a QMenuBar built from an HMENU. Every change to a menu shows at
// once in every face built from it, open pop-ups included. Qt's signals
// only post to the control; its procedure, run from our loop, sends the
// command target (usually the frame):
//   WM_INITMENU (wParam: the bar's menu) when a pop-up of the bar opens
//     while none was open;
//   WM_INITMENUPOPUP (wParam: the pop-up, lParam: its position) for each
//     pop-up that opens;
//   WM_MENUSELECT (wParam: id | flags << 16, lParam: the menu) when an item
//     is highlighted, and (wParam high word 0xFFFF, lParam 0) when the last
//     pop-up of the bar closed;
// and a chosen item arrives as a posted WM_COMMAND (wParam: its id).
//
// Keyboard access: a key-down with Alt that no window takes reaches
// DefWindowProc, which sends WM_SYSCOMMAND SC_KEYMENU (lParam: the typed
// letter, lower-cased) to the top-level window; so does releasing Alt
// after pressing nothing else (lParam 0). The window decides whether to
// open its menu bar with L20_MenuBarActivate. Qt's own access-key
// shortcuts of the bar are never taken over the program's keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/resources/res_module.h"
#include "platform/ui/window.h"

// ---- Flags ---------------------------------------------------------------------------

inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// An item that does not exist.
inline constexpr UINT kMenuNoItem = 0xFFFFFFFF;

// TrackPopupMenu.
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// ---- Menus ---------------------------------------------------------------------------

HMENU CreateMenu();       // an empty menu bar
HMENU CreatePopupMenu();  // an empty pop-up
// Destroys the menu and its pop-ups; faces showing it become empty.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Menu `id` of the bundle (a menu bar, or a context menu's one pop-up),
// in the bundle's chosen language; null when the module or the menu is
// missing (nothing recorded: the caller decides what that means).
HMENU L20_LoadMenu(const ResModule* module, int id);

int GetMenuItemCount(HMENU menu);  // -1 for a bad handle
// The command id at a position; kMenuNoItem for a pop-up, a separator or
// a position outside the menu.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// MF_* bits of an item (MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED,
// MF_DISABLED); kMenuNoItem when there is no such item. MF_BYCOMMAND
// looks through the pop-ups too, depth first.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The item's text with its '&' marks; empty when there is no such item.
std::string Ui_MenuItemText(HMENU menu, UINT item, UINT flags);
// The item's text with `shortcut` after a tab in place of what followed
// one (an empty shortcut: the text alone); its id and state stay. An item
// without text is left as it is.
void Ui_SetMenuItemShortcut(HMENU menu, UINT item, UINT flags, const std::string& shortcut);

// Inserts before `position` (by position; past the end appends; by
// command: before the item with that id, appending when there is none).
// With MF_POPUP `idOrPopup` is the pop-up's HMENU, which the menu then
// owns; with MF_SEPARATOR the text is ignored.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text);
// Replaces an item's kind, id and text, keeping its place.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
// Takes an item out; DeleteMenu destroys a pop-up item's menu, RemoveMenu
// leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Answer the previous state (MF_CHECKED, or MF_GRAYED | MF_DISABLED), or
// kMenuNoItem when there is no such item.
UINT CheckMenuItem(HMENU menu, UINT item, UINT check);
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);

// A window's menu (the frame owns the program's menu this way); redrawing
// a window's menu bar refreshes the faces that show it.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);

// Shows a pop-up at a screen position and runs our loop until it closes.
// WM_INITMENUPOPUP goes to the owner first. The chosen id is answered with
// TPM_RETURNCMD, else posted to the owner as WM_COMMAND (answering TRUE);
// 0 when nothing was chosen.
UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

// ---- The menu-bar control ----------------------------------------------------------------

// A child of `parent` with id `id` showing `menu`, whose messages go to
// `commandTarget`. Null when the parent is not a window.
HWND L20_CreateMenuBar(HWND parent, int id, HMENU menu, HWND commandTarget);
// Shows another menu (the bar's menu is the caller's; it is not destroyed).
void L20_SetMenuBarMenu(HWND bar, HMENU menu);
HMENU L20_MenuBarMenu(HWND bar);
// The size the bar needs at a width: its full height with the items
// wrapped into rows, and the width of one row.
SIZE L20_MenuBarExtent(HWND bar, int width);
// Gives the keyboard to the bar: opens the pop-up whose title has the
// access key (ASCII letters in either case), or the first one for 0.
// Titles that share a key take turns: while one of them is open, the key
// (Alt with it, typed in the open pop-up, as well) opens the next.
// Answers false when the bar has no such pop-up.
bool L20_MenuBarActivate(HWND bar, char32_t accessKey);
// True while one of the bar's pop-ups is open.
bool L20_MenuBarIsOpen(HWND bar);
// Closes every open pop-up of the program.
void L20_CloseMenus();

// ---- For tests -------------------------------------------------------------------------------

// Opens the bar's pop-ups down the path of positions, as clicks on their
// titles would; true when they are all open.
bool Ui_MenuBarOpen(HWND bar, std::initializer_list<int> path);
// The title of the bar's open pop-up, empty when none is open.
std::string Ui_MenuBarOpenTitle(HWND bar);
// Chooses the command in the bar's open pop-ups (or opens the pop-ups that
// hold it first) as a click would: false when the item is missing or
// greyed in what the bar shows.
bool Ui_MenuBarChoose(HWND bar, UINT id);
// What the bar shows of an item by command id: its text, checked and
// enabled state; false when it shows no such item.
struct MenuItemFace {
    std::string text;
    bool checked = false;
    bool enabled = false;
};
bool Ui_MenuBarItemFace(HWND bar, UINT id, MenuItemFace* out);
// The ids of the items of the pop-up menu open on the screen (separators
// as 0), empty when none is open.
std::vector<UINT> Ui_OpenPopupItems();
// Answers TrackPopupMenu instead of showing the pop-up: the hook gets the
// pop-up (after WM_INITMENUPOPUP) and answers the chosen id, 0 for none.
void Ui_SetMenuTrackHook(std::function<UINT(HMENU)> hook);
