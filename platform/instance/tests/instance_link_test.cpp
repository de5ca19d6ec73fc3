// Runs under a private session bus (dbus-run-session): this process plays
// the first copy of the program, jw_instance_peer the second.
#include "platform/instance/instance_link.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/test_support.h"

extern char** environ;

namespace {

struct PeerRun {
    int exitCode = -1;
};

class InstanceLinkTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "jw_instance_tests";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
    }

    void SetUp() override {
        Instance_SetReceiver([this](std::string line) { received_.push_back(std::move(line)); });
    }
    void TearDown() override {
        Instance_SetReceiver({});
        Instance_Release();
    }

    // Starts the peer with one argument and lets this process serve the bus
    // until the peer has ended.
    static int runPeer(const std::string& line) {
        std::string path = test::pathFromEnv("JW_INSTANCE_PEER");
        std::string arg = line;
        char* argv[] = {path.data(), arg.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -2;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QCoreApplication::processEvents();  // deliveries queued by the call
        return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
    }

    std::vector<std::string> received_;
};

TEST_F(InstanceLinkTest, ASecondStartHandsItsLineToTheFirst) {
    ASSERT_EQ(Instance_Claim(), InstanceRole::First);
    EXPECT_EQ(Instance_Claim(), InstanceRole::First);  // claiming again changes nothing

    const std::string line = "/b \"/home/u/my file.jwd\" ";
    EXPECT_EQ(runPeer(line), 0);  // "taken over"
    EXPECT_EQ(received_, std::vector<std::string>{line});

    // Bytes that are not UTF-8 (a Linux file name may hold them) arrive as sent.
    const std::string latin1 = "\"/tmp/caf\xE9.jwd\" ";
    EXPECT_EQ(runPeer(latin1), 0);
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[1], latin1);
}

TEST_F(InstanceLinkTest, TheFirstRefusesLinesItCannotTake) {
    ASSERT_EQ(Instance_Claim(), InstanceRole::First);
    EXPECT_EQ(runPeer("a\tb"), 13);  // "failed": control characters
    EXPECT_EQ(runPeer(std::string(kInstanceMaxLineBytes + 1, 'x')), 13);
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(runPeer(""), 0);  // a start without arguments is handed over too
    EXPECT_EQ(received_, std::vector<std::string>{""});
}

TEST_F(InstanceLinkTest, WithoutAFirstCopyTheStartBecomesTheFirst) {
    EXPECT_EQ(runPeer("x"), 20);  // "first"
    // Once the peer has ended the name is free again.
    EXPECT_EQ(Instance_Claim(), InstanceRole::First);
    Instance_Release();
    EXPECT_EQ(Instance_HandOver("x"), HandOverResult::NoFirstInstance);
}

TEST_F(InstanceLinkTest, PeersOfAnotherUserAreRefused) {
    EXPECT_FALSE(Instance_AcceptLine(geteuid() + 1, "/b x "));
    EXPECT_FALSE(Instance_AcceptLine(0xFFFFFFFFu, "x"));
    EXPECT_TRUE(received_.empty());
    EXPECT_TRUE(Instance_AcceptLine(geteuid(), "x "));
    EXPECT_EQ(received_, std::vector<std::string>{"x "});
}

TEST_F(InstanceLinkTest, LinesWaitForTheReceiver) {
    Instance_SetReceiver({});
    EXPECT_TRUE(Instance_AcceptLine(geteuid(), "one"));
    EXPECT_TRUE(Instance_AcceptLine(geteuid(), "two"));
    EXPECT_TRUE(received_.empty());
    SetUp();
    EXPECT_EQ(received_, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
