// Which keys are down, and the lock keys' toggles, as of the key message
// being handled. The window layer notes every key message when it takes it
// from the queue (keyboard macros replay theirs the same way), so the state
// follows the messages and not the keyboard at this instant: a message
// handled late still sees the Shift that was down when it was made.
#pragma once

#include <cstdint>

// Notes a key-down or key-up message: the virtual key in wParam and the key
// data in lParam (platform/input/keys.h); bit 31 of the data tells a
// release. Shift, Ctrl and Alt update both their generic key and their left
// or right one; pressing Caps Lock, Num Lock or Scroll Lock flips its toggle.
void Key_NoteKeyMessage(std::uint32_t vkey, std::int64_t keyData);

bool Key_IsDown(std::uint32_t vkey);
bool Key_IsToggled(std::uint32_t vkey);
// Sets a lock key's toggle, for a window layer that reads the system's.
void Key_SetToggled(std::uint32_t vkey, bool on);

// Shift, Ctrl and Alt as the bits of a key code: 0x200, 0x400, 0x800.
std::uint32_t Key_Modifiers();

// Releases every key (the toggles stay), for when the window layer loses
// the keyboard and will not see the releases.
void Key_ResetState();
