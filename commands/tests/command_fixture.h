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
#include "commands/addons_link.h"
#include "commands/dialogs_link.h"
#include "commands/dispatcher.h"
#include "commands/objects_link.h"
#include "commands/shell_link.h"
#include "model/tests/model_fixture.h"

namespace cmdtest {

// The state of one action call as its handler saw it. `param` is kept as a bare pointer, not a
// copy of the record, so a test that needs the record's content should read it from a behaviour()
// entry while the action is still running.
struct Call {
    int action;
    int flags;
    void* param;
    int extra;
    int depth;
};

// One list shared by all tests in the program; it outlives each test, so SetUp empties it.
inline std::vector<Call>& calls() {
    static std::vector<Call> entries;
    return entries;
}

// What a recording handler does besides recording, by action.
inline std::map<int, std::function<void()>>& behaviour() {
    static std::map<int, std::function<void()>> map;
    return map;
}

// One handler serves every recorded row, since Cmd_GetId tells which action is running. The call
// is noted before its behaviour runs, so an action started from within a behaviour comes after its
// outer one in calls().
inline void recordingHandler() {
    calls().push_back({Cmd_GetId(), Cmd_GetFlags(), Cmd_GetParam(), Cmd_GetExtra(), Cmd_Depth()});
    if (auto it = behaviour().find(Cmd_GetId()); it != behaviour().end()) it->second();
}

// What the parts above the command system answer in a test; an answer
// left unset is the wire's default.
struct Above final : CommandShell,
                     CommandObjects,
                     CommandInterop,
                     CommandTranslator,
                     ScrapDialogs,
                     DateDialogs {
    int minimized = 0;
    std::function<int(int)> restriction;
    std::function<bool(int)> locked;
    bool translator = false;
    std::function<int(std::int32_t*)> code;
    std::function<int(std::int32_t*)> blockKind;
    std::function<int(DateFormatRecord*)> dateForm;
    std::function<int(std::int32_t*)> fileNameChoice;

    int minimizedDocWindows() override { return minimized; }
    int tableRestriction(int which) override { return restriction ? restriction(which) : 0; }
    bool actionLocked(int action) override { return locked && locked(action); }
    bool available() override { return translator; }
    int askCopyCode(std::int32_t* c) override { return code ? code(c) : 0; }
    int askPasteCode(std::int32_t* c) override { return code ? code(c) : 0; }
    int askBlockKind(std::int32_t* column) override { return blockKind ? blockKind(column) : 0; }
    int askDateForm(DateFormatRecord* r) override { return dateForm ? dateForm(r) : 0; }
    int askFileNameChoice(std::int32_t* c) override {
        return fileNameChoice ? fileNameChoice(c) : 0;
    }

    // The wires keep pointing at this object, so it must stay in place until uninstall().
    void install() {
        g_commandShell.install(this);
        g_commandObjects.install(this);
        g_commandInterop.install(this);
        g_commandTranslator.install(this);
        g_scrapDialogs.install(this);
        g_dateDialogs.install(this);
    }
    static void uninstall() {
        g_commandShell.install(nullptr);
        g_commandObjects.install(nullptr);
        g_commandInterop.install(nullptr);
        g_commandTranslator.install(nullptr);
        g_scrapDialogs.install(nullptr);
        g_dateDialogs.install(nullptr);
    }
};

class CommandTest : public test::ModelTest {
  protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        DocWinRec rec;
        // The addresses of two members serve as the windows: distinct and not null, with no real
        // window created.
        rec.docWindow = &docWindow_;
        rec.editWindow = &editWindow_;
        rec.doc = doc_;
        ASSERT_EQ(DocWin_Register(rec), 1);
        calls().clear();
        behaviour().clear();
        above_.install();
    }

    // The order matters: handlers and enable words go back first, so actions still posted run with
    // the table's own handlers, not the recording one. They run before the base class's TearDown.
    void TearDown() override {
        for (const auto& [action, old] : installed_)
            Cmd_InstallHandler(action, old.handler, old.bytes);
        for (const auto& [action, bits] : enableWords_) Cmd_SetEnableBits(action, bits);
        Above::uninstall();
        while (Cmd_HasPosted()) Cmd_RunPosted();
        behaviour().clear();
        test::ModelTest::TearDown();
    }

    // Puts the recording handler into the rows of these actions.
    void record(std::initializer_list<int> actions) {
        // The old handler and record size are saved before the install, because `row` refers to
        // the live table. emplace keeps the first entry, so naming an action twice still restores
        // the original. A row empty by design, such as 114, takes no handler.
        for (int action : actions) {
            const ActionRow& row = g_actionTable[action];
            installed_.emplace(action, Saved{row.handler, row.recordBytes});
            Cmd_InstallHandler(action, &recordingHandler);
        }
    }

    void setEnableBits(int action, std::uint32_t bits) {
        // The bits are set on every call, but only the first call's old word is kept. With 0x8000
        // in the table, setting 0x2 and then 0x40 still puts back 0x8000.
        enableWords_.emplace(action, Cmd_SetEnableBits(action, bits));
    }

    // Sets what the parts above answer, from a fresh start.
    Above& above() {
        // Each call drops the answers set before: above().minimized = 2 followed by
        // above().translator = true leaves minimized at 0. Keep the reference to set several.
        // Assigning in place keeps the installed wires valid.
        above_ = Above{};
        return above_;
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
    Above above_;
};

}  // namespace cmdtest
