// A current document with a registered window, and recording handlers
// installed into rows whose real handlers are not built yet. Every test
// ends with the table's handlers and enable words as they were.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/seams.h"
#include "model/tests/model_fixture.h"

namespace cmdtest {

struct Call {
    int action;
    int flags;
    void* param;
    int extra;
    int depth;
};

inline std::vector<Call>& calls() {
    static std::vector<Call> entries;
    return entries;
}

// What a recording handler does besides recording, by action.
inline std::map<int, std::function<void()>>& behaviour() {
    static std::map<int, std::function<void()>> map;
    return map;
}

inline void recordingHandler() {
    calls().push_back({Cmd_GetId(), Cmd_GetFlags(), Cmd_GetParam(), Cmd_GetExtra(), Cmd_Depth()});
    if (auto it = behaviour().find(Cmd_GetId()); it != behaviour().end()) it->second();
}

class CommandTest : public test::ModelTest {
  protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        DocWinRec rec;
        rec.docWindow = &docWindow_;
        rec.editWindow = &editWindow_;
        rec.doc = doc_;
        ASSERT_EQ(DocWin_Register(rec), 1);
        calls().clear();
        behaviour().clear();
    }

    void TearDown() override {
        for (const auto& [action, old] : installed_)
            Cmd_InstallHandler(action, old.handler, old.bytes);
        for (const auto& [action, bits] : enableWords_) Cmd_SetEnableBits(action, bits);
        Cmd_Hooks() = {};
        while (Cmd_HasPosted()) Cmd_RunPosted();
        behaviour().clear();
        test::ModelTest::TearDown();
    }

    // Puts the recording handler into the rows of these actions.
    void record(std::initializer_list<int> actions) {
        for (int action : actions) {
            const ActionRow& row = g_actionTable[action];
            installed_.emplace(action, Saved{row.handler, row.recordBytes});
            Cmd_InstallHandler(action, &recordingHandler);
        }
    }

    void setEnableBits(int action, std::uint32_t bits) {
        enableWords_.emplace(action, Cmd_SetEnableBits(action, bits));
    }

    std::vector<int> actionsRun() const {
        std::vector<int> out;
        for (const Call& c : calls()) out.push_back(c.action);
        return out;
    }

  private:
    struct Saved {
        ActionHandler handler;
        std::uint32_t bytes;
    };
    int docWindow_ = 0;
    int editWindow_ = 0;
    std::map<int, Saved> installed_;
    std::map<int, std::uint32_t> enableWords_;
};

}  // namespace cmdtest
