// The outline numbering style dialogs: the numbering format with the first
// number and a drawn sample of the seven levels, and the level definition
// dialog it opens, where each level gets its number style and the
// characters written before and after the number.
#pragma once

#include <vector>

#include "model/marks/outline_numbers.h"
#include "platform/hstring.h"
#include "platform/ui/window.h"

// The format list's formats, in order; the last is the user-defined one.
inline constexpr int kOutlineFormatItems = 10;
int DlgOutline_FormatOfItem(int item);

// Edits the record (its format, first number, styles and characters) and
// keeps the levels' styles and characters as the user's style. 1 after OK
// with the record updated (a style definition whose first level counts on
// from the first number), 0 when cancelled.
int DlgOutline_Run(OutlineRecord* record);

// One level of the level dialog: the characters before and after the
// number, the item of the style list (0-12 a number style, 13 a character
// of the user's choice, 14 none) and that character.
struct OutlineLevelEntry {
    HChar prefix = 0;
    HChar suffix = 0;
    int style = 0;
    HChar character = 0;
};
inline constexpr int kOutlineStyleItems = 15;
inline constexpr int kOutlineItemChar = 13;
inline constexpr int kOutlineItemNone = 14;

// The level dialog on a working copy: 1 after OK with the copy's
// characters and styles updated, 0 when cancelled.
int DlgOutlineLevel_Run(HWND owner, OutlineRecord* working);

// The entry of a level as the record holds it, and the style unit the
// record stores for an entry.
OutlineLevelEntry DlgOutline_EntryOf(const OutlineRecord& record, int level);
HChar DlgOutline_StoredStyle(const OutlineLevelEntry& entry);
// A row of the level list: "Outline n", a tab, three blanks a level and
// the level's first number with the entry's style and characters.
HString DlgOutline_MakeLevelSample(const OutlineRecord& working, const OutlineLevelEntry& entry,
                                   int level);
// The sample's seven lines, one a level, each the level's first number;
// the first level starts at `firstNumber`. None for a format that shows no
// number.
std::vector<HString> DlgOutline_SampleLines(const OutlineRecord& working, int firstNumber);

// Gives action 168 these dialogs (commands/dialogs_link.h). Start-up calls
// it once.
void Dlg_InstallOutlineDialogs();
