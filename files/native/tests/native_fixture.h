// A document to save and load: the model's fixture with a private home,
// font tables of known faces, and helpers that compare two documents.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/native/byte_io.h"
#include "files/native/loader.h"
#include "files/native/native_seams.h"
#include "files/native/native_state.h"
#include "files/native/trailer.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "model/attr_pool.h"
#include "model/tests/model_fixture.h"
#include "platform/font_table.h"
#include "platform/tests/test_support.h"

namespace test {

class NativeTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        for (int g = 0; g < kFontGroups; ++g)
            L20_SetFontTable(g, {"Face" + std::to_string(g) + "A", "Face" + std::to_string(g) + "B",
                                 "Face" + std::to_string(g) + "C"});
        Files_InstallModelHooks();
        DocFile_SaveOptions() = SaveOptions{};
        dir_ = home_.path("docs") + "/";
        std::filesystem::create_directories(dir_);
    }

    void TearDown() override {
        Native_InstallHooks({});
        DocFile_SetWriteHook({});
        In_Close();
        Out_Close();
        for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, {});
        ModelTest::TearDown();
    }

    std::string file(const std::string& name) const { return dir_ + name; }

    // A fresh current document in place of the fixture's, as the open
    // action gives the loader.
    void freshDocument() {
        Document* d = Doc_Create(nullptr, nullptr);
        ASSERT_NE(d, nullptr);
        extraDocs_.push_back(d);
        Doc_SetCurrent(d);
    }

    TestHome home_;
    std::string dir_;
};

// Character shape i of a test: faces and values that differ per group.
inline CharShape shapeWith(int face, int size, int attrs) {
    CharShape cs;
    cs.size = size;
    for (int g = 0; g < kFontGroups; ++g) {
        cs.face[g] = (face + g) % 3;
        cs.ratio[g] = 90 + g;
        cs.spacing[g] = g - 3;
    }
    cs.color = 3;
    cs.shadeColor = 5;
    cs.shade = 20;
    cs.attrs = attrs;
    return cs;
}

}  // namespace test
