// The redraw queue of a view: every editing operation's request is merged
// into one request word with one dirty position, and the next idle pass
// (or the paint handler) draws what the word asks for, with the caret and
// the overlays hidden around the drawing. A drawing stopped by waiting
// input keeps the request, moved to where it stopped.
#pragma once

#include <cstdint>

#include "model/document.h"
#include "model/view_link.h"
#include "platform/draw/draw_context.h"

// Queues a request (RedrawBits) for a paragraph line. The model queues
// through its view link (model/view_link.h), which View_InstallModelHooks
// routes here; layout and the layers above call it directly.
void View_DoInvalidate(std::uint32_t bits, Paragraph* para, std::int32_t line);
// An object's place or contents changed (bits as the redraw bits; 0 clears
// what was noted).
void View_ObjectChanged(FloatObj* obj, std::uint32_t bits);
// A line-precise request between two positions; echo marks a typing echo
// that may be drawn partially.
void View_InvalidateRange(Paragraph* para, std::int32_t index, Paragraph* para2,
                          std::int32_t index2, int echo);
// Widens a line range by a paragraph line (bits >= 2: to its last line).
void View_MergeRange(std::uint32_t bits, Paragraph* para, std::int32_t line, LinePos* start,
                     LinePos* end);

struct RedrawSave {
    std::uint32_t redraw = 0;
    std::uint32_t lastRequest = 0;
    PagePos dirty;
    LinePos rangeStart;
    LinePos rangeEnd;
    Paragraph* requestText = nullptr;
    std::int32_t echo = 0;
};
// 0 when refused (a cell's paragraph-mode request alone is pending).
int View_SaveRedrawState(RedrawSave* save);
void View_RestoreRedrawState(const RedrawSave& save);

// The document rectangle the pending request covers, clipped to the
// visible area; 0 when nothing visible is pending.
int View_DirtyDocRect(DcRect* rect);

// Draws the pending request (the model's flushRedraw comes here).
// Interruptible drawing stops when input waits and keeps the rest of the
// request.
void View_DoFlushRedraw(Interruptible interruptible);
// The page loop of a flush; 1 when interrupted.
int Paint_PageViewLoop(PagePos dirtyPos, int interruptible);
// Requests the caret's line and, unless the caret display is deferred,
// draws it at once.
void View_RedrawCaretLine();

// Installs this view as the model's view (model/view_link.h): its
// redraw requests, scrolls, metrics, flushes, object changes and overlays
// come here. Start-up calls it once; tests in their fixtures.
void View_InstallModelHooks();
