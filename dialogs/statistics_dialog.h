// The document's statistics (action 90): counted over the body text and
// shown in dialog 538.
#pragma once

#include <cstdint>

struct Paragraph;

// Action 90's record.
struct StatisticsRecord {
    std::int32_t pages = 0;
    std::int32_t paragraphs = 0;
    std::int32_t lines = 0;
    std::int32_t words = 0;
    std::int32_t characters = 0;  // every character but controls, blanks included
    std::int32_t blanks = 0;
    std::int32_t korean = 0;  // Korean syllables and letters
    std::int32_t hanja = 0;
};
static_assert(sizeof(StatisticsRecord) == 32);

// Counts the ring of paragraphs at `head` (pages are left to the caller).
// A word is a run of characters between blanks, controls and paragraph ends.
StatisticsRecord Stats_Count(Paragraph* head);

// Start-up: installs action 90.
void Dlg_InstallStatistics();
