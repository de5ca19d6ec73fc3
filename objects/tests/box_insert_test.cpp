// Objects made from the drawing toolbar: the action each kind runs, and
// with the drawing-object mode on, a table's or picture's settings asked
// first and kept for the object when it is made.
#include "objects/drawing/box_insert.h"

#include <gtest/gtest.h>

#include <vector>

#include "commands/dispatcher.h"
#include "commands/tests/command_fixture.h"
#include "layout/edit/block.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/subtext.h"
#include "objects/drawing/drawing_order.h"

namespace {

class BoxInsertTest : public cmdtest::CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        record({260, 261, 262, 264, 265});
        // A button is made around the marked text; here none is needed.
        setEnableBits(262, 0);
        for (int action : {260, 261, 262, 264, 265})
            cmdtest::behaviour()[action] = [this] {
                // The dialog phase answers as the user did; performing makes it.
                const bool asks = Cmd_GetFlags() & kPhaseDialog;
                Cmd_SetResult(asks ? answer_ : 1);
            };
    }
    static std::vector<std::pair<int, int>> ran() {
        std::vector<std::pair<int, int>> out;
        for (const cmdtest::Call& c : cmdtest::calls())
            out.emplace_back(c.action, c.flags & (kPhaseDefaults | kPhaseDialog | kPhasePerform));
        return out;
    }
    int answer_ = 1;
};

constexpr int kAll = kPhaseDefaults | kPhaseDialog | kPhasePerform;
constexpr int kAsk = kPhaseDefaults | kPhaseDialog;

TEST_F(BoxInsertTest, WithoutTheObjectModeEachKindRunsItsAction) {
    const std::pair<int, int> cases[] = {{kToolTable, 260},
                                         {kToolTextBox, 261},
                                         {kToolButton, 262},
                                         {kToolPicture, 264},
                                         {kToolLine, 265}};
    for (const auto& [kind, action] : cases) {
        SCOPED_TRACE(kind);
        cmdtest::calls().clear();
        EXPECT_EQ(Box_InsertByTool(kind, ObjectMode::kOff), 1);
        EXPECT_EQ(ran(), (std::vector<std::pair<int, int>>{{action, kAll}}));
    }
    // An equation (3) and unknown kinds have no object here.
    cmdtest::calls().clear();
    EXPECT_EQ(Box_InsertByTool(3, ObjectMode::kOff), 0);
    EXPECT_EQ(Box_InsertByTool(9, ObjectMode::kOn), 0);
    EXPECT_TRUE(cmdtest::calls().empty());
}

TEST_F(BoxInsertTest, AFramedPictureKeepsTheSettingsAskedFirst) {
    ASSERT_TRUE(Doc_TextKindNonZero());
    EXPECT_EQ(Box_InsertByTool(kToolPicture, ObjectMode::kOn), 1);
    // Asked, not made: the picture frame tool waits for its frame.
    ASSERT_EQ(ran(), (std::vector<std::pair<int, int>>{{264, kAsk}}));
    EXPECT_TRUE(DrawTool_Creates(g_drawTool));
    EXPECT_EQ(g_drawTool.shapeType, kFrameToolPicture);
    g_drawTool = DrawToolState{};

    // Cancelled in its dialog: nothing is made.
    cmdtest::calls().clear();
    answer_ = 2;
    EXPECT_EQ(Box_InsertByTool(kToolTable, ObjectMode::kOn), 0);
    EXPECT_EQ(ran(), (std::vector<std::pair<int, int>>{{260, kAsk}}));
}

TEST_F(BoxInsertTest, AButtonAroundMarkedTextIsMadeAtOnce) {
    Paragraph* head = setBody({"press here"});
    Block_Begin(kBlockLinear, head, 6, 0);
    Block_Extend(head, 10, 0);
    // No frame waits: the button takes the marked text where it stands.
    EXPECT_EQ(Box_InsertByTool(kToolButton, ObjectMode::kOn), 1);
    EXPECT_EQ(ran(), (std::vector<std::pair<int, int>>{{262, kAll}}));
    EXPECT_FALSE(DrawTool_Creates(g_drawTool));
    Block_End(0);
}

TEST_F(BoxInsertTest, OtherInnerTextsMakeObjectsAtTheCaret) {
    g_edit->textKind = 0;
    EXPECT_EQ(Box_InsertByTool(kToolPicture, ObjectMode::kOn), 1);
    EXPECT_EQ(ran(), (std::vector<std::pair<int, int>>{{264, kAll}}));
    g_edit->textKind = kTextBody;
}

}  // namespace
