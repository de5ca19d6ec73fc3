// The program's frame and a document window, brought up as start-up brings
// them up, for the benchmarks that watch the whole program rather than an
// edit window alone.
#pragma once

#include <cstdlib>

#include "files/open_dispatch.h"
#include "layout/edit/caret.h"
#include "layout/text/model_hooks.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "platform/fonts/font_catalog.h"
#include "platform/resources/res_module.h"
#include "platform/ui/window.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/idle_work.h"
#include "shell/links.h"
#include "shell/startup.h"
#include "shell/toolbars.h"

namespace bench {

// Takes and dispatches what waits, as the main loop does.
inline void pump() {
    MSG msg;
    for (int i = 0; i < 5000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// The frame as start-up makes it, with one new document whose display work
// is done. `program` names the process to the toolkit.
inline void openProgram(const char* program) {
    // The window layer as the program brings it up (not the edit window
    // stand-in of the other benchmarks: the program's own classes follow).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static char* argv[] = {const_cast<char*>(program), nullptr};
    if (!Ui_Init(1, argv)) std::abort();
    L20_FontInit();
    if (!L20_LoadResModule()) std::abort();
    Pool_Init();
    CharShape_LoadFontTables();
    Scrap_Init("");
    Layout_InstallModelHooks();
    View_InstallModelHooks();
    Edit_InstallModelHooks();
    App_RegisterViewClasses();
    App_InstallFileActions();
    Files_InstallModelHooks();
    App_InstallCommandHandlers();
    Toolbar_InstallEquationBar();
    App_InstallLinks();  // the edit windows' idle timer among them
    if (MainWnd_Create(nullptr, SW_HIDE) != 1 || Doc_NewWindow(nullptr, 0) != 1) std::abort();
    for (int i = 0; i < 200 && g_curDoc && App_DocHasIdleWork(g_curDoc); ++i) {
        pump();
        App_RunDocIdleJob(g_curDoc);
    }
    pump();
}

}  // namespace bench
