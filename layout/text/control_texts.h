// The texts and measures of the controls whose own parts are not built
// yet (fields, mail-merge fields), as layout
// shows them meanwhile: the text each control keeps in its own units or
// data block, measured like any text. The part that builds a control's
// formatting takes its function from here.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

struct CharShape;
struct FieldObj;

// The width of a field's own text: the text its block keeps.
std::int32_t Field_TextWidth(const FieldObj& field, const CharShape& shape);
// What the field's own unit shows: nothing for a paired field, whose text
// stands between its units.
HString Field_ShownText(const FieldObj& field);
// The height a field gives its line: the shape's size.
std::int32_t Field_Height(const FieldObj& field, const CharShape& shape);
// Ascent and descent of a field that has its own; 0 when it has none
// (no field has yet).
int Field_Metrics(const FieldObj& field, const CharShape& shape, std::int32_t* ascent,
                  std::int32_t* descent);
// The field name of a mail-merge field (code 22): the units the control
// keeps, up to a 0.
HString Merge_FieldName(const HChar* unit);
