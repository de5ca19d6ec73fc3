// The picture actions: inserting a picture file at the caret (action 264)
// with the defaults of a new picture, sized to fit where it stands, and an
// embedded object through the object dialog (action 165).
#pragma once

#include <cstdint>

#include "model/objects/float_obj.h"
#include "objects/object_record.h"

inline constexpr int kActInsertPicture = 264;
inline constexpr int kActInsertObject = 165;
// The defaults of a new picture at the caret (the object record's, from
// the picture before it), with a numbered caption below it.
void Pic_RecordDefaults(ObjDlgData* record);
// Makes the picture the record names at the caret, at its natural size
// fitted to the room there is unless the record gives a size; null with a
// pending error (a missing file: 0x20000041 with its name).
FloatObj* Pic_CreateAtCaret(const ObjDlgData& record);

void Pic_InstallActions();
