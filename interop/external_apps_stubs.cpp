// External applications are not built yet.
#include "interop/external_apps.h"

#include "platform/wiring.h"

// The last macro argument is empty for the void functions and {} for ExtApp_GetKey, the one that
// returns a string.
JW_STUB_QUIET(void, ExtApp_Load, (), )
JW_STUB_QUIET(void, ExtApp_RunOnStart, (), )
JW_STUB_QUIET(void, ExtApp_RunOnEnd, (), )
JW_STUB_QUIET(void, ExtApp_Free, (), )
JW_STUB(void, ExtApp_Run, (int), )
JW_STUB_QUIET(std::string, ExtApp_GetKey, (int), {})
JW_STUB_QUIET(void, ExtApp_ClientDisableMenu, (const std::string&, bool), )
