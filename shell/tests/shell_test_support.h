// Helpers for the shell's tests: the window layer on Qt's offscreen
// platform for the whole test program, and message boxes answered and
// recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/actions/file_params.h"
#include "model/document.h"
#include "model/seams.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "print/print_jobs.h"
#include "shell/display_calls.h"
#include "shell/shell_basics.h"

namespace shelltest {

// What a test recorded, oldest first: the model's display calls and the
// shell's actions, as the recorders below note them.
inline std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
}
inline void note(std::string_view call) {
    calls().emplace_back(call);
}

// Notes the model's display seams that the shell calls, or that the model
// calls for it, in the test's calls. Each does what the model's stand-in
// does, except that an invalidation is only noted.
inline void recordModelSeams() {
    Model_SetHook(&LayoutHooks::flushRedraw, [](Interruptible) {
        note("View_FlushRedraw");
        if (g_view) g_view->redraw = 0;
    });
    Model_SetHook(&LayoutHooks::invalidate, [](std::uint32_t bits, Paragraph*, std::int32_t) {
        char line[40];
        std::snprintf(line, sizeof line, "View_Invalidate 0x%X", bits);
        note(line);
    });
    Model_SetHook(&LayoutHooks::locateCaret, [] { note("Layout_LocateCaret"); });
    ShellDisplayCalls& calls = Shell_DisplayCalls();
    calls.caretShow = [] { note("Caret_Show"); };
    calls.caretFreeze = [] { note("Caret_Freeze"); };
    calls.caretUnfreeze = [] { note("Caret_Unfreeze"); };
    calls.caretToggleBlockCursor = [](int on) {
        note(on ? "Caret_ToggleBlockCursor 1" : "Caret_ToggleBlockCursor 0");
    };
    calls.updateStatusBar = [] {
        note("View_UpdateStatusBar");
        if (g_screen) g_screen->statusDirty = false;
    };
    calls.paginate = [] { note("Layout_Paginate"); };
}

// Undoes recordModelSeams: the real calls again, for the tests that follow.
inline void forgetModelSeams() {
    Model_InstallLayoutHooks({});
    Shell_DisplayCalls() = {};
}

// The actions the shell runs whose handlers come with later subsystems:
// each notes its call in the test's calls ("Cmd_Execute 85 4 <path>"), as a
// fill-only call it notes nothing, and it answers 0 like a cancelled one
// (an open answers recordedOpenResult()).
inline std::string recordPath(int action, const void* record) {
    if (action == kActFileOpen)
        return Params_Text(static_cast<const FileOpenParams*>(record)->fileName);
    if (action == kActNewDocument)
        return Params_Text(static_cast<const TemplatePick*>(record)->path);
    if (action == kActPrint) {
        const auto* p = static_cast<const PrintSettingsRec*>(record);
        return p->useNamedPrinter ? p->printer + "|" + p->driver + "|" + p->port : std::string();
    }
    return {};
}

// What the recorded FileOpen answers when it performs: 1 as an open that
// made its window, 0 as one refused before any window was made.
inline int& recordedOpenResult() {
    static int result = 1;
    return result;
}

inline void recordShellAction() {
    const int action = Cmd_GetId(), flags = Cmd_GetFlags();
    Cmd_SetResult(action == kActFileOpen && (flags & kPhasePerform) ? recordedOpenResult() : 0);
    if (flags == kPhaseDefaults) return;
    std::string entry = "Cmd_Execute " + std::to_string(action) + " " + std::to_string(flags);
    // A record the dispatcher supplied is not the shell's.
    if (Cmd_GetParam() && !(flags & kPhaseAllocate)) {
        if (const std::string path = recordPath(action, Cmd_GetParam()); !path.empty())
            entry += " " + path;
    }
    note(entry);
}

// Installs the recording handlers; they run without a document window.
inline void recordShellActions() {
    for (int action : {kActFileOpen, kActFileClose, kActPrint, kActQuitProgram, kActFilePickList,
                       kActNewDocument, kActAutoSaveRecover}) {
        Cmd_InstallHandler(action, &recordShellAction);
        Cmd_SetEnableBits(action, kEnWithoutWindow);
    }
}

// Records every box and answers it with its first button.
class MessageBoxRecorder {
  public:
    MessageBoxRecorder() {
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            calls_.push_back(call);
            return 101;
        });
    }
    ~MessageBoxRecorder() { L20_SetMessageBoxHook({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<MessageBoxCall>& calls() const { return calls_; }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& c : calls_) out.push_back(c.text);
        return out;
    }

  private:
    std::vector<MessageBoxCall> calls_;
};

// The messages queued for a window, taken out of the queue.
inline std::vector<MSG> takeMessages(HWND hwnd, UINT message) {
    std::vector<MSG> out;
    MSG msg{};
    while (PeekMessage(&msg, hwnd, message, message, PM_REMOVE)) out.push_back(msg);
    return out;
}

}  // namespace shelltest
