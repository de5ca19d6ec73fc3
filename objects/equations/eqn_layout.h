// Equation layout and drawing: the vertical pass (extents in percent of
// the base size), the horizontal pass (widths and positions in units), and
// drawing the laid-out tree glyph by glyph.
//
// Large delimiters, integral signs, radicals, bars, accents and long
// arrows are drawn as figures sized to what they enclose, so they need no
// symbol face; letters, digits and symbols are the equation's own faces.
#pragma once

#include <cstdint>
#include <vector>

#include "model/shapes.h"
#include "objects/equations/eqn_script.h"
#include "platform/draw/draw_context.h"

// The size of a laid-out equation, in units.
struct EqnExtent {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t baseline = 0;  // from the top
};

// The glyph classes of the spacing table.
int Eqn_GlyphClass(HChar code);
// Space in eighteenths of a blank between items of these classes.
int Eqn_ClassSpacing(int previous, int next);

// The internal code an equation glyph code is drawn with (the code itself
// where the internal code is Unicode), or 0 when it has none.
HChar Eqn_DrawableCode(HChar glyph);

// Measures and lays out a parsed tree in the base shape (its size is the
// base size). Fills the extent.
void Eqn_Layout(EqnPool* pool, const CharShape& base, EqnExtent* extent);

// Draws a laid-out tree with its top-left corner at (x, top).
void Eqn_Draw(HDC dc, const EqnPool& pool, const CharShape& base, std::int32_t x, std::int32_t top);

// A glyph of a text node, placed: what the layout measures and the
// drawing draws.
struct EqnPlacedGlyph {
    HChar code;  // internal code
    std::int32_t x;
    bool italic;
};
