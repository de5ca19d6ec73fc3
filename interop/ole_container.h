// The OLE container as the rest of the program reaches it: the clipboard
// it owns, its shutdown, the object verbs of the Edit menu and the chart
// objects fed from tables. Not built yet: ole_container_stubs.cpp.
#pragma once

void Ole_FlushClipboard();
void Ole_Shutdown();
void Menu_FillObjectVerbs();
void Menu_RemoveObjectVerbs();
void Chart_UpdateFromTable();
