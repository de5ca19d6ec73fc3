// The toolbars and pickers are not built yet.
#include "shell/toolbars.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Toolbar_SaveRestoreLayouts, (int), )
JW_STUB_QUIET(void, Toolbar_UpdateButtonStates, (), )
JW_STUB_QUIET(void, Toolbar_SetupCombos, (), )
JW_STUB_QUIET(int, Toolbar_CreateAll, (HWND), 1)
JW_STUB_QUIET(void, Toolbar_ActivateTooltipsAll, (int), )
JW_STUB_QUIET(void, Picker_FreeTemplateImageLists, (), )
JW_STUB(void, Menu_RouteToolCommand, (int, LPARAM), )
