// The font table of each font group: the faces a character shape's face
// index refers to. The font service fills the tables from the installed
// faces; until then they are empty and every lookup falls back to face 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Index of the face named `name` in the group's table, or -1. Names compare
// without regard to ASCII case.
int L20_FindFont(std::string_view name, int group);

void L20_SetFontTable(int group, std::vector<std::string> faces);
const std::vector<std::string>& L20_FontTable(int group);

// Grows by one at every L20_SetFontTable, so that caches keyed by face
// index know when to forget.
std::uint64_t L20_FontTableGeneration();

// The face index of each of the seven groups for an entry of the library's
// global font table (the face numbers a character dialog offers for all
// groups at once); 0 when there is no such entry. Not built yet
// (font_table_stub.cpp).
int Font_RecordFaces(std::int32_t faceNumber, std::int32_t faces[7]);
