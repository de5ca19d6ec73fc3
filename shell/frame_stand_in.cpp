// The frame until its own issue lands: an application window of class
// "FClass" with the program's title. It answers the shell's own messages
// (idle work and the second start's hand-over) and quits when closed.
// Until document windows come, it can host one edit window with an empty
// document filling its client area, so that the program can be typed in.
#include "shell/hand_over.h"
#include "shell/idle_work.h"
#include "shell/message_loop.h"
#include "shell/seams.h"

namespace {

HWND g_frame = nullptr;
HWND g_hostedEdit = nullptr;
constexpr int kFrameWidth = 900;
constexpr int kFrameHeight = 640;

LRESULT frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kMsgGlobalWork:
            App_DoGlobalWork();
            return 0;
        case kMsgSecondInstance:
            MainWnd_HandleSecondInstance(wParam, lParam);
            return 0;
        case WM_SIZE:
            if (g_hostedEdit)
                MoveWindow(g_hostedEdit, 0, 0, LOWORD(static_cast<std::uint64_t>(lParam)),
                           HIWORD(static_cast<std::uint64_t>(lParam)), TRUE);
            return 0;
        case WM_SETFOCUS:
            if (g_hostedEdit) SetFocus(g_hostedEdit);
            return 0;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            if (g_hostedEdit) {
                DocWin_Unregister(hwnd);
                g_hostedEdit = nullptr;
            }
            if (hwnd == g_frame) {
                g_frame = nullptr;
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int MainWnd_Create(HINSTANCE instance, int showCommand) {
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &frameProc;
    wc.hInstance = instance;
    wc.background = kButtonFace;
    wc.lpszClassName = "FClass";
    if (RegisterClass(&wc) == 0) return 0;
    g_frame =
        CreateWindowEx(0, "FClass", "Jwdw 97", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                       kFrameWidth, kFrameHeight, nullptr, nullptr, instance, nullptr);
    if (!g_frame) return 0;
    ShowWindow(g_frame, showCommand);
    App_StartSecondTimer();
    return 1;
}

void MainWnd_Destroy() {
    App_StopSecondTimer();
    if (g_frame) {
        HWND frame = g_frame;
        g_frame = nullptr;
        DestroyWindow(frame);
    }
    UnregisterClass("FClass", nullptr);
}

int MainWnd_HostEmptyDocument() {
    if (!g_frame || g_hostedEdit) return 0;
    RECT rc{};
    GetClientRect(g_frame, &rc);
    g_hostedEdit =
        CreateWindowEx(0, "JwdMainEdit", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.right - rc.left,
                       rc.bottom - rc.top, g_frame, nullptr, nullptr, nullptr);
    if (!g_hostedEdit) return 0;
    Document* doc = Edit_DocumentOf(g_hostedEdit);
    DocWin_Register({g_frame, g_hostedEdit, nullptr, doc});
    Doc_SetCurrent(doc);
    SetFocus(g_hostedEdit);
    return 1;
}

HWND MainWnd_Frame() {
    return g_frame;
}
HWND MainWnd_AppWindow() {
    return g_frame;
}

void MainWnd_ShowApplication() {
    if (!g_frame) return;
    ShowWindow(g_frame, SW_SHOWNORMAL);
    SetActiveWindow(g_frame);
    BringWindowToTop(g_frame);
}
