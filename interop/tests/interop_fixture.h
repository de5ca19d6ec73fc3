// The file actions with one document window, and a recorder program that
// writes the arguments it was started with: the fixture of the tests of
// starting other programs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "commands/dispatcher.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_params.h"
#include "files/actions/tests/scripted_wires.h"
#include "files/native/tests/native_fixture.h"
#include "interop/tests/document_windows.h"
#include "layout/text/view_overlays.h"
#include "model/doc_windows.h"
#include "objects/drawing/picture_actions.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"

namespace test {

// A file of the source tree (JW_SOURCE_DIR, set by the test run).
inline std::string sourceFile(const std::string& relative) {
    const char* root = std::getenv("JW_SOURCE_DIR");
    return std::string(root ? root : ".") + "/" + relative;
}

class InteropTest : public NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        L20_LoadResModule();
        Res_SetLanguage(ResLanguage::English);
        FileCmd_InstallHandlers();
        Pic_InstallActions();
        L20_SetMessageBoxHook([this](const MessageBoxCall& call) {
            boxes_.push_back(call.text);
            return kMessageBoxFirst;
        });
        Cmd_Execute(kActNewFromGallery, kRunWithoutDialog, nullptr, 0);
        ASSERT_EQ(g_docWinList.count, 1);
    }
    void TearDown() override {
        L20_SetMessageBoxHook({});
        closeEveryDocumentWindow(doc_);
        NativeTest::TearDown();
    }

    // A program that writes the arguments it got, each ended by a zero
    // byte, into `<its path>.out` (complete files only).
    std::string recorder(const std::string& name) {
        const std::string path = file(name);
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    // The arguments the recorder at `path` got; waits for them to arrive.
    static std::vector<std::string> recorded(const std::string& path) {
        const std::string out = path + ".out";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        std::string current;
        for (char c : bytes) {
            if (c == '\0') {
                args.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        return args;
    }

    test::ScriptedFileWires wires_;
    std::vector<std::string> boxes_;
};

}  // namespace test
