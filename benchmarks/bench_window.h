// What the benchmarks that drive the program's edit window on a long
// document share: the window layer brought up once, and the document's
// length.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "benchmarks/bench_timing.h"
#include "layout/edit/tests/edit_window_host.h"
#include "platform/fonts/font_catalog.h"
#include "platform/ui/window.h"

namespace bench {

// A thousand pages; twenty in the smoke run.
inline std::int32_t longDocumentPages() {
    return smokeRun() ? 20 : 1000;
}

// The program's window layer, once: the offscreen platform unless the
// caller chose one. `program` names the process to the toolkit.
inline void ensureWindowLayer(const char* program) {
    static const bool ready = [program] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static char* argv[] = {const_cast<char*>(program), nullptr};
        if (!Ui_Init(1, argv) || !EditHost_RegisterClass()) std::abort();
        L20_FontInit();
        return true;
    }();
    (void)ready;
}

}  // namespace bench
