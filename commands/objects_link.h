// What the command system asks of the tables and drawing objects that
// stand above it: the current table's restrictions, the cell clipboard and
// the operations on cell blocks, and what a drawing text and the drawing
// code say about an action. The objects' part installs its object at
// start-up.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

struct PasteParams;

class CommandObjects {
  public:
    virtual ~CommandObjects() = default;

    // ---- Tables
    // The current table's first (1) or second (2) restriction word.
    virtual int tableRestriction(int /*which*/) { return 0; }
    // The cell clipboard holds cells.
    virtual bool cellClipboardHasCells() { return false; }
    // Copies, cuts or empties the cells of the cell block (ScrapOp bits);
    // the result of the action.
    virtual int cellBlockOperation(int /*op*/) { return 0; }
    // Lays the cell clipboard into the table as the paste record says and
    // makes it the cell block; the result of the action.
    virtual int pasteCells(const PasteParams& /*rec*/) { return 0; }

    // ---- Drawings
    // After an action in a drawing's text: a growing text box fits it.
    virtual void drawingTextChanged() {}
    // The drawing code refuses the action in its present state.
    virtual bool refusesAction(int /*action*/) { return false; }
};
extern Wire<CommandObjects> g_commandObjects;
