// The application window: the hidden owner of the frame and of every
// document window. It arranges the document windows when asked with
// message 2355, as the UI library's window manager did.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/doc_windows.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/shell_basics.h"
#include "shell/toolbars.h"

namespace {

constexpr const char* kAppClass = "JwdApp";

std::vector<HWND> docWindows(bool withMinimized) {
    std::vector<HWND> out;
    for (int i = 0; i < g_docWinList.count; ++i) {
        HWND w = Shell_Window(g_docWinList.recs[i].docWindow);
        if (IsWindow(w) && (withMinimized || !IsIconic(w))) out.push_back(w);
    }
    return out;
}

// Puts a window's frame, title bar and borders included, on the rectangle
// (x, y, width, height): the window manager's frame must not reach under
// the neighbours or below the screen.
void place(HWND w, int x, int y, int width, int height) {
    Ui_SetFramePlacement(w, RECT{x, y, x + width, y + height});
}

// Columns by rows: side by side, one above the other, or a near-square grid.
void tile(WPARAM code) {
    std::vector<HWND> windows = docWindows(false);
    if (windows.empty()) return;
    const RECT area = Toolbar_WorkArea(windows.front());
    const int n = static_cast<int>(windows.size());
    int columns = code == kWmTileAlternative ? n
                  : code == kWmTileRows      ? 1
                                             : static_cast<int>(std::ceil(std::sqrt(n)));
    columns = std::max(columns, 1);
    const int rows = (n + columns - 1) / columns;
    const int width = (area.right - area.left) / columns;
    const int height = (area.bottom - area.top) / rows;
    for (int i = 0; i < n; ++i)
        place(windows[static_cast<std::size_t>(i)], area.left + (i % columns) * width,
              area.top + (i / columns) * height, width, height);
}

// The active window ends on top, the others stepped behind it.
void cascade() {
    std::vector<HWND> windows = docWindows(false);
    if (windows.empty()) return;
    const RECT area = Toolbar_WorkArea(windows.front());
    const int step = GetSystemMetrics(SM_CYCAPTION) + 4;
    const int width = (area.right - area.left) * 3 / 4;
    const int height = (area.bottom - area.top) * 3 / 4;
    const int n = static_cast<int>(windows.size());
    for (int i = n - 1; i >= 0; --i) {
        const int k = (n - 1 - i) % 6;
        HWND w = windows[static_cast<std::size_t>(i)];
        place(w, area.left + k * step, area.top + k * step, width, height);
        BringWindowToTop(w);
    }
}

void showAll(int command) {
    for (HWND w : docWindows(true)) ShowWindow(w, command);
}

LRESULT appProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kMsgWindowManager) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (wParam) {
        case kWmCascade:
            cascade();
            break;
        case kWmTile:
        case kWmTileAlternative:
        case kWmTileRows:
            tile(wParam);
            break;
        case kWmMinimizeAll:
            showAll(SW_MINIMIZE);
            break;
        case kWmRestoreAll:
            showAll(SW_RESTORE);
            break;
        case kWmHideAll:
            showAll(SW_HIDE);
            break;
        case kWmShowProgram:
            showAll(SW_SHOWNA);
            if (g_docWinList.count > 0) {
                HWND first = Shell_Window(g_docWinList.recs[0].docWindow);
                SetActiveWindow(first);
                BringWindowToTop(first);
            }
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

HWND App_CreateApplicationWindow(const char* title) {
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, kAppClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = &appProc;
        wc.lpszClassName = kAppClass;
        if (RegisterClass(&wc) == 0) return nullptr;
    }
    return CreateWindowEx(0, kAppClass, title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                          nullptr);
}
