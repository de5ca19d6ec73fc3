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
};
extern Wire<AutomationClient> g_automationClient;

// Views of the current document other than a plain window.
class SpecialViews {
  public:
    virtual ~SpecialViews() = default;
    // 1 a page view, 2 opened by an automation client; 0 a plain window.
    virtual int state() { return 0; }
    // Bit 0x400: a window of several that closes on Quit.
    virtual std::uint32_t flags() { return 0; }
};
extern Wire<SpecialViews> g_specialViews;
