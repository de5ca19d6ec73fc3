// How the pages sit in the window: the page pitch, the offsets and the
// scroll origin, and the conversions between window points (document
// units, before scrolling), page points (relative to a page's text
// origin) and text positions. Scrolling moves the window's surface.
#pragma once

#include <cstdint>

struct Paragraph;
struct PagePos;

// The model's view link (model/view_link.h) comes here for its metrics and
// scrolls once the view is installed (View_InstallModelHooks).
// The visible extent and the surface's resolutions.
void View_DoUpdateMetrics();
// Moves the scroll origin; the surface keeps what it can and a full redraw
// is requested when it cannot. Nothing without force when the origin stays.
void View_DoScrollTo(std::int32_t x, std::int32_t y, int force);

// The page a window y falls on (not below 0); the clamped form stops at
// the last page laid out.
std::int32_t View_PageOfY(std::int32_t y);
std::int32_t View_PageOfYClamped(std::int32_t y);
// Window point -> page point and page.
void View_ScreenToPage(std::int32_t* x, std::int32_t* y, std::int32_t* page);
void View_ScreenToPageRec(std::int32_t* x, std::int32_t* y, std::int32_t* page);
// Window point -> point on the paper (from the paper's top-left corner).
void View_ScreenToPaper(std::int32_t* x, std::int32_t* y, std::int32_t* page);
std::int32_t View_XToScreen(std::int32_t x);
std::int32_t View_XToPaper(std::int32_t x);
// A page y -> window y, from the page's text top (View_PageTop) or its
// paper top (View_PaperTop).
std::int32_t View_PageTop(std::int32_t y, std::int32_t page);
std::int32_t View_PaperTop(std::int32_t y, std::int32_t page);
void View_PagePosToScreen(std::int32_t* x, std::int32_t* y, std::int32_t page);
// The window point of a page's text origin.
void View_PageToScreenOrigin(std::int32_t* x, std::int32_t* y, std::int32_t page);
// Clamps a page to those laid out, a page y to the page.
void View_ClampPage(std::int32_t* y, std::int32_t* page);
// The caret point of a text position: x in its line plus its column's
// offset, y its line's top; in window units when toScreen.
void Caret_PosToScreen(Paragraph* para, std::int32_t index, std::int32_t* x, std::int32_t* y,
                       std::int32_t* page, int toScreen);
// Locates a line of the current text on the pages the window shows: a
// line of a cell's or a drawing's text stands on the page and in the
// column of the enclosing text where its box stands.
void View_LocateShown(PagePos* pos);
// The last page laid out of the text the window shows (at least 0).
std::int32_t View_LastPage();
