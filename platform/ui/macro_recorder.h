// The UI library's keyboard-macro recorder and player. Recording keeps the
// key messages the owner window is dispatched (key down and up, system key
// down and up, with the character each typed); playing queues them to the
// owner window again one at a time, so that they take the same path as
// typed keys, the key state included. One recording or one play at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/types.h"

// One recorded key message.
struct MacroEvent {
    std::uint32_t message = 0;  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP
    std::uint32_t virtualKey = 0;
    std::int64_t keyData = 0;
    std::uint32_t typed = 0;  // the UTF-16 units a key-down typed (MSG::lPrivate)
};

struct MacroRecord {
    std::vector<MacroEvent> events;
};

// Called when a recording ends (error 0) or one pass of a play ends (error
// non-zero when the play was cut short: the owner went away or the play
// was cancelled).
using MacroEndCallback = void (*)(MacroRecord* record, int error);

inline constexpr int kMacroIdle = 0;
inline constexpr int kMacroPlaying = 1;
inline constexpr int kMacroRecording = 0x10;
inline constexpr int kMacroOptionEndRecording = 256;

// Starts recording into `record` (its events are cleared) the keys
// dispatched to `owner`. 1 started; 0 while recording or playing, or for a
// window that is none.
int L20_MacroBegin(MacroRecord* record, HWND owner, MacroEndCallback onEnd);
// Plays `record` once into `owner`. 1 started; 0 while recording or
// playing, for an empty record or a window that is none.
int L20_MacroRunItem(MacroRecord* record, HWND owner, MacroEndCallback onEnd);
int L20_MacroState();
// kMacroOptionEndRecording ends the recording: the callback runs with the
// record as it is.
void L20_MacroSetOption(int option);
// Ends a play at once; its callback runs with an error.
void L20_MacroCancelPlay();
