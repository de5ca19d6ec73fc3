// The sixteen text colours: indexes 0..15 of characters and borders, 0
// being automatic (the window-text colour on the window, black on paper).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/draw/draw_context.h"

// Index -> palette slot, and the sixteen slots as 0x00BBGGRR words.
extern const std::array<std::uint8_t, 16> g_palMap;
extern const std::array<COLORREF, 16> g_palRGB;

// The plain RGB of an index (index 0 black).
COLORREF Paint_ColorToRGB(std::int32_t n);
// As above, with index 0 the automatic colour.
COLORREF Paint_TextRGB(std::int32_t n);
// As Paint_ColorToRGB, 0 for index 0.
COLORREF Paint_ColorToRGBOrNone(std::int32_t n);
// Palette words for a context: (map[n] | 0x80) << 24.
COLORREF Paint_IndexedColor(std::int32_t n);
// As above with index 0 the automatic colour.
COLORREF Paint_TextIndexedColor(std::int32_t n);
// 0x80000000 (slot 0) for index 0.
COLORREF Paint_IndexedColorOrNone(std::int32_t n);
COLORREF Paint_TextIndexedColorOrNone(std::int32_t n);
// The name of an index 0..7; "????" for any other.
std::string Paint_ColorName(std::int32_t n);
// The slide show paints index 0 white while it runs.
void Paint_SetPaperMode(int on);
// 1 while drawing for the window (not printing and not previewing): the
// automatic colour is then the window-text colour.
int Paint_OnWindow();
