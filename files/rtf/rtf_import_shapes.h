// The import's pictures and drawings: a picture's data in a temporary file
// of our own, and a drawing shape read whole as a drawing control. Private
// to files/rtf/.
#pragma once

#include <string>

#include "files/rtf/rtf_reader.h"
#include "model/ctrl_handle.h"

// The picture's data in a new temporary file (a metafile with a placeable
// header of its size, a bitmap with its file header); false with a pending
// error when the file cannot be written.
bool RtfI_PictureFile(RtfPicture& pic, std::string* name);

// A drawing control holding the shape's tree, placed as its position
// words say. 0 for a shape that draws nothing (no size, an outline
// without points, a group without shapes), or with *failed set when
// memory or a file runs out.
CtrlHandle RtfI_MakeDrawing(const RtfShape& shape, bool* failed);
