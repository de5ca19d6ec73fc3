// The program's entry point: the window layer comes up, then the main
// routine runs the program from start-up to shutdown.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "shell/fatal_exit.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    if (!Ui_Init(argc, argv)) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "jwdw: no display could be opened (DISPLAY=%s). The word processor needs a "
                     "graphical desktop (X11, or XWayland under Wayland).\n",
                     display ? display : "");
        return kExitStartFailed;
    }
    const std::vector<std::string> args(argv, argv + argc);
    int exitCode = kExitFatal;
    try {
        exitCode = App_WinMain(args, SW_SHOWNORMAL);
    } catch (const FatalExitUnwind&) {
        // A fatal error during the shutdown itself: it was shown, nothing more to do.
    }
    Ui_Shutdown();
    return exitCode;
}
