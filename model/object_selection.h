// The objects selected as objects (not as text) in the current document's
// block state: their control handles, in the order they were selected.
#pragma once

#include <cstdint>

struct FloatObj;

// Clears the object selection.
void Block_ObjDeselectAll();
// Adds an object to the selection.
void Block_ObjSelect(FloatObj* obj);
// The object selected first, or null when none is.
FloatObj* Block_ObjFirstSelected();
// The selected object when exactly one is, else null.
FloatObj* Block_ObjOnlySelected();
// The object a selection entry stands for: the page background's picture
// for its own handle, else the control's object (null when it is gone).
FloatObj* Block_ObjOfHandle(std::uint32_t handle);
