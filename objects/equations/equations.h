// Equations as the rest of the program reaches them: the preview pane of
// the equation being edited. Not built yet: equations_stubs.cpp.
#pragma once

void Eqn_PaintPreviewPane();
