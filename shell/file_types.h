// The desktop's entry for the program: what opening, printing and making
// the program's documents from the desktop runs.
#pragma once

#include <string>

// Registers the program with the desktop for the user, on request ("jwdw
// --register"), never at start-up: the desktop entry ("jwdw.desktop" in
// the user's applications folder; opening runs the program with /n /o and
// the files, its Print action with /b and the file), the templates' entry
// ("jwdw-template.desktop": /n /o /t, a new document), the document types
// (shared-mime-info, with a rule on the native signature) and the icons
// (hicolor theme), then the desktop's caches. Nothing is written in a
// shared installation or when the program's path is unknown; failures are
// ignored.
void App_RegisterFileTypes(const std::string& programPath);
// Writes the entry, the type package and the icons under a "share" folder
// (the user's, or an installation's); false when they cannot be written.
bool App_WriteDesktopFiles(const std::string& programPath, const std::string& shareDir);
// The texts registered: the entry for a program path, the templates' own
// entry (opening one makes a new document from it), the type package.
std::string App_DesktopEntry(const std::string& programPath);
std::string App_TemplateEntry(const std::string& programPath);
std::string App_MimePackage();
// The entry's path.
std::string App_DesktopEntryPath();
