// The style-file dialogs are not built yet.
#include "dialogs/style_file_dialogs.h"

#include "platform/wiring.h"

JW_STUB(int, DlgUtil_AskStyleFileOpen, (char*), 0)
JW_STUB(int, DlgUtil_AskStyleFileSave, (StyleSaveParams*), 0)
