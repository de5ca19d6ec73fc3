// The window layer comes up once for the whole test program, on the
// offscreen platform that every test runs on.
#include <gtest/gtest.h>

#include "platform/ui/window.h"
#include "shell/tests/shell_test_support.h"

namespace {

class UiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static char name[] = "jw_shell_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
        shelltest::recordShellActions();
    }
    void TearDown() override { Ui_Shutdown(); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace
