// The objects as the model's objects (model/object_link.h): tables are
// fitted, laid out and left, pictures copy and free their own data,
// drawings copy and free their trees and answer for their shapes' texts
// and bounds. Tbl_Install, Pic_InstallModelHooks and
// DrawObj_InstallModelHooks install it; installing twice is harmless.
#pragma once

void Obj_InstallModelLink();
