// The sub-texts' relayout is not built yet.
#include "layout/edit/view_aids.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Doc_SubEditRelayout, (int, int, int), )
