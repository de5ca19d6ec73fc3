// The rules of the drawing commands that do not depend on where the
// drawings stand in the text: the drawing-tool state the toolbar and the
// mouse share, the layers and stacking keys of drawings and how the
// stacking commands renumber them, aligning and spacing rectangles, and
// stepping through the objects of a page.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "objects/drawing/drawing_model.h"

struct FloatObj;

// ---- The drawing tool ----------------------------------------------------------------

enum DrawToolMode : int {
    kToolOff = 0,
    kToolOnce = 1,    // draw one shape, then the tool turns off
    kToolRepeat = 2,  // draw shapes until the tool is turned off
    kToolFrame = 3,   // frame and area tools (box kind below)
    kToolArea = 4,
};
enum DrawToolBoxKind : int { kToolMarquee = 0, kToolCapture = 1 };
// Frame tools: the low 16 bits name the object kind.
inline constexpr std::int32_t kToolFrameType = 0x10000;
inline constexpr std::int32_t kToolTemplate = 0x10100;

struct DrawToolState {
    int mode = kToolOff;
    std::int32_t shapeType = kShapeRect;
    int boxKind = kToolMarquee;
};
extern DrawToolState g_drawTool;

// Chooses a tool: choosing the current shape again steps it from one
// shape to repeated drawing and then off; freehand always repeats.
void DrawTool_Select(DrawToolState* tool, int mode, std::int32_t type);
// A tool that creates shapes by dragging is on.
bool DrawTool_Creates(const DrawToolState& tool);
// The selection marquee (rubber band) is on.
bool DrawTool_Marquee(const DrawToolState& tool);
// The capture tool (a rubber band saved as a bitmap) is on.
bool DrawTool_Capture(const DrawToolState& tool);

// ---- Layers and stacking ---------------------------------------------------------------

// 0 for objects anchored as characters, 1 for drawings in front of the
// text, -1 for drawings behind it. Boxes and pictures keep layer 0.
int DrawObj_GetLayer(const FloatObj& obj);
// By layer, then drawings by their keys without bit 31; 0 keeps text order.
int DrawObj_CompareZOrder(const FloatObj& a, const FloatObj& b);

// The stacking actions.
enum ZOrderAction : int {
    kZToFront = 374,
    kZToBack = 375,
    kZForward = 376,
    kZBackward = 377,
    kZBeforeText = 378,
    kZBehindText = 379,
};
// A drawing that is not selected, in z-order: its key, whether it stands
// on the selection's page and whether it overlaps the selection there.
struct ZOrderEntry {
    std::uint32_t key = 0;
    bool onPage = false;
    bool overlaps = false;
};
// Where the selection goes among the others for actions 374-377.
std::size_t DrawOrder_InsertIndex(int action, std::span<const ZOrderEntry> others,
                                  std::uint32_t selectionMin, std::uint32_t selectionMax);
// Entry j keeps key j below the index and gets j + n above it; the
// selected keys get index, index + 1, ...; bit 31 stays. Answers the
// document's next key.
std::uint32_t DrawOrder_Renumber(std::span<std::uint32_t> others, std::size_t index,
                                 std::span<std::uint32_t> selected);

// ---- Arranging -----------------------------------------------------------------------

enum DrawAlign : int {
    kAlignLeftEdges = 1,
    kAlignHorzCentres = 2,
    kAlignRightEdges = 4,
    kAlignTopEdges = 8,
    kAlignVertCentres = 16,
    kAlignBottomEdges = 32,
};
enum DrawDistribute : int { kSpaceAcross = 0x40, kSpaceDown = 0x80 };
// Frames are {x, y, w, h}; inclusive right is x + w. Two frames at least.
std::vector<DrawRect> DrawOrder_Align(std::span<const DrawRect> frames, int value);
// Three frames at least; the others are answered unchanged.
std::vector<DrawRect> DrawOrder_Distribute(std::span<const DrawRect> frames, int bit);
// The object Tab (or Shift+Tab) selects among n: after the first selected
// one (before it), wrapping around; -1 with fewer than two.
int DrawOrder_CycleIndex(int count, int firstSelected, bool backwards);
