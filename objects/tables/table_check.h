// The checks a box's cells get when they come from outside (a document
// file): what would break the table code is refused, values out of range
// are put right.
#pragma once

#include "model/objects/float_obj.h"

// 0 when the cells cannot make a table: a box other than a table with more
// than one cell, or cells that overlap. Otherwise
// sizes of 0, alignments, border kinds and shades out of range are repaired
// and the answer is 1.
int Tbl_CheckReadCells(FloatObj* box);
