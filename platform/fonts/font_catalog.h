// The font tables of the seven groups, built from the installed faces.
//
// L20_FontInit lists the installed outline families through fontconfig,
// decides which groups each can serve and fills every group's table
// (platform/font_table.h): the program's pinned faces first, in a fixed
// order, then the other families in name order. A face index stored in a
// character shape is a position in its group's table, so the pinned faces
// keep the same positions on every machine that has them.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/font_groups.h"
#include "platform/fonts/pinned_faces.h"

// Attribute bits of a face (L20_GetFontAttr).
inline constexpr int kFontAttrFixedPitch = 0x01;
inline constexpr int kFontAttrPinned = 0x02;
// A face the machine lacks, kept by name and drawn with a stand-in.
inline constexpr int kFontAttrMissing = 0x04;

// Longest face name a table holds (the stored records keep 32 bytes).
inline constexpr std::size_t kMaxFaceName = 32;

// Fills the seven tables from the installed faces. Answers 1; 0 with a
// pending error when fontconfig cannot be started (the tables are then
// left empty and every face index falls back to face 0).
int L20_FontInit();
// Empties the tables and drops the cached faces and metrics.
void L20_FontShutdown();

// The name of a face of a group's table; empty when there is no such face.
std::string_view L20_GetFontName(int face, int group);
// The attribute bits of a face; 0 when there is no such face.
int L20_GetFontAttr(int face, int group);
// The number of faces in each group's table.
std::array<int, kFontGroupCount> L20_VarFontCounts();

// The other names an installed family is known by (its localised names),
// and the family that a localised name belongs to (empty when none).
std::vector<std::string> Font_OtherNames(std::string_view family);
std::string Font_FamilyOfName(std::string_view name);
