// The handlers of the caret-movement and editing actions and of the
// input-mode actions, their parameter records, and the edit window's calls
// into the command system.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hstring.h"

// Installs the handlers (their rows turn from pending to built) and routes
// the edit window's keys and actions to the shortcut keys and the
// dispatcher. Start-up calls it once; tests in their fixtures.
void Cmd_InstallEditHandlers();

// ---- Parameter records ----------------------------------------------------------

// EditCopy (96) and EditCopyCode (601): the format word and the character
// code the clipboard gets (-1: the one chosen last).
struct CopyParams {
    std::int32_t format = 0;
    std::int32_t code = -1;
};
static_assert(sizeof(CopyParams) == 8);

// EditPaste (98), EditPasteCode (602) and EditPasteSpecial (99).
struct PasteParams {
    std::int32_t source = 0;         // 0 the clipboard or the scrap; else an undelete slot's kind
    std::int32_t cellPaste[2] = {};  // how cells are laid in: over, beside (side 0..3)
    std::int32_t blockKind = 0;      // 1 linear, 2 column; 0 the scrap's own kind
    std::int32_t code = -1;          // the character code of 602's clipboard text
    std::int32_t caretAtStart = 0;   // the caret goes to the start of the pasted text
    std::int32_t reserved[3] = {};
    std::int32_t scrapOnly = 0;  // paste the scrap even when the clipboard holds text
    std::int32_t select = 0;     // select the pasted range as a block
    std::int32_t ask = 0;        // ask how to paste
};
static_assert(sizeof(PasteParams) == 48);

// Text encodings of records that carry outside text.
enum RecordEncoding : std::int32_t {
    kRecordKs = 1,     // bytes in KS (CP949)
    kRecordUnits = 2,  // the program's 16-bit units
    kRecordUtf8 = 3,   // bytes in the system code, UTF-8
};

// PasteFromScrap (590): outside text pasted at the caret.
struct PasteFromScrapParams {
    const void* data = nullptr;
    std::int32_t encoding = kRecordUnits;
    std::int32_t length = -1;  // units or bytes; -1 up to a 0
    std::int32_t select = 0;   // select the pasted text; else the caret goes after it
};

// CopyToBuffer (591): the block as text in a code (2: 16-bit units).
struct CopyToBufferParams {
    std::int32_t format = 2;
    std::string* buffer = nullptr;
    std::int32_t length = 0;  // out: bytes written
};

// InsertTextRun (525): a run inserted at the caret; length -1 runs up to a
// 0 unit and becomes the number of units inserted.
struct InsertTextRunParams {
    std::int32_t reserved[2] = {};
    const HChar* text = nullptr;
    std::int32_t length = -1;
    std::int32_t shape = -1;  // -1: the shape of the unit before the caret
    const std::uint16_t* shapes = nullptr;
};

// GotoPos (189): kind 0 a paragraph (by number, -1 the caret's) and index,
// 1 the block's start, 2 its end, 3 the next paragraph's start, 4 the
// previous one's; filled back with where the caret went and its page.
struct GotoPosParams {
    std::int32_t kind = 0;
    std::int32_t para = -1;
    std::int32_t index = 0;
    std::int32_t reserved = 0;
    std::int32_t page = 0;
};
static_assert(sizeof(GotoPosParams) == 20);

// MoveToPos (589): text 1 the current text, 0 the body (leaving a cell or a
// drawing's text); the paragraph by number and the index, clamped.
struct MoveToPosParams {
    std::int32_t text = 1;
    std::int32_t para = 0;
    std::int32_t index = 0;
};
static_assert(sizeof(MoveToPosParams) == 12);

// InputModeSet (605): a menu id of the input-mode menu.
struct InputModeParams {
    std::int32_t menuId = 0;
};

// InputKeyboardText (347): the text the keyboard pad gives, inserted at
// the caret.
struct KeyboardTextParams {
    HChar text[260] = {};
};
static_assert(sizeof(KeyboardTextParams) == 520);

// ---- Calls of other parts -----------------------------------------------------------

// The mode a menu id selects; 0 when the id selects none.
int Cmd_InputModeOfMenuId(int menuId);
// Switches to the library's default mode (the program's own input handling
// is off) and refreshes the status line.
void Cmd_InputSetDefaultLayout();
// The character code 601 and 602 chose last (-1 before the first), which the
// clipboard uses for their text.
std::int32_t Cmd_PasteCode();
// A shape after one step of a character-format action (123-132, 283, 284,
// 366, 367, 521); `on` says whether a toggle sets its bit. -1 when the step
// changes nothing.
std::int32_t Cmd_CharShapeStepApply(std::int32_t shape, int action, bool on);

// Handlers other subsystems call directly.
void Act_MoveUp();
void Act_MoveDown();
void Act_BreakPara();
void Act_InsertTab();
void Act_DocRewalkLayout();
