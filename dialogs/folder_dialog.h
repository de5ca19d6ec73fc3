// The common-dialog library's folder chooser: a folder typed or picked
// among the sub-folders of the one shown, for a file that was not found
// where it was expected.
#pragma once

#include <string>

// Answers of Dlg20_BrowseDir besides OK (1) and Cancel (2).
inline constexpr int kBrowseSkip = 52;     // go on without this file
inline constexpr int kBrowseSkipAll = 53;  // go on without every missing file

// Control ids of the chooser.
inline constexpr int kBrowsePrompt = 1101;
inline constexpr int kBrowseFolder = 1102;
inline constexpr int kBrowseList = 1103;
inline constexpr int kBrowseChangeLink = 1104;

// Asks in which folder `name` lies, starting in *folder (the current
// folder when empty). 1 with the chosen folder in *folder and the state of
// the box to change the link in *changeLink; 2 cancelled; kBrowseSkip or
// kBrowseSkipAll; 0 when the dialog could not run.
int Dlg20_BrowseDir(const std::string& title, const std::string& name, std::string* folder,
                    const char* helpKey, int* changeLink);
