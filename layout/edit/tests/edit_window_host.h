// An edit window with its document on the program's window layer, and what
// it stands on: the pools, the scrap document, the layout, view and editing
// hooks and the command system's handlers. The edit window's tests and the
// editing benchmark drive it as a person does, through its message queue.
#pragma once

#include "commands/edit_actions.h"
#include "layout/edit/caret.h"
#include "layout/edit/edit_window.h"
#include "layout/text/model_hooks.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/tests/model_links.h"
#include "platform/input/ime.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

// Registers the edit window's class; once per program, after Ui_Init.
inline bool EditHost_RegisterClass() {
    WNDCLASS wc;
    wc.cbWndExtra = 16;
    wc.lpfnWndProc = &Edit_WndProc;
    wc.lpszClassName = "JwdMainEdit";
    return RegisterClass(&wc) != 0;
}

class EditWindowHost {
  public:
    // A visible edit window of the size, focused, its document current and
    // registered as a document window (actions need one), in English mode.
    EditWindowHost(int width, int height) {
        Pool_Init();
        Scrap_Init("");
        Layout_InstallModelHooks();
        View_InstallModelHooks();
        Edit_InstallModelHooks();
        Cmd_InstallEditHandlers();
        L20_ImeSetMode(kImeModeEnglish);
        window_ = CreateWindowEx(0, "JwdMainEdit", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 width, height, nullptr, nullptr, nullptr, nullptr);
        doc_ = Edit_DocumentOf(window_);
        if (!window_ || !doc_) return;
        registered_ = DocWin_Register({window_, window_, nullptr, doc_}) == 1;
        SetFocus(window_);
        pump();
        Doc_SetCurrent(doc_);
    }
    ~EditWindowHost() {
        if (registered_) DocWin_Unregister(window_);
        if (window_) DestroyWindow(window_);
        pump();
        Scrap_Shutdown();
        Pool_Shutdown();
        test::resetModelWires();
    }
    EditWindowHost(const EditWindowHost&) = delete;
    EditWindowHost& operator=(const EditWindowHost&) = delete;

    // Whether the window, its document and its focus came about.
    bool ready() const { return registered_ && g_curDoc == doc_ && g_screen->inputFlag; }
    HWND window() const { return window_; }
    Document* document() const { return doc_; }

    // Queues a key message as the keyboard would.
    void post(UINT message, UINT vkey) const {
        bool extended = false;
        const UINT scan = Ui_ScanCodeOfVirtualKey(vkey, &extended);
        PostMessage(window_, message, vkey,
                    KeyData_Make(scan, extended, false, message == WM_KEYUP));
    }

    // Takes and dispatches the queued messages as the main loop does.
    static void pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

  private:
    HWND window_ = nullptr;
    Document* doc_ = nullptr;
    bool registered_ = false;
};
