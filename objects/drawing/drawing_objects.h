// Drawing objects as the rest of the program reaches them: the drawing
// templates, the selected object's handles, the drawing tools and object
// tracking. (The saved defaults are drawing_style.h's.)
#pragma once

#include <cstddef>
#include <cstdint>

void DrawTpl_FreeAll();
// What a new drawing in the body text is anchored to, as the settings say;
// values other than the paragraph, the page or the paper count as the paper.
std::int32_t DrawObj_ConfiguredAnchor();
void Paint_ObjectHandles(int on);
// Arms a drawing tool (mode 1) of a type; a frame tool keeps the record
// the new object is made from. 0 when there is no such tool.
int DrawObj_SelectTool(int mode, std::int32_t type, const void* record, std::size_t size);
// Ends a move or resize of an object in progress.
void DrawObj_FinishTracking();
// Backspace while a polygon or curve is clicked point by point: its last
// point is taken back, the segment following the mouse starting from the
// one before; 1 when a point went.
int DrawObj_RemoveLastCreatePoint();
