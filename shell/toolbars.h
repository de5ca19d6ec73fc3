// The toolbars and pop-up pickers of the frame and the document windows,
// with their combos and the commands of their buttons. Built: the bars,
// their hosts, docking and floating, saved layouts and customisation
// (toolbars/); the equation toolbar of the document windows
// (equation_bar.cpp); the buttons' idle states, the combos' commands and
// the pickers (pickers/).
#pragma once

#include <cstdint>
#include <vector>

#include "interop/automation/shell_link.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"
#include "shell/frame_settings.h"

struct DocWndRec;

// Saves (1) or restores (0) the toolbars' button layouts ([ToolbarInfo]).
void Toolbar_SaveRestoreLayouts(int save);
// Refreshes the buttons' states from the button-state tables (idle pass).
void Toolbar_UpdateButtonStates();
// The combos' records, before the frame makes the bars.
void Toolbar_SetupCombos();
// Makes the frame's toolbars (their floating hosts); 0 when one cannot be
// made.
int Toolbar_CreateAll(HWND frame);
void Toolbar_ActivateTooltipsAll(int on);
// At the end: the bullet and line pictures the template pickers keep.
void Picker_FreeTemplateImageLists();
// The internet bar's choices (lParam the picker's record): a bookmark
// opens its address, a bullet or line picture goes in at the caret, a web
// style applies. Other ids do nothing.
void Toolbar_OpenInternetPopup(int id, LPARAM lParam);
// The ids of the box tools, combos, toolbar and table-bar buttons, the
// table pen's line type and the automation client's document close.
void Menu_RouteToolCommand(int id, LPARAM lParam);

// The class procedure of every bar host ("ToolCtrl").
LRESULT Toolbar_HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr int kToolHostExtraBytes = 16;
// A document window's docked copies of the bars; 0 when one cannot be made.
int Toolbar_CreateDockedCopies(DocWndRec& rec);
// The automation client's bar in a document window: made with the images
// (each `width` x `height`) on the window's first set, its buttons
// replaced later; shown docked in the document windows. 0 when it cannot
// be made.
int Toolbar_SetDockedExternal(DocWndRec& rec, std::vector<ToolImage> images, const std::vector<ToolButton>& buttons,
                              int width, int height);
// The client bar hides when no document window has a client set.
void Toolbar_HideUnusedExternal();
// A client shows or hides one of the program's bars or rulers in a
// document window; true when anything changed. The code is what
// IsToolbarShown answers: 16 switched off, 33 shown, 32 hidden there.
bool Toolbar_ClientSetShown(HWND docWindow, ClientBarKind kind, ClientBarAction action);
int Toolbar_ClientShownCode(HWND docWindow, ClientBarKind kind);
// Lays the docked copies out from `y` across `width`; answers the y below
// them and sets *docked when one shows.
int Toolbar_LayoutDocked(DocWndRec& rec, int width, int y, bool* docked);
// The height of the bars docked at the top of the screen (0: the whole
// stack), or the place of one bar's host on it.
int Toolbar_TopDockedOffset(std::uint32_t barBit);
// The bottom of the shown bars docked at the top of the screen, as the
// window manager was told it (0: none); the work area of a window's screen
// less that room; the document windows in their normal state moved out
// from under the bars.
int Toolbar_StackBottom();
RECT Toolbar_WorkArea(HWND window);
void Toolbar_KeepDocWindowsBelowStack();
// A bar control: `which` 2 the floating bar, 1 the docked copy in the
// active document window, 0 the one in use. Null without a document.
HWND Toolbar_GetBar(int kind, int which);
// The button display mode of every bar (0 large, 1 small).
void Toolbar_SetButtonMode(int mode);
// An external application's button on the standard bar, after the built-in
// rows; 0 when its image or the button could not be added.
int Toolbar_AddUserButton(int id, const ToolImage& base, const ToolImage& second, int shown);
// The same with the picture of `iconFile` (a picture file; empty or
// unreadable: a generic program picture).
int Toolbar_AddExternalAppButton(int id, const std::string& iconFile, bool shown);
// Whether the user button of `id` is shown on the standard bar; -1 none.
int Toolbar_UserButtonShown(int id);
// Deletes the user button of `id` from the standard bar; 1 when it was there.
int Toolbar_RemoveUserButton(int id);
void Toolbar_ResetUserButtons();
int Toolbar_UserButtonCount();
// A combo's list from a resource text: one item a line, cut to 19 bytes,
// and after a comma its value (an integer; for the size list points kept
// as length units, 10.5 giving 262); 1 when the list has items.
int Toolbar_LoadComboList(ComboRecord& combo, int textId);
int Toolbar_LoadSizeList(ComboRecord& combo, int textId);
// The lists of the floating formatting bar's list combos, and the
// paragraph alignment of each alignment button (20320 + position).
void Toolbar_LoadComboLists();
const std::vector<int>& Toolbar_AlignValues();
// The actions that show and hide the bars and customise them.
void Toolbar_InstallActions();

// Shows (1) or hides (0) a bar in a document window; only the equation
// toolbar is built. Answers 0 when the bar cannot be made.
int Toolbar_SetVisible(Bar bar, HWND docWindow, int on);
// The height of the equation toolbar a document window shows (0: none).
int Toolbar_EquationBarHeight(HWND docWindow);
// Makes the equation toolbar the model's object toolbar and the dialogs'
// equation bar host.
void Toolbar_InstallEquationBar();
