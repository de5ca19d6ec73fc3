// The font table of each font group: the faces a character shape's face
// index refers to. The font service fills the tables from the installed
// faces; until then they are empty and every lookup falls back to face 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Index of the face named `name` in the group's table, or -1. Names compare
// without regard to ASCII case.
int L20_FindFont(std::string_view name, int group);

void L20_SetFontTable(int group, std::vector<std::string> faces);
const std::vector<std::string>& L20_FontTable(int group);

// A face name a document uses and the machine lacks keeps a place at the end
// of its group's table, so that it is stored again as it came; it is drawn
// with an installed family. L20_KeepMissingFont appends the name (answering
// its face); a table set afresh gets the kept names back from
// L20_ReappendMissingFonts, except those now installed.
int L20_KeepMissingFont(int group, std::string_view name, std::string_view drawnAs);
bool L20_IsMissingFont(int group, std::string_view name);
std::size_t L20_MissingFontCount(int group);
// The family that draws a face name: a kept name's stand-in, else the name.
std::string_view L20_DrawnFontName(int group, std::string_view name);
void L20_ReappendMissingFonts();
void L20_ForgetMissingFonts();

// Grows by one at every L20_SetFontTable, so that caches keyed by face
// index know when to forget.
std::uint64_t L20_FontTableGeneration();

// The library's global font table: the faces a character dialog offers
// for all groups at once (platform/fonts/combined_fonts.cpp). An entry
// names one face; its record gives the face index of each of the seven
// groups: the face itself where the group's table has it, else the face
// that stands in for it there.
int Font_CombinedCount();
// The name of an entry; empty outside the table.
std::string Font_CombinedName(std::int32_t faceNumber);
// The entry of a face name (ASCII case aside), or -1.
std::int32_t Font_CombinedFind(std::string_view name);
// Fills faces[0..6] from the entry's record: 1, or 0 (nothing filled)
// outside the table.
int Font_RecordFaces(std::int32_t faceNumber, std::int32_t faces[7]);
