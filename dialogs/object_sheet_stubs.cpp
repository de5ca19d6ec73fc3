// The object property sheet and the hypertext dialog are not built yet.
#include "dialogs/object_sheet.h"

#include "platform/wiring.h"

JW_STUB(int, DlgObjProp_Run, (int, int), 0)
JW_STUB(int, DlgHyperText_Run, (void*, int), 0)
