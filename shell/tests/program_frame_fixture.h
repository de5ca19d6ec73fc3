// The program's frame as start-up makes it, with the installed faces, the
// command handlers and a document window to type into: the fixture of the
// tests that use the program as a user does, by keys and dialogs. Every
// message box is answered with its first button and its text kept.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "files/open_dispatch.h"
#include "layout/edit/caret.h"
#include "layout/edit/edit_window.h"
#include "layout/text/model_hooks.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "model/tests/model_links.h"
#include "platform/font_table.h"
#include "platform/fonts/font_catalog.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/idle_work.h"
#include "shell/recent_lists.h"
#include "shell/startup.h"
#include "shell/tests/shell_test_support.h"
#include "shell/tests/window_driver.h"

class ProgramFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Config_Current() = EnvConfig{};
        actions_ = g_actionTable;
        ASSERT_NE(L20_LoadResModule(), nullptr);
        // The installed faces, as start-up finds them.
        L20_FontInit();
        Pool_Init();
        CharShape_LoadFontTables();
        Scrap_Init("");
        startFrame();
        App_SetIdleClock(&shelltest::testClock);
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes_.push_back(call.text);
            return 101;
        });
    }
    void TearDown() override {
        App_DoGlobalWork();
        closeFrame();
        App_SetIdleClock(nullptr);
        L20_SetMessageBoxHook({});
        L20_SetDialogHook({});
        Scrap_Shutdown();
        Pool_Shutdown();
        for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, {});
        Config_Current() = EnvConfig{};
        Mru_SaveAll();
        g_actionTable = actions_;
        test::resetModelWires();
    }

    // The parts a test needs beyond the frame's own, installed before the
    // frame is made.
    virtual void installParts() {}

    // The program's windows and handlers, as start-up makes them.
    void startFrame() {
        Layout_InstallModelHooks();
        View_InstallModelHooks();
        Edit_InstallModelHooks();
        App_RegisterViewClasses();
        App_InstallFileActions();
        Files_InstallModelHooks();
        App_InstallCommandHandlers();
        installParts();
        ASSERT_EQ(MainWnd_Create(nullptr, SW_HIDE), 1);
    }
    static void closeFrame() {
        while (g_docWinList.count > 0)
            DocWnd_DestroyChild(Shell_Window(g_docWinList.recs[0].docWindow));
        MainWnd_Destroy();
        shelltest::pumpMessages();
    }

    test::TestHome home_;
    std::array<ActionRow, kActionCount> actions_;
    std::vector<std::string> boxes_;
};
