// Line breaking: one paragraph into lines, from a given line to its end,
// filling its LineRec records (start, limits, text left, height, gap
// height and the justification extras). Korean text breaks between any two
// syllables; Latin words move whole or break after a soft hyphen, by the
// paragraph's alignment; two tables of characters that may not end or
// start a line adjust each break. The same breaker serves the body text
// (with pages, columns and floating objects) and every inner text, broken
// as one column of a given width.
#pragma once

#include <cstdint>

#include "model/layout_link.h"
#include "model/paragraph.h"
#include "model/shapes.h"

struct FloatObj;
struct TableCell;

// Tab stops a new tab may take at once.
enum class TabStops { kAll, kLeftOnly };

// LineRec::flags.
inline constexpr std::uint16_t kLinePageStartMask = 0x0003;
inline constexpr std::uint16_t kLineFirstOfPage = 3;
inline constexpr std::uint16_t kLineFirstOfColumn = 2;
inline constexpr std::uint16_t kLineFitted = 0x8000;

// A run without a break opportunity is cut after this many units, and a
// paragraph keeps at most this many lines.
inline constexpr std::int32_t kMaxWordUnits = 3968;
inline constexpr std::int32_t kMaxLines = 758;
// A line narrower than this is laid out this wide from its left limit
// (a column narrower than this gives its own width).
inline constexpr std::int32_t kMinLineWidth = 360;

// Characters that may not end, and may not start, a line (0-terminated).
extern const HChar g_noLineEndChars[30];
extern const HChar g_noLineStartChars[92];

// A running height plus an amount, saturated: sizes from a damaged file
// can be huge, and the sum must not overflow.
std::int32_t Layout_AddHeight(std::int32_t y, std::int64_t amount);

// Breaks `para` from line `fromLine` to its end. `y` is the running y of
// the line tops, in and out. 1 when line geometry changed (a line's height,
// gap height or limits, or the number of lines); 0 otherwise, and 0 with
// the old lines kept when no scratch or no larger block can be had.
int Layout_BreakLines(Paragraph* para, std::int32_t fromLine, std::int32_t page,
                      std::int32_t column, std::int32_t* y, NoWrap noWrap);

// The width given to the tab whose units start at `tabUnit`, stored with
// its leader in the tab's units. Positions are measured from the text's
// start; `indent` moves them to the line's left limit. With kLeftOnly a
// tab whose first fitting stop is not a left stop is not resolved: the
// answer is 0 and `deferred` is set.
std::int32_t Layout_ResolveTab(const Paragraph* para, std::int32_t tabStartX, std::int32_t textEndX,
                               std::int32_t decimalX, HChar* tabUnit, std::int32_t indent,
                               TabStops stops, bool* deferred = nullptr);
bool Layout_TabStopFits(const TabStop& stop, std::int32_t tabStartX, std::int32_t textEndX,
                        std::int32_t decimalX);

// The break index moved back (at most twice) off prohibited line ends and
// starts.
std::int32_t Layout_KinsokuBreak(const HChar* text, std::int32_t breakIndex);
// The index where the Latin run ending at `index` begins.
std::int32_t Layout_LatinRunStart(const HChar* text, std::int32_t index);

// Computes the line's extra per character and, for an overfull fitted line,
// its extra per blank and the fitted flag.
void Layout_JustifyLine(Paragraph* para, std::int32_t line, NoWrap noWrap);
// Whether text[from, to) holds a box-drawing piece. Such a line is never
// stretched to the column: its pieces stand on the grid of the drawing's
// other lines, and a stretched line (before an inline picture that went on
// to the next line, say) would tear its box apart.
bool Layout_HoldsBoxPieces(const HChar* text, std::int32_t from, std::int32_t to);

// What the model's layout link reflows (model/layout_link.h, installed by
// Layout_InstallModelHooks).
void LayoutText_ReflowPara(Paragraph* para, std::int32_t caretLine);
std::int32_t LayoutText_ReflowParaList(Paragraph* first, std::int32_t width, NoWrap noWrap);
// Breaks every paragraph of the ring from line 0 in the current columns,
// tops running through it.
void Layout_BreakText(Paragraph* first, NoWrap noWrap);
void Layout_ReflowBoxText(FloatObj* obj);
void Layout_ReflowCellText(FloatObj* table, TableCell* cell);

// The width a line of `para` has between its limits, and its left indent
// after floating objects absorbed it.
struct LineWidth {
    std::int32_t indentLeft = 0;
    std::int32_t width = 0;
    std::int32_t textLeft = 0;
};
LineWidth Layout_LineWidth(const ParaShape& shape, std::int32_t lineNo, std::int32_t leftLimit,
                           std::int32_t rightLimit, std::int32_t columnWidth);
