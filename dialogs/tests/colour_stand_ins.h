// The program's colour pickers stand outside the dialogs: plain windows
// stand in for them, and a test makes its choice as the picker would (the
// shell's tests click the real ones).
#pragma once

#include <gtest/gtest.h>

#include "dialogs/colour_button.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/window.h"

namespace dlgtest {

// The popup a colour button opens.
inline HWND g_standInPicker = nullptr;
inline LRESULT standInProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProc(hwnd, m, w, l);
}
inline HWND openStandIn(HWND owner, int x, int y) {
    WNDCLASS wc;
    wc.lpfnWndProc = standInProc;
    wc.lpszClassName = "StandInColourPicker";
    RegisterClass(&wc);
    g_standInPicker = CreateWindowEx(0, "StandInColourPicker", "", WS_POPUP, x, y, 10, 10, owner, nullptr,
                                     nullptr, nullptr);
    return g_standInPicker;
}
// A picker inside a dialog: a child that keeps the colour the dialog gives
// it; the test tells the dialog of a choice as the picker would.
inline LRESULT standInInDialogProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == kColourButtonSet) {
        SetWindowLongPtr(hwnd, 0, l);
        return 0;
    }
    if (m == kColourButtonGet) return GetWindowLongPtr(hwnd, 0);
    return DefWindowProc(hwnd, m, w, l);
}
inline HWND makeStandInInDialog(HWND host, const char* className) {
    EXPECT_STREQ(className, kColourPickerClass);
    WNDCLASS wc;
    wc.lpfnWndProc = standInInDialogProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.lpszClassName = "StandInDialogPicker";
    RegisterClass(&wc);
    return CreateWindowEx(0, "StandInDialogPicker", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 90, host,
                          ChildIdMenu(0), nullptr, nullptr);
}
inline void pickInDialog(DialogDriver& d, int id, COLORREF colour) {
    HWND host = d.item(id);
    ASSERT_NE(host, nullptr);
    SendMessage(GetWindow(host, GW_CHILD), kColourButtonSet, 0, static_cast<LPARAM>(colour));
    SendMessage(d.dialog(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), kPickerInDialogColour),
                static_cast<LPARAM>(colour));
}

// Clicks a colour button and chooses the colour in the popup it opens.
inline void pickColour(HWND button, COLORREF colour) {
    Picker_SetColourPopupOpener(&openStandIn);
    SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ASSERT_NE(g_standInPicker, nullptr) << "the click opened no picker";
    PickerNotify note;
    note.window = g_standInPicker;
    note.code = kPickerChosen;
    note.value = static_cast<int>(colour);
    SendMessage(button, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    DestroyWindow(g_standInPicker);
    g_standInPicker = nullptr;
    Picker_SetColourPopupOpener(nullptr);
    EXPECT_EQ(static_cast<COLORREF>(SendMessage(button, kColourButtonGet, 0, 0)), colour);
}

}  // namespace dlgtest
