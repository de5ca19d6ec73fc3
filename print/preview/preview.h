// The print preview: a modal window over the work area that shows the
// current document's pages as they will print (one page, a grid of pages,
// facing pages, a zoomed page, or the page on the printer's paper), pages
// through them and on into the linked documents, changes the page and
// printer set-up, and prints. Its pages are drawn by the page painter, as
// printing draws them, and kept drawn per page and scale.
#pragma once

// What the preview answers when the user chose Print; else 0.
inline constexpr int kPreviewPrint = 601;

struct Document;

// Runs the preview on `doc`, the current document.
int Preview_Run(Document& doc);
// The open preview's commands for the print (151), printer set-up (300)
// and page set-up (301) actions; nothing when no preview is open.
void Preview_Print();
void Preview_Refresh();
void Preview_Relayout();
// Whether a preview is open.
bool Preview_IsOpen();

// Installs the key actions of the preview (486-500, 583).
void Preview_InstallActions();
