// The internet bar's pop-up menus and the template pickers are not built
// yet.
#include "shell/toolbars.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Picker_FreeTemplateImageLists, (), )
JW_STUB(void, Toolbar_OpenInternetPopup, (int), )
