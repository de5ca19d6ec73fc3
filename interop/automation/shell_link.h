// What the automation asks of the shell above it: the document windows'
// routing and enabling while a client holds the program busy, the wait
// cursor, and whether the application window still exists. The shell
// installs its object at start-up; until then nothing is touched.
#pragma once

#include <string>
#include <vector>

#include "model/document.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/toolbar.h"
#include "platform/wiring.h"

// The program's own bars and rulers as a client shows and hides them in a
// document window.
enum class ClientBarKind { Menu, Standard, Draw, Table, Ribbon, Internet, HRuler, VRuler };
enum class ClientBarAction { Show, Hide, Restore, Destroy };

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
    // The client's bar in a document window: made with the images (each
    // `width` x `height`) when the window has none, its buttons replaced
    // when it has; false when it cannot be made.
    virtual bool setClientBar(WindowHandle /*docWindow*/, const std::vector<ToolImage>& /*images*/,
                              const std::vector<ToolButton>& /*buttons*/, int /*width*/, int /*height*/) {
        return false;
    }
    virtual void enableClientButton(WindowHandle /*docWindow*/, int /*command*/, bool /*enable*/) {}
    virtual void showClientBar(WindowHandle /*docWindow*/, bool /*show*/) {}
    virtual void setClientBarCaption(const std::string& /*caption*/) {}
    // No document window has a client bar any more.
    virtual void hideUnusedClientBar() {}
    // Shows or hides one of the program's bars in the window; true when
    // anything changed.
    virtual bool setBarShown(WindowHandle /*docWindow*/, ClientBarKind /*bar*/, ClientBarAction /*action*/) {
        return false;
    }
    // 16 the bar is switched off altogether, 33 shown in the window, 32
    // hidden there (1 or 0 for a bar without a host).
    virtual int barShownCode(WindowHandle /*docWindow*/, ClientBarKind /*bar*/) { return -1; }
    virtual void layoutDocWindows() {}
};
extern Wire<AutomationShell> g_automationShell;
