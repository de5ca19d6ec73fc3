// The paragraph border dialog: the line, the sides that carry it, one frame
// around all the paragraphs or one each, sides drawn inside, and the grey
// shade, with a drawn sample of three paragraphs. Settings that differ
// among the paragraphs show undecided and stay so unless touched.
#pragma once

#include <span>

#include "model/shape_format.h"
#include "platform/ui/window.h"

// Edits the border fields of the record (the shade, the line type, the
// border bits and their given flags); everything else passes through. 1 OK,
// 0 Cancel.
int DlgBorder_Run(HWND owner, ParaShapeDlgData* record);

// The grey a shade percentage paints (0 white, 100 black): one level for
// red, green and blue.
int DlgBorder_GreyLevel(int shade);
