// The drawing templates are not built yet.
#include "objects/drawing/drawing_objects.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, DrawTpl_FreeAll, (), )
