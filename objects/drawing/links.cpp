// The wires of boxes and pictures.
#include "objects/drawing/arrange_dialog_link.h"
#include "objects/drawing/capture_link.h"
#include "objects/drawing/grid_dialog_link.h"
#include "objects/drawing/picture_dialog_link.h"

// The definitions behind the link headers' declarations, such as that of g_gridDialog; the text
// given to each wire repeats its link type's name.
Wire<PictureDialogs> g_pictureDialogs("PictureDialogs");
Wire<GridDialog> g_gridDialog("GridDialog");
Wire<ArrangeDialog> g_arrangeDialog("ArrangeDialog");
Wire<CaptureDialog> g_captureDialog("CaptureDialog");
Wire<CaptureOutput> g_captureOutput("CaptureOutput");
