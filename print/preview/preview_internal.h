// What the preview's dialog and its frame and page windows share.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"
#include "print/preview/preview_layout.h"
#include "print/preview/preview_state.h"

// Dialog commands besides the paging ones of preview_layout.h.
enum PreviewDialogCommand : int {
    kPvClose = 2,
    kPvPrint = 151,
    kPvPrinterSetup = 152,
    kPvPageSetup = 153,
    kPvGuides = 154,
    kPvPaper = 155,
    kPvZoomIn = 156,
    kPvZoomOut = 157,
    kPvMultiPage = 158,
    kPvGoToPage = 161,
    kPvChooseGrid = 162,
    kPvCloseButton = 163,
    kPvMultiPageKey = 164,
    kPvFacing = 165,
    kPvRefresh = 300,
    kPvRelayout = 301,
    kPvHelp = 302,
};
// Control ids.
inline constexpr int kPvBorder = 170;
inline constexpr int kPvStatus = 171;
inline constexpr int kPvFrame = 172;
inline constexpr int kPvPageWindow = 173;
// Messages to the frame: repaint the page window and rewrite the status
// line (400 keeps, 401 follows a zoom change).
inline constexpr UINT kPvRepaint = 400;
inline constexpr UINT kPvRepaintZoom = 401;

// The pages of the current document as the preview sees them; rebuilt
// after every pagination.
const PreviewPages& Preview_CurrentPages();
void Preview_ReadPages();

// The page window's measures: its client size in pixels, its resolution
// and the page extent by orientation.
PreviewView Preview_ViewOf(HWND pageWindow);
// The length of n pixels at a scale (thousandths) on the page window.
std::int32_t Preview_Pixels(const PreviewView& v, std::int32_t scale, int n);
// The zoomed view's pitch from one page's top to the next at the zoom
// scale of the view.
std::int32_t Preview_PitchOf(const PreviewView& v);

// The frame and page window classes ("DisplayFrameClass",
// "DisplayWindowClass"); false when they cannot be registered.
bool Preview_RegisterClasses();
// Scroll bars set up again for the state, and a full repaint.
void Preview_SetupScrollBars();
void Preview_RepaintPages();
// Moves the current-page frame from the page framed before to the current
// page (a grid, the screen unchanged).
void Preview_MoveFrame();
// Rewrites the status line; with `query` the printer is asked first.
void Preview_WriteStatus(bool query);
// Zoom to a value (kept within 100..350), or by a step; the buttons and
// scroll bars follow.
void Preview_SetZoom(std::int32_t zoom);
// Closes an open grid chooser.
void Preview_CloseChooser();
// Runs a dialog command as the buttons do.
void Preview_Command(int command);
// The mouse wheel's lines a notch (-1 a page).
int Preview_WheelLines();
