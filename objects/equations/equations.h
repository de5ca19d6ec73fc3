// Equations as the rest of the program reaches them: the preview pane of
// the equation being edited.
#pragma once

// Draws the edited equation typeset on the preview pane's surface, or why
// its script does not read; nothing unless an equation is edited and the
// pane is open.
void Eqn_PaintPreviewPane();
