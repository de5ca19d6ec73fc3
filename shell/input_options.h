// The input code's options as the configuration sets them: the input-mode
// bytes of the keyboard languages, toolbar tooltips and vertical brackets.
// The input automaton reads
// them from here; smart quotes are the input library's own option.
#pragma once

#include <array>
#include <cstdint>

const std::array<std::uint8_t, 10>& Ime_ModeTable();

struct UiOptions {
    bool bubbleHelp = true;
    int verticalBrackets = 0;
};
const UiOptions& Ui_Options();
void Ui_SetBubbleHelp(bool on);
void Ui_SetInputOptions(int verticalBrackets);
