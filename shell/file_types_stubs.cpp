// The file associations are not built yet.
#include "shell/file_types.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, App_RegisterFileTypes, (const std::string&), )
