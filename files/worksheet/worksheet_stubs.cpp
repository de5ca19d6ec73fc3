// The worksheet reader is not built yet.
#include "files/worksheet/worksheet.h"

#include "platform/wiring.h"

JW_STUB(int, Wks_IsWorksheet, (const std::string&), 0)
