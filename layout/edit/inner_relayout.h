// The enclosing text after a table cell, a drawing's text or a caption was
// edited in place: the table's pending layout is finished and, when asked
// or when a caption changed its object's height, the enclosing text is
// laid out and paginated again around the object.
#pragma once

#include <cstdint>

// Nothing while a table border is dragged, nor outside a cell, a drawing's
// text or a caption. `redraw` holds view redraw bits: kRedrawLine and
// kRedrawPara reflow the object's paragraph in the enclosing text,
// kRedrawRange marks it dirty; `full` paginates the whole enclosing text,
// `page` (not -1) up to that page. Without any of these (the idle pass
// asks with 0, 0, -1) only the table's layout is finished. Answers 1.
int Doc_SubEditRelayout(std::uint32_t redraw, int full, std::int32_t page);
