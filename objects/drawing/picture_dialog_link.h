// What the picture code asks the dialogs: the picture file of a new
// picture, and the file of a new object. The dialogs install it at start-up.
#pragma once

#include <string>

#include "platform/wiring.h"

struct ObjDlgData;

class PictureDialogs {
  public:
    virtual ~PictureDialogs() = default;
    // Asks for a new picture's file and whether to embed it: 1 go on,
    // 2 cancelled, -1 when there is no dialog.
    virtual int insertPicture(ObjDlgData*) { return -1; }
    // Asks in which folder a linked picture's file lies, starting in
    // *folder: 1 with the folder (ending in '/') and whether to change the
    // link to it, 2 cancelled, kAskSkip to go on without this picture,
    // kAskSkipAll without every missing one, -1 when there is no dialog.
    virtual int askFolder(const std::string& /*fileName*/, std::string* /*folder*/,
                          int* /*changeLink*/) {
        return -1;
    }
    // Asks for the file a new embedded object is made from (the object
    // dialog's "from a file"): 1 with the path, 2 cancelled, -1 when there
    // is no dialog.
    virtual int insertObjectFile(std::string* /*path*/) { return -1; }
};
inline constexpr int kAskSkip = 52;
inline constexpr int kAskSkipAll = 53;
extern Wire<PictureDialogs> g_pictureDialogs;
