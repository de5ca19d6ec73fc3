// Keyboard macros are not built yet.
#include "commands/macros.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Macro_Init, (), )
JW_STUB_QUIET(void, Macro_SaveAll, (), )
JW_STUB(void, Macro_PlayFile, (HWND, const std::string&), )
