// Document windows: the activation list, the arrangement commands and the
// window actions of the Window menu and its keys.
#include <vector>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/menus.h"
#include "shell/shell_basics.h"

namespace {

// The document windows in stacking order, the top one first.
std::vector<HWND> docWindowsInZOrder(HWND skip) {
    std::vector<HWND> out;
    // Walks all top-level windows, so other programs' windows are filtered out here, as are
    // document windows that have no document. The skipped window is one that is about to leave the
    // list.
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w != skip && DocWnd_Is(w) && Doc_OfWindow(w)) out.push_back(w);
    return out;
}

// Reorders the model's list: the first window given first.
void reorder(const std::vector<HWND>& order) {
    // Goes from back to front because the window activated last ends up first: for A, B, C the
    // calls are C, B, A.
    for (auto it = order.rbegin(); it != order.rend(); ++it) DocWin_Activate(*it);
}

void focusActive() {
    if (g_docWinList.count == 0) return;
    HWND edit = Shell_Window(g_docWinList.recs[0].editWindow);
    // Leaves the focus alone when the edit window already has it, so no needless focus messages
    // are sent.
    if (IsWindow(edit) && GetFocus() != edit) SetFocus(edit);
}

// The window actions: each a thin handler over the window commands.
template <void (*Run)()>
void windowAction() {
    // The command runs only in the perform phase, but the result is set to 1 in every phase.
    // Taking the command as a template argument gives each action its own plain function to
    // install.
    if (Cmd_GetFlags() & kPhasePerform) Run();
    Cmd_SetResult(1);
}

HWND frame() {
    return MainWnd_Frame();
}

void arrangeAll() {
    DocWnd_ArrangeCommand(frame(), 17010);
}
void cascade() {
    DocWnd_ArrangeCommand(frame(), 17020);
}
void minimizeAll() {
    DocWnd_ArrangeCommand(frame(), 17030);
}
void hideAll() {
    DocWnd_ArrangeCommand(frame(), 17040);
}
void tileRows() {
    DocWnd_ArrangeCommand(frame(), 19101);
}
void tileColumns() {
    DocWnd_ArrangeCommand(frame(), 19102);
}
void previousWindow() {
    DocWnd_ActivatePrevious(-1);
}
void nextWindow() {
    DocWnd_ActivateNext(-1);
}
void switchWindow() {
    Menu_ShowWindowSwitch();
}
void activateMenuBar() {
    // The command's extra value is passed on as a character.
    Menu_ActivateBar(static_cast<char32_t>(Cmd_GetExtra()));
}

}  // namespace

void DocWnd_ListFromZOrder(HWND) {
    // Noted before the reordering, since the test at the end needs to know whether a different
    // window has come first.
    const auto firstBefore = g_docWinList.count > 0 ? g_docWinList.recs[0].docWindow : nullptr;
    reorder(docWindowsInZOrder(nullptr));
    if (g_docWinList.count == 0) return;
    // The menu and the current document both follow the head of the list, so they are updated only
    // after it has its final order.
    Menu_WindowListUpdate(3, Shell_Window(g_docWinList.recs[0].docWindow));
    Doc_FirstWindowCurrent();
    // The copies of the formatting bar share their buttons: the window that
    // comes first shows its own caret's alignment and attributes on them.
    if (g_docWinList.recs[0].docWindow != firstBefore && g_caret)
        g_caret->deferred |= kUpdCharShape | kUpdParaShape;
}

void DocWnd_ListRemove(HWND window) {
    // The closing window can still be in the stacking order, so it is skipped here; otherwise the
    // reordering would activate it again after it was unregistered.
    const std::vector<HWND> order = docWindowsInZOrder(window);
    DocWin_Unregister(window);
    reorder(order);
    if (g_docWinList.count == 0) return;
    Menu_WindowListUpdate(3, Shell_Window(g_docWinList.recs[0].docWindow));
    Doc_FirstWindowCurrent();
}

void DocWnd_ArrangeCommand(HWND, int id) {
    HWND manager = g_appWnd;
    // These arrangements start from the real stacking order, so the list is brought up to date
    // before the application window is asked to act.
    if (id == 17020 || id == 19101 || id == 19102) DocWnd_ListFromZOrder(nullptr);
    if (!IsWindow(manager)) return;
    WPARAM code = 0;
    switch (id) {
        case 17010:
            code = kWmTile;
            // The high bit tells that the key is down. Shift is tested first and wins when both
            // keys are held.
            if (GetKeyState(VK_SHIFT) & 0x8000)
                code = kWmTileAlternative;
            else if (GetKeyState(VK_CONTROL) & 0x8000)
                code = kWmTileRows;
            break;
        case 17020:
            code = kWmCascade;
            break;
        case 17030:
            // Works as a toggle: once every document window is minimized, the same command
            // restores them.
            code = DocWnd_CountNotMinimized() == 0 ? kWmRestoreAll : kWmMinimizeAll;
            break;
        case 17040:
            ShowOwnedPopups(g_appWnd, FALSE);
            code = kWmHideAll;
            break;
        case 19101:
            code = kWmTileRows;
            break;
        case 19102:
            code = kWmTileAlternative;
            break;
        default:
            return;
    }
    // Sent, not posted, so the arrangement has been handled before the focus or the frame is
    // touched below.
    SendMessage(manager, kMsgWindowManager, code, 0);
    if (id == 17040) {
        // Shows the frame again without activating it. The focus step is left out, as the document
        // windows have just been hidden.
        if (HWND f = MainWnd_Frame()) ShowWindow(f, SW_SHOWNA);
        return;
    }
    // Minimizing or restoring leaves the focus where it is.
    if (id != 17030) focusActive();
}

void DocWnd_FocusFirstEdit() {
    focusActive();
}

void DocWnd_ActivateCurrent() {
    HWND window = DocWnd_OfDocument(g_curDoc);
    if (!IsWindow(window)) return;
    // A minimized or hidden window has to be brought back before it can be activated and take the
    // focus.
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    BringWindowToTop(window);
    // Must follow BringWindowToTop: the list is read from the stacking order, and focusActive then
    // uses its first entry.
    DocWnd_ListFromZOrder(window);
    focusActive();
}

void DocWnd_UpdateWindows(Document* doc) {
    HWND window = DocWnd_OfDocument(doc);
    // A document without a window gives no record, and nothing is painted.
    if (DocWndRec* rec = DocWnd_Record(window)) {
        UpdateWindow(rec->edit);
        if (rec->view) UpdateWindow(rec->view);
    }
}

void DocWnd_InstallActions() {
    // Binds each action id to its own instance of windowAction, so all of them share the same
    // phase check and result.
    Cmd_InstallHandler(kActActivateMenuBar, &windowAction<activateMenuBar>);
    Cmd_InstallHandler(act::WindowPrev, &windowAction<previousWindow>);
    Cmd_InstallHandler(act::WindowNext, &windowAction<nextWindow>);
    Cmd_InstallHandler(act::WindowArrangeAll, &windowAction<arrangeAll>);
    Cmd_InstallHandler(act::WindowCascade, &windowAction<cascade>);
    Cmd_InstallHandler(act::WindowMinimizeAll, &windowAction<minimizeAll>);
    Cmd_InstallHandler(act::WindowHideAll, &windowAction<hideAll>);
    Cmd_InstallHandler(act::WindowSwitch, &windowAction<switchWindow>);
    Cmd_InstallHandler(act::WindowCommand19102, &windowAction<tileColumns>);
    Cmd_InstallHandler(act::WindowCommand19101, &windowAction<tileRows>);
}
