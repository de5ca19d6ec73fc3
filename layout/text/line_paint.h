// Drawing one laid-out line onto the current surface: the paragraph's
// border and shade, shade bands and underlines, the characters in runs of
// one shape at the positions layout computed, and each inline control by
// its own rule. The same code draws on the window, the printer, a PDF file
// and a recording.
#pragma once

#include <cstdint>

#include "model/line_rec.h"
#include "model/shapes.h"
#include "platform/draw/draw_context.h"
#include "platform/hstring.h"

struct Paragraph;

// The page being drawn: its number and origins, valid only while a page is
// drawn (the page painter sets it).
struct PaintPageState {
    bool valid = false;
    std::int32_t page = 0;
    std::int32_t pageNumber = 1;
    std::int32_t x0 = 0;  // the text origin of the page
    std::int32_t y0 = 0;
    std::int32_t paperX = 0;  // the paper's left edge
    std::int32_t bodyY = 0;   // the top of the body text
};
extern PaintPageState g_paintPage;

// The surface drawing goes to: the window's, or the printer's while
// printing (output target not 0).
HDC Paint_Surface();

// Flags of Paint_TextRun.
enum TextRunFlags : unsigned {
    kRunDecorate = 0x01,          // shade and underline under the run
    kRunNoSpacing = 0x02,         // no letter spacing
    kRunBlankNoCharExtra = 0x04,  // blanks take no character extra
};

// How far what a line draws may reach to the right: a body line's table or
// picture standing as a character, wider than its column, runs on to the
// paper's edge; an inner text's line (a cell, a caption) stays inside it.
enum class LineReach { kLine, kPaper };

// One line whose column starts at x and whose top is y, cut at maxX.
void Paint_Line(Paragraph* para, std::int32_t line, std::int32_t x, std::int32_t y,
                std::int32_t maxX, LineReach reach = LineReach::kLine);
// The window's line: the part the pending request asks for (a line range
// draws only between its end indexes), with the background cleared first,
// keep-together marks and the block inverted. x0 is the column's left edge,
// x1 its right. Answers the y below the line.
std::int32_t Paint_ScreenLine(std::int32_t page, Paragraph* para, std::int32_t line, std::int32_t y,
                              std::int32_t x0, std::int32_t x1, int clearFirst,
                              LineReach reach = LineReach::kLine);
// The text of a line on the window (no border): answers the y below it.
std::int32_t Paint_LineText(Paragraph* para, std::int32_t line, std::int32_t y, std::int32_t x0,
                            std::int32_t x1);
// Up to 1024 units of one shape from x, baseline y, stopping at a 0 unit or
// at maxX. Answers the width drawn.
std::int32_t Paint_TextRun(HDC dc, const HChar* text, std::int32_t count, const CharShape& shape,
                           std::int32_t x, std::int32_t maxX, std::int32_t y,
                           std::int32_t blankExtra, std::int32_t charExtra, unsigned flags);
// A 0-terminated text with its shade and underline, baseline y.
void Paint_Text(HDC dc, const HChar* text, const CharShape& shape, std::int32_t x, std::int32_t y);
// One character, optionally over freshly painted page background.
void Paint_Char(HChar code, const CharShape& shape, std::int32_t x, std::int32_t y,
                int clearBehind);
// Characters at given x positions (tab leaders, blank marks), baseline y.
void Paint_TextAt(std::int32_t y, const HChar* text, std::int32_t count,
                  const std::int32_t* positions, const CharShape& shape);
// A control's display text from x, baseline y (a note mark at three
// quarters of the size), each character followed by charExtra.
void Paint_CtrlText(int code, std::int32_t x, std::int32_t y, const CharShape& shape,
                    const HString& text, std::int32_t charExtra);
// A box-drawing character on paper, its strokes carried on to the next
// character (rightwards over `width`, the advance with its spacing and
// extras) and to the next line (down through `gap`), unless the shape
// keeps box characters apart (attribute bit 0).
void Paint_BoxChar(HChar code, const CharShape& shape, std::int32_t x, std::int32_t baseline,
                   std::int32_t width, std::int32_t gap);
// An inline control at x; answers its width and height.
void Paint_Control(HChar* unit, const CharShape& shape, std::int32_t x, std::int32_t baseline,
                   std::int32_t bottom, std::int32_t* width, std::int32_t* height);

void Paint_ParaBorder(std::int32_t x, std::int32_t y, std::int32_t bottom, Paragraph* para,
                      std::int32_t line, const LineRec& rec);
void Paint_Decorations(std::int32_t x, std::int32_t y, std::int32_t bottom, Paragraph* para,
                       std::int32_t line);
void Paint_ShadeBand(std::int32_t x1, std::int32_t x2, std::int32_t top, std::int32_t bottom,
                     std::int32_t shade, COLORREF colour);
void Paint_UnderlineRun(std::int32_t x1, std::int32_t x2, std::int32_t y, COLORREF colour);
void Paint_WavyRun(std::int32_t x1, std::int32_t x2, std::int32_t y);

// A line of a width when style is 100, else the rectangle between the
// points filled with shade pattern `style`.
void Paint_StyledLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      COLORREF colour, std::int32_t width, std::int32_t style);
void Paint_SimpleLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      COLORREF colour);
// A shade of 1..100 percent (110 draws 50); other values draw nothing.
void Paint_ShadeRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     std::int32_t shade, COLORREF colour);
int Paint_IsVisible(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
// The page background under a rectangle of the page it lies on: the
// document's colour, else (unless onlyIfSet) the window colour (white on
// paper and in the preview), then its picture where the rectangle meets it.
void Paint_PageBackgroundFill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                              int onlyIfSet);
// Whether the document's pages have a background colour or picture.
int Paint_HasPageBackground();
// Whether a page shows none: its record leaves it out, the document's
// choice of pages does, or a header, footer or note is being edited.
int Paint_BackgroundSuppressed(std::int32_t page);
// The picture over a rectangle of a page, clipped to it.
void Paint_BackgroundPicture(HDC dc, std::int32_t page, std::int32_t x, std::int32_t y,
                             std::int32_t w, std::int32_t h);
// Where a picture placed at a position lies on a page's paper, in the
// window's (or the printer's) units.
DcRect Paint_BackgroundPictureRect(std::int32_t page);

// Whether the paragraph lies in the block, with the block's first and
// last index in it.
bool Block_ExtentInPara(Paragraph* para, std::int32_t* from, std::int32_t* to, std::int32_t mode);
