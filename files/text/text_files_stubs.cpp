// The plain-text reader is not built yet.
#include "files/text/text_files.h"

#include "platform/wiring.h"

JW_STUB(int, TextFile_InsertByTag, (const std::string&, const std::string&, int), 0)
