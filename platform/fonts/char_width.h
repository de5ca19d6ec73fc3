// Character advances in layout units (1/1800 inch).
//
// Advances come from the fonts' design units, never from a device, so a
// line breaks the same at every zoom, on the screen, in the preview and on
// paper. A synthetic fixed-width source stands in for the fonts in tests.
#pragma once

#include "platform/hstring.h"

// What layout asks about one character: the face index of the character's
// group, the shape's attribute bits, the size in layout units and the
// group's width ratio in percent.
struct WidthRequest {
    int face = 0;
    int attrs = 0;
    int size = 250;
    int ratio = 100;
};

// The advance of `code` in layout units, already scaled by the ratio:
// design advance x glyph size x ratio / (units per em x 100), rounded to
// the nearest unit. Bold and italic take their own faces' advances where
// installed; superscript and subscript are set at two thirds of the size.
// A size of 0 or less answers 0; a ratio of 0 or less counts as 100.
// A character that no installed face has takes the synthetic advance.
int L20_GetCharWidth(HChar code, const WidthRequest& request);

// Which source answers L20_GetCharWidth.
enum class MetricsSource {
    Fonts,      // the installed faces' design advances
    Synthetic,  // full-width codes 1 em, every other code 1/2 em
};
void Font_SetMetricsSource(MetricsSource source);
MetricsSource Font_GetMetricsSource();
// Forgets the widths answered so far (kept for speed): the faces behind
// them changed. A change of the face tables is noticed without it.
void Font_ForgetWidths();

// The synthetic advance: 1 em (the glyph size) for a full-width code
// (Font_IsFullWidth), half of it (rounded down) for every other code, then
// scaled by the ratio like a font's advance.
int Font_SyntheticWidth(HChar code, const WidthRequest& request);
