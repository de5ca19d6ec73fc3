// The scroll bars are not built yet.
#include "shell/scroll_bars.h"

#include "platform/wiring.h"

JW_STUB(void, ScrollBar_HandleRequest, (int, int, int), )
