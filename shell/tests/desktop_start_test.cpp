// The program started as a user starts it, on the test's display and under
// a session bus of the test's own: a start while it runs hands its command
// line over to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/native/file_names.h"
#include "files/native/native_state.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "model/document.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"
#include "platform/ui/tests/desktop.h"
#include "shell/config.h"
#include "shell/tests/frame_fixture.h"

namespace {

// The desktop environment is registered once for this program, in
// desktop_test.cpp.

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// A session bus of its own, ended with the scope.
class SessionBus {
  public:
    SessionBus() {
        std::string out;
        if (!desktop::runProgram(
                {"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"}, "",
                &out))
            return;
        address_ = firstLine(out);
        pid_ = firstLine(out.substr(out.find('\n') + 1));
    }
    ~SessionBus() {
        std::string out;
        if (!pid_.empty()) desktop::runProgram({"kill", pid_}, "", &out);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    const std::string& address() const { return address_; }

  private:
    std::string address_, pid_;
};

// Starts the program with these arguments on the bus; answers its process
// id ("" when it could not be started). It runs on in the background.
std::string start(const SessionBus& bus, std::vector<std::string> args) {
    std::vector<std::string> command = {
        "sh", "-c", "DBUS_SESSION_BUS_ADDRESS=\"$0\" \"$@\" > /dev/null 2>&1 & echo $!",
        bus.address(), JW_PROGRAM_PATH};
    command.insert(command.end(), args.begin(), args.end());
    std::string out;
    return desktop::runProgram(command, "", &out) ? firstLine(out) : std::string();
}

bool running(const std::string& pid) {
    std::string out;
    return desktop::runProgram({"kill", "-0", pid}, "", &out);
}

// The ids of a process's windows on the screen, one a line.
std::vector<std::string> windowIds(const std::string& pid) {
    std::string ids;
    desktop::runProgram({"xdotool", "search", "--onlyvisible", "--pid", pid}, "", &ids);
    std::vector<std::string> out;
    for (std::size_t at = 0; at < ids.size();) {
        const std::size_t end = ids.find('\n', at);
        const std::string id =
            ids.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!id.empty()) out.push_back(id);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

std::string windowName(const std::string& id) {
    std::string name;
    desktop::runProgram({"xdotool", "getwindowname", id}, "", &name);
    return firstLine(name);
}

// The names of a process's windows on the screen.
std::string windowNames(const std::string& pid) {
    std::string ids, names;
    desktop::runProgram({"xdotool", "search", "--onlyvisible", "--pid", pid}, "", &ids);
    for (std::size_t at = 0; at < ids.size();) {
        const std::size_t end = ids.find('\n', at);
        const std::string id =
            ids.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::string name;
        if (!id.empty() && desktop::runProgram({"xdotool", "getwindowname", id}, "", &name))
            names += name;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return names;
}

class DesktopStartTest : public FrameTest {
  protected:
    // The first paragraph of a native file, read into a document of its own.
    static std::string firstText(const std::string& path) {
        Document* d = Doc_Create(nullptr, nullptr);
        std::string text;
        {
            CurrentDocScope scope(d);
            if (DocFile_Open(path, "", nullptr, kLoadOpen) == 1)
                text = Code_HStrToUtf8(
                    HStringView(Para_Text(g_docInfo->body), g_docInfo->body->length - 1));
        }
        Doc_Destroy(d);
        return text;
    }

    // A native document of one line, saved in the test's home.
    std::string document(const std::string& name) {
        Document* d = Doc_Create(nullptr, nullptr);
        {
            CurrentDocScope scope(d);
            const HString text = Code_Utf8ToHStr(name);
            EXPECT_EQ(Para_InsertUnits(g_docInfo->body, 0, text.data(),
                                       static_cast<std::int32_t>(text.size())),
                      1);
            EXPECT_EQ(DocFile_SaveByTag(home_.home(name), "JWD", Overwrite::kNoQuestion, 0), 1);
        }
        Doc_Destroy(d);
        return home_.home(name);
    }
};

// "./run.sh a b c" while the program runs: every one of them opens there,
// and the second start ends.
TEST_F(DesktopStartTest, ASecondStartHandsEveryDocumentOfItsLineToTheRunningProgram) {
    JW_REQUIRE_DESKTOP();
    // A user who has started the program before: no first-start notice.
    L20_WriteIniInt("User Information String 97", "FirstStart", 1, kConfigFile);
    std::vector<std::string> files;
    for (const char* name : {"first.jwd", "second.jwd", "third.jwd", "fourth.jwd"})
        files.push_back(document(name));
    SessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << "no session bus";

    const std::string pid = start(bus, {"/q", files[0]});
    ASSERT_FALSE(pid.empty());
    ASSERT_TRUE(desktop::runUntil(
        [&] { return windowNames(pid).find("first.jwd") != std::string::npos; }, 90000))
        << "the first start shows no window: " << windowNames(pid);

    const std::string second = start(bus, {files[1], files[2], files[3]});
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(desktop::runUntil(
        [&] {
            const std::string names = windowNames(pid);
            return names.find("second.jwd") != std::string::npos &&
                   names.find("third.jwd") != std::string::npos &&
                   names.find("fourth.jwd") != std::string::npos;
        },
        60000))
        << "the running program shows " << windowNames(pid);
    EXPECT_TRUE(desktop::runUntil([&] { return !running(second); }, 30000))
        << "the second start runs on";
    EXPECT_TRUE(windowNames(second).empty());

    std::string out;
    desktop::runProgram({"kill", pid}, "", &out);
    desktop::runUntil([&] { return !running(pid); }, 30000);
}

// A run killed with unsaved work: the next start opens the document again
// from its autosaved copy and says so; Alt+S then saves it into its own
// file without a question.
TEST_F(DesktopStartTest, AKilledRunsWorkComesBackAndAltSSavesItIntoItsFile) {
    JW_REQUIRE_DESKTOP();
    L20_WriteIniInt("User Information String 97", "FirstStart", 1, kConfigFile);
    const std::string work = document("work.jwd");
    SessionBus bus;
    ASSERT_FALSE(bus.address().empty()) << "no session bus";

    const std::string killed = start(bus, {"/q", work});
    ASSERT_FALSE(killed.empty());
    std::vector<std::string> ids;
    ASSERT_TRUE(desktop::runUntil([&] { return !(ids = windowIds(killed)).empty(); }, 90000));
    ASSERT_TRUE(desktop::xdotool({"windowactivate", "--sync", ids.front()}));
    ASSERT_TRUE(desktop::xdotool({"key", "--clearmodifiers", "End", "1", "2", "3"}));
    // Typing pauses: the work is saved aside.
    const auto copies = [] {
        std::error_code ec;
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(DocFile_AutosaveDir(), ec))
            if (e.path().extension() == ".ASV") ++n;
        return n;
    };
    ASSERT_TRUE(desktop::runUntil([&] { return copies() == 1; }, 60000)) << "no autosaved copy";
    std::string out;
    ASSERT_TRUE(desktop::runProgram({"kill", "-9", killed}, "", &out));
    ASSERT_TRUE(desktop::runUntil([&] { return !running(killed); }, 30000));

    // The next start: the document and the notice of its recovery.
    const std::string pid = start(bus, {});
    ASSERT_FALSE(pid.empty());
    ASSERT_TRUE(desktop::runUntil([&] { return windowIds(pid).size() == 2; }, 90000))
        << windowNames(pid);
    ids = windowIds(pid);
    std::string box, window;
    for (const std::string& id : ids)
        (windowName(id).find("work.jwd") != std::string::npos ? window : box) = id;
    ASSERT_FALSE(window.empty()) << windowNames(pid);
    ASSERT_FALSE(box.empty());
    ASSERT_TRUE(desktop::xdotool({"windowactivate", "--sync", box}));
    ASSERT_TRUE(desktop::xdotool({"key", "--clearmodifiers", "Return"}));
    ASSERT_TRUE(desktop::runUntil([&] { return windowIds(pid).size() == 1; }, 30000));

    ASSERT_TRUE(desktop::xdotool({"windowactivate", "--sync", window}));
    ASSERT_TRUE(desktop::xdotool({"key", "--clearmodifiers", "alt+s"}));
    EXPECT_TRUE(desktop::runUntil([&] { return copies() == 0; }, 30000))
        << "not saved: " << windowNames(pid);
    EXPECT_EQ(firstText(work), "work.jwd123");
    EXPECT_EQ(windowIds(pid).size(), 1u) << "a question stands open: " << windowNames(pid);

    desktop::runProgram({"kill", pid}, "", &out);
    desktop::runUntil([&] { return !running(pid); }, 30000);
}

}  // namespace
