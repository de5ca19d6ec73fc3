// Equations are not built yet.
#include "objects/equations/equations.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Eqn_PaintPreviewPane, (), )
