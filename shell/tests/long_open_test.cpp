// A long text file opened as the user opens it: the busy panel shows how
// far the read has come, and the panel's button or a key stops the read, leaving the document as
// it was. The idle work's clock is stepped by the test, so that when the
// read listens to the user depends on no real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "layout/edit/caret.h"
#include "platform/ui/busy_panel.h"
#include "platform/ui/tests/busy_panel_support.h"
#include "shell/status_bar.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/tests/window_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace shelltest;

// Each look at the clock is 20 ms later: the read listens every third step.
constexpr DWORD kStepMs = 20;

DWORD g_now = 1000;
std::function<void()> g_onLook;

DWORD steppingClock() {
    g_now += kStepMs;
    if (g_onLook) g_onLook();
    return g_now;
}

// What the test saw of the panel while the file was read.
struct Seen {
    int looks = 0;            // looks at the clock while the panel showed
    std::vector<long> gauge;  // the gauge at each of them
    int cancelledAt = -1;     // the look when the test stopped the read
    int lastLook = -1;        // the last look with the panel
    int opened = -1;          // the open action's result
};

class LongOpenTest : public ProgramFrameTest {
  protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        Config_Current().LoadAscMode = 1;  // a guessed code is taken without asking
        App_SetLongOpCallback(true);
    }
    void TearDown() override {
        g_onLook = nullptr;
        App_SetLongOpCallback(false);
        ProgramFrameTest::TearDown();
    }

    // A UTF-8 Korean text of `lines` lines, several read blocks long.
    fs::path longFile(int lines) {
        const fs::path path = fs::path(home_.path("home")) / "long.txt";
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < lines; ++i)
            out << "한글 문서의 " << i << "번째 줄: 글자를 읽고 쓰는 일이다 가나다라마바사\n";
        return path;
    }

    // Opens the file with the stepping clock; `stop` runs once the gauge
    // has moved, then each look, and answers true when it stopped the read.
    // The file goes into the window of a new document that has settled on
    // its place, as a window the user works in has.
    Seen openWatched(const fs::path& path, const std::function<bool(Seen&)>& stop) {
        Seen seen;
        if (g_docWinList.count == 0) {
            EXPECT_EQ(Doc_NewWindow(nullptr, 0), 1);
            idleUntilQuiet();
        }
        g_onLook = [&] {
            HWND panel = StatusBar_BusyPanel();
            if (!panel) return;
            seen.lastLook = seen.looks++;
            seen.gauge.push_back(Ui_BusyPanelPos(panel));
            if (seen.gauge.back() == 0 || seen.cancelledAt >= 0) return;
            if (stop(seen)) seen.cancelledAt = seen.looks - 1;
        };
        App_SetIdleClock(&steppingClock);
        FileOpenParams open{};
        Cmd_Run(kActFileOpen, kPhaseDefaults, &open);
        Params_SetText(open.fileName, path.string());
        open.options = (open.options & ~kOpenWindowBits) | kOpenCurrentWindow;
        Cmd_Run(kActFileOpen, kPhasePerform, &open);
        seen.opened = Cmd_GetLastResult();
        g_onLook = nullptr;
        App_SetIdleClock(&testClock);
        idleUntilQuiet();
        return seen;
    }
};

TEST_F(LongOpenTest, TheGaugeGoesOnWhileTheFileIsReadAndTheWindowShowsItAfter) {
    const fs::path path = longFile(6000);
    const Seen seen = openWatched(path, [](Seen&) { return false; });
    ASSERT_EQ(seen.opened, 1);
    EXPECT_EQ(paragraphCount(), 6000u);
    EXPECT_EQ(StatusBar_BusyPanel(), nullptr);
    // The read listened all along, and the gauge only went forward.
    ASSERT_GT(seen.looks, 100);
    EXPECT_TRUE(std::is_sorted(seen.gauge.begin(), seen.gauge.end()));
    EXPECT_GT(seen.gauge.back(), 900);
    std::vector<long> steps = seen.gauge;
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    EXPECT_GT(steps.size(), 5u);
    // And once read, the window is what a fresh layout shows.
    EXPECT_TRUE(windowPicture() == pictureLaidOutAfresh());
}

TEST_F(LongOpenTest, TheFirstPageShowsWhileTheRestIsStillRead) {
    const fs::path path = longFile(6000);
    std::vector<std::uint32_t> early;
    long earlyGauge = -1;
    std::size_t earlyParagraphs = 0;
    const Seen seen = openWatched(path, [&](Seen& s) {
        // Once the first block is in, the window holds the first page,
        // drawn, while the panel still shows and the read goes on.
        if (earlyGauge < 0) {
            EXPECT_NE(StatusBar_BusyPanel(), nullptr);
            L20_DcReadPixels(static_cast<HDC>(g_screen->surface), &early, nullptr, nullptr);
            earlyGauge = s.gauge.back();
            earlyParagraphs = paragraphCount();
        }
        return false;
    });
    ASSERT_EQ(seen.opened, 1);
    ASSERT_FALSE(early.empty());
    EXPECT_GT(earlyGauge, 0);
    EXPECT_LT(earlyGauge, 1000);
    EXPECT_LT(earlyParagraphs, 6000u);
    EXPECT_GT(seen.gauge.back(), earlyGauge);
    // A whole page of text showed then: while the read goes on the empty
    // paragraph the text joins at the end still stands above it, so the
    // page held at most one line less than it does now.
    const std::size_t full = inkOf(windowPicture());
    EXPECT_GT(inkOf(early) * 10, full * 9);
    EXPECT_LE(inkOf(early), full);
    EXPECT_TRUE(windowPicture() == pictureLaidOutAfresh());
}

TEST_F(LongOpenTest, ThePanelsButtonOrAKeyStopsTheReadAndLeavesTheDocumentAsItWas) {
    const fs::path path = longFile(6000);
    for (const char* how : {"button", "Esc"}) {
        SCOPED_TRACE(how);
        const bool button = std::string(how) == "button";
        const Seen seen = openWatched(path, [button](Seen& s) {
            // Some looks after the first page showed, the user stops.
            if (s.looks < 40) return false;
            if (button) return UiTest_ClickBusyCancel(StatusBar_BusyPanel());
            postKey(currentEditor(), VK_ESCAPE, kPlain);
            return true;
        });
        EXPECT_EQ(seen.opened, 0);
        ASSERT_GE(seen.cancelledAt, 0);
        // Heard at the next look but two at the latest.
        EXPECT_LE(seen.lastLook - seen.cancelledAt, 3);
        EXPECT_LT(seen.gauge.back(), 1000);
        EXPECT_EQ(StatusBar_BusyPanel(), nullptr);
        // The window's document is empty again, and shows so.
        ASSERT_NE(g_curDoc, nullptr);
        EXPECT_EQ(bodyLines(), std::vector<std::string>{""});
        EXPECT_TRUE(windowPicture() == pictureLaidOutAfresh());
        App_DoGlobalWork();
    }
}

}  // namespace
