// The tab table of a paragraph shape as the ruler edits it: 40 entries,
// the stops first in position order, empty entries (position 0) last.
// Positions are units from the text's left edge.
#pragma once

#include <cstdint>

#include "model/shapes.h"

// What Tab_Insert did.
inline constexpr int kTabExists = -1;  // a stop stands at that place already (or none can)
inline constexpr int kTabFull = -2;    // the table holds 40 stops: nothing was dropped

// Inserts a stop in position order and answers its index. A table that is
// full keeps its stops and answers kTabFull.
int Tab_Insert(TabSet& tabs, std::int32_t position, std::int32_t kind, std::int16_t leader);
// Removes entry `index`: the later ones move down, the last is cleared.
void Tab_Remove(TabSet& tabs, int index);
// Moves stop `index` to a position, keeping its kind and leader; answers
// as Tab_Insert (the stop is gone when another stands there).
int Tab_Move(TabSet& tabs, std::int32_t position, int index);
// Removes the stops left of a position that are stops of the default table
// (`defaults`): a stop set on the ruler is the next one for Tab from the
// text's start, the default stops going on only after it.
void Tab_DropDefaultsBefore(TabSet& tabs, const TabSet& defaults, std::int32_t position);
// Clears every stop at or right of the position.
void Tab_ClearFrom(TabSet& tabs, std::int32_t position);
void Tab_ClearAll(TabSet& tabs);
// The stops before the first empty entry.
int Tab_Count(const TabSet& tabs);
// Sorts by position (negative positions after the positive ones) and
// moves the stops to the front.
void Tab_Sort(TabSet& tabs);
