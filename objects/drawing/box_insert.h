// Boxes, pictures and lines made from the drawing toolbar: with the
// drawing-object mode on, a frame drawn with the mouse places the new
// object; otherwise it is made at the caret by its action.
#pragma once

#include <cstdint>

// The toolbar's object kinds.
enum BoxToolKind : int {
    kToolTable = 0,
    kToolTextBox = 1,
    kToolButton = 2,
    kToolPicture = 4,
    kToolLine = 5,
};

// Whether the saved drawing-object mode is on.
enum class ObjectMode { kOff, kOn };

// Frame-tool types the drawing tools are armed with.
inline constexpr std::int32_t kFrameToolTable = 0x20000;
inline constexpr std::int32_t kFrameToolPicture = 0x20004;
inline constexpr std::int32_t kFrameToolKind = 0x10000;

// 1 when the object was made or the frame tool armed for it; 0 when the
// user cancelled, the kind has no object or its action was refused.
int Box_InsertByTool(int kind, ObjectMode mode);
