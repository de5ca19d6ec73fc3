/*
 * Keeps the input options in one file-local record; the setters change it in place, and readers
 * get a constant reference that shows later changes.
 */
#include "shell/input_options.h"

namespace {

UiOptions g_uiOptions;

}  // namespace

const std::array<std::uint8_t, 10>& Ime_ModeTable() {
    static const std::array<std::uint8_t, 10> table = {31, 50, 71, 73, 110, 111, 112, 30, 32, 90};
    return table;
}

const UiOptions& Ui_Options() {
    return g_uiOptions;
}

void Ui_SetBubbleHelp(bool on) {
    g_uiOptions.bubbleHelp = on;
}

void Ui_SetInputOptions(int verticalBrackets) {
    g_uiOptions.verticalBrackets = verticalBrackets;
}

