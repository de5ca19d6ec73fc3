// The print pipeline is not built yet.
#include "print/print_jobs.h"

#include "platform/wiring.h"

JW_STUB_QUIET(bool, Print_IsPrinting, (), false)
JW_STUB_QUIET(void, Print_FreeMultiDocList, (), )
