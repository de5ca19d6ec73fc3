// The buttons' idle states, the combos' commands and the pickers are not
// built yet.
#include "shell/toolbars.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Toolbar_UpdateButtonStates, (), )
JW_STUB_QUIET(void, Picker_FreeTemplateImageLists, (), )
JW_STUB(void, Menu_RouteToolCommand, (int, LPARAM), )
