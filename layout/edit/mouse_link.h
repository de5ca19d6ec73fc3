// The mouse modes (selecting by dragging, moving borders and objects, drag
// and drop) own the mouse while a button is held. They are handlers of the
// mouse input that the parts owning them install; the editing code only
// asks whether one is active and ends it before a key changes the text.
#pragma once

#include "platform/wiring.h"

class MouseModes {
  public:
    virtual ~MouseModes() = default;
    // A mode owns the mouse now.
    virtual bool active() { return false; }
    // Ends the mode that owns the mouse, cancelling what it tracked.
    virtual void end() {}
};
extern Wire<MouseModes> g_mouseModes;
