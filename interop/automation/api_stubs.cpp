// The automation functions not built yet: tables, the find-and-mark and
// pointing functions, pictures, document statistics, client menus,
// toolbars and libraries. Each answers -2 (no such function in this build)
// through the dispatcher, which sees the "not available yet" error they
// raise.
#include "interop/automation/api_stubs.h"

#include "interop/automation.h"
#include "platform/wiring.h"

JW_STUB(int, Api_EnableToolbar, (ApiCall&), -1)
JW_STUB(int, Api_InitToolbar, (ApiCall&), -1)
JW_STUB(int, Api_IsToolbarEnabled, (ApiCall&), -1)
JW_STUB(int, Api_IsToolbarShown, (ApiCall&), -1)
JW_STUB(int, Api_ModifyToolbar, (ApiCall&), -1)
JW_STUB(int, Api_ShowToolbar, (ApiCall&), -1)

// The client menus and toolbars, not built yet either.
JW_STUB_QUIET(bool, Api_ToolSetHasButtons, (), false)
