// What the table code asks of the program above it: the saved settings it
// follows and where a refusal is shown. The shell installs the object at
// start-up; until then the defaults below hold.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

class TableSettings {
  public:
    virtual ~TableSettings() = default;
    // "VCenterInTable": new table cells centre their text vertically.
    virtual bool vCenterInTable() { return false; }
    // "EtcSkipTbl": caret moves pass tables by and stay in the cell at a
    // table's edge.
    virtual bool skipTables() { return false; }
    // "HiColor1": the colour index of the guides drawn for sides without a
    // border.
    virtual std::int32_t guideColour() { return 4; }
    // Shows a refusal of the table commands: a message text number under a
    // title text number. Answers when the user closed it.
    virtual void showRefusal(int /*titleId*/, int /*textId*/, int /*messageId*/) {}
    // Whether the view shows guide lines for sides without a border.
    virtual bool showGuides() { return true; }
    // Whether input waits, so that a long drawing stops early.
    virtual bool inputWaiting() { return false; }
    // The rows and columns a new table is offered with, and the counts the
    // last table was made with, kept for the next one.
    virtual void tableDefaultSize(std::int32_t* rows, std::int32_t* cols) {
        *rows = 5;
        *cols = 5;
    }
    virtual void setTableDefaultSize(std::int32_t /*rows*/, std::int32_t /*cols*/) {}
    // "DragToCreateFrame": new objects are placed by a frame drawn with the mouse.
    virtual bool dragToCreateFrame() { return false; }
    // "DefaultFrameObjectAnchor": what an object made in a drawn frame is
    // anchored to (1 the paragraph, 2 the page, 3 the paper).
    virtual std::int32_t frameObjectAnchor() { return 3; }
    // "DefaultDrawingObjectAnchor": what a shape or a drawing template drawn
    // with the mouse is anchored to (1 the paragraph, 2 the page, 3 the paper).
    virtual std::int32_t drawingObjectAnchor() { return 3; }
};
extern Wire<TableSettings> g_tableSettings;

inline bool Tbl_VCenterInTable() {
    return g_tableSettings->vCenterInTable();
}
inline bool Tbl_SkipTables() {
    return g_tableSettings->skipTables();
}
