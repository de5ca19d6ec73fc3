// Reading a PDF file's page back into pixels, for the picture tests that
// compare what the PDF backend wrote with what the raster backend drew.
// It lives in a library of its own (jw_draw_pdf_pages) that only tests
// link: the program never reads PDF, and the PDF library would bring a
// network stack and a dozen more libraries into every start.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A page (from 0) of a PDF file rendered at a resolution on white, as
// 0xRRGGBB pixels row by row; 0 with a pending error when the file or
// page cannot be read.
int Dc_RenderPdfPage(std::string_view path, int page, int dpi, std::vector<std::uint32_t>* pixels,
                     int* widthPx, int* heightPx);
