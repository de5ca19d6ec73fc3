// Calls the shell makes into parts of the program that are not built yet.
// Every such call goes through this file, so the next developer finds them
// in one place. Each stand-in (seams.cpp) does the least that keeps start-up,
// the loop and shutdown right, and notes its call in the seam log so that
// tests can check the order of start-up and shutdown steps. When the real
// function lands, its stand-in goes and the real one takes its name.
//
// Input code (the Korean input automaton and its options):
//   Ime_ModeTable        the input-mode bytes of the keyboard languages.
//                        Stand-in: the built-in table.
//   Ui_SetBubbleHelp, Ui_SetInputOptions
//                        toolbar tooltips; vertical brackets and smart
//                        quotes of the input code. Stand-in: kept in
//                        Ui_Options() until toolbars and input read them.
// Command system (key maps, macros, the action dispatcher):
//   KeyMap_Load, KeyMap_Save, KeyMap_FreeTable, KeyMap_FreeFileList
//                        the user key map of "User Key Define". Stand-in:
//                        no user key map; Load answers 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The calls made through stand-ins, oldest first, each by its name.
std::vector<std::string>& Seam_Log();
void Seam_Note(std::string_view call);

// Input code.
const std::array<std::uint8_t, 10>& Ime_ModeTable();
struct UiOptions {
    bool bubbleHelp = true;
    int verticalBrackets = 0;
    int smartQuotes = 1;
};
const UiOptions& Ui_Options();
void Ui_SetBubbleHelp(bool on);
void Ui_SetInputOptions(int verticalBrackets, int smartQuotes);

// Command system: key maps.
int KeyMap_Load();
void KeyMap_Save();
void KeyMap_FreeTable();
void KeyMap_FreeFileList();
