// The program's entry point. The frame and its windows are not built yet:
// until they are, start-up brings up what exists, says so, and shuts down.
#include <cstdio>
#include <string>

#include "model/attr_pool.h"
#include "model/frame_stack.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/resources/res_module.h"

namespace {

void report(const char* what, bool ok) {
    std::printf("  %-36s %s\n", what, ok ? "ready" : "FAILED");
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("jwdw: the word processor's window is not built yet; starting what exists.\n");
    Res_SetLanguage(Res_LanguageFromLocale());
    const ResModule* resources = L20_LoadResModule();
    report("resource bundle", resources != nullptr);
    if (!resources) {
        std::printf("  %s %s\n", "error:", L20_GetErrorStr().c_str());
        return 1;
    }
    Pool_Init();
    report("character and paragraph shape pools", true);
    Util_ScratchInit();
    report("scratch memory", true);
    std::printf("  %-36s %s\n", "data folder", L20_GetDir(kDirData).c_str());
    std::printf("  %-36s %s\n", "configuration folder", L20_GetConfigDir().c_str());
    for (int i = 1; i < argc; ++i)
        std::printf("jwdw: cannot open %s yet: documents are not read from disk in this version.\n",
                    argv[i]);

    Util_ScratchDone();
    Pool_Shutdown();
    L20_FreeResModule();
    std::printf("jwdw: shut down cleanly.\n");
    return 0;
}
