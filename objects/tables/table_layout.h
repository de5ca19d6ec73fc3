// Table layout: column widths stay as the user set them; the layout settles
// the row heights from the cell texts and the table's extent. Also the
// automatic column widths (fit a table to a width) on the cell grid.
#pragma once

#include <cstdint>

#include "model/objects/float_obj.h"

int Tbl_Layout(FloatObj* box);
// Runs the layout of the current table when it is marked.
void Tbl_FlushLayout();
// Sets the table width and height from the cells; 1 when they changed.
int Tbl_UpdateExtent(FloatObj* box);
void Tbl_LayoutCurrent();
// Reflows the text of every live cell of the box and lays it out.
void Tbl_RelayoutBox(FloatObj* box);
void Tbl_RelayoutControl(FloatObj* box);
void Tbl_RelayoutAllCells(FloatObj* box);

// Parameter of the fit-widths action.
struct FitWidthParams {
    FloatObj* box = nullptr;
    std::int32_t width = 0;
};
FloatObj* Tbl_FitWidths(const FitWidthParams& params);
