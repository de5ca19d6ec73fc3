// Installs text layout in the model's layout hooks (model/seams.h): after
// this, the model's reflow, pagination, column and width calls run the
// real layout instead of their stand-ins. (Drawing measures through the
// layout by default, paint_seams.h.) Start-up calls it once; tests call it
// in their fixtures.
#pragma once

void Layout_InstallModelHooks();
