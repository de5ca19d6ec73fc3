// The mouse modes are not built yet.
#include "layout/edit/mouse.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Mouse_UpdateCursor, (), )
JW_STUB_QUIET(void, Mouse_AutoScrollTick, (), )
JW_STUB_QUIET(bool, Edit_HyperlinkMode, (), false)
