// The automation interface is not built yet.
#include "interop/automation.h"

#include "platform/wiring.h"

// The last argument is what a caller gets back, empty for void. The zeros and falses tell callers
// that nothing is queued, no command is locked and no client menu or tool button exists.
JW_STUB_QUIET(void, Dde_Start, (), )
JW_STUB_QUIET(void, Dde_Stop, (), )
JW_STUB_QUIET(void, Dde_FlushQueuedEvents, (), )
JW_STUB_QUIET(int, Dde_StartMode, (), 0)
JW_STUB_QUIET(void, Dde_HoldCommandLine, (const std::string&), )
JW_STUB_QUIET(bool, Dde_EventsQueued, (), false)
JW_STUB_QUIET(void, Menu_SwapClientFileItem, (), )
JW_STUB_QUIET(bool, Api_IsCommandLocked, (int), false)
JW_STUB_QUIET(bool, Api_HasClientMenu, (), false)
JW_STUB_QUIET(bool, Api_ToolSetHasButtons, (), false)
JW_STUB_QUIET(int, Dde_CloseClientDocByCommand, (int), 0)
JW_STUB_QUIET(void, Dde_NotifyClientMenu, (int), )
JW_STUB_QUIET(void, Dde_NotifyClientButton, (int), )
