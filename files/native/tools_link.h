// What the native format tells the writing tools (tools/): the quick-find
// lists hear of every document saved.
#pragma once

#include <string>

#include "platform/wiring.h"

// Told after a document was saved in the native format under its name
// (not as a block or an autosave copy).
class SavedDocuments {
  public:
    virtual ~SavedDocuments() = default;
    virtual void saved(const std::string& /*path*/) {}
};
extern Wire<SavedDocuments> g_savedDocuments;
