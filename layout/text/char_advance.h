// Widths and heights of text units in layout units (1/1800 inch): the
// advance of a character or a whole inline control under a character
// shape, letter spacing, the advance inside a laid-out line with its
// justification extras, heights and ascents, the widths of short display
// texts, stepping over multi-unit controls, and the line-break classes of
// the control codes. Layout, drawing, hit testing and typing all measure
// through here, so that they agree.
#pragma once

#include <array>
#include <cstdint>

#include "model/paragraph.h"
#include "model/shapes.h"
#include "platform/charcode/internal_code.h"
#include "platform/hstring.h"

// Line-break classes of codes 0..32 (bit 1: a blank and a break
// opportunity; bit 2: joins the word it stands in; bit 4: belongs to a
// Latin run).
inline constexpr std::uint8_t kBreakBlank = 0x01;
inline constexpr std::uint8_t kBreakJoinsWord = 0x02;
inline constexpr std::uint8_t kBreakLatinRun = 0x04;
extern std::array<std::uint8_t, 33> g_breakClass;
// Start-up: sets g_breakClass to the classes it holds from the start.
void Layout_InitBreakClasses();

// A blank for line breaking: tab, paragraph end, 31, 32 and the wide blank.
inline bool Layout_IsBreakBlank(HChar code) {
    return code == kWideBlank || (code <= 32 && (g_breakClass[code] & kBreakBlank) != 0);
}
// A blank for justification: 32 and the wide blank.
inline bool Layout_IsStretchBlank(HChar code) {
    return code == 32 || code == kWideBlank;
}

// The advance of the unit at `unit` (a character or the first unit of a
// control) under `shape`, without letter spacing.
std::int32_t Layout_CharAdvance(const HChar* unit, const CharShape& shape);
// The same at a paragraph index under that unit's own shape.
std::int32_t Layout_CharAdvanceAt(const Paragraph* para, std::int32_t index);
// Letter spacing added after a character of `advance`: 0 for codes 30 and
// below, else advance x the group's spacing / 100.
std::int32_t Layout_LetterSpacing(HChar code, std::int32_t advance, const CharShape& shape);
// The advance used for positions inside laid-out line `line`: stores the
// bare advance in `advance` and answers advance + letter spacing + the
// line's extra for the unit. Computes the line's extras first when they are
// stale.
std::int32_t Layout_CharAdvanceInLine(Paragraph* para, std::int32_t line, std::int32_t index,
                                      std::int32_t* advance);

// The height a unit gives its line.
std::int32_t Layout_CharHeight(const HChar* unit, const CharShape& shape);
std::int32_t Layout_CharHeightAt(const Paragraph* para, std::int32_t index);
// 1 with the parts above and below the baseline for a field or an equation
// box that has its own metrics; 0 for every other unit.
int Layout_CharMetrics(const HChar* unit, const CharShape& shape, std::int32_t* ascent,
                       std::int32_t* descent);
// Over `count` units from `index` (whole controls), the largest ascent and
// the largest ascent plus the largest descent; a unit without metrics of
// its own rises 85 % of its height.
void Layout_RunMetrics(const Paragraph* para, std::int32_t index, std::int32_t count,
                       std::int32_t* ascent, std::int32_t* total);

// Widths of 0-terminated display texts under one shape.
std::int32_t Layout_TextWidth(const HChar* text, const CharShape& shape);
// With size x the group's spacing / 100 after every character.
std::int32_t Layout_TextWidthSpacing(const HChar* text, const CharShape& shape);
// With that spacing only between neighbouring characters.
std::int32_t Layout_TextWidthPairs(const HChar* text, const CharShape& shape);
// The width of the display text of a control of `code` (three quarters of
// it for a note mark).
std::int32_t Layout_CtrlTextWidth(int code, const CharShape& shape, HStringView text);

// The size of the caret's character shape, and the default line height
// that shape gives.
std::int32_t Caret_CharSize();
std::int32_t Caret_DefaultLineHeight();

// 2 for a full-width character, else 1 (overwrite typing).
int Layout_CellWidthClass(HChar code);

// Stepping over whole controls: the index of the character before `index`,
// and the index after the one at `index` (never past the paragraph end;
// `length` receives the paragraph's length).
std::int32_t Layout_PrevCharIndex(const HChar* text, std::int32_t index);
std::int32_t Layout_NextCharIndex(const Paragraph* para, std::int32_t index,
                                  std::int32_t* length = nullptr);
// The line holding `index`.
std::int32_t Layout_LineOfIndex(const Paragraph* para, std::int32_t index);
// The index where line n ends: the next line's start, or the paragraph's
// end unit for the last line.
std::int32_t Layout_LineEnd(const Paragraph* para, std::int32_t n);
