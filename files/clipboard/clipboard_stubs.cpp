// The clipboard formats are not built yet.
#include "files/clipboard/clipboard.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, Clip_RegisterFormats, (), )
