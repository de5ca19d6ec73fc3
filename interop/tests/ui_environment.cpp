// The window layer comes up once for the whole test program, on the
// offscreen platform the tests run on: the progress and transfer windows
// are real windows.
#include <gtest/gtest.h>

#include "platform/ui/window.h"

namespace {

class UiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static char name[] = "jw_interop_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
    }
    void TearDown() override { Ui_Shutdown(); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace
