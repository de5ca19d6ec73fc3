// The texts and measures of fields and mail-merge fields as layout shows
// them: the text each control keeps in its own units or data block,
// measured like any text, and a ruby text's annotation over or under its
// main text.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

struct CharShape;
struct FieldObj;
struct Paragraph;

// The width of a field's own text: the text its block keeps.
std::int32_t Field_TextWidth(const FieldObj& field, const CharShape& shape);
// What the field's own unit shows: nothing for a paired field, whose text
// stands between its units.
HString Field_ShownText(const FieldObj& field);
// The height a field gives its line: a fixed height or a multiple of the
// size when it asks for one, a ruby text its main text and annotation,
// else the shape's size.
std::int32_t Field_Height(const FieldObj& field, const CharShape& shape);
// Ascent and descent of a field that has its own (a fixed height, a ruby
// text with its annotation); 0 when it has none.
int Field_Metrics(const FieldObj& field, const CharShape& shape, std::int32_t* ascent,
                  std::int32_t* descent);

// Where a ruby text's annotation goes against its main text drawn in
// `base`: its shape, how far its top stands above the main text's top
// (negative: below), and how far right of the main text's start it
// begins. False for a field that is no ruby text.
bool Field_RubyLayout(const FieldObj& field, const CharShape& base, CharShape* annotation,
                      std::int32_t* rise, std::int32_t* shift);
// A ruby text in its line: an annotation that stands in the gap above the
// line (position 4) and does not fit that gap (for a paragraph's first
// line, the space above the paragraph with it) is marked and not shown.
// Answers 1 when the annotation is shown; needsRoom (may be null) is
// always 0: the gap is never widened for an annotation.
int Field_RubyFitLine(FieldObj& field, const CharShape& base, Paragraph* para, std::int32_t line,
                      int* needsRoom);
// The width of an annotation's text, its letter spacing included.
std::int32_t Field_RubyTextWidth(const CharShape& shape, HStringView text);
// The annotation's size for a base size: its percent of it (half when 0).
std::int32_t Field_RubySize(const FieldObj& field, std::int32_t baseSize);
// The field name of a mail-merge field (code 22): the units the control
// keeps, up to a 0.
HString Merge_FieldName(const HChar* unit);
