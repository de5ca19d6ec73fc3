// What the command system asks of the shell above it: which document
// windows are minimised (actions need a window on the screen), and the
// settings that change what keys do. The shell installs its object at
// start-up.
#pragma once

#include "platform/wiring.h"

class CommandShell {
  public:
    virtual ~CommandShell() = default;
    // The number of registered document windows that are minimised.
    virtual int minimizedDocWindows() { return 0; }
    // "EtcInsModeLock": the Insert key does not switch between inserting
    // and overwriting.
    virtual bool insertModeLocked() { return false; }
    // "EtcPageMoveKeyReplace": the screen keys and the page keys trade places.
    virtual bool pageKeysSwapped() { return false; }
};
extern Wire<CommandShell> g_commandShell;
