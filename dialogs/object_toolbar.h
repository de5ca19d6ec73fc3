// The equation toolbar while an equation is edited: shown when the editor
// opens and hidden when it closes, with background spell checking held off
// in between. The shell hosts the bar and the setting (EquationBarHost).
#pragma once

#include "platform/wiring.h"

class EquationBarHost {
  public:
    virtual ~EquationBarHost() = default;
    // Shows (1) or hides (0) the equation toolbar in the active document
    // window.
    virtual void setEquationBarVisible(int /*on*/) {}
    // The EnableTextAssistant setting (background spell checking).
    virtual int textAssistant() { return 0; }
    virtual void setTextAssistant(int /*value*/) {}
};

extern Wire<EquationBarHost> g_equationBarHost;

// 1 while the equation toolbar is shown for an edited equation.
extern int g_objToolbarShown;

// Shows the equation toolbar unless it is shown already, saving the
// spell-checking setting and turning it off; answers 1.
int DlgUtil_ShowObjToolbar();
// Hides the toolbar shown by DlgUtil_ShowObjToolbar and restores the
// setting; answers 1.
int DlgUtil_RestoreObjToolbar();
