// Drawing the laid-out body text page by page, and inner texts (headers,
// footers, notes) as paragraph lists in a rectangle. A page is drawn in
// layers: border, header, the columns with their footnotes and separators,
// footer, page number. The window draws only what the pending redraw asks
// for and stops when input is waiting; paper gets everything.
#pragma once

#include <cstdint>
#include <vector>

#include "model/paragraph.h"

struct FloatObj;
struct NoteBlock;
struct PageRec;

// Flags of Paint_ParaList.
enum ParaListFlags : unsigned {
    kListRequested = 0x01,   // only the lines the pending redraw asks for
    kListClearBelow = 0x02,  // clear below the last line
    kListInterrupt = 0x04,   // stop when input is waiting
    kListClip = 0x08,        // clip to the rectangle
    kListClipTaller = 0x10,  // the same clip one pixel taller
    kListOverShape = 0x20,   // lines over a fill or a shade keep it: no background
};

// Draws a paragraph list from a line, from y0 down to maxY, between x0
// and x1; with a note chain, each note's text in turn. Answers 1 when
// interrupted.
int Paint_ParaList(Paragraph* firstPara, std::int32_t fromLine, std::int32_t y0, std::int32_t maxY,
                   std::int32_t x0, std::int32_t x1, NoteBlock* noteChain, std::int32_t page,
                   unsigned flags);
// Draws one body page from a position (its start or a line inside it) at
// the page's text origin x and paper top y. Answers 1 when interrupted.
int Paint_Page(std::int32_t y, int interruptible, PagePos pagePos, std::int32_t x);
// The separator line and cleared gap after a column.
void Paint_ColumnGaps(std::int32_t page, std::int32_t column, int clear);
// 0 header, 1 footer, 2 page number.
void Paint_HeaderFooter(std::int32_t page, int kind);
void Paint_PageNumber(std::int32_t page);
void Paint_PageBorder(std::int32_t page);
// The page's paper x, body y and text origin while it is drawn, else as
// the view places it.
void View_PageOrigin(std::int32_t page, std::int32_t* paperX, std::int32_t* bodyY, std::int32_t* x0,
                     std::int32_t* y0);
// The gap and frame around a page on the window.
void Paint_PageGap(std::int32_t page);
void Paint_PageGapsFrom(std::int32_t page);
// Clears the window below a page.
void Paint_ClearBelowPages(std::int32_t page);
// The line after a column line: the next paragraph of its text, and past
// the body text's end (or an endnote's) the next endnote's text, as the
// endnote pass lays them into columns. False at the end of everything.
bool Paint_NextColumnLine(Paragraph** para, std::int32_t* line);
// An object standing as a character whose right edge lies past its
// column's: its line, the column, and its x extent from the text's left.
struct ObjectPastColumn {
    Paragraph* para = nullptr;
    std::int32_t line = 0;
    std::int32_t index = 0;
    std::int32_t column = 0;
    FloatObj* obj = nullptr;
    std::int32_t left = 0;
    std::int32_t right = 0;  // exclusive
};
// Those on a page whose columns are loaded.
std::vector<ObjectPastColumn> Paint_ObjectsPastColumns(const PageRec& rec);
// The footnote separator's length in a column of a width.
std::int32_t Paint_NoteSeparatorLength(std::int32_t lengthKind, std::int32_t columnWidth);
