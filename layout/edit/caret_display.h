// The caret the user sees: an inverted rectangle drawn by the editor on the
// view's surface, a thin bar at the caret, a block over the character while
// a syllable is being composed or a block is marked by keys, a hollow frame
// over the current cell in cell-block marking. A zero-size system caret is
// kept at the same place for the input methods. Everything that draws into
// the view hides the caret first; a freeze counter keeps it hidden through
// long operations.
#pragma once

#include "model/document.h"

// True when the window has the focus, the caret is not frozen or already
// shown, no menu is open and no mouse mode owns the mouse.
bool Caret_CanShow();
void Caret_Show();
// Answers the current document's IdleState (null when none is current).
IdleState* Caret_Hide();
void Caret_Freeze();
void Caret_Unfreeze();
// Inverts (1) or restores (0) the caret's rectangle when it is not already so.
void Caret_ToggleBlockCursor(int on);

// Window pixels of the view's surface in layout units.
std::int32_t Edit_PixelsToUnits(int pixels);

// Set by the frame while one of its menus is open.
extern int g_menuOpen;
