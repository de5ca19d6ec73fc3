// The paste-special dialog: the clipboard's formats this program can paste,
// by name, with what each would do. Choosing "Embedded Object" pastes the
// object (as an icon when asked); any other entry pastes that format.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/types.h"

struct PasteSpecialEntry {
    int index = 0;  // in the fixed table of eight
    int format = 0;  // kClipOleObject for the object, else the clipboard format
    std::string name;
    std::string result;
};

// The entries whose format `available` answers for, in the table's order:
// the object, the two picture forms, the program's two codes, plain text
// in the system and the DOS code, RTF. Formats nothing here can paste yet
// (the pictures) are left out. The names and results come from texts
// 6220-6237 in Korea and 6240-6257 elsewhere, and the list ends at the
// first pair that no longer fits the 1024 bytes they share.
std::vector<PasteSpecialEntry> Ole_PasteSpecialEntries(const std::function<bool(UINT)>& available);

// Shows the dialog over the clipboard's formats. 1 with the choice (the
// format, whether to link, whether as an icon), 0 when cancelled or when
// the clipboard holds nothing to list.
int Ole_PasteSpecialDialog(int* format, int* link, int* asIcon);
