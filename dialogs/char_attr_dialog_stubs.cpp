// The character dialog is not built yet.
#include "dialogs/char_attr_dialog.h"

#include "platform/wiring.h"

JW_STUB(int, DlgCharAttr_Run, (CharShapeDlgData*, int), 0)
