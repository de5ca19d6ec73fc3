#include "layout/text/control_texts.h"

#include <string>

#include "layout/text/char_advance.h"
#include "model/ctrl_data.h"

namespace {

// A 0-ended text kept in a control's own units, between its first and
// last unit.
HString unitsText(const HChar* unit, std::int32_t from, std::int32_t to) {
    HString out;
    for (std::int32_t i = from; i < to && unit[i] != 0; ++i) out += unit[i];
    return out;
}

}  // namespace

std::int32_t Field_TextWidth(const FieldObj& field, const CharShape& shape) {
    return Layout_CtrlTextWidth(5, shape, field.text);
}

std::int32_t Field_Height(const FieldObj&, const CharShape& shape) {
    return shape.size;
}

int Field_Metrics(const FieldObj&, const CharShape&, std::int32_t*, std::int32_t*) {
    return 0;
}

HString Merge_FieldName(const HChar* unit) {
    return unitsText(unit, 1, 11);
}
