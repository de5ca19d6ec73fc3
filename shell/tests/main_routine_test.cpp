// The main routine from start to end, each run in a process of its own
// (App_Shutdown runs once per process): the child reports what happened on
// standard error and ends with the routine's exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/seams.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"
#include "shell/config.h"
#include "shell/fatal_exit.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "shell/tests/shell_test_support.h"

namespace {

using ::testing::ExitedWithCode;

// Runs the main routine with `args`, reports, and ends the process.
// `tmpdir`, when given, becomes TMPDIR first (only in the child: the death
// test itself needs a usable one).
void runAndReport(std::vector<std::string> args, const std::string& tmpdir = {}) {
    if (!tmpdir.empty()) setenv("TMPDIR", tmpdir.c_str(), 1);
    args.insert(args.begin(), "jwdw");
    shelltest::MessageBoxRecorder boxes;
    const int code = App_WinMain(args, SW_HIDE);
    std::string log;
    for (const std::string& call : Seam_Log()) log += call + ",";
    std::fprintf(stderr, "log=%s\n", log.c_str());
    for (const auto& box : boxes.calls())
        std::fprintf(stderr, "box=[%s] [%s] %zu\n", box.caption.c_str(), box.text.c_str(),
                     box.text.size());
    std::fprintf(stderr, "author=%s\n",
                 L20_GetIniString(kConfigSection, "Author", "<none>", kConfigFile).c_str());
    std::fprintf(stderr, "frame=%d\n", FindWindow("FClass", nullptr) ? 1 : 0);
    std::fflush(stderr);
    std::_Exit(code);
}

// Fires once in the message loop and runs `action` there.
void (*g_inLoop)() = nullptr;
void onTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (g_inLoop) g_inLoop();
}
void duringTheLoop(void (*action)()) {
    g_inLoop = action;
    SetTimer(nullptr, 0, 10, &onTimer);
}

class MainRoutineTest : public ::testing::Test {
  protected:
    MainRoutineTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    test::TestHome home_;
};

TEST_F(MainRoutineTest, QuittingSavesTheConfigurationAndEndsWithTheLoopsCode) {
    duringTheLoop([] {
        Config_Current().Author = "Lee";
        PostMessage(FindWindow("FClass", nullptr), WM_CLOSE, 0, 0);
    });
    EXPECT_EXIT(runAndReport({"/o"}), ExitedWithCode(0),
                "Picker_FreeTemplateImageLists,ExtApp_RunOnEnd,ExtApp_Free,.*Dlg20_Shutdown,"
                "KeyMap_Save,.*author=Lee\nframe=0");
}

TEST_F(MainRoutineTest, AMissingResourceBundleEndsStartUpWithTheFatalBox) {
    home_.setEnv("JWDW_RES_FILE", home_.path("no-such-bundle"));
    EXPECT_EXIT(runAndReport({}), ExitedWithCode(kExitFatal),
                // No window, the general shutdown step, and nothing saved at the end.
                "log=.*Sound_PlayWaveKey JWDW97_START,.*Sound_PlayWaveKey JWDW97_END,.*"
                "Dlg20_Shutdown,\nbox=\\[ErrorExit from JWDW.EXE\\] \\[Load JWD Module DLL not "
                "found. Please, Install properly...\\].*frame=0");
}

TEST_F(MainRoutineTest, AMissingTemporaryFolderIsFatalAndItsLongTextIsCut) {
    const std::string gone = home_.path("gone/" + std::string(120, 'd'));
    EXPECT_EXIT(runAndReport({}, gone), ExitedWithCode(kExitFatal),
                "box=\\[ErrorExit from JWDW.EXE\\] \\[The temporary directory does not "
                "exist.*\\] 99\n");
}

TEST_F(MainRoutineTest, AFatalErrorInTheLoopRunsTheOrdinaryShutdown) {
    duringTheLoop([] {
        Config_Current().Author = "Park";
        App_FatalExit("Out of Memory...");
    });
    EXPECT_EXIT(runAndReport({"/o"}), ExitedWithCode(kExitFatal),
                "Picker_FreeTemplateImageLists,ExtApp_RunOnEnd,ExtApp_Free,.*Dlg20_Shutdown,"
                "KeyMap_Save,.*box=\\[ErrorExit from JWDW.EXE\\] \\[Out of Memory...\\].*"
                "author=Park\nframe=0");
}

TEST_F(MainRoutineTest, StartUpRunsItsStepsInOrder) {
    duringTheLoop([] { PostMessage(FindWindow("FClass", nullptr), WM_CLOSE, 0, 0); });
    EXPECT_EXIT(runAndReport({"/q"}), ExitedWithCode(0),
                "log=.*KeyMap_Load,.*Sound_PlayWaveKey JWDW97_START,App_RegisterFileTypes,"
                "Layout_InitBreakClasses,Macro_Init,Style_LoadDefaults,CharShape_LoadFontTables,"
                "Spell_SetCallbacks,Dlg20_SetCallback,Clip_RegisterFormats,"
                "DrawObj_LoadSaveDefaults 1,Dde_Start,FChk_SetUserFolder,QuickFind_CheckLists,"
                "Spell_Init,Toolbar_SaveRestoreLayouts,ExtApp_Load,ExtApp_RunOnStart,"
                "Cmd_Execute 559 13,");
}

}  // namespace
