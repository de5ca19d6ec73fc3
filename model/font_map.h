// The used-font map the document writers fill before they save font names:
// which faces of each language group, and which styles, a stretch of text
// uses, each numbered among the used ones of its group in face order. A
// writer lists only the used faces and refers to them by those numbers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/paragraph.h"
#include "model/shapes.h"

struct StyleEntry;

struct FontMap {
    std::array<std::int32_t, kFontGroups> groupStart{};  // each group's first face in `faces`
    std::array<std::int32_t, kFontGroups> groupUsed{};   // its number of used faces
    std::vector<std::int32_t> faces;   // every face of every group: -1 unused, else its number
    std::vector<std::int32_t> styles;  // every style: -1 unused, else its number
};

// The faces and styles the paragraphs from `first` to `last` use (the texts
// inside their controls too), and the faces of the styles used, or of every
// style with `allStyles`. The face count of each group is the font table's.
FontMap Doc_FontMapBuild(Paragraph* first, Paragraph* last, int styleCount,
                         const StyleEntry* styles, bool allStyles);
// The number of the face among its group's used faces; -1 unused or out of range.
std::int32_t Doc_FontMapGet(const FontMap& map, int group, std::int32_t face);
// The faces of a group in their numbers' order.
std::vector<std::int32_t> Doc_FontMapFaces(const FontMap& map, int group);
