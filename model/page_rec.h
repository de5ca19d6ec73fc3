// One laid-out page and its columns. Pagination fills them; drawing, caret
// movement, hit testing, go-to and printing read them. Page records live in
// a paged array per text (PageState::pages), so they never move.
#pragma once

#include <cstdint>

#include "model/ctrl_handle.h"

struct Paragraph;
struct NoteBlock;
struct FloatObj;

inline constexpr int kMaxColumns = 8;

struct PageColumn {
    Paragraph* firstPara = nullptr;  // paragraph of the column's first line
    Paragraph* lastPara = nullptr;   // paragraph of its last line
    std::int32_t firstLine = 0;
    std::int32_t lastLine = 0;
    std::int32_t usedHeight = 0;      // y below the last line placed; 0 = empty column
    NoteBlock* noteObject = nullptr;  // first footnote laid out at the column's foot
    Paragraph* notePara = nullptr;    // paragraph of its text where the column's part begins
    std::int32_t noteLine = 0;        // line of the note text where that part begins
    std::int32_t noteHeight = 0;      // height of the footnote area; 0 = none
    std::int32_t notePage = 0;        // page of the footnote's mark
    NoteBlock* endnote = nullptr;     // endnote pass: the endnote whose text starts here
};

// breakKind values.
inline constexpr std::int32_t kPageBreakColumn = 1;
inline constexpr std::int32_t kPageBreakPage = 2;
inline constexpr std::int32_t kPageBreakSection = 4;

struct PageRec {
    PageColumn columns[kMaxColumns];
    CtrlHandle header[2] = {};  // header control of even (0) and odd (1) pages
    CtrlHandle footer[2] = {};
    std::int32_t pageNumber = 0;
    std::int32_t columnShape = 0;  // paragraph shape whose column settings the page uses
    std::int32_t numberDisplay = 0;
    std::int32_t breakKind = 0;
    std::uint16_t numberPos[2] = {};
    FloatObj* objectsBehind = nullptr;  // drawn behind the text, by z-order (link3)
    FloatObj* objectsFront = nullptr;   // the others, by z-order (link3)
};
