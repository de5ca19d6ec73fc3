// What the edit window keeps besides the text: the layout of the sub-texts
// being edited (headers, notes) and the keyboard's input country. Not
// built yet: view_aids_stubs.cpp.
#pragma once

void Doc_SubEditRelayout(int a, int b, int c);
void Layout_SetInputCountry(bool known);
