// The writing tools are not built yet.
#include "tools/writing_tools.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, QuickFind_CheckLists, (), )
