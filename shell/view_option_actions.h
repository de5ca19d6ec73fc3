// The menu commands the shell answers itself: the view's display toggles
// and page layout, the option toggles, maximising the document window, the
// context menu from the keyboard and the help topics.
#pragma once

// Start-up: installs their handlers.
void Shell_InstallViewOptionActions();
