// The busy state: a wait cursor, optionally with progress, around long work.
// Busy states nest; only the outermost one is shown. The shell installs a
// display that shows it and may report a cancel by the user; without one the
// state is only counted.
#pragma once

#include <functional>

// kind 1: wait cursor only, 2: with progress.
void L20_BusyBegin(int kind);
void L20_BusyBeginWait(int flag);
// Advances the progress. When the user cancelled, records kErrCancelled and
// answers 0; else 1.
int L20_BusyStep(long units);
void L20_BusyEnd();

// Open busy states, and the units stepped since the outermost began.
int L20_BusyDepth();
long L20_BusyUnits();

// What the display tells the busy state; the shell installs one.
struct BusyDisplay {
    std::function<void(int kind)> begin;
    std::function<bool(long units)> step;  // false when the user cancelled
    std::function<void()> end;
};
void L20_SetBusyDisplay(BusyDisplay display);
