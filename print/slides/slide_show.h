// The slide show: the current document's pages one at a time over the
// whole screen, each scaled to fit on the document's background, paged
// with the keys, the mouse, a small control bar and its menu, on into the
// linked documents; a pen draws on the slide. Escape always ends it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/types.h"
#include "print/slides/presentation.h"

// Action 195: runs the show from the caret's page; 1 when it ran.
int Slide_StartCmd();

// A drawing context for a window of the show or the set-up's preview;
// null when none can be made.
HDC Slide_CreateContext(HWND window);
// Fills the window's client area with the record's background: a colour,
// a hatch, a gradient or a picture, drawn at the window's share of the
// screen's width (the whole of it in the show). A picture that cannot be
// found leaves the area as it was; a linked one is looked for beside the
// document at `docPath` too.
void Slide_DrawBackground(HDC dc, HWND window, const PresentationRec& rec,
                          const std::string& docPath);

// Whether text in the automatic colour shows white on a slide of `doc`:
// when its presentation asks for light text, unless the page's own
// background behind the text is light.
bool Slide_LightTextOn(const Document& doc, std::int32_t slide);
// While a show runs: its window and the slide shown (tests).
HWND Slide_ShowWindow();
std::int32_t Slide_CurrentSlide();
