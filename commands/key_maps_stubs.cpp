// User key maps are not built yet.
#include "commands/key_maps.h"

#include "platform/wiring.h"

JW_STUB_QUIET(int, KeyMap_Load, (), 0)
JW_STUB_QUIET(void, KeyMap_Save, (), )
JW_STUB_QUIET(void, KeyMap_FreeTable, (), )
JW_STUB_QUIET(void, KeyMap_FreeFileList, (), )
