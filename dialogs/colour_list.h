// A drop-down list of colour swatches, as the property sheet and the page
// background dialogs offer colours: "none", a fixed palette, and the
// value shown when it is none of them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/window.h"

// The value of "no colour" in drawings and backgrounds alike.
inline constexpr std::int32_t kNoColourValue = 0x10000000;

class ColourList {
  public:
    // Fills list `id` of dialog d and shows the value; `showNothing`
    // leaves no swatch chosen (shapes that disagree).
    void setUp(HWND d, int id, std::int32_t value, bool showNothing = false);
    void set(std::int32_t value);
    // The chosen colour; `none` when nothing is chosen.
    std::int32_t value(std::int32_t none = kNoColourValue) const;

  private:
    void add(std::int32_t value, int nameText);
    HWND d_ = nullptr;
    int id_ = 0;
    std::vector<std::int32_t> values_;
};
