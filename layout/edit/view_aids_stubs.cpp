// The field guides and the sub-texts' views are not built yet.
#include "layout/edit/view_aids.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Field_ShowMarks, (), )
JW_STUB_QUIET(void, Doc_SubEditRelayout, (int, int, int), )
JW_STUB_QUIET(void, Layout_SetInputCountry, (bool), )
