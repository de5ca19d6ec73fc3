// What the file actions ask of the automation clients (interop/) and of
// the views a page view or a client makes (print/, interop/). Until those
// parts are built the defaults answer: no client, a plain window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wiring.h"

// The automation client that may drive the program. The defaults are
// what no client means.
class AutomationClient {
  public:
    virtual ~AutomationClient() = default;
    virtual void applyClientUi() {}
    virtual void documentCreated() {}
    virtual void closedByClient() {}
    virtual void documentSaved() {}
    // false when the client refuses the current document's close.
    virtual bool allowsClose() { return true; }
    virtual std::string clientName() { return {}; }
    // true when the current document belongs to the client.
    virtual bool isClientDocument() { return false; }
    // true when the client asks the program to stay after Quit.
    virtual bool asksToStay() { return false; }
    virtual void sendQueuedEvents() {}
    // The client of the current document hears of a field change (0 a
    // click-here field inserted, 1 its text deleted, 2 renamed), of a block
    // pasted (0), deleted (1) or cut (2), and of the end of a print,
    // preview or printer set-up it asked for.
    virtual void fieldChanged(int /*value*/) {}
    virtual void blockChanged(int /*value*/) {}
    virtual void printDone() {}
    // For a client document that said what closing it as the last one
    // does: true, with whether the program then quits.
    virtual bool lastWindowQuits(int* /*quit*/) { return false; }
};
extern Wire<AutomationClient> g_automationClient;

// Views of the current document other than a plain window.
class SpecialViews {
  public:
    virtual ~SpecialViews() = default;
    // A document an automation client edits: 1 the client saves it (no
    // save question), 2 the user is asked whether to tell the client; 0 a
    // plain document.
    virtual int state() { return 0; }
    // Bit 0x400: a window of several that closes on Quit (the client's
    // "preventexit").
    virtual std::uint32_t flags() { return 0; }
};
extern Wire<SpecialViews> g_specialViews;
