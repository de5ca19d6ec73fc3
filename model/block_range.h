// A document's block as a range in text order, for code that is handed
// the document it works on.
#pragma once

#include "model/paragraph.h"

struct BlockState;

// The start and end of `block` in text order; false without a block.
bool Block_Range(const BlockState& block, TextPos* start, TextPos* end);
