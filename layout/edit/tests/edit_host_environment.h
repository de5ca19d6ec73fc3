// The window layer with the edit window's class, once per test program,
// for the tests that drive an EditWindowHost.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "layout/edit/tests/edit_window_host.h"
#include "platform/ui/window.h"

namespace test {

class EditHostEnvironment : public ::testing::Environment {
  public:
    explicit EditHostEnvironment(std::string program) : program_(std::move(program)) {}
    void SetUp() override {
        char* argv[] = {program_.data(), nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
        ASSERT_TRUE(EditHost_RegisterClass());
    }
    void TearDown() override { Ui_Shutdown(); }

  private:
    std::string program_;
};

// Registers the environment for the test program named `program`; call it
// once, at namespace scope.
inline bool AddEditHostEnvironment(const char* program) {
    ::testing::AddGlobalTestEnvironment(new EditHostEnvironment(program));
    return true;
}

}  // namespace test
