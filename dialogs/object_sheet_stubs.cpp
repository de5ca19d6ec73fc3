// The hypertext dialog of a new hypertext box is not built yet.
#include "dialogs/object_sheet.h"

#include "platform/wiring.h"

JW_STUB(int, DlgHyperText_Run, (void*, int), 0)
