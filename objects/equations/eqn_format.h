// Formatting an equation: its script collected, parsed, measured and laid
// out, with the result kept per script and base shape, since scrolling
// draws the same equations again and again.
#pragma once

#include <cstdint>
#include <memory>

#include "model/shapes.h"
#include "objects/equations/eqn_layout.h"
#include "objects/equations/eqn_script.h"
#include "platform/draw/draw_context.h"

struct Paragraph;

// The error an equation's parse failure is raised as; its text is
// resource text 5369 + the error number.
inline constexpr std::uint32_t kErrEquation = 0x200000DE;
inline constexpr int kEqnErrorTextBase = 5369;

// A formatted equation: 0 or an error number, its size, and the laid-out
// tree to draw (null after an error).
struct EqnFormatted {
    int error = 0;
    EqnExtent extent;
    std::shared_ptr<const EqnPool> tree;
};

// Formats a script in a base shape, from the cache when it was formatted
// before in the same shape.
EqnFormatted Eqn_FormatScript(HStringView script, const CharShape& base);
// The script of an equation's text (a paragraph list), formatted in the
// shape of its first character.
EqnFormatted Eqn_FormatText(const Paragraph* list);

// Draws a formatted equation with its top-left corner at (x, top).
void Eqn_DrawFormatted(HDC dc, const EqnFormatted& eq, const CharShape& base, std::int32_t x,
                       std::int32_t top);

// Raises an equation error with its text (the editor shows it).
void Eqn_RaiseError(int error);

// The cache: how many formatted equations it keeps, and emptying it
// (tests, and a change of the installed faces).
inline constexpr std::size_t kEqnCacheSize = 1024;
std::size_t Eqn_CacheCount();
void Eqn_ClearCache();
