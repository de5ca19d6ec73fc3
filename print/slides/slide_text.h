// Small helpers the slide-show set-up shares with the browser-bookmark
// dialogs: a long text shortened in its middle, and a combo box's history
// kept in keys prefix0, prefix1... of an INI section.
#pragma once

#include <string>
#include <string_view>

#include "dialogs/dialog_history.h"

// A text longer than n characters becomes its first k = (n + 1) / 2 - 2
// characters, "..." and its last n - k - 3 characters: n characters in
// all. A shorter text comes back as it is; with n below 4 only the dots
// that fit are left. Characters are those of the UTF-8 text.
std::string Slide_EllipsizeText(std::string_view text, int n);

// The histories are the dialogs' own (Util_ComboLoadHistory stops at the
// first empty value and answers the item count; saving writes an empty
// value past the last item).
inline int Slide_LoadComboHistory(HWND combo, std::string_view file, std::string_view section,
                                  std::string_view prefix, int count) {
    return Util_ComboLoadHistory(combo, file, section, prefix, count);
}
inline int Slide_SaveComboHistory(HWND combo, std::string_view file, std::string_view section,
                                  std::string_view prefix, int count) {
    return Util_ComboSaveHistory(combo, file, section, prefix, count);
}
