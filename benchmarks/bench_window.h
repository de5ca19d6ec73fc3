// What the benchmarks that drive the program's edit window on a long
// document share: the window layer brought up once, and the document's
// length.
#pragma once

#include <benchmark/benchmark.h>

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

// The benchmarks' main: runs them, then takes the window layer down before
// the program's exit runs the toolkit's own static destructors.
inline int runWithWindowLayer(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Ui_Shutdown();
    return 0;
}

}  // namespace bench
