#include "shell/message_loop.h"

#include <array>

#include "layout/edit/edit_window.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/ui/idle_watch.h"
#include "print/print_jobs.h"
#include "shell/frame.h"
#include "shell/hand_over.h"
#include "shell/idle_work.h"
#include "shell/shell_basics.h"
#include "shell/toolbars.h"
#include "tools/sound_theme.h"
#include "tools/spell_binding.h"

namespace {

std::array<HWND, static_cast<std::size_t>(ModelessSlot::Count)> g_modeless{};
bool g_idleHookGuard = false;

// Steps 1 and 2 of the idle pass, shared with the idle hook of waiting loops.
bool postWork() {
    bool posted = false;
    if (App_HasGlobalWork() && MainWnd_Frame())
        posted |= PostMessage(MainWnd_Frame(), kMsgGlobalWork, 0, 0) != 0;
    for (int i = 0; i < g_docWinList.count; ++i) {
        HWND edit = Shell_Window(g_docWinList.recs[i].editWindow);
        if (Document* doc = Edit_DocumentOf(edit); doc && App_DocHasIdleWork(doc))
            posted |= PostMessage(edit, kMsgDocIdleJob, 0, 0) != 0;
    }
    return posted;
}

void idleHook() {
    if (g_idleHookGuard || Print_IsPrinting()) return;
    g_idleHookGuard = true;
    postWork();
    g_idleHookGuard = false;
}

// The program's window has shown its first screen: a document window has
// painted, or there is nothing on the screen to wait for (no document
// window, a hidden or minimised frame).
bool firstScreenShown() {
    HWND frame = MainWnd_Frame();
    if (!frame || !IsWindowVisible(frame) || IsIconic(frame) || g_docWinList.count == 0)
        return true;
    for (int i = 0; i < g_docWinList.count; ++i)
        if (HWND edit = Shell_Window(g_docWinList.recs[i].editWindow);
            edit && Edit_HasPainted(edit))
            return true;
    return false;
}

}  // namespace

int App_MessageLoop() {
    MSG msg{};
    // The start sound waits for the first screen: loading the sound
    // library and its codecs must not hold the window.
    bool startSoundDue = true;
    for (;;) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            // A message the window layer's modeless dialogs took is done:
            // dispatching it again would run every key twice.
            if (L20_ModelessClaimsMessage(&msg) != 0 || MainWnd_IsDialogMessage(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (startSoundDue && firstScreenShown()) {
            startSoundDue = false;
            Sound_PlayWaveKey("JWDW97_START");
        }
        if (!App_PostIdleWork()) WaitMessage();
    }
}

bool App_PostIdleWork() {
    const bool posted = postWork();
    if (g_docWinList.count > 0) Toolbar_UpdateButtonStates();
    return posted;
}

void App_SetModeless(ModelessSlot slot, HWND window) {
    g_modeless[static_cast<std::size_t>(slot)] = window;
}

HWND App_Modeless(ModelessSlot slot) {
    return g_modeless[static_cast<std::size_t>(slot)];
}

bool MainWnd_IsDialogMessage(MSG* msg) {
    for (const ModelessSlot slot :
         {ModelessSlot::Find, ModelessSlot::Replace, ModelessSlot::Gallery}) {
        HWND window = App_Modeless(slot);
        if (window && IsDialogMessage(window, msg)) return true;
    }
    return false;
}

// The add-on's slot is the speller's own (the get and set entries of its
// callback table).
void MainWnd_NotifyModeless() {
    if (auto* addOn = static_cast<HWND>(App_SpellCallbacks().getDialogWnd()))
        PostMessage(addOn, kMsgSpellerNotice, 0, 0);
}

void App_InstallIdleHook() {
    Ui_SetIdleHook(&idleHook);
}

void App_RemoveIdleHook() {
    Ui_SetIdleHook(nullptr);
}

int App_IsInputPending() {
    return Ui_IsInputPending() ? 1 : 0;
}
