// The main routine from start to end, each run in a process of its own
// (App_Shutdown runs once per process): the child reports what happened on
// standard error and ends with the routine's exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "platform/font_table.h"
#include "platform/fonts/font_catalog.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"
#include "shell/config.h"
#include "shell/fatal_exit.h"
#include "shell/startup.h"
#include "shell/tests/shell_test_support.h"

namespace {

using ::testing::ExitedWithCode;

// Fires once in the message loop and runs `action` there.
void (*g_inLoop)() = nullptr;
void onTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (g_inLoop) g_inLoop();
}
// The timer is set in the child only (by runAndReport): one set here would
// fire later in this process, in whatever test runs then.
void duringTheLoop(void (*action)()) {
    g_inLoop = action;
}

// Runs the main routine with `args`, reports, and ends the process.
// `tmpdir`, when given, becomes TMPDIR first (only in the child: the death
// test itself needs a usable one).
void runAndReport(std::vector<std::string> args, const std::string& tmpdir = {}) {
    if (!tmpdir.empty()) setenv("TMPDIR", tmpdir.c_str(), 1);
    args.insert(args.begin(), "jwdw");
    if (g_inLoop) SetTimer(nullptr, 0, 10, &onTimer);
    shelltest::MessageBoxRecorder boxes;
    const int code = App_WinMain(args, SW_HIDE);
    for (const auto& box : boxes.calls())
        std::fprintf(stderr, "box=[%s] [%s] %zu\n", box.caption.c_str(), box.text.c_str(),
                     box.text.size());
    std::fprintf(stderr, "author=%s\n",
                 L20_GetIniString(kConfigSection, "Author", "<none>", kConfigFile).c_str());
    std::fprintf(stderr, "frame=%d\n", FindWindow("FClass", nullptr) ? 1 : 0);
    std::fprintf(stderr, "afterwards: scrap=%d current=%d fonts=%zu\n", g_scrapDoc ? 1 : 0,
                 g_curDoc ? 1 : 0, L20_FontTable(kGroupKor).size());
    std::fprintf(stderr, "boxes=%zu\n", boxes.calls().size());
    std::fflush(stderr);
    std::_Exit(code);
}

// What start-up brought up, as the message loop finds it: the font groups
// with faces, the groups whose default face is the configured one where the
// group has it (else a face of the group), the Korean default face, whether
// the model's shape tables were built from the font tables, and whether the
// scrap document is there and current.
void reportStartedState() {
    int filled = 0;
    int found = 0;
    std::int32_t faces = 0;
    for (int g = 0; g < kFontGroups; ++g) {
        const auto size = static_cast<int>(L20_FontTable(g).size());
        faces += size;
        if (size > 0) ++filled;
        const int face = g_defCharShape.face[g];
        const int configured = L20_FindFont("NanumMyeongjo", g);
        if (face >= 0 && face < size && (configured < 0 || face == configured)) ++found;
    }
    std::fprintf(stderr, "started: groups=%d defaults=%d korean=%s shapeTables=%d scrap=%d\n",
                 filled, found,
                 std::string(L20_GetFontName(g_defCharShape.face[kGroupKor], kGroupKor)).c_str(),
                 g_fontTables.total == faces ? 1 : 0, g_scrapDoc && g_curDoc == g_scrapDoc ? 1 : 0);
}

class MainRoutineTest : public ::testing::Test {
  protected:
    MainRoutineTest() {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // A user who has started the program before: the first-start
        // notice has its own test.
        L20_WriteIniInt("User Information String 97", "FirstStart", 1, kConfigFile);
    }
    test::TestHome home_;
};

TEST_F(MainRoutineTest, QuittingSavesTheConfigurationAndEndsWithTheLoopsCode) {
    duringTheLoop([] {
        Config_Current().Author = "Lee";
        PostMessage(FindWindow("FClass", nullptr), WM_CLOSE, 0, 0);
    });
    // The frame is gone, the configuration saved, the shutdown step done.
    EXPECT_EXIT(runAndReport({"/o"}), ExitedWithCode(0),
                "author=Lee\nframe=0\nafterwards: scrap=0 current=0 fonts=0\n");
}

TEST_F(MainRoutineTest, AMissingResourceBundleEndsStartUpWithTheFatalBox) {
    home_.setEnv("JWDW_RES_FILE", home_.path("no-such-bundle"));
    EXPECT_EXIT(runAndReport({}), ExitedWithCode(kExitFatal),
                // No window, nothing saved at the end, the shutdown step done.
                "box=\\[ErrorExit from JWDW.EXE\\] \\[Load JWD Module DLL not found. Please, "
                "Install properly...\\] [0-9]+\nauthor=\nframe=0\n"
                "afterwards: scrap=0 current=0 fonts=0\n");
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
                "box=\\[ErrorExit from JWDW.EXE\\] \\[Out of Memory...\\].*author=Park\nframe=0\n"
                "afterwards: scrap=0 current=0 fonts=0\n");
}

TEST_F(MainRoutineTest, StartUpFillsTheFontTablesAndFindsTheDefaultFaces) {
    duringTheLoop([] {
        reportStartedState();
        PostMessage(FindWindow("FClass", nullptr), WM_CLOSE, 0, 0);
    });
    // Every group has faces, every default face is found, the scrap document
    // is current; shutdown takes the scrap document and the tables away.
    EXPECT_EXIT(runAndReport({"/o"}), ExitedWithCode(0),
                "started: groups=7 defaults=7 korean=NanumMyeongjo shapeTables=1 scrap=1\n.*"
                "afterwards: scrap=0 current=0 fonts=0\n");
}

// A quiet start: one empty document window, current, and nothing to tell.
TEST_F(MainRoutineTest, AQuietStartOpensOneEmptyDocumentAndShowsNoBox) {
    duringTheLoop([] {
        std::fprintf(stderr, "windows=%d current=%s error=%u\n", g_docWinList.count,
                     g_docInfo ? g_docInfo->path.c_str() : "none", L20_GetError());
        PostMessage(FindWindow("FClass", nullptr), WM_CLOSE, 0, 0);
    });
    EXPECT_EXIT(runAndReport({"/q"}), ExitedWithCode(0),
                "windows=1 current=noname01.jwd error=0\n(.*\n)*frame=0\n"
                "afterwards: scrap=0 current=0 fonts=0\nboxes=0\n");
}

}  // namespace
