// The grid chooser the preview opens under its grid button: a pop-up of
// small squares over which the user drags (or moves with the arrow keys)
// to choose columns and rows. The choice goes to the owner as WM_NOTIFY
// (PickerNotify, code kPickerChosen, value rows << 16 | columns) and the
// chooser closes. It is the table size picker's window class,
// "TBLCellSelect": the one the program registers is used when there is
// one, else this one.
#pragma once

#include "platform/ui/types.h"

// The creation data of the class "TBLCellSelect": how many columns and
// rows it allows and shows at first (the program's table size picker
// starts with 35, 35, 5 and 4 without it).
struct TableSizeLimits {
    int maxColumns = 35;
    int maxRows = 35;
    int shownColumns = 5;
    int shownRows = 4;
};

// Opens the chooser (5 x 3 squares shown, up to 10 x 5) with its top-left
// corner at a screen point, shown without taking the activation; null
// when it cannot be made. It closes itself after a choice, on Escape and
// on a click outside it.
HWND Picker_OpenGridChooser(HWND owner, int commandId, int x, int y);
// Keys the owner passes on while the chooser is open.
void Picker_GridChooserKey(HWND chooser, WPARAM virtualKey);
