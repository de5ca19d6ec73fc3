// Keyboard macros: the slots, their files, recording and playing.
#include "commands/macros.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <cstdio>
#include <fstream>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/status_line.h"
#include "platform/charcode/convert.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/key_state.h"
#include "platform/ui/messages.h"

namespace {

// The play actions are numbered on from here by slot: 447 plays slot 0 and 448 plays slot 1.
constexpr int kActPlay0 = 447;
constexpr int kTextTitle = RES_TEXT(6057);
constexpr int kTextRecording = RES_TEXT(6063);
constexpr int kOkButton = RES_TEXT(5943);
constexpr int kTextPlayFile = RES_TEXT(6068);  // %s the file
constexpr int kPlayButton = RES_TEXT(6070);
constexpr int kDontPlayButton = RES_TEXT(6071);
constexpr int kNotePlaying = RES_TEXT(6066);
constexpr int kNoteRecording = RES_TEXT(6054);
// A file larger than this holds no macros: 40 slots of 100,000 events.
constexpr std::uintmax_t kMaxFileBytes =
    kMacroAllHeaderBytes + kMacroEventBytes * 100000 * kMacroSlots;

// The one state shared by recording and playing. The scratch slot takes the events while recording
// and also holds a macro played from a file; recordSlot is -1 when no recording is waiting for its
// end, and repeat counts the passes still to finish.
struct MacroState {
    MacroSlots slots;
    MacroSlot scratch;
    bool loaded = false;
    int recordSlot = -1;
    HString recordName;
    int repeat = 1;
    int playing = -1;  // the slot being played, -1 the scratch slot
    HWND playWindow = nullptr;
};

MacroState& state() {
    static MacroState s;
    return s;
}

std::string userFolder() {
    return L20_GetDir(kDirProgram);
}

bool readWhole(const std::string& path, std::vector<std::uint8_t>* bytes) {
    return File_ReadBytes(path, kMaxFileBytes, *bytes) == 0;
}

// Writes the bytes; a failed write leaves no partial file.
bool writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closed before the test because buffered bytes may fail to reach the disk only now, and so
    // that the file is no longer open when it is removed.
    out.close();
    if (out) return true;
    std::remove(path.c_str());
    return false;
}

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// A box with buttons of these texts; answers 101 for the first.
int askBox(HWND owner, const std::string& text, std::initializer_list<int> buttons) {
    MessageBoxRequest request;
    for (int id : buttons) {
        const std::string label = resText(id);
        // A label too long for its button is cut to the buffer and still zero-ended.
        std::snprintf(request.buttons[request.buttonCount], sizeof request.buttons[0], "%s",
                      label.c_str());
        ++request.buttonCount;
    }
    request.pairFlag = request.buttonCount > 1 ? 1 : 0;
    return L20_MessageBox(owner, text.c_str(), resText(kTextTitle).c_str(),
                          buttons.size() > 1 ? MB_ICONQUESTION : MB_ICONWARNING, &request);
}

void showBox(HWND owner, int textId) {
    askBox(owner, resText(textId), {kOkButton});
}

// The status line says a macro is being recorded or played until it ends.
void showNote(int textId) {
    const std::string note = resText(textId);
    View_SetStatusMessage(note.c_str(), 0);
}

void clearNote() {
    View_SetStatusMessage(nullptr, 0);
}

// Play actions pass no window, so the one with the keyboard focus is used.
HWND windowOr(HWND owner) {
    return owner ? owner : GetFocus();
}

// Only the general key codes count, not the separate left and right ones.
bool isModifier(std::uint32_t vkey) {
    return vkey == VK_CONTROL || vkey == VK_MENU || vkey == VK_SHIFT;
}

bool isKeyDown(std::uint32_t message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

// The stroke that stopped the recording is not part of the macro, and the
// modifiers held for it are let go at the macro's end.
void dropStoppingStroke(std::vector<MacroEvent>* events) {
    // Events ending in Ctrl down, K down lose the K here; the loop below then finds Ctrl down last
    // and appends its key-up.
    if (!events->empty() && isKeyDown(events->back().message) &&
        !isModifier(events->back().virtualKey))
        events->pop_back();
    for (auto it = events->rbegin(); it != events->rend(); ++it) {
        if (!isKeyDown(it->message) || !isModifier(it->virtualKey)) break;
        bool released = false;
        for (auto later = events->rbegin(); later != it; ++later)
            released = released || (!isKeyDown(later->message) && later->virtualKey == it->virtualKey);
        if (released) continue;
        // Copied before push_back, which may move the list's storage and leave the iterators
        // invalid; for the same reason the loop is left right after it.
        MacroEvent up = *it;
        up.message = it->message == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP;
        up.typed = 0;
        events->push_back(up);
        break;
    }
}

// Names count from 1, so slot 0 becomes "Macro-1". The text is plain ASCII, so each character
// widens to one unit.
HString defaultName(int slot) {
    const std::string text = "Macro-" + std::to_string(slot + 1);
    return HString(text.begin(), text.end());
}

// Called when the recorder finishes. It moves the events out of the scratch record into the slot
// chosen at the start, so the slot's former macro stays until this point.
void recordEnded(MacroRecord* record, int) {
    MacroState& s = state();
    if (s.recordSlot < 0 || s.recordSlot >= kMacroSlots) return;
    MacroSlot& slot = s.slots[static_cast<std::size_t>(s.recordSlot)];
    slot.record.events = std::move(record->events);
    dropStoppingStroke(&slot.record.events);
    slot.name = s.recordName.empty() ? defaultName(s.recordSlot) : s.recordName;
    if (slot.name.size() > kMacroNameMax) slot.name.resize(kMacroNameMax);
    // Set before Macro_WriteAll below, which writes nothing when no slot is marked as changed.
    slot.flags |= kMacroChanged;
    s.recordSlot = -1;
    s.scratch.record.events.clear();
    clearNote();
    Macro_WriteAll();
}

// A negative slot means the scratch record; the upper bound is left to the callers.
MacroRecord* recordOf(int slot) {
    MacroState& s = state();
    return slot < 0 ? &s.scratch.record : &s.slots[static_cast<std::size_t>(slot)].record;
}

// Called at the end of each pass. With repeat 3, startPlay runs the first pass, the count drops to
// 2 and then 1 with a new pass each time, and at 0 the note is cleared. An error ends it at once,
// because the tests run left to right.
void passEnded(MacroRecord*, int error) {
    MacroState& s = state();
    if (error != 0 || --s.repeat <= 0 ||
        !L20_MacroRunItem(recordOf(s.playing), s.playWindow, passEnded)) {
        s.repeat = 1;
        clearNote();
    }
}

int startPlay(HWND owner, int slot, int repeat) {
    MacroState& s = state();
    MacroRecord* record = recordOf(slot);
    if (record->events.empty()) return 0;
    // The count, slot and window are stored before the run starts, since passEnded reads them to
    // start the next pass.
    s.repeat = std::clamp(repeat, 1, kMacroRepeatMax);
    s.playing = slot;
    s.playWindow = windowOr(owner);
    // The keys that started the macro are not held for the keys it plays.
    Key_ClearModifierState();
    if (L20_MacroRunItem(record, s.playWindow, passEnded) != 1) {
        s.repeat = 1;
        return 0;
    }
    showNote(kNotePlaying);
    return 1;
}

// The changed flag does not count, so a deleted slot still waiting to be written is empty.
bool isEmpty(const MacroSlot& s) {
    return s.name.empty() && s.record.events.empty();
}

// The first place without a key after the last used one.
int usedEnd(const MacroSlots& slots) {
    // Searches back from the end, so gaps between used slots are not found. The answer is at least
    // kMacroKeyedSlots; kMacroSlots means there is no room.
    int end = kMacroSlots;
    while (end > kMacroKeyedSlots && isEmpty(slots[static_cast<std::size_t>(end - 1)])) --end;
    return end;
}

void actPlaySlot() {
    // One handler serves all play actions and gets the slot from the action's id.
    Cmd_SetResult(Macro_PlaySlot(nullptr, Cmd_GetId() - kActPlay0));
}

}  // namespace

void Macro_Init() {
    MacroState& s = state();
    for (MacroSlot& slot : s.slots) slot = MacroSlot{};
    s.scratch = MacroSlot{};
    // Makes the next Macro_LoadAll read the file again.
    s.loaded = false;
}

std::string Macro_AllSlotsPath() {
    // The user's folder is the user's own: the file needs no user tag.
    return userFolder() + "JWDW.MAC";
}

int Macro_LoadAll() {
    MacroState& s = state();
    if (s.loaded) return 1;
    // Set before reading, so a missing or unsound file is tried only once. That first call answers
    // 0 and later ones answer 1.
    s.loaded = true;
    std::vector<std::uint8_t> bytes;
    return readWhole(Macro_AllSlotsPath(), &bytes) && Macro_ParseAll(bytes, &s.slots) ? 1 : 0;
}

void Macro_WriteAll() {
    MacroState& s = state();
    const bool changed = std::ranges::any_of(
        s.slots, [](const MacroSlot& slot) { return (slot.flags & kMacroChanged) != 0; });
    // A shared install never writes the file, and the slots keep their changed marks.
    if (!changed || L20_IsSharedInstall()) return;
    if (!writeWhole(Macro_AllSlotsPath(), Macro_AllBytes(s.slots))) return;
    // The marks go only after a successful write, so a failed one is tried again at the next call.
    for (MacroSlot& slot : s.slots) slot.flags &= ~kMacroChanged;
}

void Macro_SaveAll() {
    Macro_WriteAll();
    state().scratch = MacroSlot{};
}

MacroSlot& Macro_Slot(int slot) {
    // A slot out of range is clamped to the first or last one, so callers that must refuse it
    // check before calling.
    return state().slots[static_cast<std::size_t>(std::clamp(slot, 0, kMacroSlots - 1))];
}

int Macro_GetSlotName(std::string* name, int slot) {
    name->clear();
    if (slot < 0 || slot >= kMacroSlots) return 0;
    const MacroSlot& s = Macro_Slot(slot);
    if (s.name.empty()) return 0;
    *name = Code_HStrToUtf8(s.name);
    return 1;
}

// Answers the slot plus one, so that 0 can mean not found: a match in slot 0 gives 1. The first of
// several equal names wins, and an empty name matches nothing.
int Macro_FindSlotByName(HStringView name) {
    for (int i = 0; i < kMacroSlots; ++i)
        if (!name.empty() && Macro_Slot(i).name == name) return i + 1;
    return 0;
}

int Macro_ReadMcrFile(const std::string& path, MacroSlot* slot) {
    std::vector<std::uint8_t> bytes;
    return readWhole(path, &bytes) && Macro_ParseMcr(bytes, slot) ? 1 : 0;
}

int Macro_WriteMcrFile(const std::string& path, const MacroSlot& slot) {
    if (L20_IsSharedInstall()) return 0;
    return writeWhole(path, Macro_McrBytes(slot)) ? 1 : 0;
}

int Macro_LoadMcrIntoSlot(const std::string& path, int slot) {
    if (slot < 0 || slot >= kMacroSlots) return 0;
    // Read into a separate slot first, so a bad file leaves the target's macro alone. The result
    // is only marked as changed; Macro_WriteAll stores it later.
    MacroSlot read;
    if (!Macro_ReadMcrFile(path, &read)) return 0;
    MacroSlot& target = Macro_Slot(slot);
    target.name = std::move(read.name);
    target.record.events = std::move(read.record.events);
    target.flags |= kMacroChanged;
    return 1;
}

// A keyed slot is emptied in place, so the other keys keep their macros. Deleting an unkeyed slot
// moves each later one down by one place and empties the last.
void Macro_DeleteSlot(int slot) {
    if (slot < 0 || slot >= kMacroSlots) return;
    MacroSlots& slots = state().slots;
    if (slot < kMacroKeyedSlots) {
        slots[static_cast<std::size_t>(slot)] = MacroSlot{};
    } else {
        std::move(slots.begin() + slot + 1, slots.end(), slots.begin() + slot);
        slots.back() = MacroSlot{};
        for (int i = slot; i < kMacroSlots; ++i) slots[static_cast<std::size_t>(i)].flags |= kMacroChanged;
    }
    slots[static_cast<std::size_t>(slot)].flags |= kMacroChanged;
}

// Returns the slot where the macro ends up, which callers must use from then on. A keySlot outside
// the keyed range means the macro has no key.
int Macro_RenameSlot(int slot, HStringView name, int keySlot) {
    if (slot < 0 || slot >= kMacroSlots) return slot;
    MacroSlots& slots = state().slots;
    MacroSlot& renamed = slots[static_cast<std::size_t>(slot)];
    renamed.name = HString(name.substr(0, kMacroNameMax));
    renamed.flags |= kMacroChanged;
    if (keySlot < 0 || keySlot >= kMacroKeyedSlots) {
        // No key: a keyed macro gives its key up and goes after the used
        // places without a key; an unkeyed one stays.
        if (slot >= kMacroKeyedSlots) return slot;
        const int end = usedEnd(slots);
        if (end >= kMacroSlots) return slot;  // no room: it keeps its key
        slots[static_cast<std::size_t>(end)] = std::move(renamed);
        renamed = MacroSlot{};
        // Macros have changed places and their flags moved with them, so every slot is marked.
        for (MacroSlot& s : slots) s.flags |= kMacroChanged;
        return end;
    }
    if (keySlot == slot) return slot;
    // The macro at the keyed place makes room at the end of the used slots;
    // the renamed one takes the place, and the unkeyed slots close up.
    MacroSlot moving = std::move(renamed);
    renamed = MacroSlot{};
    // Taken out before its place is overwritten by the renamed macro.
    MacroSlot displaced = std::move(slots[static_cast<std::size_t>(keySlot)]);
    slots[static_cast<std::size_t>(keySlot)] = std::move(moving);
    // A macro from an unkeyed slot leaves a gap, closed before usedEnd looks for room. The last
    // place is then empty, so the displaced macro fits even if all slots were used.
    if (slot >= kMacroKeyedSlots) {
        std::move(slots.begin() + slot + 1, slots.end(), slots.begin() + slot);
        slots.back() = MacroSlot{};
    }
    if (!isEmpty(displaced)) {
        const int end = usedEnd(slots);
        if (end < kMacroSlots) slots[static_cast<std::size_t>(end)] = std::move(displaced);
    }
    for (MacroSlot& s : slots) s.flags |= kMacroChanged;
    return keySlot;
}

int Macro_StartRecording(HWND owner, int slot, HStringView name) {
    MacroState& s = state();
    if (slot < 0 || slot >= kMacroSlots || L20_MacroState() != kMacroIdle) return 0;
    // The slot and name wait here until recordEnded uses them, and recordSlot must be set before
    // the recorder starts because recordEnded ignores a call without it. A failed start sets it
    // back to -1.
    s.recordSlot = slot;
    s.recordName = HString(name.substr(0, kMacroNameMax));
    s.scratch.record.events.clear();
    if (L20_MacroBegin(&s.scratch.record, windowOr(owner), recordEnded) != 1) {
        s.recordSlot = -1;
        return 0;
    }
    showNote(kNoteRecording);
    return 1;
}

void Macro_ShowPlayingNote() {
    if (L20_MacroState() == kMacroPlaying) showNote(kNotePlaying);
}

void Macro_StopRecording() {
    // Only tells the recorder to end; trimming and storing the macro happen in recordEnded.
    if (L20_MacroState() == kMacroRecording) L20_MacroSetOption(kMacroOptionEndRecording);
}

// Plays keyed slots only, once. A running recording is answered with a box, while a macro already
// playing just gives 0.
int Macro_PlaySlot(HWND owner, int slot) {
    if (slot < 0 || slot >= kMacroKeyedSlots) return 0;
    if (L20_MacroState() == kMacroRecording) {
        showBox(owner, kTextRecording);
        return 0;
    }
    if (L20_MacroState() != kMacroIdle) return 0;
    Macro_LoadAll();
    return startPlay(owner, slot, 1);
}

// Takes any slot, unlike Macro_PlaySlot, and shows no box when the recorder is busy.
int Macro_PlaySlotRepeat(HWND owner, int slot, int repeat) {
    if (slot < 0 || slot >= kMacroSlots || L20_MacroState() != kMacroIdle) return 0;
    Macro_LoadAll();
    return startPlay(owner, slot, repeat);
}

int Macro_PlayFile(HWND owner, const std::string& path) {
    MacroState& s = state();
    // Checked before the file is read, because the scratch slot it goes into may be in use by a
    // recording or a playing macro.
    if (L20_MacroState() != kMacroIdle) return 0;
    if (!Macro_ReadMcrFile(path, &s.scratch) || s.scratch.record.events.empty()) return 0;
    // A macro from outside types into the document whatever it holds: the
    // user says first whether it plays.
    std::string text = resText(kTextPlayFile);
    // Only the first mark is replaced, and the path goes in as plain text, so a percent sign in it
    // has no effect.
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
    if (askBox(owner, text, {kPlayButton, kDontPlayButton}) != kMessageBoxFirst) return 0;
    // Slot -1 makes recordOf choose the scratch record just read.
    return startPlay(owner, -1, 1);
}

void Macro_InstallActions() {
    for (int action = kActPlay0; action < kActPlay0 + kMacroKeyedSlots; ++action)
        Cmd_InstallHandler(action, &actPlaySlot);
}
