/*
 * Reports a fatal error on standard error and in a message box, then throws to unwind, while a
 * one-way flag records that the main loop was reached.
 */
#include "shell/fatal_exit.h"

#include <cstdio>
#include <string>

#include "model/shell_link.h"
#include "platform/errors.h"
#include "platform/ui/message_box.h"
#include "platform/utf8_cut.h"

namespace {

bool g_mainLoopRunning = false;

}  // namespace

std::string App_FatalText(std::string_view message) {
    return std::string(message.substr(0, Utf8_CutLength(message, kFatalTextMax)));
}

void App_ReportFatal(std::string_view message) {
    const std::string text = App_FatalText(message);
    // Standard error too: the box may be impossible (no display) or unseen.
    std::fprintf(stderr, "%s: %s\n", std::string(kFatalCaption).c_str(), text.c_str());
    if (L20_GetError() != 0) std::fprintf(stderr, "  (%s)\n", L20_GetErrorStr().c_str());
    // An empty platform name skips the box, leaving standard error as the only report.
    if (!Ui_PlatformName().empty())
        MessageBox(nullptr, text.c_str(), std::string(kFatalCaption).c_str(), MB_OK);
    // The exception carries the cut text, not the full message.
    throw FatalExitUnwind{text};
}

void App_ArmFatalExit() {
    g_mainLoopRunning = true;
}

bool App_FatalExitArmed() {
    return g_mainLoopRunning;
}
