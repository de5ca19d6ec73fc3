// The drawing grid over the pages of the window.
#pragma once

#include <cstdint>

// The grid's dots over a page of the window, when the current document
// shows its grid.
void DrawObj_DrawGrid(std::int32_t page);
