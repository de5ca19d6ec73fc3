// Pages drawn somewhere other than a window or a printer: a page on any
// drawing context with the output settings in force, page images written
// to picture files, and the small first-page picture kept in saved files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/types.h"

struct Document;

// Keeps the current document's drawing grid off what is drawn while it
// lives: output never shows the grid. A document must be current.
class OutputGridOff {
  public:
    OutputGridOff();
    ~OutputGridOff();
    OutputGridOff(const OutputGridOff&) = delete;
    OutputGridOff& operator=(const OutputGridOff&) = delete;

  private:
    bool shown_ = false;
};

// The functions below take the document they draw; it is the current one
// (the page painter draws the current document).

// Draws body page `page` on `dc` with its paper corner at (x, y) (a
// context with a selected area shows that area at its corner). Answers 1
// when an interruptible rendering stopped for waiting input.
int Print_RenderPageTo(Document& doc, HDC dc, std::int32_t x, std::int32_t y, std::int32_t page,
                       int interruptible);
// Writes page `page` of the document to a picture file at a
// resolution (pixels per inch) and scale (percent); when the document's
// screen carries a selected area, only that area, its corner at the
// picture's corner. For an automation client (`automation` 1) a resolution
// of 0 asks for a thumbnail: the whole page within 150 x 150 pixels. 1, or
// 0 with the pending error; a page that could not be finished gives the
// output's name through `outputName`.
int Preview_RenderToFile(Document& doc, std::int32_t page, int resolution, int scale,
                         const std::string& file, int automation,
                         std::string* outputName = nullptr);
// Installs the first-page picture of saved files and the capture tool's
// area picture into their wires; once at start-up.
void Print_InstallPagePictures();
// The same as Preview_RenderToFile without automation: the first-page
// picture of saved files
// (page 0 at 20 pixels per inch, 70 %) and the capture tool's area (at the
// window's resolution, 100 %).
int Preview_RenderToFileSimple(Document& doc, std::int32_t page, int resolution, int scale,
                               const std::string& file, std::string* outputName = nullptr);
