// The desktop's entry for the program: what opening, printing and making
// the program's documents from the desktop runs.
#pragma once

#include <string>

// Writes the program's desktop entry ("jwdw.desktop" in the user's
// applications folder) for the program at `programPath`: opening runs it
// with the files, its Print action with /b and the file (print without a
// dialog and quit). Nothing is written in a shared installation or when
// the program's path is unknown; failures are ignored.
void App_RegisterFileTypes(const std::string& programPath);
// The entry's path.
std::string App_DesktopEntryPath();
