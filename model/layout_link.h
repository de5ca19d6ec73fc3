// What the model tells text layout and asks of it: a paragraph or a ring
// of them to break into lines again, pagination to redo from a line, the
// columns of the page, and where units stand on their lines. Text layout
// implements it and installs it at start-up; until then nothing is laid
// out and every question answers 0.
#pragma once

#include <cstdint>

#include "platform/hstring.h"
#include "platform/wiring.h"

struct Paragraph;

// Whether lines are broken at the column's width or run on (the fit-text
// option of table cells).
enum class NoWrap { kNo, kYes };

// The lines a column of a laid-out page holds: from the first line of
// firstPara to the line lastLine of lastPara.
struct ColumnSpan {
    Paragraph* firstPara = nullptr;
    std::int32_t firstLine = 0;
    Paragraph* lastPara = nullptr;
    std::int32_t lastLine = 0;
};

class ModelLayout {
  public:
    virtual ~ModelLayout() = default;

    // A paragraph changed from a line on: its lines are broken again.
    virtual void reflowPara(Paragraph* /*para*/, std::int32_t /*fromLine*/) {}
    // A whole ring is broken to a width; answers the column pitch that was
    // in force.
    virtual std::int32_t reflowParaList(Paragraph* /*head*/, std::int32_t /*width*/, NoWrap) {
        return 0;
    }
    // Pagination is out of date from a line of a paragraph of the current text.
    virtual void markDirty(Paragraph* /*para*/, std::int32_t /*line*/) {}
    // Pagination starts again from the first page.
    virtual void reset() {}
    // Lays out the pages of the current (inner) text now.
    virtual void paginateText() {}
    // Paginates the body up to a page; 0 when the text has no such page.
    virtual int paginateTo(std::int32_t /*page*/) { return 1; }
    // The page geometry holds one column of a width.
    virtual void setSingleColumn(std::int32_t /*width*/) {}
    // The page geometry's columns for a text width.
    virtual void computeColumns(std::int32_t /*textWidth*/) {}
    // The lines of a page's column, its first and the one that ends it; 0
    // when the page or column does not exist.
    virtual int pageColumn(std::int32_t /*page*/, std::int32_t /*column*/, ColumnSpan* /*span*/) {
        return 0;
    }
    // The column a laid-out line was placed in.
    virtual std::int32_t lineColumn(Paragraph* /*para*/, std::int32_t /*line*/) { return 0; }
    // The index nearest to x (from the column's left edge) on a line, and
    // the x where the line's text ends.
    virtual std::int32_t indexAtX(Paragraph* /*para*/, std::int32_t /*line*/, std::int32_t /*x*/,
                                  std::int32_t* /*lineEndX*/) {
        return 0;
    }
    // The x of an index from the column's left edge.
    virtual std::int32_t xAtIndex(Paragraph* /*para*/, std::int32_t /*index*/) { return 0; }
    // Whether a character keeps its place on the line in anchor mode (box
    // and line drawing).
    virtual bool isAnchorChar(HChar) { return false; }
    // The advance of the unit at an index.
    virtual std::int32_t charWidth(Paragraph* /*para*/, std::int32_t /*index*/) { return 0; }
    // The caret's page and column are found and that page's columns loaded.
    virtual void locateCaret() {}
};

extern Wire<ModelLayout> g_modelLayout;
