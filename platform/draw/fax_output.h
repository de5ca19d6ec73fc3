// Fax jobs: the sheets of a print job rendered into fax page files (TIFF
// class F, fax_pages.h) instead of a printer; the rest of a job's calls
// are those of print_output.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw/draw_context.h"

// What a fax job is made from: the sheet, and the page file its sheets go
// into (TIFF class F, fax_pages.h); empty: named later.
struct FaxRequest {
    std::string fileName;
    std::int32_t sheetWidth = 0;  // units
    std::int32_t sheetHeight = 0;
};

HDC L20_PrintCreateFax(const FaxRequest& request);
// Points a fax job at another page file, the one open completed first
// (each record of a merge is a fax of its own). 1, or 0 with the pending
// error.
int L20_PrintSetOutputFile(HDC dc, const std::string& path);
