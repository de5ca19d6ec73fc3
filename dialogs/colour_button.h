// The colour button that dialogs place over a placeholder control: it
// shows a colour (a swatch in a black outline, the text of "no colour", or
// "?" where the shapes disagree) and a click opens the program's colour
// picker under it, whose choice becomes the button's colour. The dialog
// reads the colour back when it closes.
#pragma once

#include "platform/ui/window.h"

inline constexpr UINT kColourButtonSet = 1124;         // 0, colour: set and repaint
inline constexpr UINT kColourButtonGet = 1125;         // the colour
inline constexpr UINT kColourButtonSetUnknown = 1126;  // "?", without repainting
inline constexpr COLORREF kColourButtonNone = 0x10000000;
inline constexpr COLORREF kColourButtonUnknown = 0x20000000;
// Told to the dialog (WM_COMMAND's notification code, lParam the button)
// when the user picked a colour.
inline constexpr WORD kColourButtonPicked = 1128;

// Registers the "ColorButton" class unless it exists (1, or 0 when it
// cannot be); dialogs register it when they open and remove it when they
// close.
int Picker_RegisterColorButton();
void Picker_UnregisterColorButton();
// A button over the placeholder control `placeholderId` of dialog d, with
// its id, showing `colour`; the placeholder is hidden. Null without one.
HWND Picker_CreateColorButton(HWND d, int placeholderId, COLORREF colour);

// The colour picker a button opens at (x, y) of the screen for `owner`,
// which hears the choice as a PickerNotify. The shell installs it; without
// one a click opens nothing.
using ColourPopupOpener = HWND (*)(HWND owner, int x, int y);
void Picker_SetColourPopupOpener(ColourPopupOpener open);

// ---- Pickers inside a dialog -------------------------------------------------------------

// A picker made inside a dialog stays open and tells the dialog of each
// choice by WM_COMMAND with its control id: the colour picker with this
// code and the colour in lParam, the pattern and gradation pickers with
// kPickerInDialogChanged and lParam 0 (the dialog asks the item with 1125).
inline constexpr WORD kPickerInDialogColour = 1128;
inline constexpr WORD kPickerInDialogChanged = 1129;
// The pickers' window classes a dialog may name.
inline constexpr const char* kColourPickerClass = "PopupSelectColor";
inline constexpr const char* kPatternPickerClass = "PopupSelectPatternType";
inline constexpr const char* kGradationPickerClass = "PopupSelectGradationType";

// Makes the picker of `className` inside the host window, at its top-left
// corner; null when it cannot. The shell installs it.
using InDialogPickerMaker = HWND (*)(HWND host, const char* className);
void Picker_SetInDialogMaker(InDialogPickerMaker make);
// A "PopupFrame" host over the placeholder control `placeholderId` of
// dialog d, taking its id and holding the picker of `className`, sized to
// it; the placeholder is hidden. The dialog talks to the host: messages
// 1124, 1125, 1130 and 1131 go on to the picker. Null when there is no
// placeholder or no picker could be made.
HWND Picker_CreateInDialog(HWND d, int placeholderId, const char* className);
