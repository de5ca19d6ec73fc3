// The Hanja dictionary of the input library: the Korean reading of a Hanja
// and the Hanja words read as a Korean word, from libhangul's Hanja table
// (the text file libhangul-data installs: "reading:hanja:meaning" lines,
// sorted by reading). Read once, at the first question.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hstring.h"
#include "platform/ui/types.h"

// The reading of a Hanja as one Korean syllable (internal codes), 0 when
// the table has none. A Hanja with several readings answers its first in
// the table that is not only another reading's form at a word's start (樂:
// 락 rather than 낙).
HChar L20_HanjaReading(HChar hanja);

struct HanjaCandidate {
    HString text;         // internal codes, as long as the word
    std::string meaning;  // UTF-8, as the table gives it
};
// The Hanja words read exactly as `word` (Korean syllables), in the
// table's order; only those whose every character the internal code holds.
std::vector<HanjaCandidate> L20_HanjaCandidates(HStringView word);

// Whether the table could be read (false: every question answers none).
bool L20_HanjaTableLoaded();
// Another table file for the questions from now on (tests); empty: the
// installed one.
void L20_SetHanjaTablePath(const std::string& path);

// The record the conversion dialog and its caller exchange (action 198's
// parameter record).
inline constexpr int kHanjaWordUnits = 40;
struct HanjaConvRecord {
    HChar word[kHanjaWordUnits] = {};  // zero-ended; the chosen text on return
    std::int32_t length = 0;           // the word's units
    std::int32_t toCaret = 0;          // units from the word's start to the caret
    std::int32_t toCaretAgain = 0;     // the same
    std::int32_t mode = 0;  // in: 0 the word at the caret, 1 a run of a block; out: the result
    HChar after = 0;        // the unit after the word
};
// Results in `mode`.
inline constexpr std::int32_t kHanjaReplace = 1;
inline constexpr std::int32_t kHanjaSkip = 2;
inline constexpr std::int32_t kHanjaOneByOne = 3;

// The conversion dialog (template 40102) on the record's word. The part
// converted is the longest that the table knows: for the word at the
// caret, the longest end of the word; for a block's run, the longest
// start. The chosen text replaces that part in the record's word (the rest
// kept as it was). Answers 1 with the result in `mode`, 0 when cancelled,
// -1 when the table knows no part of the word (nothing was shown).
int L20_ImeHanjaConvert(HWND owner, HanjaConvRecord* rec);
