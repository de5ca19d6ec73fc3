/*
 * Declares Font_RecordFaces through JW_STUB with 0, the combined table's answer for unknown
 * numbers.
 */
#include "platform/font_table.h"
#include "platform/wiring.h"

JW_STUB(int, Font_RecordFaces, (std::int32_t, std::int32_t*), 0)
