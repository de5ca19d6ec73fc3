// What layout asks of the writing tools and add-ons that stand above it:
// the value a mail-merge field takes while a merge runs, and the sound of
// a status message. The tools install their object at start-up.
#pragma once

#include "platform/hstring.h"
#include "platform/wiring.h"

class LayoutTools {
  public:
    virtual ~LayoutTools() = default;
    // The value of the mail-merge field (code 22) at `unit` in the record
    // being merged.
    virtual HString mergeFieldValue(const HChar* /*unit*/) { return {}; }
    // Plays a key of the sound theme.
    virtual void playSound(const char* /*key*/) {}
};
extern Wire<LayoutTools> g_layoutTools;
