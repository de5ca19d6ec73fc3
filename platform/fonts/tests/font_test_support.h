// Font tests read the installed faces through fontconfig. fontconfig may
// write its cache under the user's cache folder; the tests give it a
// private one so that they never touch the real home.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/fonts/font_catalog.h"

namespace test {

class PrivateFontCache : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "jwdw-fontcache-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
        }
    }
    void TearDown() override {
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

  private:
    std::string folder_;
};

// Registers the environment once per test program.
inline const bool kPrivateFontCache =
    (::testing::AddGlobalTestEnvironment(new PrivateFontCache), true);

// A fixture whose tables are built from the installed faces and dropped
// after the test.
class InstalledFonts : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(L20_FontInit(), 1); }
    void TearDown() override { L20_FontShutdown(); }
};

}  // namespace test
