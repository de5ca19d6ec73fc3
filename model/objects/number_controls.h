// Running numbers at the caret: an automatic number (the page's number, or
// the number of a note, figure, table or equation), and notes whose text
// the caret enters at once.
#pragma once

#include <cstdint>

// The kinds of automatic numbers, as the insert-number dialog offers them.
enum NumberKind : std::int32_t {
    kNumberPage = 0,
    kNumberFootnote = 1,
    kNumberEndnote = 2,
    kNumberFigure = 3,
    kNumberTable = 4,
    kNumberEquation = 5,
};

// Inserts an automatic number of `kind` at the caret and steps over it;
// 0 for a kind outside 0-5 or when it cannot be inserted.
int Ctrl_InsertNumber(std::int32_t kind);

// Inserts a footnote (0) or an endnote (1) at the caret, the caret after
// it, and enters its text: the note's style, its number and a space typed
// first. 0 when the note cannot be made or entered.
int Ctrl_InsertNote(std::int32_t kind);
