// What the model tells the view of a document: what to draw again, that
// its extent or scroll position changed, that the document was modified
// or destroyed. The view (layout/text) implements it and installs it at
// start-up; until then nothing is drawn.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

struct Document;
struct FloatObj;
struct Paragraph;

// Whether a redraw stops when input waits.
enum class Interruptible : int { kNo = 0, kYes = 1 };

class ModelView {
  public:
    virtual ~ModelView() = default;

    // Queues a redraw request (RedrawBits) from a line of a paragraph.
    virtual void invalidate(std::uint32_t /*bits*/, Paragraph* /*para*/, std::int32_t /*line*/) {}
    // The document's extent or the window's size changed.
    virtual void updateMetrics() {}
    virtual void scrollTo(std::int32_t /*x*/, std::int32_t /*y*/, int /*force*/) {}
    // An object's place or contents changed (bits as the redraw bits).
    virtual void objectChanged(FloatObj* /*obj*/, std::uint32_t /*bits*/) {}
    // Draws the pending redraw request now.
    virtual void flushRedraw(Interruptible) {}
    // The view's marks (overlays) are shown again.
    virtual void showOverlays() {}
    // The marks of a click-here field the caret was in are taken away.
    virtual void hideFieldMarks() {}
    // The selection handles of objects are painted again.
    virtual void paintHandles() {}
    // The current document was modified (its saved flag is already clear).
    virtual void documentModified() {}
    // A document is being destroyed: the view lets go of what it holds of it.
    virtual void releaseDocument(Document*) {}
};

extern Wire<ModelView> g_modelView;
