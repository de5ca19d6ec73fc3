// Installs the table code and the settings it follows.
#pragma once

void App_InstallTables();

// Whether tables draw their borderless sides as dotted guides: the
// current document's view says so (View > Table Guides).
bool App_ShowTableGuides();
