// The manuscript-paper view: the current document on manuscript sheets in
// a whole-screen modal window, with the format (200, 400, 1000 cells), the
// paper, zoom, grid colour, label position and placement, browsing the
// sheets, going back to a sheet's text, or leaving to print.
#pragma once

#include <cstdint>
#include <string>

// The view's answer when the user chose Print.
inline constexpr int kWgjViewPrint = 601;

struct Document;

// Runs the view on `doc`, the current document; 0 closed, kWgjViewPrint
// print.
int Wgj_ViewRun(Document& doc);
// Sends a command of the view's (its button ids) to the open view, as the
// page keys of the preview mode do; false when no view is open.
bool Wgj_ViewCommand(int command);
// Makes the sheet current and puts the caret at the start of its first
// row (the start of the body when it has none). 1 when the sheet exists.
int Wgj_ShowSheetText(Document& doc, std::int32_t sheet);
// The status line of the view: sheet, count, paper, printer's paper,
// cells and zoom.
std::string Wgj_StatusText();
