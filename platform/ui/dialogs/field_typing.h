// How the text fields of dialogs take keys in the program's own input
// modes. The input code installs one FieldTyping for all fields: while a
// Korean keyboard is the input mode it composes syllables from the keys,
// shown in the field as they grow; the Korean/English key and a tapped
// Shift switch the mode there as in the document. In the system input
// mode the fields take the desktop's input method instead.
#pragma once

#include <string>

#include "platform/ui/types.h"

// What one key did in a field.
struct FieldKeyResult {
    bool taken = false;      // the key went into the composition: the field must not see it
    std::u16string commit;   // text the key finished, to go into the field
    std::u16string preedit;  // the syllable being composed after the key (empty: none)
    bool toggled = false;    // the key switched the input mode
};

class FieldTyping {
  public:
    virtual ~FieldTyping() = default;
    // Whether the desktop's input method serves the fields now.
    virtual bool systemInput() const = 0;
    // A key pressed: its virtual key and key data (platform/ui/keys.h),
    // with Shift, and with Ctrl or Alt, held.
    virtual FieldKeyResult press(UINT vkey, LPARAM keyData, bool shift, bool command) = 0;
    // A key released: a Shift tapped alone switches the mode.
    virtual FieldKeyResult release(UINT vkey, LPARAM keyData) = 0;
    // Ends the composition and answers its syllable (empty when none).
    virtual std::u16string finish() = 0;
    // The input mode now, and a switch to another (for a field with a mode
    // of its own, Ctl_SetFieldInputMode); false for a mode that is not one.
    virtual int mode() const = 0;
    virtual bool setMode(int mode) = 0;
};

// Installs the typing of every dialog field; null leaves the fields to
// the keys' own characters.
void Dlg_SetFieldTyping(FieldTyping* typing);
