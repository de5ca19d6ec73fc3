// The worksheet and dBASE readers are not built yet.
#include "files/worksheet/worksheet.h"

#include "platform/wiring.h"

JW_STUB(int, Wks_IsWorksheet, (const std::string&), 0)
JW_STUB(int, Wks_ImportAsTable, (const std::string&, int, Paragraph*), 0)
JW_STUB(int, Dbf_ImportAsText, (const std::string&, int, Paragraph*), 0)
