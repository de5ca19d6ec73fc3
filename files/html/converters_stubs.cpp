// The converter libraries' binding is not built yet.
#include "files/html/converters.h"

#include "platform/wiring.h"

JW_STUB(int, Conv_Detect, (const std::string&, std::string*, int*), 0)
JW_STUB_QUIET(void, TextFile_HtmlFreeCreatedFiles, (), )
JW_STUB(int, TextFile_ExportByConverter, (const std::string&, int, int), 0)
