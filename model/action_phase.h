// The phase flags every action runs with: which parts of an action to run.
// The command dispatcher passes them to the handlers; the model's own
// action handlers (styles) read them too.
#pragma once

enum ActionPhase : int {
    kPhaseDefaults = 1,  // fill the parameter record from the document
    kPhaseDialog = 2,    // ask: run the action's dialog on the record
    kPhasePerform = 4,   // perform the action with the record
    kPhaseAllocate = 8,  // the dispatcher supplies the record itself
};

// Internal callers that need no dialog, and menus, keys and toolbar buttons.
inline constexpr int kRunWithoutDialog = kPhaseDefaults | kPhasePerform | kPhaseAllocate;
inline constexpr int kRunWithDialog = kRunWithoutDialog | kPhaseDialog;
