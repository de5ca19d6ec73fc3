// The print preview's state: its modes, zoom, grid and pages, kept for the
// whole run so that the next preview opens as the last one closed (a
// label document's grid excepted), and the windows of the preview while
// it is open.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/types.h"

struct Document;

inline constexpr std::int32_t kPreviewZoomMin = 100;
inline constexpr std::int32_t kPreviewZoomMax = 350;
inline constexpr std::int32_t kPreviewZoomStep = 50;

struct PreviewState {
    std::int32_t paperView = 0;     // the page on the printer's paper
    std::int32_t marginGuides = 0;  // the margin lines
    std::int32_t multiPage = 0;     // a grid of pages
    std::int32_t firstPage = 0;     // the first page shown (the top page when zoomed)
    std::int32_t zoom = kPreviewZoomMin;  // percent of the whole page, 100..350
    std::int32_t currentPage = 0;   // the selected page, framed in a grid
    std::int32_t gridColumns = 2;
    std::int32_t gridRows = 1;
    std::int32_t scrollPos = 0;    // zoomed view: vertical position in 1/1800 inch
    std::int32_t facingPages = 0;  // spreads of two pages (a 2 x 1 grid only)
    std::int32_t labelPreview = 0;
    // The grid in force before a label document's preview.
    std::int32_t keptMultiPage = 0, keptColumns = 2, keptRows = 1;

    std::int32_t chooserOpen = 0;
    HWND chooser = nullptr;
    std::int32_t framedPage = -1;  // the page that last got the current-page frame

    HWND dialog = nullptr;
    // The document shown (the one the preview began with, or a linked one
    // read in after it): the current document while the preview is open.
    Document* doc = nullptr;
    HWND frame = nullptr;
    HWND pageWindow = nullptr;
    HDC pageDc = nullptr;
    HWND vScroll = nullptr;
    HWND hScroll = nullptr;

    // The printer's paper, from the last printer query.
    std::int32_t paperWidth = 0, paperHeight = 0;  // 1/1800 inch; 0: not known
    std::int32_t paperOrientation = 0;
    std::int32_t paperId = 0;
    std::int32_t paperBySizeOnly = 0;
    std::string printerPaperName;
    std::string setupPaperName;
    std::int32_t scaleAcross = 100, scaleDown = 100;  // percent

    std::int32_t modeBefore = 0;  // the interaction mode in force before the preview
    std::string startPath;        // the document the preview started with
};

// The one preview state of the run.
PreviewState& Preview_State();

// The number of pages one screen shows: columns x rows in multi-page mode,
// else one.
inline std::int32_t Preview_ScreenSize(const PreviewState& s) {
    return s.multiPage ? s.gridColumns * s.gridRows : 1;
}
// Facing pages are in force: a 2 x 1 grid in multi-page mode, no labels.
inline bool Preview_Facing(const PreviewState& s) {
    return s.multiPage && s.facingPages && s.gridColumns == 2 && s.gridRows == 1 &&
           !s.labelPreview;
}
