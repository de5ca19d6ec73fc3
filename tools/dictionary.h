// The dictionary and thesaurus binding: one request serves the dictionary
// search (mode 16), the character dictionary (48) and the thesaurus (255).
#pragma once

#include <cstdint>

#include "platform/hstring.h"

// Actions 256, 418 and 419's record (166 bytes): the text (80 units and a
// zero) and its length.
struct DictionaryRecord {
    HChar text[81] = {};
    std::int32_t count = 0;
};
static_assert(sizeof(DictionaryRecord) == 168);

// -1 for another mode or a missing entry on the chosen path. The
// character dictionary and the thesaurus write the text to insert (or
// nothing) into the buffer of 81 units.
int App_DictionaryRequest(HChar* text, int count, int mode);
// Always null: see dictionary.cpp.
void* App_FindDictionaryWindow();
void Tools_InstallDictionaryActions();
