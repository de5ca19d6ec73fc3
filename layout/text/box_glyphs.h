// Box-drawing characters: the directions each piece connects (1 left,
// 2 right, 4 up, 8 down) and its line style, for the line drawer, typing
// and the word test. Three code ranges carry pieces: the line-drawing set
// 0x3013..0x305F, the standard box-drawing row 0x35E1..0x3624 (a low
// nibble of directions and a high nibble of heavy directions) and the
// extra set 0x37D5..0x37F8 (directions and a style number).
#pragma once

#include <cstdint>

#include "platform/hstring.h"

int Box_GlyphMask(HChar code);
int Box_KsGlyphMask(HChar code);
int Box_ExtGlyphMask(HChar code);
int Box_OtherGlyphMask(HChar code);
int Box_CharMask(HChar code);
int Box_CharLineMask(HChar code);
int Box_ConnectsRightOrDown(HChar code);
int Box_LineStyle(HChar code);
// A character that counts in words: above 32, not the wide blank, and not a
// plain horizontal line piece.
bool Edit_IsWordChar(HChar unit);
