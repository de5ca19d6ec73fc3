// Equations in boxes: an equation box's script typeset into the box's
// size and baseline, drawn on the page, sitting on the text baseline when
// it stands as a character, and inserted and edited from the caret.
#pragma once

#include <cstdint>
#include <string>

#include "model/ctrl_handle.h"

struct FloatObj;

// Typesets the box's script and stores its width, height and baseline; with `draw`, also draws it
// with the box's outer corner at (x, y). Answers 0 or the script's error number; after an error the
// box keeps its size, and the error is raised while the equation is being edited.
int Eqn_Format(FloatObj* box, bool draw, std::int32_t x = 0, std::int32_t y = 0);

// The equation typeset as a picture, written to a PNG file at dpi pixels
// to the inch, black on white: for readers of other programs, which have no
// equations of this program's kind. false when the script does not read or
// the file cannot be written.
bool Eqn_SavePicture(const FloatObj& box, int dpi, const std::string& path);

// Above and below the text baseline for an equation box standing as a
// character; 0 for anything else.
int Eqn_GetInlineMetrics(FloatObj& box, std::int32_t* ascent, std::int32_t* descent);

// Inserts an empty equation box at the caret of the body text and enters
// its script; 0 when it cannot.
int Eqn_InsertAtCaret();
// Enters the script of an equation box; 0 when it is none.
int Eqn_Enter(CtrlHandle box);

// The insert and modify actions of equations.
void Eqn_InstallActions();
