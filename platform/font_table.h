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
