// The writing tools are not built yet.
#include "tools/writing_tools.h"

#include "platform/wiring.h"

JW_STUB_QUIET(void, QuickFind_CheckLists, (), )
JW_STUB_QUIET(void, Idiom_SaveAndFree, (), )
JW_STUB(void, Conv_CaseSelection, (std::int32_t), )
JW_STUB(void, Conv_WidthSelection, (std::int32_t, std::int32_t), )
JW_STUB(void, Conv_KanaSelection, (std::int32_t), )
JW_STUB(void, Conv_HanjaKanaSelection, (std::int32_t), )
