// What the edit window asks of the command system above it: a key code
// through the shortcut table, the memo of the last action, an action run
// as a menu item runs it, and the key an action has. The command
// system installs its object at start-up (Cmd_InstallEditHandlers).
#pragma once

#include <cstdint>
#include <string>

#include "platform/wiring.h"

class EditCommands {
  public:
    virtual ~EditCommands() = default;
    // A key code through the shortcut table: 0 not bound, 1 ran, 2 a first
    // stroke waits for its second.
    virtual int dispatchKey(std::uint32_t /*code*/) { return 0; }
    // Sets the action the dispatcher remembers as the last one run.
    virtual void setLastAction(int /*action*/) {}
    // Runs an action with its dialog, as a menu item would.
    virtual void runAction(int /*action*/) {}
    // The key the active key table gives an action, as the menus write it
    // ("Ctrl+Z"); empty when no key runs it.
    virtual std::string actionKeyText(int /*action*/) { return {}; }
};
extern Wire<EditCommands> g_editCommands;
