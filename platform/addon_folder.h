// The program's add-on folder: the only place add-ons (the speller, the
// translators, the sound theme player) are loaded from, always by absolute
// path, so that no library of the same name elsewhere can be picked up.
#pragma once

#include <string>
#include <string_view>

// The folder, ending in '/'.
std::string L20_AddOnDir();
// Loads an add-on by its file name in the folder; null when the name is
// not a plain file name, or the file is missing or refused.
void* L20_LoadAddOn(std::string_view fileName);
