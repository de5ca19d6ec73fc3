/*
 * Translates the value numbers of the styles code into fields of the two shape records, so that
 * callers can compare or copy shapes in a loop. One template per record holds the order, and both
 * accessors of that record share it. The accessor for a changeable shape returns a reference to
 * assign through, the const one a copy.
 */
#include "model/shapes.h"

namespace {

// The numbering the styles code uses: size, faces, ratios, spacings, shade
// colour, colour, shade, attributes, reserved.
template <class Shape, class Value>
Value& charValue(Shape& s, int i) {
    // Each run subtracts its first number: 9 is ratio[1] and 21 is spacing[6], the last group.
    if (i == 0) return s.size;
    if (i <= 7) return s.face[i - 1];
    if (i <= 14) return s.ratio[i - 8];
    if (i <= 21) return s.spacing[i - 15];
    switch (i) {
        case 22: return s.shadeColor;
        case 23: return s.color;
        case 24: return s.shade;
        case 25: return s.attrs;
        default: return s.reserved;
    }
}

template <class Shape, class Value>
Value& paraValue(Shape& s, int i) {
    switch (i) {
        case 0: return s.leftMargin;
        case 1: return s.rightMargin;
        case 2: return s.indent;
        case 3: return s.lineSpacing;
        case 4: return s.spaceBefore;
        case 5: return s.spaceAfter;
        case 6: return s.blankBorrow;
        case 7: return s.align;
        case 8: return s.tabSet;
        case 9: return s.columns;
        case 10: return s.columnSeparator;
        case 11: return s.columnGap;
        case 12: return s.borderShade;
        case 13: return s.borderLine;
        case 14: return s.borderBits;
        // Reached by 15; reserved16 has no number, so only a copy of the whole record carries it.
        default: return s.reserved;
    }
}

}  // namespace

std::int32_t& CharShape_Value(CharShape& shape, int i) {
    return charValue<CharShape, std::int32_t>(shape, i);
}

std::int32_t CharShape_Value(const CharShape& shape, int i) {
    return charValue<const CharShape, const std::int32_t>(shape, i);
}

std::int32_t& ParaShape_Value(ParaShape& shape, int i) {
    return paraValue<ParaShape, std::int32_t>(shape, i);
}

std::int32_t ParaShape_Value(const ParaShape& shape, int i) {
    return paraValue<const ParaShape, const std::int32_t>(shape, i);
}
