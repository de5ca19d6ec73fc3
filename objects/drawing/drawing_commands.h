// The drawing commands on the selected objects (actions 370-385 and 524):
// the tools, the stacking order, grouping, turning, mirroring, aligning.
#pragma once

#include <cstdint>
#include <vector>

struct FloatObj;

// Whether a drawing action can run on the present selection.
bool DrawObj_IsCommandEnabled(int action);
// Actions 374-379; 1 when the order changed.
int DrawObj_ChangeOrder(int action);
// After a load: every drawing of the document is numbered in its stacking
// order from 0, and the next drawing made gets the number after the last,
// so that it stands in front of them.
void DrawObj_RefreshSelectionOrder();
// The selected drawings (two or more, on one page) become one drawing
// that holds them all. All or nothing: a failure changes nothing.
int DrawObj_Group();
// Each selected drawing of several shapes becomes one drawing a shape.
int DrawObj_Ungroup();
// True when exactly one object is selected and it holds nothing to
// ungroup: a drawing of one plain shape, or no drawing at all.
bool DrawObj_SingleSelectionIsShape();
// Bits: 1 a quarter turn, 2 mirrored left-right, 4 top-bottom.
int DrawObj_Flip(std::uint32_t bits);
int DrawObj_Align(int value);
// Aligns by the vertical value, then the horizontal one, then spaces the
// objects across (0x40) and down (0x80) when three or more are selected.
int DrawObj_Arrange(int vertical, int horizontal, int spacing);
int DrawObj_Distribute(int bit);
// Each selected drawing turned back level, its middle kept.
int DrawObj_CancelRotation();
// The selected closed polygon opens at the vertex last pressed (or at its
// end when none was).
int DrawObj_OpenPolygon();
// The selected shape takes an empty text, typed into at once.
int DrawObj_AddText();
// After drawings changed: their text laid out again, the document marked
// modified, the window redrawn and the handles moved.
void DrawObj_FinishChange(const std::vector<FloatObj*>& changed);
void DrawObj_InstallActions();
