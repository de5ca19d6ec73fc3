/*
 * Counts nested busy states, beginning and ending the display only when the depth leaves zero or
 * returns to it. All levels add to one unit total, which the display gets when asked about a
 * cancel.
 */
#include "platform/busy.h"

#include "platform/errors.h"

Wire<BusyDisplay> g_busyDisplay("BusyDisplay");

namespace {

int g_depth = 0;
long g_units = 0;

}  // namespace

void L20_BusyBegin(int kind) {
    if (g_depth++ == 0) {
        g_units = 0;
        g_busyDisplay->begin(kind);
    }
}

void L20_BusyBeginWait(int flag) {
    L20_BusyBegin(flag == 0 ? 1 : flag);
}

int L20_BusyStep(long units) {
    g_units += units;
    if (g_depth > 0 && g_busyDisplay->cancelled(g_units)) {
        L20_SetError(kErrCancelled);
        return 0;
    }
    return 1;
}

void L20_BusyEnd() {
    // An end without a begin is ignored, keeping the depth from going negative.
    if (g_depth == 0) return;
    if (--g_depth == 0) g_busyDisplay->end();
}

void L20_BusyProgress(long long done, long long total) {
    if (g_depth > 0) g_busyDisplay->progress(done, total);
}

void L20_BusyShowWork() {
    if (g_depth > 0) g_busyDisplay->showWork();
}

int L20_BusyDepth() {
    return g_depth;
}

long L20_BusyUnits() {
    return g_units;
}
