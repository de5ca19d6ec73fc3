// Installs text layout as the model's layout (model/layout_link.h): after
// this, the model's reflow, pagination, column and width calls run the
// real layout. Start-up calls it once; tests call it in their fixtures.
#pragma once

void Layout_InstallModelHooks();
