// What the native format asks of the page views (print/): the first page
// drawn small, kept in a file's plain tail for the open dialog's preview.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wiring.h"

// The current document's first page, drawn small.
class PagePictures {
  public:
    virtual ~PagePictures() = default;
    // The bytes of a device-independent bitmap file; empty when there is
    // none (the default), and a file's tail then holds only its text.
    virtual std::vector<std::uint8_t> firstPage() { return {}; }
};
extern Wire<PagePictures> g_pagePictures;
