// Message boxes: the UI library's question box with up to four buttons of
// the caller's texts, answered 101 to 104, and the plain system box.
// Both run our modal loop with the owner disabled. Tests answer them
// through a hook instead of showing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window.h"

// A help routine as the request holds it (L20_WinHelpContext).
using HelpRoutine = int (*)(HWND owner, const char* helpFile, UINT command, int context);

// The button record of L20_MessageBox. Labels are UTF-8, zero-ended. With
// no label at all the box shows one button with the interface language's
// "OK". A help routine adds a Help button that calls it with the file,
// command and context below; the box stays open.
// A label's bytes: twenty in the 2-byte code the record was made for hold
// ten Korean letters, which take three bytes each in UTF-8 ("하나씩 묻기(&A)"
// lost its closing bracket in twenty).
inline constexpr std::size_t kMessageBoxLabelBytes = 64;
struct MessageBoxRequest {
    std::int32_t pairFlag = 0;     // 0 one button, 1 two (kept for the callers' records)
    std::int32_t buttonCount = 0;  // 1 to kMessageBoxMaxButtons
    char buttons[4][kMessageBoxLabelBytes] = {};
    HelpRoutine helpRoutine = nullptr;
    const char* helpFile = nullptr;
    std::int32_t helpCommand = HELP_CONTEXT;
    std::int32_t helpContext = 0;
};

inline constexpr int kMessageBoxFirst = 101;
inline constexpr int kMessageBoxMaxButtons = 4;

// Shows `text` with `caption`, the icon of style's MB_ICON* bits and the
// request's buttons (null request: one OK button). Answers 101 + the index
// of the button chosen; Escape and closing the box choose the last button.
int L20_MessageBox(HWND owner, const char* text, const char* caption, UINT style,
                   const MessageBoxRequest* request);

// The system's box: MB_OK (0), MB_OKCANCEL (1), MB_YESNOCANCEL (3) or
// MB_YESNO (4) with an icon; answers IDOK, IDCANCEL, IDYES or IDNO.
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// What a box would show, as the hook sees it.
struct MessageBoxCall {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT style = 0;
    std::vector<std::string> buttons;  // in order; the answer is 101 + index
    bool hasHelp = false;
};
// A hook that answers boxes without showing them: it answers 101 + the
// index of the button to choose, or 0 to let the box be shown. An empty
// hook removes it.
using MessageBoxHook = std::function<int(const MessageBoxCall&)>;
void L20_SetMessageBoxHook(MessageBoxHook hook);

// For tests of the shown box: the box's window while one is shown (the
// innermost), else null, and its button widgets' count.
HWND Ui_CurrentMessageBox();
