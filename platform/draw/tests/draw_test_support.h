// The application object that Qt's fonts need, made once per test program
// on the offscreen platform, and small helpers for the drawing tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <QGuiApplication>
#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/draw/device_context.h"
#include "platform/fonts/tests/font_test_support.h"

namespace test {

class GuiApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "jw_draw_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

inline const bool kGuiApplication = (::testing::AddGlobalTestEnvironment(new GuiApplication), true);

// The pixels of a context that draws into an image.
inline const QImage& imageOf(HDC dc) {
    return *dc->image();
}

// A folder of its own for files a test writes, removed at the end.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "jwdw-draw-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

}  // namespace test
