// What the find, replace and go-to actions ask of their dialogs above the
// command system. The dialogs install their object at start-up; until then
// nothing is shown and go-to answers as if cancelled.
#pragma once

#include "platform/wiring.h"

struct FindState;
struct GotoRecord;

class FindDialogs {
  public:
    virtual ~FindDialogs() = default;
    // Opens the modeless find or replace dialog on the current search, or
    // brings an open one to the front; the other one closes first.
    virtual void openFind(FindState* /*state*/) {}
    virtual void openReplace(FindState* /*state*/) {}
    // Shows the replace dialog again after a run that hid it.
    virtual void showReplaceAgain() {}
    // The go-to dialog on a filled record: 1 OK, 2 Cancel.
    virtual int goTo(GotoRecord* /*record*/) { return 2; }
};
extern Wire<FindDialogs> g_findDialogs;
