// What the command system asks of the interoperation (linked objects,
// automation clients) and of the writing tools (the translator, the
// quick-correct add-on) that stand above it. Each part installs its object
// at start-up; the shell's menus ask them through these wires too.
#pragma once

#include <string>

#include "platform/wiring.h"

class CommandInterop {
  public:
    virtual ~CommandInterop() = default;
    // The current document holds linked objects.
    virtual bool hasLinkedObjects() { return false; }
    // The automation client that owns the current document window locked
    // the action.
    virtual bool actionLocked(int /*action*/) { return false; }
    // A link's internet address as the browser gets it: a relative one
    // made whole against the current document's web address.
    virtual std::string linkAddress(const std::string& address) { return address; }
};
extern Wire<CommandInterop> g_commandInterop;

class CommandTranslator {
  public:
    virtual ~CommandTranslator() = default;
    // A translator is configured.
    virtual bool available() { return false; }
};
extern Wire<CommandTranslator> g_commandTranslator;

class CommandSpeller {
  public:
    virtual ~CommandSpeller() = default;
    // The quick-correct add-on's auto-text flag n: 0 its own switch, 1 a
    // beep after an automatic change, 2 automatic change while typing.
    virtual int autoTextFlag(int /*flag*/) { return 0; }
};
extern Wire<CommandSpeller> g_commandSpeller;
