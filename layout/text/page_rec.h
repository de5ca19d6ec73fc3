// One laid-out page and its columns: what pagination leaves for drawing,
// caret movement, hit testing and printing.
#pragma once

#include <cstdint>

#include "model/ctrl_handle.h"

struct Paragraph;
struct FloatObj;
struct NoteBlock;

inline constexpr int kMaxColumns = 8;

struct PageColumn {
    Paragraph* firstPara = nullptr;  // paragraph of the column's first line
    Paragraph* lastPara = nullptr;   // paragraph of its last line
    std::int32_t firstLine = 0;
    std::int32_t lastLine = 0;
    std::int32_t usedHeight = 0;      // y below the last line placed; 0 = empty
    NoteBlock* noteObject = nullptr;  // first footnote laid out at the column's foot
    Paragraph* notePara = nullptr;    // where the column's part of that note begins
    std::int32_t noteLine = 0;
    std::int32_t noteHeight = 0;  // height of the footnote area; 0 = none
    std::int32_t notePage = 0;    // page of that footnote's mark
};

// Page-number display bits of a page.
enum PageDisplay : std::int32_t {
    kPageNoHeader = 0x01,
    kPageNoFooter = 0x02,
    kPageNoNumber = 0x04,
    kPageNoBorder = 0x08,
    kPageNoBackground = 0x10,
};

struct PageRec {
    PageColumn columns[kMaxColumns];
    CtrlHandle header[2] = {};  // for pages of kind 1 (even numbers) and kind 2 (odd)
    CtrlHandle footer[2] = {};
    std::int32_t pageNumber = 1;
    std::int32_t columnShape = 0;     // the paragraph shape whose column settings it uses
    std::int32_t numberDisplay = 0;   // PageDisplay bits
    std::int32_t breakKind = 0;       // 1 column break, 2 page break, 4 new section
    std::uint16_t numberPos[2] = {};  // position, style
    FloatObj* objectsBehind = nullptr;
    FloatObj* objectsFront = nullptr;
};
