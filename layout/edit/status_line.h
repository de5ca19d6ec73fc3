// The status line: what the editor tells the document window's status bar
// (the input mode or the block being marked, the page, the caret position
// in the chosen unit, insert or overwrite, the modified mark, the text
// being edited and the character or control at the caret), and a message
// that can stand in for the position until it is cleared.
#pragma once

#include <cstdint>

#include "platform/hstring.h"
#include "platform/wiring.h"

// Byte texts are UTF-8, zero-terminated.
struct StatusInfo {
    char mode[40] = {};
    char page[40] = {};
    char vertical[20] = {};
    char horizontal[20] = {};
    char insert[40] = {};
    char modified[40] = {};
    char area[40] = {};
    char character[40] = {};
    const HChar* message = nullptr;  // the document's status message; null when none
};

// Flags of View_SetStatusMessage.
enum StatusMessageFlag : int {
    kStatusUnits = 0x1,      // the text is 16-bit already
    kStatusSticky = 0x2,     // stays through one refresh
    kStatusSound = 0x4,      // also plays the sound-theme key of that name
    kStatusSoundOnly = 0x8,  // with kStatusSound: only the sound
};

// The document window's status bar, which shows the record; the shell
// installs it.
class StatusLineDisplay {
  public:
    virtual ~StatusLineDisplay() = default;
    // Shows the record in the current document's status bar; a sticky
    // message stays through one refresh.
    virtual void show(const StatusInfo& /*info*/, int /*sticky*/) {}
};
extern Wire<StatusLineDisplay> g_statusLineDisplay;

void View_MarkStatusDirty();
// Builds the record, keeps it and shows it; clears the request.
void View_UpdateStatusBar();
void View_BuildStatus(StatusInfo* info);
// null clears the message. `text` is UTF-8, or 16-bit with kStatusUnits.
void View_SetStatusMessage(const void* text, int flags);
// The undelete candidate's key hint, a sticky message.
void View_ShowUndeleteHint();
// 2 line drawing, 3 cell-block marking, 1 body text, 4 + box kind in a
// cell, 9 + sub-edit type, 19 drawing text, else 0.
std::int32_t View_StatusAreaKind();
// The page number shown for the caret's page.
std::int32_t View_StatusPageNo();

// The last record shown.
const StatusInfo& Edit_LastStatus();
