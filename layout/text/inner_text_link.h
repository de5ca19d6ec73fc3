// What the view asks of the part that owns the inner text being edited (a
// table cell): where that text stands in the document, and the drawing of
// what changed in it. That part installs its object at start-up; until
// then an inner text has no place in the view and draws nothing.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

class InnerTextView {
  public:
    virtual ~InnerTextView() = default;
    // The document point of the first line of the current inner text;
    // false when it is not placed.
    virtual bool textOrigin(std::int32_t* /*x*/, std::int32_t* /*y*/) { return false; }
    // The document rectangle of the table cell being edited; false when no
    // cell is edited or it is not placed.
    virtual bool cellRect(std::int32_t* /*x*/, std::int32_t* /*y*/, std::int32_t* /*w*/,
                          std::int32_t* /*h*/) {
        return false;
    }
    // Redraws the enclosing text when the inner text's object changed its
    // size or place; true when it did, and then nothing else is to draw.
    virtual bool redrawEnclosing() { return false; }
    // Draws what changed of the inner text; 1 when interrupted.
    virtual int paintChanges(bool /*interruptible*/) { return 0; }
};
extern Wire<InnerTextView> g_innerTextView;
