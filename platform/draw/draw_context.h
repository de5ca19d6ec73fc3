// Drawing contexts: one interface for drawing on a window, an image, a
// printer or a PDF file, and a recording context that logs every call for
// tests.
//
// Coordinates and lengths are layout units (1/1800 inch). A context maps
// them to its device's pixels: pixel = (unit + origin - scroll) x scale x
// device resolution / 1800, rounded to the nearest pixel, in 64 bits. A
// rectangle covers the pixels from its left edge's pixel up to (not
// including) its right edge's pixel, so rectangles that share an edge in
// units share it in pixels too, at every zoom.
//
// Colours are 0x00BBGGRR words; a word with the top bit set names a slot of
// the context's 16-colour palette ((0x80 | slot) << 24), and kColorNone
// draws nothing. Functions answer 1/0 and record a pending error when they
// are given no context or bad arguments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hstring.h"
#include "platform/ui/types.h"  // HWND, HDC (a DeviceContext*), COLORREF

struct DcPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct DcRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

inline constexpr COLORREF kColorNone = 0x10000000;

constexpr COLORREF Dc_Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr COLORREF Dc_PaletteColor(int slot) {
    return (static_cast<COLORREF>(0x80 | (slot & 0x0F))) << 24;
}

// The palette every context starts with: the 16 colours of the text colour
// table, in slot order (slot 0 black, 9 blue, ..., 15 white).
extern const std::array<COLORREF, 16> kDcDefaultPalette;

// Pens: a style and a width in units; width 0, or a width below one pixel,
// draws one pixel wide.
enum class DcPenStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

enum class DcHatch : int {
    Horizontal = 0,
    Vertical = 1,
    ForwardDiagonal = 2,
    BackwardDiagonal = 3,
    Cross = 4,
    DiagonalCross = 5,
};

// The fill of closed figures (rectangles, ellipses, polygons, pies).
enum class DcFillKind : int { Solid = 0, Hollow = 1, Hatch = 2, Gradient = 3 };
// How a gradient runs: along its angle, out from its centre in circles or
// in squares, or around its centre.
enum class DcGradient : int { Linear = 1, Radial = 2, Square = 3, Conical = 4 };

struct DcFill {
    DcFillKind kind = DcFillKind::Hollow;
    COLORREF color = 0xFFFFFF;  // solid colour, hatch background, gradient start
    DcHatch hatch = DcHatch::Horizontal;
    COLORREF hatchColor = 0;  // the hatch lines
    COLORREF gradientTo = 0;  // the gradient's end colour
    int gradientAngle = 0;    // degrees, 0 = left to right
    DcGradient gradientShape = DcGradient::Linear;
    int gradientCentreX = 50, gradientCentreY = 50;  // percent of the figure
};

// Draw modes: Copy paints; Xor inverts every pixel the figure covers
// (whatever the colours), so drawing the same figure twice restores the
// image exactly. Images in Xor mode are XORed with their own pixels.
enum class DcDrawMode : int { Copy = 1, Xor = 2 };

// The fonts of one character shape: its size, attribute bits, and the face
// index and width ratio of each of the seven font groups.
struct DcFontSet {
    int size = 250;
    int attrs = 0;
    std::array<int, 7> faces{};
    std::array<int, 7> ratios{100, 100, 100, 100, 100, 100, 100};
};

// Character attribute bits the context draws itself.
inline constexpr int kDcAttrOutline = 0x08;
inline constexpr int kDcAttrShadow = 0x10;

// ---- Contexts --------------------------------------------------------

// A context on a window's retained image, at 96 pixels per inch times the
// window's pixel ratio. It draws at any time, inside or outside WM_PAINT;
// what it draws reaches the screen at once outside a pass, at the end of
// the outermost pass inside one. It stops drawing when the window is
// destroyed. The flags are accepted for callers that pass them.
HDC L20_DcCreate(HWND window, int flags);
// Gives BeginPaint its context (clipped to the paint rectangle) and
// EndPaint its end. Start-up calls it once the window layer is up.
void Draw_InstallPaintContexts();

// A context drawing into an image of its own, white, of the given size in
// pixels, at the given resolution in pixels per inch.
HDC L20_DcCreateMem(int widthPx, int heightPx, int dpi);
// A context that draws nothing and logs every call (L20_DcLog); it answers
// conversions and clip tests as an image of that size would.
HDC L20_DcCreateRecording(int widthPx, int heightPx, int dpi);
// A PDF file of pages of the given size in units, drawn at the given
// resolution. The file is complete when the context is destroyed.
HDC L20_DcCreatePdf(std::string_view path, int pageWidth, int pageHeight, int dpi);
// A printer by name (empty: the default printer), or, with an output file,
// the printer's PDF output into that file; pages of the given size in units.
HDC L20_DcCreatePrinter(std::string_view printer, int pageWidth, int pageHeight,
                        std::string_view outputFile);
void L20_DcDestroy(HDC dc);
// 1 when dc is a live context that can draw.
int L20_DcIsValid(HDC dc);
// Back to the start state: scale 1, origin and scroll 0, no clip, default
// pen, brush, colours, palette, fonts and Copy mode.
int L20_DcReset(HDC dc);

// A drawing pass. Drawing outside a pass is allowed; the pass only tells
// the context when drawing is done (a window copies what changed to the
// screen at the end of the outermost pass). Passes nest.
int L20_DcBegin(HDC dc);
int L20_DcEnd(HDC dc);
// Printers and PDF files: starts the next page.
int L20_DcNewPage(HDC dc);

// ---- Mapping and conversions -----------------------------------------

// Scale as two fractions (x: nx / dx, y: ny / dy), e.g. zoom in 1/10000.
int L20_DcSetScale(HDC dc, int nx, int dx, int ny, int dy);
// The unit position that maps to the device's corner is -origin + scroll.
int L20_DcSetOrigin(HDC dc, int x, int y);
// Scrolls to a unit position: the image keeps what it showed, moved; the
// strips that come into view are cleared to white. Answers 1 when the
// image could be moved, 0 when the move is a whole view or more (the
// caller redraws everything). The step is accepted for callers that pass
// one; scrolling is immediate.
int L20_DcScrollTo(HDC dc, int x, int y, int step);
// A window's or an image's new size in pixels (the image keeps its top-left
// part, the rest is white).
int L20_DcSetSize(HDC dc, int widthPx, int heightPx);

// Points and lengths, units to pixels and back.
std::int32_t L20_DcLogToPixX(HDC dc, std::int32_t x);
std::int32_t L20_DcLogToPixY(HDC dc, std::int32_t y);
std::int32_t L20_DcLogToPixW(HDC dc, std::int32_t w);
std::int32_t L20_DcLogToPixH(HDC dc, std::int32_t h);
std::int32_t L20_DcPixToLogX(HDC dc, std::int32_t px);
std::int32_t L20_DcPixToLogY(HDC dc, std::int32_t py);
std::int32_t L20_DcPixToLogW(HDC dc, std::int32_t pixels);
std::int32_t L20_DcPixToLogH(HDC dc, std::int32_t pixels);
// Window pixels in logical inches of 120 per inch, at scale 1.
std::int32_t L20_DcWinToLogW(HDC dc, std::int32_t pixels);
std::int32_t L20_DcWinToLogH(HDC dc, std::int32_t pixels);
// The device's resolution (pixels per inch) and size in pixels.
int L20_DcGetResolution(HDC dc, int* dpiX, int* dpiY);
int L20_DcGetPixelSize(HDC dc, int* widthPx, int* heightPx);

// ---- Clipping --------------------------------------------------------

// Pushes the current clip narrowed to a rectangle, or to a region (the union
// of rectangles). The first push narrows the whole device.
int L20_DcClipPush(HDC dc, const DcRect& rect);
int L20_DcClipPushRegion(HDC dc, std::span<const DcRect> rects);
// Takes a rectangle out of the clip on top of the stack (front objects that
// text must not paint over).
int L20_DcClipExclude(HDC dc, const DcRect& rect);
int L20_DcClipPop(HDC dc);
// Empties the clip stack.
int L20_DcClipReset(HDC dc);
// 1 when some pixel of the rectangle lies inside the clip and the device.
int L20_DcRectVisible(HDC dc, const DcRect& rect);
// The bounds of the current clip, in units.
int L20_DcGetClipBox(HDC dc, DcRect* box);

// ---- State -----------------------------------------------------------

int L20_DcSetPaletteColor(HDC dc, int slot, COLORREF rgb);
int L20_DcSetPen(HDC dc, DcPenStyle style, int width, COLORREF color);
// A solid brush (kColorNone: hollow), a hatched brush, or a whole fill.
int L20_DcSetBrush(HDC dc, COLORREF color);
int L20_DcSetHatchBrush(HDC dc, DcHatch hatch, COLORREF color);
int L20_DcSetFill(HDC dc, const DcFill& fill);
int L20_DcSetTextColor(HDC dc, COLORREF color);
// Answers the previous mode (1 or 2), 0 on failure.
int L20_DcSetDrawMode(HDC dc, int mode);
int L20_DcSetFonts(HDC dc, const DcFontSet& fonts);

// ---- Figures ---------------------------------------------------------

int L20_DcMoveTo(HDC dc, std::int32_t x, std::int32_t y);
int L20_DcLineTo(HDC dc, std::int32_t x, std::int32_t y);
int L20_DcLine(HDC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
int L20_DcPolyline(HDC dc, std::span<const DcPoint> points);
// Curves through 1 + 3n points: each segment's two control points and end.
int L20_DcBezier(HDC dc, std::span<const DcPoint> points);
// Closed figures: outlined with the pen, filled with the brush.
int L20_DcRectangle(HDC dc, const DcRect& rect);
int L20_DcRoundRect(HDC dc, const DcRect& rect, int radiusX, int radiusY);
int L20_DcEllipse(HDC dc, const DcRect& rect);
int L20_DcPolygon(HDC dc, std::span<const DcPoint> points);
// Arcs and pies of the ellipse in rect, counter-clockwise from the ray
// through start to the ray through end.
int L20_DcArc(HDC dc, const DcRect& rect, DcPoint start, DcPoint end);
int L20_DcPie(HDC dc, const DcRect& rect, DcPoint start, DcPoint end);
// Fills without outline.
int L20_DcFillRect(HDC dc, const DcRect& rect, COLORREF color);
// A shade of 1..100 percent of a colour over white (100: the colour);
// 0 and values outside draw nothing.
int L20_DcShadeRect(HDC dc, const DcRect& rect, int percent, COLORREF color);
int L20_DcHatchRect(HDC dc, const DcRect& rect, DcHatch hatch, COLORREF color);
// Inverts every pixel of the rectangle (twice restores it).
int L20_DcInvertRect(HDC dc, const DcRect& rect);
// A wavy mark from x1 to x2 along y (spelling marks).
// One-pixel dots every stepX units along rows every stepY units, from the
// area's top-left corner, within the area and the clip (the drawing grid).
// Nothing is drawn for more than four million dots.
int L20_DcDotGrid(HDC dc, const DcRect& area, std::int32_t stepX, std::int32_t stepY,
                  COLORREF color);
int L20_DcWavyLine(HDC dc, std::int32_t x1, std::int32_t x2, std::int32_t y, COLORREF color);

// ---- Text ------------------------------------------------------------

// Draws a run of internal codes with its baseline at y, character i with
// its left edge at xs[i], each in the face of its font group (L20_SetFonts)
// chosen as the advances were measured. The two spans must be as long.
int L20_DcTextOut(HDC dc, std::int32_t y, std::span<const HChar> text,
                  std::span<const std::int32_t> xs);

// ---- Images ----------------------------------------------------------

// A decoded picture (PNG, JPEG, BMP, GIF and the other formats Qt reads).
class DcImage;
// Null with a pending error when the bytes are no picture.
DcImage* L20_DcImageFromBytes(std::span<const std::byte> bytes);
void L20_DcImageFree(DcImage* image);
int L20_DcImageSize(const DcImage* image, int* widthPx, int* heightPx);
// The pixel size of a picture file, from its header; 0 with a pending
// error when the file cannot be read or is no picture.
int L20_ImageFileSize(std::string_view path, int* widthPx, int* heightPx);
// Draws the picture scaled into a rectangle.
int L20_DcDrawImage(HDC dc, const DcImage* image, const DcRect& rect);

// Draws the picture an image context holds (everything drawn into it so
// far) scaled into a rectangle of another context: a page drawn once and
// shown again.
int L20_DcDrawContext(HDC dc, HDC source, const DcRect& rect);

// The picture an image or window context holds, row by row from the top,
// one 0x00RRGGBB word per pixel (tests compare pictures with these).
int L20_DcReadPixels(HDC dc, std::vector<std::uint32_t>* pixels, int* widthPx, int* heightPx);
// Saves that picture as a PNG file.
int L20_DcSavePng(HDC dc, std::string_view path);
// Saves the part of it under a rectangle (units) as a BMP file; 0 with a
// pending error when the rectangle lies outside or the file cannot be
// written.
int L20_DcSaveBitmap(HDC dc, const DcRect& area, std::string_view path);
// A picture file's pixels in the same form; 0 with a pending error when
// the file is missing or no picture.
int Dc_ReadPictureFile(std::string_view path, std::vector<std::uint32_t>* pixels, int* widthPx,
                       int* heightPx);

// ---- Recording -------------------------------------------------------

// The calls a recording context has logged, one line each: the operation's
// name and its arguments in units (see platform/draw/README.md).
const std::vector<std::string>& L20_DcLog(HDC dc);
// Adds a line of the caller's to a recording's log ("Note <text>"); other
// contexts ignore it.
int L20_DcNote(HDC dc, std::string_view text);
void L20_DcClearLog(HDC dc);
