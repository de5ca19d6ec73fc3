/*
 * Forwards each editing call to its hook in one shared EditHooks, or falls back when that hook is
 * empty. Calls that return a value go through callOr, which supplies a fixed answer; the others
 * test the hook themselves and mostly do nothing without it.
 */
#include "layout/edit/edit_seams.h"

#include "layout/edit/status_line.h"

namespace {

EditHooks g_hooks;

// The fallback runs only when the hook is empty. Hook and fallback must return exactly the same
// type, since the return type is deduced from both.
template <class Hook, class Fallback, class... Args>
auto callOr(const Hook& hook, Fallback fallback, Args&&... args) {
    if (hook) return hook(std::forward<Args>(args)...);
    return fallback();
}

}  // namespace

// Hands out the live object, so a changed hook takes effect at the next call, and assigning an
// empty function brings the fallback back.
EditHooks& Edit_Hooks() {
    return g_hooks;
}

int Edit_KeyDispatch(std::uint32_t code) {
    return callOr(
        g_hooks.keyDispatch, [] { return 0; }, code);
}
int Edit_RunAction(int action, int flags, void* param, int extra) {
    return callOr(
        g_hooks.runAction, [] { return 0; }, action, flags, param, extra);
}
void Edit_SetLastActionId(int action) {
    if (g_hooks.setLastActionId) g_hooks.setLastActionId(action);
}
void Edit_NoteInput(int countRate) {
    if (g_hooks.noteInput) g_hooks.noteInput(countRate);
}
void Edit_IdleTimer(void* window, int focused) {
    if (g_hooks.idleTimer) g_hooks.idleTimer(window, focused);
}
void Edit_IdleJob(Document* doc) {
    if (g_hooks.idleJob) g_hooks.idleJob(doc);
}
void Edit_IdleScheduler() {
    if (g_hooks.idleScheduler) g_hooks.idleScheduler();
}
int Edit_SmartQuotesOn() {
    return callOr(g_hooks.smartQuotes, [] { return 1; });
}
int Edit_InsertModeLocked() {
    return callOr(g_hooks.insertModeLocked, [] { return 0; });
}
int Edit_PageKeysSwapped() {
    return callOr(g_hooks.pageKeysSwapped, [] { return 0; });
}
// An installed hook takes the record over entirely, and Edit_KeepStatus is then not called from
// here. Without a hook the sticky flag is dropped.
void Edit_ShowStatus(const StatusInfo& info, int sticky) {
    if (g_hooks.statusBar) return g_hooks.statusBar(info, sticky);
    Edit_KeepStatus(info);
}
void Edit_PlaySound(const char* key) {
    if (g_hooks.playSound) g_hooks.playSound(key);
}
void Edit_CellNeighbourMove(int keyCode) {
    if (g_hooks.cellNeighbourMove) g_hooks.cellNeighbourMove(keyCode);
}
void Edit_TableFlushLayout() {
    if (g_hooks.tableFlushLayout) g_hooks.tableFlushLayout();
}
bool Edit_MouseModeActive() {
    return callOr(g_hooks.mouseModeActive, [] { return false; });
}
void Edit_EndMouseMode() {
    if (g_hooks.endMouseMode) g_hooks.endMouseMode();
}
int Edit_LeaveClickHere() {
    return callOr(g_hooks.leaveClickHere, [] { return 0; });
}
