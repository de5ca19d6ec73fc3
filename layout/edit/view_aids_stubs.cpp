// The sub-texts' views and the input country are not built yet.
#include "layout/edit/view_aids.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Doc_SubEditRelayout, (int, int, int), )
JW_STUB_QUIET(void, Layout_SetInputCountry, (bool), )
