// The busy state: a wait cursor, optionally with progress, around long work.
// Busy states nest; only the outermost one is shown. The shell installs a
// display that shows it and may report a cancel by the user; without one the
// state is only counted.
#pragma once

#include "platform/wiring.h"

// kind 1: wait cursor only, 2: with progress.
void L20_BusyBegin(int kind);
void L20_BusyBeginWait(int flag);
// Advances the progress. When the user cancelled, records kErrCancelled and
// answers 0; else 1.
int L20_BusyStep(long units);
void L20_BusyEnd();
// How far the outermost state's work has come, when the work knows its
// size (the bytes of a file being read).
void L20_BusyProgress(long long done, long long total);
// What the work has made so far is sound and may be shown while it goes on
// (the first page of a file still being read).
void L20_BusyShowWork();

// Open busy states, and the units stepped since the outermost began.
int L20_BusyDepth();
long L20_BusyUnits();

// What the busy state tells its display, and what the display answers.
class BusyDisplay {
  public:
    virtual ~BusyDisplay() = default;
    // The outermost busy state began (kind as L20_BusyBegin) and ended.
    virtual void begin(int /*kind*/) {}
    virtual void end() {}
    // Progress of the outermost state: true when the user cancelled.
    virtual bool cancelled(long /*units*/) { return false; }
    // The outermost state's work has come `done` of `total`.
    virtual void progress(long long /*done*/, long long /*total*/) {}
    // What the work made so far may be shown.
    virtual void showWork() {}
};
extern Wire<BusyDisplay> g_busyDisplay;
