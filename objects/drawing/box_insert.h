// Boxes, pictures and lines made from the drawing toolbar: with the
// drawing-object mode on, a frame drawn with the mouse places the new
// object; otherwise it is made at the caret by its action.
#pragma once

#include <cstdint>
#include <span>

struct FloatObj;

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
inline constexpr std::int32_t kFrameToolTemplate = 0x10100;  // the pending drawing template

// 1 when the object was made or the frame tool armed for it; 0 when the
// user cancelled, the kind has no object or its action was refused.
int Box_InsertByTool(int kind, ObjectMode mode);

// A frame drawn on a page (page units from the text origin and body top),
// with the direction bits of the drag (1 leftwards, 2 upwards).
struct BoxFrame {
    std::int32_t page = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    int dir = 0;
};
// Makes the object of a frame tool in a frame drawn on the page: its
// content fills the frame, anchored as the settings say (to the paragraph
// there, or to its page or its paper). A table or a
// picture takes the settings asked before the frame was drawn (the
// record). A text box or button is entered at once (`entered`). Null
// when nothing was made.
FloatObj* Box_CreateInFrame(std::int32_t toolType, std::span<const std::uint8_t> record,
                            const BoxFrame& frame, bool* entered);
// Puts the table pen and eraser away: a frame too small for an object
// makes nothing, and choosing another tool ends them.
void Box_FrameRefused();
// The actions that make a text box, a button or a line at the caret.
void Box_InstallActions();
