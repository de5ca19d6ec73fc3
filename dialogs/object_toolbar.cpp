#include "dialogs/object_toolbar.h"

#include "model/doc_windows.h"

Wire<EquationBarHost> g_equationBarHost("EquationBarHost");
int g_objToolbarShown = 0;

namespace {

// The setting as it was before the toolbar was shown, put back on hiding.
int g_savedTextAssistant = 0;

}  // namespace

int DlgUtil_ShowObjToolbar() {
    if (g_objToolbarShown) return 1;  // the first call's saved setting stays
    g_equationBarHost->setEquationBarVisible(1);
    g_savedTextAssistant = g_equationBarHost->textAssistant();
    g_equationBarHost->setTextAssistant(0);
    g_objToolbarShown = 1;
    return 1;
}

int DlgUtil_RestoreObjToolbar() {
    if (!g_objToolbarShown) return 1;
    g_equationBarHost->setEquationBarVisible(0);
    Doc_SetToolSurfaceFlag(1);
    g_equationBarHost->setTextAssistant(g_savedTextAssistant);
    g_objToolbarShown = 0;
    return 1;
}
