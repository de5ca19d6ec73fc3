// Message boxes with a help button, from texts by number.
#pragma once

// Shows text `textId` under caption `captionId` (0: the program's name),
// the icon of `style`, one OK button and a Help button that opens help
// context `helpContext`. Answers the button (101), or 0 when the box could
// not be shown.
int Util_MessageBoxHelp(int textId, int captionId, unsigned style, int helpContext);
