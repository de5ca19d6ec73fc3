// What layout asks of the tables, equations and drawing objects that stand
// above it: the objects' own measures and layers, the table to lay out
// again, the caret's move to a neighbouring cell, and the drawing of an
// object. The objects' part installs its object at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "platform/draw/draw_context.h"
#include "platform/wiring.h"

struct FloatObj;
struct Paragraph;
struct TableCell;

// A line the table pen or eraser drew over the current table, in the
// coordinates of its cells: kind 1 the cell's diagonal from top left to
// bottom right, 2 from bottom left to top right, 3 a horizontal line, 4 a
// vertical one (0 a line that asks for nothing).
struct TablePenStroke {
    int kind = 0;
    std::int32_t cell = -1;  // the cell pressed in
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class LayoutObjects {
  public:
    virtual ~LayoutObjects() = default;

    // ---- Tables
    // The caret moves to the cell next to the current one in the
    // direction of a caret key code.
    virtual void moveToNeighbourCell(int /*keyCode*/) {}
    // The current table is laid out again when it is marked for it.
    virtual void flushTableLayout() {}
    // The text of the current cell changed: its height follows.
    virtual void cellTextChanged() {}
    // The cell's text fits the cell's width without wrapping.
    virtual bool cellFitsText(const TableCell& /*cell*/) { return false; }
    // A click in a box's cell: the box is entered at a point relative to
    // its cells' origin, the caret in the cell there; 1 when entered.
    virtual int enterCellAt(FloatObj* /*box*/, std::int32_t /*x*/, std::int32_t /*y*/) { return 0; }
    // The cell of that index becomes the edited text: the box is entered
    // first unless it is the one being edited; 1 when the cell is current.
    virtual int enterCell(FloatObj* /*box*/, std::int32_t /*cellIndex*/) { return 0; }
    // Takes the guide lines of the table borders off the window.
    virtual void eraseTableGuides() {}
    // The cell block of the current table from the current cell to the
    // cell of that index (begin), or on to it; the cell becomes current.
    virtual void cellBlockTo(std::int32_t /*cellIndex*/, bool /*begin*/) {}
    // Resizes the current cell (or the cells of the block) by delta units:
    // mode 0 the cell alone, 1 its whole border line, 2 with its
    // neighbours; axis 0 the width, 1 the height. 1 when something changed.
    virtual int resizeCells(int /*mode*/, int /*axis*/, std::int32_t /*delta*/) { return 0; }
    // The name of the edited table's current cell ("A1", "B3"), empty
    // outside a table.
    virtual std::string currentCellName() { return {}; }
    // The table tools: 1 while the pen is on, 2 while the eraser is, else 0.
    virtual int tableDrawMode() { return 0; }
    // Turns the table pen and eraser off.
    virtual void cancelTableDrawModes() {}
    // Backspace while a shape is clicked point by point takes its last
    // point back; 1 when it did.
    virtual int removeLastCreatePoint() { return 0; }
    // Applies a stroke of the pen (or with erase of the eraser) to the
    // current table and lays it out again; 1 when the table changed.
    virtual int tablePenStroke(const TablePenStroke& /*stroke*/, bool /*erase*/) { return 0; }

    // ---- Boxes standing in a line
    // Ascent and descent of a box anchored as a character that has a
    // baseline of its own: a typeset equation, or a button's or hypertext
    // button's text; 0 for any other box and an equation not yet typeset.
    virtual int inlineMetrics(const FloatObj& /*obj*/, std::int32_t* /*ascent*/,
                              std::int32_t* /*descent*/) {
        return 0;
    }

    // ---- Equations
    // Draws the equation being edited in the preview pane.
    virtual void paintEquationPreview() {}
    // A double click on an object opens what edits it (an equation's
    // script); 1 when it did.
    virtual int openObject(FloatObj* /*obj*/) { return 0; }

    // ---- Drawings
    // The layer of an object: below 0 behind the text, else in front.
    virtual int drawingLayer(const FloatObj& /*obj*/) { return 0; }
    // Below, equal to or above 0 as `a` lies under `b`; 0 keeps text order.
    virtual int compareZOrder(const FloatObj& /*a*/, const FloatObj& /*b*/) { return 0; }
    // Draws an object with its top-left corner at a point of its page
    // (relative to the page's text origin and body top).
    virtual void drawObject(FloatObj* /*obj*/, DcPoint /*at*/) {}
    // Whether an object is hit at a point relative to its top-left: a
    // drawing where one of its shapes lies (that shape through `shape`), a
    // line near its stroke. Without the objects' part its whole rectangle.
    virtual bool hitObject(FloatObj* /*obj*/, std::int32_t /*x*/, std::int32_t /*y*/,
                           void** shape) {
        if (shape) *shape = nullptr;
        return true;
    }
    // The shape of a drawing whose text area holds a point relative to the
    // object's top-left, and that text; the point comes back relative to
    // the text's first line. Null when no text is there.
    virtual void* shapeTextAt(FloatObj* /*obj*/, std::int32_t* /*x*/, std::int32_t* /*y*/,
                              Paragraph** /*text*/) {
        return nullptr;
    }
    // Whether a point relative to an object's top-left lies on its caption.
    virtual bool captionAt(const FloatObj* /*obj*/, std::int32_t /*x*/, std::int32_t /*y*/) {
        return false;
    }
    // The drawing grid over a page of the window, when it is shown.
    virtual void drawGrid(std::int32_t /*page*/) {}
};
extern Wire<LayoutObjects> g_layoutObjects;
