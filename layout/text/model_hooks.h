// Installs text layout in the model's layout hooks (model/seams.h) and in
// drawing's measuring hooks (paint_seams.h): after this, the model's
// reflow, pagination, column and width calls and drawing's advances, page
// records and positions run the real layout instead of their stand-ins.
// Drawing's other hooks (caret display, colours) start from their
// stand-ins, so their owners install them afterwards. Start-up calls it
// once; tests call it in their fixtures.
#pragma once

void Layout_InstallModelHooks();
