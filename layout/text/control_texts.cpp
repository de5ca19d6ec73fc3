#include "layout/text/control_texts.h"

#include <string>

#include "layout/text/char_advance.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/marks/fields.h"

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
    if (field.flags & kFieldFixedWidth) return field.fixedWidth;
    if (field.flags & kFieldWidthPerChar) return field.charWidth * (shape.size / 2);
    // A paired field shows its text between its units, which take no room.
    const FieldKindInfo* info = Field_KindInfo(field.kind);
    if (!info || (info->flags & kFieldKindNotSearched)) return 0;
    return Layout_CtrlTextWidth(kCtrlField, shape, field.text);
}

HString Field_ShownText(const FieldObj& field) {
    const FieldKindInfo* info = Field_KindInfo(field.kind);
    if (!info || (info->flags & kFieldKindNotSearched)) return {};
    return field.text;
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
