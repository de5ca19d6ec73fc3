// The edit window (class "JwdMainEdit"): each document window owns one,
// and it owns its document (window long 4). Keyboard, input-method,
// focus, paint, scroll, timer and private messages of a document arrive
// here; every message that touches the document runs with that document
// current and the previous one restored afterwards.
#pragma once

#include "platform/ui/window.h"

struct Document;

inline constexpr int kEditDocLong = 4;  // window long holding the document
inline constexpr UINT kMsgEditIdleJob = 1135;
inline constexpr UINT kMsgEditDocWindow = 1137;
inline constexpr UINT kMsgEditImeLib = 2362;
inline constexpr UINT kMsgEditStatusDirty = 2370;
inline constexpr UINT kMsgEditInsertText = 2378;
inline constexpr UINT_PTR kEditIdleTimer = 30;

LRESULT Edit_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Esc: the table pen and eraser go off and the mouse mode ends.
void Edit_CancelModes();
// The equation preview pane's window (class "JwdViewWindow").
LRESULT View_ViewWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The document of an edit window, or null.
Document* Edit_DocumentOf(HWND editWindow);
// Whether the edit window has painted its document once: work the first
// screen does not need (the background spelling's dictionaries) waits.
bool Edit_HasPainted(HWND editWindow);

// Sub-codes of message 2362 (the input library's questions).
enum ImeLibCode : WPARAM {
    kImeLibInsertResult = 320,  // lParam: a zero-ended text to type
    kImeLibCaretRect = 512,
    kImeLibTakeFlag = 513,
    kImeLibCompCaret = 514,
};
// The reply to kImeLibCaretRect, in window pixels.
struct CaretRectQuery {
    RECT window{};
    int caretX = 0;
    int caretY = 0;
    int lineHeight = 0;
    int charSize = 0;
    int attrs = 0;
    int faces[7] = {};
};
// A composition of the system input method shown at the caret: the
// preedit text replaces the previous one; an empty text ends it.
void Ime_ShowComposition(const std::u16string& preedit, int cursor);
// The committed text replaces the composition.
void Ime_InsertResult(const std::u16string& result);
