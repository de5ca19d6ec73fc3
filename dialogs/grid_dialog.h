// The drawing-grid set-up dialog: how the grid snaps, its spacings, whether
// it shows, and how near a point must come to snap.
#pragma once

#include "objects/drawing/grid_dialog_link.h"

// 1 on OK with the record changed, 0 on Cancel.
int DlgGridSetup_Run(GridRecord* record);
// The grid commands reach the dialog through this.
void Dlg_InstallGridDialog();
