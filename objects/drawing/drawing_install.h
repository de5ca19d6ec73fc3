// What the model asks of drawings: their trees copied and freed with the
// controls that hold them, the texts of their shapes, their bounds.
#pragma once

void DrawObj_InstallModelHooks();
