/*
 * Passes group and advance lookups straight to the font service, packing the width arguments into
 * one request.
 */
#include "layout/text/glyph_measure.h"

#include "platform/fonts/char_width.h"
#include "platform/fonts/font_groups.h"

int Glyph_Group(HChar code) {
    return L20_GetFontGroup(code);
}

std::int32_t Glyph_Width(HChar code, int face, int attrs, int size, int ratio) {
    return L20_GetCharWidth(code, WidthRequest{face, attrs, size, ratio});
}
