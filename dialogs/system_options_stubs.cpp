// The system options dialog is not built yet.
#include "dialogs/system_options.h"

#include "platform/wiring.h"

JW_STUB(int, DlgSysOptions_Run, (int), 0)
