#include "commands/action_table.h"
#include "commands/action_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

TEST(ActionTable, EveryNumberHasOneRowAndOneName) {
    std::set<std::string> names;
    for (int action = 0; action < kActionCount; ++action) {
        const std::string name(Cmd_ActionName(action));
        EXPECT_FALSE(name.empty()) << action;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_NE(g_actionTable[action].handler, nullptr) << action;
        // Every row is reached by its name, as key maps and macros name it.
        EXPECT_EQ(Cmd_FindAction(name), action) << name;
    }
    EXPECT_EQ(Cmd_ActionName(-1), "");
    EXPECT_EQ(Cmd_ActionName(kActionCount), "");
    EXPECT_EQ(Cmd_ActionName(0), "MoveLeft");
    EXPECT_EQ(Cmd_ActionName(605), "InputModeSet");
    EXPECT_EQ(Cmd_FindAction("Nothing"), -1);
}

// What the state column says agrees with who builds each row, however many
// rows each part has built so far.
TEST(ActionTable, HandlersAgreeWithWhoBuildsThem) {
    std::set<ActionOwner> owners;
    ActionHandler standIn = nullptr;
    for (int action = 0; action < kActionCount; ++action) {
        const ActionOwner owner = Cmd_ActionOwner(action);
        const ActionRow& row = g_actionTable[action];
        const HandlerState state = row.state;
        EXPECT_LE(owner, ActionOwner::kNone) << action;
        owners.insert(owner);
        // Rows the design leaves empty are never mistaken for missing work.
        EXPECT_EQ(owner == ActionOwner::kNone, state == HandlerState::kEmpty) << action;
        // Before any part installs its handlers, only the model's rows are
        // built: the table holds no handler of a higher layer.
        if (state == HandlerState::kBuilt) {
            EXPECT_EQ(owner, ActionOwner::kStyles) << action;
        }
        // Every row still waiting for its part runs the one stand-in.
        if (state == HandlerState::kPending) {
            if (!standIn) standIn = row.handler;
            EXPECT_EQ(row.handler, standIn) << action;
        }
        EXPECT_TRUE(state == HandlerState::kBuilt || state == HandlerState::kPending ||
                    state == HandlerState::kEmpty)
            << action;
    }
    // Every part named as an owner owns rows.
    for (int owner = 0; owner <= static_cast<int>(ActionOwner::kNone); ++owner)
        EXPECT_TRUE(owners.contains(static_cast<ActionOwner>(owner))) << owner;
    for (int action = 0; action < kActionCount; ++action) {
        if (g_actionTable[action].state != HandlerState::kPending) {
            EXPECT_NE(g_actionTable[action].handler, standIn) << action;
        }
    }
}

TEST(ActionTable, ColumnsHoldOnlyTheValuesTheDesignUses) {
    const std::set<std::uint32_t> masks = {
        0x1, 0x2, 0x3, 0x4, 0x5, 0x0FFFFFFF, 0x8FFFFFFF, 0x80000000, 0x80000001, 0x80000005};
    const std::set<std::uint32_t> prePost = {0, 0x1, 0x2, 0x3, 0x8, 0xA, 0x10, 0x12, 0x2E};
    constexpr std::uint32_t kKnownEnableBits =
        0x802FFEFF;  // every bit but 0x100, which no row uses
    // Conditions that exclude each other: no row asks for both.
    const std::uint32_t opposites[][2] = {
        {kEnNeedsBlock, kEnNoBlock},         {kEnNeedsCellBlock, kEnNoCellBlock},
        {kEnBodyTextOnly, kEnInnerTextOnly}, {kEnCellOnly, kEnNotInCell},
        {kEnOtherTextOnly, kEnNotOtherText}, {kEnNeedsObjects, kEnNoObjects},
        {kEnPenUp, kEnPenDown}};
    for (int action = 0; action < kActionCount; ++action) {
        const ActionRow& row = g_actionTable[action];
        EXPECT_TRUE(masks.contains(row.modeMask)) << action;
        EXPECT_TRUE(prePost.contains(row.prePost)) << action;
        EXPECT_EQ(row.enableBits & ~kKnownEnableBits, 0u) << action;
        EXPECT_LE(row.paramSize, 2084u) << action;
        for (const auto& pair : opposites)
            EXPECT_NE(row.enableBits & (pair[0] | pair[1]), pair[0] | pair[1]) << action;
        // A row without a handler takes no record.
        if (row.state == HandlerState::kEmpty) {
            EXPECT_EQ(row.paramSize, 0u) << action;
        }
        // Every caret movement, and only they, carries all the caret steps.
        if (row.prePost == 0x2E) {
            EXPECT_EQ(row.modeMask, 0x3u) << action;
        }
    }
}

struct RowCase {
    int action;
    std::uint32_t modeMask, prePost, enableBits, paramSize;
};

TEST(ActionTable, RowsThatStoredScriptsRelyOn) {
    const RowCase cases[] = {
        {0, 0x3, 0x2E, 0x8000, 0},
        {24, 0x3, 0x2E, 0x8080, 0},
        {25, 0x1, 0, 0x40002, 0},
        {47, 0x1, 0x10, 0x80200002, 0},
        {85, 0x8FFFFFFF, 0x2, 0xC00, 2084},
        {92, 0x5, 0x3, 0x80000000, 604},
        {93, 0x80000005, 0x3, 0x80000000, 604},
        {114, 0x0FFFFFFF, 0, 0, 0},
        {251, 0x8FFFFFFF, 0, 0x80040C0A, 604},
        {420, 0x1, 0, 0x80240096, 124},
        {589, 0x3, 0x2E, 0x8000, 12},
        {592, 0x5, 0, 0x80000000, 2048},
        {605, 0x1, 0, 0, 4},
    };
    for (const RowCase& c : cases) {
        const ActionRow& row = g_actionTable[c.action];
        EXPECT_EQ(row.modeMask, c.modeMask) << c.action;
        EXPECT_EQ(row.prePost, c.prePost) << c.action;
        EXPECT_EQ(row.enableBits, c.enableBits) << c.action;
        EXPECT_EQ(row.paramSize, c.paramSize) << c.action;
    }
}

TEST(ActionTable, LockableNamesAreFoundByName) {
    const std::map<std::string, int> lockable = {{"CaptionEdit", 303},
                                                 {"ChangePassword", 91},
                                                 {"FileOpen", 85},
                                                 {"PrintPreview", 92},
                                                 {"PrinterSetup", 251},
                                                 {"Print", 93},
                                                 {"Quit", 94},
                                                 {"SetScreenShowPicture", 219},
                                                 {"InsertTemplateField", 432},
                                                 {"InvokeChartDialog", 482}};
    for (const auto& [name, action] : lockable) EXPECT_EQ(Cmd_FindLockableAction(name), action);
    EXPECT_EQ(Cmd_FindLockableAction("MoveLeft"), -1);  // an action, but not a lockable one
    EXPECT_EQ(Cmd_FindLockableAction("Nothing"), -1);
    EXPECT_EQ(Cmd_FindLockableAction(""), -1);
}

void otherHandler() {}

TEST(ActionTable, HandlersOfHigherLayersAreInstalledIntoTheirRows) {
    const ActionHandler standIn = g_actionTable[85].handler;
    EXPECT_EQ(Cmd_InstallHandler(act::FileOpen, &otherHandler, 4096), standIn);
    EXPECT_EQ(g_actionTable[85].state, HandlerState::kBuilt);
    EXPECT_EQ(g_actionTable[85].recordBytes, 4096u);
    EXPECT_EQ(Cmd_InstallHandler(act::FileOpen, standIn), &otherHandler);
    EXPECT_EQ(g_actionTable[85].state, HandlerState::kPending);

    EXPECT_EQ(Cmd_InstallHandler(act::Action114, &otherHandler), nullptr);  // no handler by design
    EXPECT_EQ(g_actionTable[114].state, HandlerState::kEmpty);
    EXPECT_EQ(Cmd_InstallHandler(-1, &otherHandler), nullptr);
    EXPECT_EQ(Cmd_InstallHandler(kActionCount, &otherHandler), nullptr);
    EXPECT_EQ(Cmd_InstallHandler(act::FileOpen, nullptr), nullptr);
    EXPECT_EQ(g_actionTable[85].handler, standIn);
}

}  // namespace
