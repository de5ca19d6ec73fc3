// The model's wires to the layers above it, each at its default until the
// layer that implements it installs itself at start-up.
#include <cstdio>
#include <cstdlib>

#include "model/bars_link.h"
#include "model/command_link.h"
#include "model/edit_link.h"
#include "model/file_link.h"
#include "model/interop_link.h"
#include "model/layout_link.h"
#include "model/object_link.h"
#include "model/print_link.h"
#include "model/shell_link.h"
#include "model/surface_link.h"
#include "model/tools_link.h"
#include "model/view_link.h"

// Defines the global links through which model code reaches higher layers, and the fatal exit,
// which reports through the shell link before ending the process.
Wire<ModelLayout> g_modelLayout("ModelLayout");
Wire<ModelView> g_modelView("ModelView");
Wire<ModelEditing> g_modelEditing("ModelEditing");
Wire<ModelSurfaces> g_modelSurfaces("ModelSurfaces");
Wire<ModelShell> g_modelShell("ModelShell");
Wire<ModelBars> g_modelBars("ModelBars");
Wire<ModelFiles> g_modelFiles("ModelFiles");
Wire<ModelObjects> g_modelObjects("ModelObjects");
Wire<ModelInterop> g_modelInterop("ModelInterop");
Wire<ModelPrint> g_modelPrint("ModelPrint");
Wire<ModelTools> g_modelTools("ModelTools");
Wire<ModelCommands> g_modelCommands("ModelCommands");

void App_FatalExit(std::string_view message) {
    // Shown before the exit below, since nothing after that call runs.
    g_modelShell->showFatalError(message);
    // The view need not end in a null, so the precision bounds the read: a 5-character message
    // prints at most 5.
    std::fprintf(stderr, "ErrorExit from JWDW.EXE: %.*s\n", static_cast<int>(message.size()),
                 message.data());
    // Runs static destructors and exit handlers but does not unwind the stack, so callers' locals
    // are never destroyed.
    std::exit(EXIT_FAILURE);
}
