// What the automation asks of the shell above it: the document windows'
// routing and enabling while a client holds the program busy, the wait
// cursor, and whether the application window still exists. The shell
// installs its object at start-up; until then nothing is touched.
#pragma once

#include <string>

#include "model/document.h"
#include "platform/ui/menus/menu.h"
#include "platform/wiring.h"

class AutomationShell {
  public:
    virtual ~AutomationShell() = default;
    // Input for the document windows goes through the modal routing while
    // a client keeps the user away.
    virtual void beginModalRouting() {}
    virtual void endModalRouting() {}
    virtual void enableDocWindow(WindowHandle /*docWindow*/, bool /*enable*/) {}
    // Gives the window's edit window the keyboard focus when it lacks it.
    virtual void focusDocWindow(WindowHandle /*docWindow*/) {}
    virtual void setWaitCursor(bool /*on*/) {}
    virtual bool appWindowExists() { return false; }
    // Opens the documents of a command line kept until the starting
    // client's handshake, as start-up would have; true when that reported
    // an error.
    virtual bool openHeldCommandLine(const std::string& /*line*/) { return false; }
    // Ends the message loop (the program then shuts down).
    virtual void endMessageLoop() {}
    // The frame's menu, which shows the client menu of the active
    // document; its menu bars are drawn again after a change.
    virtual HMENU frameMenu() { return nullptr; }
    virtual void redrawMenuBars() {}
};
extern Wire<AutomationShell> g_automationShell;
