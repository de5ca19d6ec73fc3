// Pages drawn somewhere other than a window or a printer: a page on any
// drawing context with the output settings in force, page images written
// to picture files, and the small first-page picture kept in saved files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/types.h"

// Draws body page `page` on `dc` with its paper corner at (x, y) (a
// context with a selected area shows that area at its corner). Answers 1
// when an interruptible rendering stopped for waiting input.
int Print_RenderPageTo(HDC dc, std::int32_t x, std::int32_t y, std::int32_t page,
                       int interruptible);
// Writes page `page` of the current document to a picture file at a
// resolution and scale. 1/0 (0 with the pending error).
int Preview_RenderToFile(std::int32_t page, int resolution, int scale, const std::string& file);
