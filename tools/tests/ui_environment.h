// The window layer and the resource bundle, started once for every test
// of the writing tools that shows a dialog or a box.
#pragma once

#include <gtest/gtest.h>

#include "platform/resources/res_module.h"
#include "platform/ui/window.h"

namespace test {

class ToolsUiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static char name[] = "jw_tools_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
        ASSERT_NE(L20_LoadResModule(), nullptr);
    }
    void TearDown() override { Ui_Shutdown(); }
};
inline const bool kToolsUi = (::testing::AddGlobalTestEnvironment(new ToolsUiEnvironment), true);

}  // namespace test
