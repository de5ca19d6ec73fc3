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
#include "model/tests/model_links.h"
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

// The model's links of the model's own tests, with the view's flushes and
// invalidations and the layout's caret location noted in the test's calls; an
// invalidation is only noted.
class RecordingView final : public test::KeptView {
  public:
    void flushRedraw(Interruptible) override {
        note("View_FlushRedraw");
        if (g_view) g_view->redraw = 0;
    }
    void invalidate(std::uint32_t bits, Paragraph*, std::int32_t) override {
        char line[40];
        std::snprintf(line, sizeof line, "View_Invalidate 0x%X", bits);
        note(line);
    }
};
class RecordingLayout final : public test::OneLineLayout {
  public:
    void locateCaret() override { note("Layout_LocateCaret"); }
};
struct RecordingLinks {
    RecordingLayout layout;
    RecordingView view;
    test::PlainEditing editing;
    test::AnsweringShell shell;
    test::NamingFiles files;
};

// Notes the model's display calls that the shell makes, or that the model
// makes for it, in the test's calls.
inline void recordModelSeams() {
    static RecordingLinks links;
    g_modelLayout.install(&links.layout);
    g_modelView.install(&links.view);
    g_modelEditing.install(&links.editing);
    g_modelShell.install(&links.shell);
    g_modelFiles.install(&links.files);
    ShellDisplayCalls& calls = Shell_DisplayCalls();
    calls.caretShow = [] { note("Caret_Show"); };
    calls.caretFreeze = [] { note("Caret_Freeze"); };
    calls.caretUnfreeze = [] { note("Caret_Unfreeze"); };
    calls.caretToggleBlockCursor = [](int on) {
        note(on ? "Caret_ToggleBlockCursor 1" : "Caret_ToggleBlockCursor 0");
    };
    calls.flushRedraw = [](Interruptible) {
        note("View_FlushRedraw");
        if (g_view) g_view->redraw = 0;
    };
    calls.invalidate = [](std::uint32_t bits, Paragraph*, std::int32_t) {
        char line[40];
        std::snprintf(line, sizeof line, "View_Invalidate 0x%X", bits);
        note(line);
    };
    calls.updateStatusBar = [] {
        note("View_UpdateStatusBar");
        if (g_screen) g_screen->statusDirty = false;
    };
    calls.paginate = [] { note("Layout_Paginate"); };
}

// Undoes recordModelSeams: the real calls again, for the tests that follow.
inline void forgetModelSeams() {
    test::resetModelWires();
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
        return p->useNamedPrinter ? Print_Text(p->printer) + "|" + Print_Text(p->driver) + "|" +
                                        Print_Text(p->port)
                                  : std::string();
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
