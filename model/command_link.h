// What the model asks of the command system: showing an undelete slot,
// which the paste action does over the slot installed as the scrap. The
// command system implements it and installs it at start-up.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

class ModelCommands {
  public:
    virtual ~ModelCommands() = default;

    // Shows what the scrap holds (an undelete slot of a kind) as a block
    // at the caret.
    virtual void showUndelete(std::int32_t /*kind*/) {}
};

extern Wire<ModelCommands> g_modelCommands;
