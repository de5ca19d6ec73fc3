// The OLE container is not built yet.
#include "interop/ole_container.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Ole_FlushClipboard, (), )
JW_STUB_QUIET(void, Ole_Shutdown, (), )
JW_STUB_QUIET(void, Menu_FillObjectVerbs, (), )
JW_STUB_QUIET(void, Menu_RemoveObjectVerbs, (), )
JW_STUB_QUIET(void, Chart_UpdateFromTable, (), )
