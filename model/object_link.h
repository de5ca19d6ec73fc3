// What the model tells and asks the objects that stand in the text:
// tables, pictures, drawings, equations and charts. The objects layer
// implements it and installs it; until it exists these objects keep what
// their records hold, nothing is laid out or typeset, and a drawing cannot
// be copied.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wiring.h"

struct Document;
struct DrawTree;
struct FloatObj;
struct Paragraph;

class ModelObjects {
  public:
    virtual ~ModelObjects() = default;

    // Tables. The table context follows a box; a table is fitted to a
    // width, laid out again, or left after its cell text was edited
    // (cell marking ends, formulas and charts run, layout is flushed).
    virtual void makeTableCurrent(FloatObj*) {}
    virtual void fitTableToWidth(FloatObj*, std::int32_t /*width*/) {}
    virtual void relayoutTable(FloatObj*) {}
    virtual void leaveCell(FloatObj*) {}
    // The table drawing modes end.
    virtual void cancelTableModes() {}
    // A table was given an id: charts that claim that id were made from
    // another table and let go of it.
    virtual void detachCharts(std::int32_t /*tableId*/) {}

    // Pictures: their own data beyond the record (1 when copied), freed,
    // and the temporary files of a document's embedded pictures.
    virtual int copyPictureData(const FloatObj* /*src*/, FloatObj* /*dst*/) { return 1; }
    virtual void freePictureData(FloatObj*) {}
    virtual void deletePictureTempFiles(Document*) {}

    // Drawings: the shape tree copied (null on failure) and freed, the
    // text rings of its shapes, its bounds, and the width and ring of one
    // shape's text.
    virtual DrawTree* copyDrawing(const DrawTree*) {
        wiring::notBuilt("DrawObj_CopyTree");
        return nullptr;
    }
    virtual void freeDrawing(DrawTree*) {}
    virtual std::vector<Paragraph**> shapeTexts(FloatObj*) { return {}; }
    virtual void computeDrawingBounds(FloatObj*) {}
    virtual std::int32_t shapeTextWidth(FloatObj*, void* /*shape*/) { return 0; }
    virtual Paragraph** shapeTextHead(FloatObj*, void* /*shape*/) { return nullptr; }
    // The shapes of a drawing that hold a text, in the drawing's order.
    virtual std::vector<void*> textShapes(FloatObj*) { return {}; }
    // A drawing copied into a text (not into the scrap) stacks above the
    // drawings there; one pasted on its own steps aside from an identical
    // drawing at its place.
    virtual void drawingCopiedIn(FloatObj*) {}
    virtual void drawingPasted(FloatObj*) {}
    // The object kind the drawing tool makes by dragging.
    virtual std::int32_t drawToolKind() { return 0; }

    // An equation is typeset from its script.
    virtual void typesetEquation(FloatObj*) {}
};

extern Wire<ModelObjects> g_modelObjects;
