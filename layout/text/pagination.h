// Pagination: lays the broken lines of the body text into columns and
// pages, deciding which line starts each column, where each line's top
// lies, where floating objects, footnotes and endnotes go, which headers
// and footers a page has and what number it carries. An edit marks a dirty
// position; the next pass starts from the page holding it, stops two page
// boundaries past what its caller needs (leaving a resume point) and stops
// early when input is waiting.
#pragma once

#include <cstdint>
#include <functional>

#include "model/page_rec.h"
#include "model/paragraph.h"
#include "model/view_link.h"

struct FloatObj;
struct NoteBlock;

// Answers true when the pass should stop and yield.
using StopTest = std::function<bool()>;

// Option bit 0 of the page set-up's options: empty paragraphs at a
// column's foot take no room.
inline constexpr std::int32_t kOptEmptyParasFree = 0x01;
// Room kept between the body text and endnotes in the same column.
inline constexpr std::int32_t kEndnoteGap = 360;

// Paginates past the paragraph numbered stopParaNo (-1: to the end); 1 when
// stopped by waiting input. Interruptible passes the application's
// input-pending test as the stop test.
int Layout_Paginate(std::int32_t stopParaNo, Interruptible interruptible);
int Layout_PaginateUntil(std::int32_t stopParaNo, const StopTest& stop);
// 1 when page n exists afterwards.
int Layout_PaginateTo(std::int32_t page, Interruptible interruptible);
// 1 when interrupted, else 0.
int Layout_PaginateCore(std::int32_t stopParaNo, std::int32_t stopPage, const StopTest& stop);

// What the model's layout link marks dirty and resets (model/layout_link.h).
void LayoutText_MarkDirty(Paragraph* para, std::int32_t line);
void LayoutText_Reset();
// Marks dirty from the first line of page n (the top for n <= 0 or beyond
// the pages laid out).
void Layout_MarkDirtyPage(std::int32_t n);
// Whether (para, line) lies at or after the dirty position (or the resume
// point) of a pending pass.
bool Layout_IsAtOrAfterDirty(const Paragraph* para, std::int32_t line);

// Steps of the pass, usable on their own.
// The keep-together or widow-and-orphan height needed at a line.
std::int32_t Layout_KeepHeight(Paragraph* head, Paragraph* para, std::int32_t line,
                               std::int32_t height);
// Page-start flag of a line: 3 first line of a page after page 0, 2 first
// line of a later column, else 0.
std::uint16_t Layout_PageStartFlag(std::int32_t page, std::int32_t column, bool firstInColumn);
// Gives the paragraph an interned copy of its shape with the column
// settings of shape `pageShape`.
void Layout_ApplyColumnChange(Paragraph* para, std::int32_t pageShape);
// Rebuilds the page's object lists by layer and z-order.
void Layout_FinishPage(std::int32_t page);
// Records after `page` restarted as empty pages.
void Layout_ClearPagesAfter(std::int32_t page);
// Number of page records laid out (the last page + 1).
std::int32_t Layout_PageCount();

// The first paragraph of a page's column and the paragraph of its last
// line; 0 when the page does not exist (the model's Layout_PageColumn).
int LayoutText_PageColumn(std::int32_t page, std::int32_t column, Paragraph** first,
                          Paragraph** last);
// The column a laid-out line stands in (the model's Layout_LineColumn).
std::int32_t LayoutText_LineColumn(Paragraph* para, std::int32_t line);
