// The add-on bindings not built yet.
#include "tools/add_ons.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Merge_AddressBookExit, (), )
