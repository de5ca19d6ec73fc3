// What the model asks of the editing code of a document window: to place
// the caret (its line and the display follow), to bring it into view, to
// end the block display, to finish the syllable being composed, and the
// input mode while an object tool has the keyboard. The editing code
// (layout/edit) implements it and installs it at start-up.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

struct Paragraph;

class ModelEditing {
  public:
    virtual ~ModelEditing() = default;

    // Places the caret in the current text; its line and line start follow.
    virtual void setCaret(Paragraph* /*para*/, std::int32_t /*index*/) {}
    virtual void scrollCaretIntoView() {}
    // The block is no longer shown (the model has ended it).
    virtual void endBlock() {}
    // The syllable being composed is finished into the text.
    virtual void flushComposition() {}
    // The input mode of the keyboard, and setting it (0: the default
    // layout, in which nothing composes).
    virtual std::int32_t inputMode() { return 0; }
    virtual void setInputMode(std::int32_t /*mode*/) {}
};

extern Wire<ModelEditing> g_modelEditing;
