// Message boxes with a help button are not built yet.
#include "dialogs/help_boxes.h"

#include "platform/wiring.h"

JW_STUB_QUIET(int, Util_MessageBoxHelp, (int, int, unsigned, int), 0)
