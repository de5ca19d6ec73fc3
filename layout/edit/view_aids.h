// What the edit window keeps besides the text: the layout of the sub-texts
// being edited (headers, notes). Not built yet: view_aids_stubs.cpp.
#pragma once

void Doc_SubEditRelayout(int a, int b, int c);
