// The object property sheet and the hypertext dialog, which the object
// adapters open. Not built yet: object_sheet_stubs.cpp.
#pragma once

// 0 cancelled, 56 confirmed with the request to go on into the object,
// any other value confirmed.
int DlgObjProp_Run(int propertyKind, int selectedShapes);
inline constexpr int kSheetConfirmedGoIn = 56;
// The hypertext target of a new hypertext box: non-zero when confirmed.
int DlgHyperText_Run(void* record, int mode);
