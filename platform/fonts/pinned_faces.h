// The faces the program installs and lists first in every font table, by
// group. Both the font tables and the face cache stand on this list.
#pragma once

#include <span>
#include <string_view>

#include "platform/fonts/font_groups.h"

// The look of a face, for choosing a stand-in of the same kind.
enum class FaceStyle : int { Serif = 0, Sans = 1, Mono = 2 };

// The pinned faces of a group, in table order.
std::span<const std::string_view> Font_PinnedFaces(int group);
// The pinned face of a group that stands in for faces of the given style.
std::string_view Font_PinnedFaceFor(int group, FaceStyle style);
