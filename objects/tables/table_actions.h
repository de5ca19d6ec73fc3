// Installs the table actions' handlers into the action table.
#pragma once

#include <cstdint>

struct FloatObj;

void Tbl_InstallActions();

// A new box (a table, a text box, a button) at the caret: its kind, cell
// counts, content size and margins (left, right, top, bottom). A floating
// box is anchored to the caret's paragraph; another stands as a character
// in a paragraph of its own. The caret stays before it. Null on failure.
struct NewBox {
    std::int32_t kind = 0;
    std::int32_t rows = 1, cols = 1;
    std::int32_t width = 0, height = 0;
    std::int32_t outer[4] = {};
    std::int32_t cell[4] = {};
    bool floating = false;
};
FloatObj* Tbl_InsertBoxAtCaret(const NewBox& box);
// A new table of rows x cols at the caret. Without a size it stands as a
// character in a paragraph of its own, as wide as the column; with one
// (the content's width and height, from a frame drawn with the mouse) it
// is anchored to the caret's paragraph, its cells sharing that size. The
// caret stays before it. Null on failure.
FloatObj* Tbl_InsertAtCaret(std::int32_t rows, std::int32_t cols, std::int32_t width,
                            std::int32_t height);
