// Helpers for the window layer's tests: the application on Qt's offscreen
// platform, a window class whose procedure records what it receives, and
// loops that run the queue for a while.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "platform/ui/ui_internal.h"
#include "platform/ui/window.h"

namespace uitest {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Everything the recording windows received, in order.
inline std::vector<Received>& log() {
    static std::vector<Received> entries;
    return entries;
}

// Per-window extra handling; answers true when it handled the message
// (its result in *result).
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
inline std::map<HWND, Handler>& handlers() {
    static std::map<HWND, Handler> map;
    return map;
}

inline LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    log().push_back({hwnd, message, wParam, lParam});
    auto it = handlers().find(hwnd);
    LRESULT result = 0;
    if (it != handlers().end() && it->second && it->second(hwnd, message, wParam, lParam, &result))
        return result;
    if (message == WM_NCDESTROY) handlers().erase(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

inline constexpr const char* kRecordingClass = "UiTestRecorder";

// The application and the recording class, once per test program.
inline void ensureUi() {
    static bool done = [] {
        static char name[] = "jw_ui_tests";
        static char* argv[] = {name, nullptr};
        if (!Ui_Init(1, argv)) return false;
        // The application must go before the program's exit runs the
        // destructors of Qt's own static objects.
        struct Shutdown : ::testing::Environment {
            void TearDown() override { Ui_Shutdown(); }
        };
        ::testing::AddGlobalTestEnvironment(new Shutdown);
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = recordingProc;
        wc.cbWndExtra = 16;
        wc.lpszClassName = kRecordingClass;
        wc.background = RGB(0, 0, 255);
        return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(done);
}

inline HWND makeTopLevel(int width = 200, int height = 100, bool visible = true) {
    return CreateWindowEx(0, kRecordingClass, "test",
                          WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 10, 10, width, height,
                          nullptr, nullptr, nullptr, nullptr);
}

inline HWND makeChild(HWND parent, int id, int x = 0, int y = 0, int w = 50, int h = 20) {
    return CreateWindowEx(0, kRecordingClass, "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                          ChildIdMenu(id), nullptr, nullptr);
}

// Takes and dispatches messages until none is left (timers not yet due
// are not waited for).
inline void drain() {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Runs the loop until `until` holds or the time runs out.
inline bool runUntil(const std::function<bool()>& until,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!until()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

// The messages of one kind a window received.
inline std::vector<Received> received(HWND hwnd, UINT message) {
    std::vector<Received> out;
    for (const auto& r : log())
        if (r.hwnd == hwnd && r.message == message) out.push_back(r);
    return out;
}

// A fixture that starts every test with an empty queue and log and
// destroys the windows the test made.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureUi();
        drain();
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        log().clear();
        Ui_State().keyState.fill(0);
    }
    void TearDown() override {
        HWND top;
        while ((top = GetTopWindow(nullptr)) != nullptr) DestroyWindow(top);
        drain();
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        log().clear();
        handlers().clear();
    }
};

}  // namespace uitest
