// What the picture code asks the dialogs: the picture file of a new
// picture. The dialogs install it at start-up.
#pragma once

#include "platform/wiring.h"

struct PictureRecord;

class PictureDialogs {
  public:
    virtual ~PictureDialogs() = default;
    // Asks for a new picture's file and whether to embed it: 1 go on,
    // 2 cancelled, -1 when there is no dialog.
    virtual int insertPicture(PictureRecord*) { return -1; }
};
extern Wire<PictureDialogs> g_pictureDialogs;
