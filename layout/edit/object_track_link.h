// What the mouse modes ask of the drawing tools above them: the handles
// of the selected objects and the trackings that move, resize and turn
// them, the drawing tools that create objects by dragging, and the cursor
// over a handle. The drawing code installs its object at start-up; until
// then objects are only selected by a click.
#pragma once

#include <cstdint>

#include "layout/edit/mouse.h"
#include "platform/wiring.h"

struct FloatObj;

// The keys that act on selected objects rather than on the text.
enum SelectionKey : int {
    kSelectionTab,
    kSelectionLeft,
    kSelectionUp,
    kSelectionRight,
    kSelectionDown,
};

class ObjectTracking {
  public:
    virtual ~ObjectTracking() = default;
    // A left press while a drawing tool is chosen: true when the tool
    // took the mouse (creating a shape, or a rubber band).
    virtual bool pressTool(MouseEvent* /*ev*/) { return false; }
    // A left press with the table pen outside a table: the frame of a new
    // table is drawn from there; true when it took the mouse.
    virtual bool pressTablePen(MouseEvent* /*ev*/) { return false; }
    // A left press on a handle of a selected object, before objects are
    // hit-tested (handles stand outside their objects): true when a
    // tracking took the mouse.
    virtual bool pressHandle(MouseEvent* /*ev*/) { return false; }
    // A left press on an object that is now selected: true when a
    // tracking took the mouse.
    virtual bool pressObject(FloatObj* /*obj*/, MouseEvent* /*ev*/) { return false; }
    // The cursor kind over a point (document units of the window), -1
    // when no handle, tool or tracking decides it.
    virtual int cursorAt(std::int32_t /*x*/, std::int32_t /*y*/, int /*keys*/) { return -1; }
    // The drawing tool's mode: 0 none, 1 and 2 tools that create shapes,
    // 3 and 4 the frame and area tools (rubber band, capture, frames).
    virtual int toolMode() { return 0; }
    bool frameToolOn() { return toolMode() >= 3; }
    // A right press: the drawing tool is turned off.
    virtual void toolOff() {}
    // Tab (Shift+Tab) or an arrow while objects are selected in the body
    // text: true when the key was taken.
    virtual bool selectionKey(SelectionKey /*key*/, bool /*shift*/) { return false; }
};
extern Wire<ObjectTracking> g_objectTracking;
