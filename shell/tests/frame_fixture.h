// The frame with real document windows, as the program has them: the
// fixture of the frame's tests on the offscreen platform and under a real
// window manager.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "files/open_dispatch.h"
#include "layout/edit/caret.h"
#include "layout/edit/edit_window.h"
#include "layout/text/model_hooks.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/scrap.h"
#include "model/tests/model_links.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/idle_work.h"
#include "shell/recent_lists.h"
#include "shell/startup.h"
#include "shell/tests/shell_test_support.h"

namespace {

void pump() {
    MSG msg;
    for (int i = 0; i < 2000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Config_Current() = EnvConfig{};
        actions_ = g_actionTable;
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Pool_Init();
        Scrap_Init("");
        // The document windows lay out, draw and type as in the program.
        Layout_InstallModelHooks();
        View_InstallModelHooks();
        Edit_InstallModelHooks();
        App_RegisterViewClasses();
        App_InstallFileActions();
        Files_InstallModelHooks();
        ASSERT_EQ(MainWnd_Create(nullptr, SW_HIDE), 1);
        shelltest::calls().clear();
    }
    void TearDown() override {
        {
            // What the test left waiting (errors, posted commands) is done
            // here, not in the next test.
            shelltest::MessageBoxRecorder boxes;
            App_DoGlobalWork();
        }
        while (g_docWinList.count > 0)
            DocWnd_DestroyChild(Shell_Window(g_docWinList.recs[0].docWindow));
        MainWnd_Destroy();
        pump();
        Scrap_Shutdown();
        Pool_Shutdown();
        Config_Current() = EnvConfig{};
        Res_SetLanguage(ResLanguage::Korean);
        Mru_SaveAll();  // the recent lists are read afresh by the next test
        // The other tests of this program run against recorded actions and
        // without document windows.
        g_actionTable = actions_;
        test::resetModelWires();
    }
    HWND open(const char* name = nullptr) {
        if (Doc_NewWindow(name, 0) != 1) return nullptr;
        pump();
        return DocWnd_OfDocument(g_curDoc);
    }
    HWND first() const { return Shell_Window(g_docWinList.recs[0].docWindow); }

    test::TestHome home_;
    std::array<ActionRow, kActionCount> actions_;
};

}  // namespace
