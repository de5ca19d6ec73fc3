// What the actions of bookmarks and cross references ask of the dialogs
// above the command system. The dialogs install their object at start-up;
// until then every dialog answers as if cancelled.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

class MarkDialogs {
  public:
    virtual ~MarkDialogs() = default;
    // The bookmark dialog opened on bookmark `startIndex` (-1: to add one):
    // the index of the bookmark to go to, or -1.
    virtual int bookmark(std::int32_t /*startIndex*/) { return -1; }
};
extern Wire<MarkDialogs> g_markDialogs;
