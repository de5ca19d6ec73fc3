// The questions of copying and pasting, which the dialogs above the
// command system ask. Each answers 1 when confirmed and 0 when cancelled.
// The dialogs install their object at start-up.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

struct PasteParams;

class ScrapDialogs {
  public:
    virtual ~ScrapDialogs() = default;
    // The character code of a copy and of a paste: the code chosen is the
    // clipboard's from then on.
    virtual int askCopyCode(std::int32_t* /*code*/) { return 0; }
    virtual int askPasteCode(std::int32_t* /*code*/) { return 0; }
    // Paste as a linear (0) or a column (1) block.
    virtual int askBlockKind(std::int32_t* /*column*/) { return 0; }
    // How pasted cells are laid into a table.
    virtual int askCellPaste(PasteParams* /*rec*/) { return 0; }
};
extern Wire<ScrapDialogs> g_scrapDialogs;
