// The texts a character- or paragraph-shape change works on: the text
// block, the cells of a cell block, the texts of a single selected drawing,
// or, with none of them, the caret.
#pragma once

#include <cstdint>
#include <vector>

#include "model/paragraph.h"

struct FloatObj;

// One stretch of a text: from start to end (the last unit taken), in the
// ring whose head is `head`, laid out `width` wide (0: the current text's
// width).
struct FormatRange {
    TextPos start;
    TextPos end;
    Paragraph* head = nullptr;
    std::int32_t width = 0;
};

enum class FormatTarget { kCaret, kBlock, kCells, kDrawing };

struct FormatTexts {
    FormatTarget target = FormatTarget::kCaret;
    FloatObj* obj = nullptr;  // the table or the drawing
    std::vector<FormatRange> ranges;
};

// What a format change works on now. A cell block gives every selected
// cell's whole text (the current cell's while none is selected yet); a
// single selected drawing with text gives each of its texts whole.
FormatTexts Doc_FormatTexts();
// Lays out again what a change went over: the table's cells, or the
// drawing's texts at their own widths, and asks for the object's redraw.
// A block or the caret is laid out by the change itself.
void Doc_FormatTextsDone(const FormatTexts& texts);
// Calls fn(para, from, to) on the parts of the range's paragraphs, `to`
// taking in a paragraph end the range ends on unless it ends its text;
// stops when fn answers false.
template <class Fn>
void Doc_ForRangeParts(const FormatRange& r, Fn fn) {
    for (Paragraph* p = r.start.para;; p = p->next) {
        const std::int32_t from = p == r.start.para ? r.start.index : 0;
        std::int32_t to = p == r.end.para ? r.end.index : p->length;
        if (p == r.end.para && r.end.index == p->length - 1 && p->next != r.head) to = p->length;
        if (!fn(p, from, to)) return;
        if (p == r.end.para || p->next == r.head) return;
    }
}
