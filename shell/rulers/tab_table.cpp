/*
 * Edits a paragraph's fixed table of tab stops in place, holding no state of its own. Stops stand
 * packed at the front in position order and empty entries follow, which lets counting and
 * searching end at the first empty one. Moving a stop is a removal followed by an insertion, while
 * clearing a range leaves holes that the sort then closes.
 */
#include "shell/rulers/tab_table.h"

#include <algorithm>
#include <iterator>

int Tab_Count(const TabSet& tabs) {
    int n = 0;
    while (n < kTabStops && tabs.stops[n].pos != 0) ++n;
    return n;
}

int Tab_Insert(TabSet& tabs, std::int32_t position, std::int32_t kind, std::int16_t leader) {
    // Position 0 marks an empty entry: no stop can stand there.
    if (position <= 0) return kTabExists;
    int at = 0;
    while (at < kTabStops && tabs.stops[at].pos != 0 && tabs.stops[at].pos < position) ++at;
    // Tested before the count, so a duplicate in a full table answers kTabExists and not kTabFull.
    if (at < kTabStops && tabs.stops[at].pos == position) return kTabExists;
    if (Tab_Count(tabs) >= kTabStops) return kTabFull;
    // The ranges overlap, hence the backward move. Inserting 200 between 100 and 300 shifts 300 to
    // index 2 and answers 1.
    std::move_backward(tabs.stops + at, tabs.stops + kTabStops - 1, tabs.stops + kTabStops);
    tabs.stops[at] = TabStop{kind, leader, position};
    return at;
}

void Tab_Remove(TabSet& tabs, int index) {
    if (index < 0 || index >= kTabStops) return;
    std::move(tabs.stops + index + 1, tabs.stops + kTabStops, tabs.stops + index);
    tabs.stops[kTabStops - 1] = TabStop{};
}

int Tab_Move(TabSet& tabs, std::int32_t position, int index) {
    if (index < 0 || index >= kTabStops || tabs.stops[index].pos == 0) return kTabExists;
    const TabStop moved = tabs.stops[index];
    // Removing first frees an entry, so the insertion cannot answer kTabFull, and a stop may be
    // moved to its own position.
    Tab_Remove(tabs, index);
    return Tab_Insert(tabs, position, moved.kind, moved.leader);
}

void Tab_DropDefaultsBefore(TabSet& tabs, const TabSet& defaults, std::int32_t position) {
    const auto isDefault = [&](const TabStop& stop) {
        return std::ranges::find(defaults.stops, stop) != std::end(defaults.stops);
    };
    // Runs from the end, because each removal shifts the later entries down and those have been
    // checked already.
    for (int i = Tab_Count(tabs) - 1; i >= 0; --i)
        if (tabs.stops[i].pos < position && isDefault(tabs.stops[i])) Tab_Remove(tabs, i);
}

void Tab_ClearFrom(TabSet& tabs, std::int32_t position) {
    for (TabStop& stop : tabs.stops)
        if (stop.pos != 0 && stop.pos >= position) stop = TabStop{};
    Tab_Sort(tabs);
}

void Tab_ClearAll(TabSet& tabs) {
    std::fill(std::begin(tabs.stops), std::end(tabs.stops), TabStop{});
}

void Tab_Sort(TabSet& tabs) {
    // Empty entries rank first, then positive positions, then negative ones. Positions 0, -50,
    // 300, 100 sort to 0, 100, 300, -50 and end as 100, 300, -50, 0.
    auto rank = [](const TabStop& s) { return s.pos == 0 ? 0 : s.pos > 0 ? 1 : 2; };
    std::stable_sort(std::begin(tabs.stops), std::end(tabs.stops),
                     [&](const TabStop& a, const TabStop& b) {
                         if (rank(a) != rank(b)) return rank(a) < rank(b);
                         return a.pos < b.pos;
                     });
    // The empty entries sorted first: the stops go to the front.
    TabSet sorted;
    int n = 0;
    for (const TabStop& stop : tabs.stops)
        if (stop.pos != 0) sorted.stops[n++] = stop;
    tabs = sorted;
}
