#include "shell/seams.h"

namespace {

std::vector<std::string> g_seamLog;
UiOptions g_uiOptions;

}  // namespace

std::vector<std::string>& Seam_Log() {
    return g_seamLog;
}

void Seam_Note(std::string_view call) {
    g_seamLog.emplace_back(call);
}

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

void Ui_SetInputOptions(int verticalBrackets, int smartQuotes) {
    g_uiOptions.verticalBrackets = verticalBrackets;
    g_uiOptions.smartQuotes = smartQuotes;
}

int KeyMap_Load() {
    Seam_Note("KeyMap_Load");
    return 0;
}

void KeyMap_Save() {
    Seam_Note("KeyMap_Save");
}

void KeyMap_FreeTable() {
    Seam_Note("KeyMap_FreeTable");
}

void KeyMap_FreeFileList() {
    Seam_Note("KeyMap_FreeFileList");
}
