// Click-here fields show a guide text until the user types into them, and
// marks over the field while the caret is inside. They are drawn with the
// view's overlays and the status line, so they stand above the editing
// code, which calls them around actions, typing and drawing.
#pragma once

#include "platform/wiring.h"

class ClickHereFields {
  public:
    virtual ~ClickHereFields() = default;
    // Leaves the field being edited at the caret, removing its guide text;
    // true when it did.
    virtual bool leave() { return false; }
    // Before and after an action that tracks the caret: the caret is
    // remembered, then a field the caret left gets its guide back and the
    // marks follow the caret (`cleanup` only hides the marks).
    virtual void saveCaret() {}
    virtual void caretMoved(int /*cleanup*/) {}
    // A field command may run at the caret.
    virtual bool canEditHere() { return false; }
    // The fields and the objects that show them are evaluated again.
    virtual void refresh() {}
    // The marks are taken off the window before the view scrolls.
    virtual void removeMarks() {}
};
extern Wire<ClickHereFields> g_clickHereFields;
