// The objects as layout's objects (layout/text/objects_link.h): the edited
// table's caret moves, rows and cell heights, and the drawing of tables,
// pictures and lines on a page. Tbl_Install and Pic_Install install it;
// installing twice is harmless.
#pragma once

void Obj_InstallLayoutLink();
