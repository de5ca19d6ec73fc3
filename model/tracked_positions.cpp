/*
 * Keeps a fixed table of pointers to variables that callers own, and rewrites those variables as
 * the text is edited. Text_TrackPos or a TrackedPos object fills a slot; the Track_ functions then
 * go through the table by way of forPositionsIn and change the paragraph or index of positions in
 * the edited paragraph. Track_Unlinked picks a neighbour and hands over to Track_Gathered.
 */
#include "model/tracked_positions.h"

#include <algorithm>
#include <array>

#include "model/paragraph.h"

namespace {

// A null para marks a free slot. Both pointers lead to the caller's variables, which must stay in
// place until the slot is released.
struct Slot {
    Paragraph** para = nullptr;
    std::int32_t* index = nullptr;
};

// Slot 0 stands for the caret, which the document keeps itself.
constexpr int kSlots = 32;
std::array<Slot, kSlots> g_slots{};
int g_tracked = 0;

// Calls f(para, index) for every tracked position in `para`.
template <class F>
void forPositionsIn(const Paragraph* para, F f) {
    if (g_tracked == 0 || !para) return;
    for (int i = 1; i < kSlots; ++i) {
        Slot& s = g_slots[static_cast<std::size_t>(i)];
        if (s.para && *s.para == para) f(*s.para, *s.index);
    }
}

}  // namespace

int Text_TrackPos(Paragraph** para, std::int32_t* index) {
    for (int i = 1; i < kSlots; ++i) {
        Slot& s = g_slots[static_cast<std::size_t>(i)];
        if (s.para) continue;
        s = {para, index};
        ++g_tracked;
        return i;
    }
    return 0;
}

void Text_UntrackPos(int slot) {
    if (slot <= 0 || slot >= kSlots) return;
    Slot& s = g_slots[static_cast<std::size_t>(slot)];
    if (!s.para) return;
    s = {};
    --g_tracked;
}

int Text_TrackedCount() {
    return g_tracked;
}

std::vector<TrackedRef> Track_All() {
    std::vector<TrackedRef> out;
    for (int i = 1; i < kSlots && static_cast<int>(out.size()) < g_tracked; ++i) {
        const Slot& s = g_slots[static_cast<std::size_t>(i)];
        if (s.para) out.push_back({s.para, s.index});
    }
    return out;
}

TrackedPos::TrackedPos(Paragraph* para, std::int32_t index)
    : para_(para), index_(index), slot_(Text_TrackPos(&para_, &index_)) {
    // An untracked pointer would not follow the edits: better none.
    if (slot_ == 0) para_ = nullptr;
}

TrackedPos::~TrackedPos() {
    Text_UntrackPos(slot_);
}

void Track_Inserted(const Paragraph* para, std::int32_t index, std::int32_t n) {
    if (n <= 0) return;
    forPositionsIn(para, [&](Paragraph*&, std::int32_t& at) {
        if (at >= index) at += n;
    });
}

void Track_Removed(const Paragraph* para, std::int32_t index, std::int32_t n) {
    if (n <= 0) return;
    forPositionsIn(para, [&](Paragraph*&, std::int32_t& at) {
        // Removing 3 units at 5 takes a position at 9 to 6 and one at 7 to 5; one at 5 or before
        // stays.
        if (at >= index + n)
            at -= n;
        else if (at > index)
            at = index;
    });
}

void Track_Moved(const Paragraph* from, std::int32_t fromIndex, Paragraph* to,
                 std::int32_t toIndex) {
    if (from == to) return;
    forPositionsIn(from, [&](Paragraph*& p, std::int32_t& at) {
        if (at < fromIndex) return;
        p = to;
        // With fromIndex 10 and toIndex 4, a position at 12 goes to 6. The clamp reads to->length,
        // so the destination must already have its new length.
        at = std::clamp(at - fromIndex + toIndex, 0, std::max(to->length - 1, 0));
    });
}

void Track_Gathered(const Paragraph* from, Paragraph* to, std::int32_t at) {
    if (from == to) return;
    forPositionsIn(from, [&](Paragraph*& p, std::int32_t& index) {
        p = to;
        index = std::clamp(at, 0, std::max(to->length - 1, 0));
    });
}

void Track_Unlinked(const Paragraph* para, const Paragraph* head) {
    if (g_tracked == 0 || para == head || para->next == para) return;
    // When para->next is the head, para was the last of the ring, so its positions go back to the
    // end of the paragraph before.
    if (para->next != head)
        Track_Gathered(para, para->next, 0);
    else
        Track_Gathered(para, para->prev, para->prev->length - 1);
}

void Track_Freed(const Paragraph* para) {
    forPositionsIn(para, [](Paragraph*& p, std::int32_t& at) {
        p = nullptr;
        at = 0;
    });
}
