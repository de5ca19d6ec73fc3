// The character map: the symbols, letters and signs of the internal code
// by set, a grid of one set at a time, and the character chosen. Actions
// 252 (the map) and 348 (the map opened on the block's character) type the
// chosen character into the document.
#pragma once

#include <vector>

#include "platform/hstring.h"

// The sets the map offers, in order; each holds only characters that can
// be shown.
std::size_t CharMap_SetCount();
const std::vector<HChar>& CharMap_Set(std::size_t set);

// Runs the map on `*chosen` (its set opens; 0: the set used last). 1 with
// the character chosen, 0 when cancelled.
int DlgCharMap_Run(HChar* chosen);

void Dlg_InstallCharMap();
