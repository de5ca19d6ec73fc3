// The wires of boxes and pictures.
#include "objects/drawing/picture_dialog_link.h"

Wire<PictureDialogs> g_pictureDialogs("PictureDialogs");
