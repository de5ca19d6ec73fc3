// The RTF reader and writer are not built yet.
#include "files/rtf/rtf.h"
#include "platform/wiring.h"

JW_STUB(int, Rtf_Import, (CodeCursor*, int, const void*, std::size_t, int), 0)
JW_STUB(int, RtfW_WriteFile, (const WriteRange&, const std::string&, int), 0)
