// The chart library: the program's own add-on (libjwchart.so in the add-on
// folder), bound by name, with the services it reaches the program by: an
// object's storage and compound files, and the chart dialog (template 731).
#pragma once

#include "objects/ole/charts.h"
#include "platform/addons/chart_abi.h"

// Binds the library: 1 once bound, 0 when it is missing or refuses the
// program's services.
int ChartLib_Bind();
void ChartLib_Unbind();
// The grid as the library reads it; its texts stay the grid's.
void ChartLib_GridOf(const ChartGrid& grid, ChartGridAbi* out);
// "DlChart" over the active window. Needs the library bound.
int ChartLib_Dialog(ChartRecordAbi* record);
// "UpdateChart" on an object's storage: non-zero when the chart changed.
int ChartLib_Update(StorageNode* storage, const ChartGrid& grid);
