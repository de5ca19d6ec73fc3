#include "platform/busy.h"

#include <utility>

#include "platform/errors.h"

namespace {

int g_depth = 0;
long g_units = 0;
BusyDisplay g_display;

}  // namespace

void L20_SetBusyDisplay(BusyDisplay display) { g_display = std::move(display); }

void L20_BusyBegin(int kind) {
    if (g_depth++ == 0) {
        g_units = 0;
        if (g_display.begin) g_display.begin(kind);
    }
}

void L20_BusyBeginWait(int flag) { L20_BusyBegin(flag == 0 ? 1 : flag); }

int L20_BusyStep(long units) {
    g_units += units;
    if (g_depth > 0 && g_display.step && !g_display.step(g_units)) {
        L20_SetError(kErrCancelled);
        return 0;
    }
    return 1;
}

void L20_BusyEnd() {
    if (g_depth == 0) return;
    if (--g_depth == 0 && g_display.end) g_display.end();
}

int L20_BusyDepth() { return g_depth; }

long L20_BusyUnits() { return g_units; }
