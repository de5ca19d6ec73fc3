// Calls the editing code makes into parts of the program that stand above
// it (the command system's dispatcher and shortcut keys, the shell's
// configuration and status bar) or are not built yet (tables, mouse modes,
// click-here fields, sounds). Each is a hook of EditHooks, installed by the
// part that provides it with Edit_SetHook; until then the stand-in named
// beside it runs, the least that keeps typing and editing right.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

struct StatusInfo;
struct Document;

struct EditHooks {
    //   keyDispatch     a key code through the shortcut table (Key_Dispatch):
    //                   0 not bound, 1 ran, 2 a first stroke waits.
    //                   Stand-in: 0 (no shortcuts).
    std::function<int(std::uint32_t code)> keyDispatch;
    //   runAction       an action through the dispatcher (Cmd_Execute).
    //                   Stand-in: 0 (refused).
    std::function<int(int action, int flags, void* param, int extra)> runAction;
    //   setLastActionId the key-menu memo of the dispatcher (Cmd_SetLastId).
    //                   Stand-in: nothing.
    std::function<void(int action)> setLastActionId;
    //   noteInput       the time of the latest input, 1 counting the typing
    //                   rate (App_NoteInput). Stand-in: nothing.
    std::function<void(int countRate)> noteInput;
    //   idleTimer       timer 30 of the edit window at the focused (1) or
    //                   unfocused (0) rate, -1 stopped. Stand-in: nothing.
    std::function<void(void* window, int focused)> idleTimer;
    //   idleJob         one item of a document's display work (message
    //                   1135, App_RunDocIdleJob). Stand-in: nothing.
    std::function<void(Document* doc)> idleJob;
    //   idleScheduler   timer 30's idle stages. Stand-in: nothing.
    std::function<void()> idleScheduler;
    //   smartQuotes     the "EtcSmartQuot" setting. Stand-in: on.
    std::function<int()> smartQuotes;
    //   insertModeLocked  the "EtcInsModeLock" setting. Stand-in: off.
    std::function<int()> insertModeLocked;
    //   pageKeysSwapped the "EtcPageMoveKeyReplace" setting: the screen and
    //                   page keys trade places. Stand-in: off.
    std::function<int()> pageKeysSwapped;
    //   statusBar       shows a status-line record in the document window's
    //                   status bar (message 1724), sticky when asked.
    //                   Stand-in: the record is kept (Edit_LastStatus).
    std::function<void(const StatusInfo& info, int sticky)> statusBar;
    //   playSound       plays a sound-theme key. Stand-in: nothing.
    std::function<void(const char* key)> playSound;
    //   cellNeighbourMove  moves to the neighbouring table cell by a caret
    //                   key code. Stand-in: nothing (no tables yet).
    std::function<void(int keyCode)> cellNeighbourMove;
    //   tableFlushLayout  lays the current table out when marked.
    //                   Stand-in: nothing.
    std::function<void()> tableFlushLayout;
    //   mouseModeActive, endMouseMode  a mouse mode owning the mouse, and
    //                   ending it. Stand-ins: none; nothing.
    std::function<bool()> mouseModeActive;
    std::function<void()> endMouseMode;
    //   leaveClickHere  leaves a click-here field being edited at the
    //                   caret; 1 when it did. Stand-in: 0.
    std::function<int()> leaveClickHere;
};
EditHooks& Edit_Hooks();
// Installs one hook and keeps the others.
template <class Fn>
void Edit_SetHook(Fn EditHooks::*hook, std::type_identity_t<Fn> fn) {
    Edit_Hooks().*hook = std::move(fn);
}

int Edit_KeyDispatch(std::uint32_t code);
int Edit_RunAction(int action, int flags, void* param = nullptr, int extra = 0);
void Edit_SetLastActionId(int action);
void Edit_NoteInput(int countRate);
void Edit_IdleTimer(void* window, int focused);
void Edit_IdleJob(Document* doc);
void Edit_IdleScheduler();
int Edit_SmartQuotesOn();
int Edit_InsertModeLocked();
int Edit_PageKeysSwapped();
void Edit_ShowStatus(const StatusInfo& info, int sticky);
void Edit_PlaySound(const char* key);
void Edit_CellNeighbourMove(int keyCode);
void Edit_TableFlushLayout();
bool Edit_MouseModeActive();
void Edit_EndMouseMode();
int Edit_LeaveClickHere();
