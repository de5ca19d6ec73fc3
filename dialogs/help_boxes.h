// Message boxes with a help button, from texts by number. Not built yet:
// help_boxes_stubs.cpp.
#pragma once

// Answers the button, or 0 when the box could not be shown.
int Util_MessageBoxHelp(int textId, int captionId, unsigned style, int helpContext);
