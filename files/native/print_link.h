// What the native format asks of the page views (print/): the first page
// drawn small, kept in a file's plain tail for the open dialog's preview,
// and the slide-show settings of trailing block 4.
#pragma once

#include <cstdint>
#include <span>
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

// Trailing block 4: the document's slide-show settings. Until the page
// views own it, the block travels through the stash as it was read.
class SlideSettings {
  public:
    virtual ~SlideSettings() = default;
    virtual bool ownsBlock() { return false; }
    // The block's contents (without its id and length). 1/0.
    virtual int write(std::vector<std::uint8_t>* /*block*/) { return 1; }
    // 1, or 0 with the pending error for a damaged block.
    virtual int read(std::span<const std::uint8_t> /*block*/) { return 1; }
};
extern Wire<SlideSettings> g_slideSettings;
