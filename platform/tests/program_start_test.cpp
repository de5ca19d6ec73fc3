// A program run while an object lives: its output read by lines, its end
// seen, its start refused when it does not exist.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include "platform/program_start.h"

namespace {

TEST(RunningProgramTest, ItsLinesAreReadAndItsEndIsSeen) {
    RunningProgram echo;
    ASSERT_EQ(echo.start("echo", {"first line"}), 0);
    EXPECT_GT(echo.pid(), 0);
    EXPECT_EQ(echo.readLine(10000), "first line");
    // Once it has ended, running() reaps it; bounded, without a fixed pause.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (echo.running() && std::chrono::steady_clock::now() < deadline) echo.readLine(50);
    EXPECT_FALSE(echo.running());
    EXPECT_EQ(echo.pid(), -1);

    RunningProgram sleeper;
    ASSERT_EQ(sleeper.start("sleep", {"30"}), 0);
    EXPECT_TRUE(sleeper.running());
    sleeper.stop();
    EXPECT_FALSE(sleeper.running());
}

TEST(RunningProgramTest, AMissingProgramDoesNotStart) {
    RunningProgram missing;
    EXPECT_EQ(missing.start("no-such-program-of-jwdw", {}), ENOENT);
    EXPECT_FALSE(missing.running());
    EXPECT_EQ(missing.pid(), -1);
}

}  // namespace
