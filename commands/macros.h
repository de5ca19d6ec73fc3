// Keyboard macros: 40 slots of recorded keys and a scratch slot for a
// macro played from a file. Slots 0-10 are played by Alt+1 ... Alt+0 and
// Alt+- (actions 447-457), the others from the macro dialog. The slots are
// kept in the user's folder as "JWDW.MAC"; one macro travels as a ".mcr"
// file. The recorder and player are the window layer's
// (platform/ui/macro_recorder.h): keys are recorded where the edit window
// takes them and played back the same way.
//
// All-slots file, little-endian: the 32-byte signature "JWDW Macro
// Template  V1.0 " with 0x1a 01 02 03 04 05, 32 bytes of fixed text, the 40
// names (32 16-bit units each), int32 version (256; 255 or less is not
// read), the 40 event counts (int32), 160 zero bytes, then every slot's
// events of 28 bytes. A ".mcr" file: the signature "JWDW Macro defintion
// V1.0 " (so spelled) with the same six bytes, the fixed text, the name,
// version, event count, a reserved int32 and the events.
//
// An event's 28 bytes: the window message, the virtual key, the key data
// (two int32, low first), the typed character and two zero int32.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/hstring.h"
#include "platform/ui/macro_recorder.h"
#include "platform/ui/window.h"

inline constexpr int kMacroSlots = 40;
inline constexpr int kMacroKeyedSlots = 11;      // slots 0-10 have keys
inline constexpr std::size_t kMacroNameMax = 31;  // 16-bit units
inline constexpr std::uint32_t kMacroChanged = 0x10;
inline constexpr int kMacroRepeatMax = 1000;
inline constexpr std::size_t kMacroEventBytes = 28;
inline constexpr std::size_t kMacroAllHeaderBytes = 2948;
inline constexpr std::size_t kMacroMcrHeaderBytes = 140;

struct MacroSlot {
    HString name;  // at most 31 units; empty: no macro
    MacroRecord record;
    std::uint32_t flags = 0;
};
using MacroSlots = std::array<MacroSlot, kMacroSlots>;

// ---- Files ------------------------------------------------------------------------------
// Reads the all-slots file's bytes into `slots`: false (slots emptied) for
// a foreign file or an old version. A slot whose events the file does not
// hold in full is cleared with every later one. No count is trusted
// before it is checked against the bytes left.
bool Macro_ParseAll(std::span<const std::uint8_t> bytes, MacroSlots* slots);
std::vector<std::uint8_t> Macro_AllBytes(const MacroSlots& slots);
// A ".mcr" file's bytes into one slot (name and events): false for a
// foreign file, an old version or events the file does not hold.
bool Macro_ParseMcr(std::span<const std::uint8_t> bytes, MacroSlot* slot);
std::vector<std::uint8_t> Macro_McrBytes(const MacroSlot& slot);

// ---- The slots --------------------------------------------------------------------------
void Macro_Init();
// Reads the all-slots file once a run; 1 when it was read.
int Macro_LoadAll();
// Writes the all-slots file when a slot changed (never in a shared
// installation; a failed write removes the file).
void Macro_WriteAll();
// At exit: writes what changed and frees the scratch slot.
void Macro_SaveAll();
// The path of the all-slots file.
std::string Macro_AllSlotsPath();
MacroSlot& Macro_Slot(int slot);  // 0-39
// The name as 8-bit text: 0 when the slot has none.
int Macro_GetSlotName(std::string* name, int slot);
// Slot number + 1 of the first slot of that name, 0 when none.
int Macro_FindSlotByName(HStringView name);

int Macro_ReadMcrFile(const std::string& path, MacroSlot* slot);
int Macro_WriteMcrFile(const std::string& path, const MacroSlot& slot);
// Replaces a slot's name and events with the file's; marks it changed.
int Macro_LoadMcrIntoSlot(const std::string& path, int slot);

// Deletes a slot's macro: above slot 10 the later slots move up by one.
void Macro_DeleteSlot(int slot);
// Renames a slot and moves it to the keyed slot `keySlot` (0-10), or
// leaves it where it is (the slot itself, or both places above slot 10).
// A macro at the keyed place goes to the end of the used slots and the
// unkeyed slots close up behind the moved one. No key (-1) moves a keyed
// macro to the end of the used slots, its key left free. Answers the slot
// the macro is in afterwards.
int Macro_RenameSlot(int slot, HStringView name, int keySlot);

// ---- Recording and playing -------------------------------------------------------------
// Starts recording into `slot` with `name` (empty: "Macro-<slot>") the
// keys of `owner` (null: the window with the keyboard). 1 started.
int Macro_StartRecording(HWND owner, int slot, HStringView name);
// Ends a recording: the stroke that asked for it is dropped and modifier
// keys left down are let go; the slot is stored and the file written.
void Macro_StopRecording();
// Plays slot 0-10 (the keyed actions): 1 when a play started.
int Macro_PlaySlot(HWND owner, int slot);
// Plays any slot `repeat` times (1-1000).
int Macro_PlaySlotRepeat(HWND owner, int slot, int repeat);
// Reads a ".mcr" file into the scratch slot and plays it once.
int Macro_PlayFile(HWND owner, const std::string& path);
// While a play runs the status line says so; the recording key asks again.
void Macro_ShowPlayingNote();

// The keyed actions 447-457.
void Macro_InstallActions();
