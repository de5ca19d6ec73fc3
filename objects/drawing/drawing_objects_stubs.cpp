// Drawing objects are not built yet.
#include "objects/drawing/drawing_objects.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, DrawTpl_FreeAll, (), )
JW_STUB_QUIET(void, Paint_ObjectHandles, (int), )
JW_STUB_QUIET(int, DrawObj_SelectTool, (int, std::int32_t, const void*, std::size_t), 0)
JW_STUB_QUIET(void, DrawObj_FinishTracking, (), )
