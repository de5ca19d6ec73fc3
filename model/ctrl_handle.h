// A control's units 1-2 hold a 32-bit handle into the table of control
// data, never a machine pointer. 0 is the null handle.
#pragma once

#include <cstdint>

#include "platform/hstring.h"

using CtrlHandle = std::uint32_t;

// The handle kept in units 1 (low half) and 2 (high half) of a control.
inline CtrlHandle Ctrl_HandleAt(const HChar* unit) {
    return static_cast<CtrlHandle>(unit[1]) | (static_cast<CtrlHandle>(unit[2]) << 16);
}

inline void Ctrl_SetHandleAt(HChar* unit, CtrlHandle handle) {
    unit[1] = static_cast<HChar>(handle & 0xFFFF);
    unit[2] = static_cast<HChar>(handle >> 16);
}
