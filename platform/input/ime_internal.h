// What the input code's own files share (private to platform/input).
#pragma once

// The libhangul keyboard of a Korean input mode ("2", "3f", "39"); null
// for the modes that do not compose.
const char* Ime_KeyboardOf(int mode);
