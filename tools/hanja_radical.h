// Hanja input by radical (action 203): the radical file HJBUSU.DAT, read
// one radical and one stroke group at a time, the dialog that shows the
// radicals, their groups and the characters, and the action that inserts
// the chosen character at the caret.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/hstring.h"
#include "platform/ui/window.h"

inline constexpr const char* kRadicalFileName = "HJBUSU.DAT";
// The radical file's offsets are 16-bit: nothing lies beyond this.
inline constexpr std::size_t kRadicalFileMaxBytes = 0x10000 + 2 * 255;
inline constexpr std::size_t kRadicalHeaderBytes = 1280;
inline constexpr std::size_t kRadicalBlockBytes = 1024;

// Action 203's record: the chosen radical, stroke group and character,
// and the character itself.
#pragma pack(push, 2)
struct RadicalSelection {
    std::int32_t radical = 0;
    std::int32_t group = 0;
    std::int32_t character = 0;
    std::uint16_t code = 0;
};
#pragma pack(pop)
static_assert(sizeof(RadicalSelection) == 14);

// What one read gives: every radical, the chosen radical's remaining
// stroke counts, and the chosen group's characters.
struct RadicalEntry {
    std::vector<HChar> radicals;
    std::vector<std::uint8_t> strokes;
    std::vector<HChar> characters;
};

// The radicals grouped by their own stroke count (1 to 17 strokes): the
// first radical index of each group.
inline constexpr int kRadicalStrokeGroups = 17;
inline constexpr int kRadicalGroupStart[kRadicalStrokeGroups] = {
    0, 6, 29, 60, 94, 117, 146, 166, 175, 186, 194, 200, 204, 208, 210, 211, 213};
// The stroke group of a radical index (0 for one out of range).
int Hanja_RadicalStrokeGroupOf(int radical);

// Reads the entry of a selection from the file's bytes. Every count and
// offset is checked against the bytes there are. 1 when the selected
// group has characters; 0 otherwise. The radical list is filled whenever
// the header holds, the strokes when the radical's block does (empty for
// a radical without groups).
int Hanja_ParseRadicalEntry(std::span<const std::uint8_t> file, const RadicalSelection& selection,
                            RadicalEntry* entry);

// The file's path: in JWDW_DICT_DIR, else in the folder the build wrote.
std::string Hanja_RadicalFilePath();
// 1 when the file opens; otherwise the pending error 0x200000f3 and 0.
int Hanja_OpenRadicalFile();
// The entry of a selection read from the file; 0 as the parse answers, or
// when the file is missing (0x200000f3) or cannot be read.
int Hanja_ReadRadicalEntry(const RadicalSelection& selection, RadicalEntry* entry);
// The selected character into selection->code; 1/0 as above, and 0 for a
// character index outside the group or a code that is no character.
int Hanja_ReadRadicalTable(RadicalSelection* selection);

// The dialog (template 642) owned by `owner`: 1 with the selection
// chosen, 0 when cancelled. It reopens on the last selection made.
int DlgHanjaRadical_Run(HWND owner, RadicalSelection* selection);

void Tools_InstallHanjaRadical();
