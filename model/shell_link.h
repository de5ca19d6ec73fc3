// What the model asks of the application shell: windows for documents,
// their titles, a question to the user, whether input waits, the view
// settings of new documents, and the message of a fatal error. The shell
// implements it and installs it at start-up; until then documents live
// without windows and every question is left unanswered (0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wiring.h"

// The view settings of a new document taken from the saved configuration:
// the words of the view and edit state as a document holds them.
struct ViewDefaults {
    std::uint32_t displayFlags = 0;
    std::uint32_t viewOptions = 0;
    std::uint32_t editOptions = 0;
    std::int32_t margins[4] = {};
    std::int32_t viewDefaults[6] = {};
    std::int32_t markDisplay = 0;
    bool pageView = false;
    std::int32_t zoomMode = 3;  // by percent
    std::int32_t zoomPercent = 100;
    std::int32_t zoomColumns = 0;
    std::int32_t zoomRows = 0;
    std::int32_t positionUnit = 0;
    std::int32_t showLineColumn = 0;
};

class ModelShell {
  public:
    virtual ~ModelShell() = default;

    // Shows the message of a fatal error; it may end the program itself.
    virtual void showFatalError(std::string_view /*message*/) {}
    // 1 while user input waits.
    virtual int isInputPending() { return 0; }
    virtual ViewDefaults viewDefaults() { return {}; }
    // A document window with its edit window and document, or null.
    virtual void* createDocWindow(const std::string& /*title*/) { return nullptr; }
    // The caption and Window-menu item of a document window.
    virtual void setDocWindowTitle(void* /*window*/, const std::string& /*title*/) {}
    // The active view is split (1) or joined (0).
    virtual void setViewSplit(int /*split*/) {}
    // A window joins (op 0) the Window menu's list.
    virtual void windowListChanged(int /*op*/, void* /*window*/) {}
    // A question with up to three buttons: 101, 102 or 103 for the button
    // pressed, 0 when nobody answered. The first button says resource text
    // firstButton ("Yes" unless the question names its own answer).
    virtual int askQuestion(const std::string& /*text*/, const std::string& /*caption*/,
                            int /*buttons*/, int /*firstButton*/) {
        return 0;
    }
};

extern Wire<ModelShell> g_modelShell;

// The fatal exit: the message is shown (ModelShell) and written to
// standard error, then the program ends.
[[noreturn]] void App_FatalExit(std::string_view message);
