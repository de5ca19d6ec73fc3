// Line drawing mode: the caret keys draw and erase lines of box-drawing
// characters on the grid of character cells, each cell's character joining
// the strokes of its neighbours. The join rules are pure functions of the
// characters (their connection bits come from layout/text/box_glyphs.h) so
// that they can be checked without a document; the actions (113, 326-343)
// apply them at the caret.
#pragma once

#include <cstdint>

#include "model/document.h"
#include "platform/hstring.h"

// Connection bits of a cell.
enum StrokeDir : int {
    kStrokeLeft = 1,
    kStrokeRight = 2,
    kStrokeUp = 4,
    kStrokeDown = 8,
};

// Pen modes: 2 draws, 0 and 1 erase.
inline constexpr std::int32_t kPenDraw = 2;
// The style whose pieces are the user's own character.
inline constexpr std::int32_t kStyleOwnChar = 7;
inline constexpr std::int32_t kLineStyles = 15;

// The state of line drawing (the pen, the style with its own character,
// whether the next move only moves the caret) is the current document's:
// EditState::lineDraw.

// Glyph index 0-10 of a connection mask, -1 for masks without a piece
// (none or a single stroke).
int LineDraw_GlyphOfMask(int mask);
// The character of a style's glyph; style 7 is the user's character.
HChar LineDraw_CharOf(std::int32_t style, int glyph, HChar userChar);
// The directions a character connects (0 for any other character).
int LineDraw_Mask(HChar code);
// The line style of a box-drawing character, -1 for any other.
std::int32_t LineDraw_StyleOf(HChar code);
// The style a cell gets when the pen of `penStyle` strokes in direction
// `dir` over `existing`, which connects `mask`.
std::int32_t LineDraw_MergeStyles(HChar existing, int mask, int dir, std::int32_t penStyle);
// The character a stroke writes over `existing` whose live connections are
// `mask` (the neighbours that really join): drawing adds `dir`, erasing takes
// it away; a blank when nothing is left.
HChar LineDraw_StrokeChar(HChar existing, int mask, int dir, const LineDrawState& state);

// Start of mode 1 in `doc`: the pen draws, and a box-drawing character at
// the caret gives the style.
void LineDraw_Begin(Document& doc);
void Tools_InstallLineDrawActions();
