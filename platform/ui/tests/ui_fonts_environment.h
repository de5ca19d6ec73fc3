// The window layer and the installed faces, once per test program, for the
// tests that draw text in the pinned fonts: Qt's fonts need the
// application object, the font tables the faces fontconfig finds.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/fonts/font_catalog.h"
#include "platform/ui/window.h"

namespace test {

class UiFontsEnvironment : public ::testing::Environment {
  public:
    explicit UiFontsEnvironment(std::string program) : program_(std::move(program)) {}
    void SetUp() override {
        char* argv[] = {program_.data(), nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
        L20_FontInit();
    }
    void TearDown() override {
        L20_FontShutdown();
        Ui_Shutdown();
    }

  private:
    std::string program_;
};

// Registers the environment for the test program named `program`; call it
// once, at namespace scope.
inline bool AddUiFontsEnvironment(const char* program) {
    ::testing::AddGlobalTestEnvironment(new UiFontsEnvironment(program));
    return true;
}

}  // namespace test
