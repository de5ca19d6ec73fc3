#include "model/seams.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

ModelHooks g_hooks;
long g_modifiedCount = 0;

}  // namespace

void Model_InstallHooks(ModelHooks hooks) { g_hooks = std::move(hooks); }

void App_FatalExit(std::string_view message) {
    if (g_hooks.fatalExit) g_hooks.fatalExit(message);
    std::fprintf(stderr, "ErrorExit from JWDW.EXE: %.*s\n", static_cast<int>(message.size()),
                 message.data());
    std::exit(EXIT_FAILURE);
}

void Edit_SetModified() {
    if (g_hooks.setModified) g_hooks.setModified();
    else ++g_modifiedCount;
}

long Model_StandInModifiedCount() { return g_modifiedCount; }

NewParaDefaults Doc_NewParaDefaults() {
    if (g_hooks.newParaDefaults) return g_hooks.newParaDefaults();
    return {};
}

void Para_FreeControls(Paragraph*, std::int32_t, std::int32_t, int) {}

void Style_ReleaseUse(std::int32_t) {}
