// The page geometry of the current document, computed from its page set-up.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kScreenTopOffset = 142;
inline constexpr std::int32_t kNormalViewLeft = 360;
inline constexpr std::int32_t kMinBodyHeight = 1800;

// 1 when the body height is at least 1,800 units. A page set-up with a
// negative vertical margin, or a zero paper length, is replaced by the
// default page set-up first.
int Doc_UpdatePageGeom();
// 1 when the page view's left offset changed.
int Doc_CenterPageView();
// Column text width (+ the right margin in page view) + the view's left
// offset + 142.
std::int32_t Doc_TextRight();
