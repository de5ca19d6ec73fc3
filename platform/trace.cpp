/*
 * Passes each text to two independent outputs, first the sink and then standard error.
 */
#include "platform/trace.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

std::function<void(std::string_view)> g_sink;

bool traceToStderr() {
    // The environment is read once, at the first trace; a variable set to nothing counts as set.
    static const bool enabled = std::getenv("JWDW_TRACE") != nullptr;
    return enabled;
}

}  // namespace

void L20_SetTraceSink(std::function<void(std::string_view)> sink) { g_sink = std::move(sink); }

void L20_DebugTrace(std::string_view text) {
    if (g_sink) g_sink(text);
    if (traceToStderr())
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}
