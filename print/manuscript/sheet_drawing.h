// Drawing one manuscript sheet on any context (the view's page window, a
// picture, the printer): the grid in its colour, the sheet label, each
// cell's characters placed in the cell, note marks and box markers, and
// the note sheets that gather notes, boxes and pictures.
#pragma once

#include <cstdint>

#include "platform/draw/draw_context.h"

struct Document;

// The view's options, kept for the program's run.
struct WgjViewOptions {
    int zoom = 100;       // 100 a whole sheet; up to 350
    int gridColour = 4;   // colour index: cycles 4, 2, 1, 0
    int labelPos = 0;     // 0, 1, 17, 16: bit 0 below the grid; 16 and up at the grid's left
    int placement = 1;    // 1 centred on the paper, 0 as on the format's standard paper
};
WgjViewOptions& Wgj_ViewOptions();

// Draws sheet `sheet` (0-based) of the document laid out on a paper of the
// given size whose corner is at (x, y); answers 0. A sheet outside the
// layout draws nothing.
int Wgj_DrawSheet(Document& doc, HDC dc, std::int32_t x, std::int32_t y, std::int32_t paperWidth,
                  std::int32_t paperHeight, std::int32_t sheet);

// The paper in force as it lies (width and height exchanged for a
// landscape format).
void Wgj_PaperExtent(std::int32_t* width, std::int32_t* height);
