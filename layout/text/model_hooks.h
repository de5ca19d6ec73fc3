// Installs text layout in the model's layout hooks (model/seams.h): after
// this, the model's reflow, pagination, column and width calls run the
// real layout instead of their stand-ins. Start-up calls it once, after
// the pools exist; tests call it in their fixtures.
#pragma once

void Layout_InstallModelHooks();
