// The user's key maps. Not built yet: key_maps_stubs.cpp; the built-in
// shortcut-key table is the only one.
#pragma once

// Loads the user's key map; 0 when there is none.
int KeyMap_Load();
void KeyMap_Save();
void KeyMap_FreeTable();
void KeyMap_FreeFileList();
