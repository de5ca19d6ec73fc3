// The program's entry point: the window layer comes up, then the main
// routine runs the program from start-up to shutdown.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "shell/fatal_exit.h"
#include "shell/file_types.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    // Registering with the desktop is asked for on its own, not done at
    // every start.
    if (argc >= 2 && std::string(argv[1]) == "--register") {
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        const std::string program = ec ? std::string(argv[0]) : self;
        // "--register <share> <program>": an installation's files.
        if (argc == 4) return App_WriteDesktopFiles(argv[3], argv[2]) ? 0 : 1;
        App_RegisterFileTypes(program);
        return 0;
    }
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
