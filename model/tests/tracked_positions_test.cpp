// Tracked positions follow every edit of their text and are let go when
// their paragraph is freed.
#include "model/tracked_positions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/tests/model_fixture.h"
#include "model/text_internal.h"

namespace {

using test::textOf;

class TrackedPositionsTest : public test::ModelTest {
  protected:
    void TearDown() override {
        EXPECT_EQ(Text_TrackedCount(), 0);
        test::ModelTest::TearDown();
    }
};

// Each edit of "abcdef", "ghi" and where the positions at 'c' of the first
// paragraph and 'h' of the second are afterwards: the character they
// stood at, "^" for the place of a deleted one.
TEST_F(TrackedPositionsTest, PositionsFollowInsertionsDeletionsSplitsAndJoins) {
    struct Case {
        const char* name;
        std::function<void(Paragraph* first, Paragraph* second)> edit;
        std::int32_t firstPara, firstIndex;  // where 'c' is tracked to
        std::int32_t secondPara, secondIndex;
    };
    const HString xy = u"xy";
    const std::vector<Case> cases = {
        {"insert before",
         [&](Paragraph* p, Paragraph*) { EXPECT_EQ(Para_InsertUnits(p, 1, xy.data(), 2), 1); }, 0,
         4, 1, 1},
        {"insert at",
         [&](Paragraph* p, Paragraph*) { EXPECT_EQ(Para_InsertUnits(p, 2, xy.data(), 2), 1); }, 0,
         4, 1, 1},
        {"insert after",
         [&](Paragraph* p, Paragraph*) { EXPECT_EQ(Para_InsertUnits(p, 3, xy.data(), 2), 1); }, 0,
         2, 1, 1},
        {"remove before",
         [](Paragraph* p, Paragraph*) { Para_RemoveUnits(p, 0, 2, AnchorMode::kOff); }, 0, 0, 1, 1},
        {"remove around",
         [](Paragraph* p, Paragraph*) { Para_RemoveUnits(p, 1, 3, AnchorMode::kOff); }, 0, 1, 1, 1},
        {"remove after",
         [](Paragraph* p, Paragraph*) { Para_RemoveUnits(p, 3, 2, AnchorMode::kOff); }, 0, 2, 1, 1},
        {"split before", [](Paragraph* p, Paragraph*) { EXPECT_EQ(Para_SplitAt(p, p, 0, 1), 1); },
         1, 1, 2, 1},
        {"split at", [](Paragraph* p, Paragraph*) { EXPECT_EQ(Para_SplitAt(p, p, 0, 2), 1); }, 1, 0,
         2, 1},
        {"split after", [](Paragraph* p, Paragraph*) { EXPECT_EQ(Para_SplitAt(p, p, 0, 4), 1); }, 0,
         2, 2, 1},
        {"join", [](Paragraph* p, Paragraph*) { EXPECT_EQ(Para_MergeWithNext(p, p, 0), 1); }, 0, 2,
         0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paragraph* head = setBody({"abcdef", "ghi"});
        TrackedPos atC(head, 2);
        TrackedPos atH(head->next, 1);
        c.edit(head, head->next);
        ASSERT_FALSE(atC.lost());
        ASSERT_FALSE(atH.lost());
        EXPECT_EQ(atC.para(), nth(c.firstPara));
        EXPECT_EQ(atC.index(), c.firstIndex);
        EXPECT_EQ(atH.para(), nth(c.secondPara));
        EXPECT_EQ(atH.index(), c.secondIndex);
    }
}

// A paragraph taken out of its text leaves its positions where it stood:
// at the start of the paragraph after it, or at the end of the one before
// when it was the last.
TEST_F(TrackedPositionsTest, APositionInARemovedParagraphGoesWhereItStood) {
    struct Case {
        const char* name;
        std::int32_t removed;  // the paragraph of "ab", "cd", "ef" taken out
        std::int32_t para, index;
    };
    for (const Case& c : {Case{"middle", 1, 1, 0}, Case{"last", 2, 1, 2}}) {
        SCOPED_TRACE(c.name);
        Paragraph* head = setBody({"ab", "cd", "ef"});
        TrackedPos inRemoved(nth(c.removed), 1);
        TrackedPos elsewhere(head, 1);
        Para_UnlinkFree(head, nth(c.removed), 0);
        ASSERT_FALSE(inRemoved.lost());
        EXPECT_EQ(inRemoved.para(), nth(c.para));
        EXPECT_EQ(inRemoved.index(), c.index);
        EXPECT_EQ(elsewhere.para(), head);
        EXPECT_EQ(elsewhere.index(), 1);
    }
}

// A text freed whole takes its positions with it.
TEST_F(TrackedPositionsTest, APositionInAFreedTextIsLost) {
    Paragraph* ring = Para_NewEmpty();
    ASSERT_NE(ring, nullptr);
    Paragraph* second = Para_NewAfter(ring, 1, 1, WithShapes::kNo);
    ASSERT_NE(second, nullptr);
    TrackedPos inHead(ring, 0);
    TrackedPos inSecond(second, 0);
    Para_FreeList(ring, 0);
    EXPECT_TRUE(inHead.lost());
    EXPECT_TRUE(inSecond.lost());
    EXPECT_EQ(inSecond.index(), 0);
}

// A cut takes whole paragraphs out of the text: what was tracked in them
// goes to the place of the cut, not into the scrap.
TEST_F(TrackedPositionsTest, APositionInACutParagraphStaysInTheText) {
    Paragraph* head = setBody({"ab", "cd", "ef"});
    TrackedPos inCut(head->next, 1);
    selectBlock(head, 1, head->next->next, 1);
    ASSERT_EQ(Scrap_CutCopyBlock(kScrapCut, 0), 1);
    ASSERT_EQ(bodyTexts(), std::vector<std::string>{"af"});
    EXPECT_EQ(inCut.para(), head);
    EXPECT_EQ(inCut.index(), 1);
}

// An object whose text is deleted takes the tracked positions of that text
// with it.
TEST_F(TrackedPositionsTest, DeletingAControlLosesThePositionsInItsText) {
    Paragraph* head = setBody({"ab"});
    HChar* unit = insertControl(head, 1, kCtrlFootnote);
    Paragraph* noteText = *Ctrl_OwnText(unit);
    TrackedPos inNote(noteText, 0);
    TrackedPos afterNote(head, 5);
    ASSERT_EQ(Text_Delete(head, 1, 4, AnchorMode::kOff, Confirm::kNo, 0), 1);
    EXPECT_TRUE(inNote.lost());
    EXPECT_EQ(afterNote.para(), head);
    EXPECT_EQ(afterNote.index(), 1);
}

TEST_F(TrackedPositionsTest, ThirtyOnePositionsAtMost) {
    Paragraph* head = setBody({"ab"});
    std::vector<std::unique_ptr<TrackedPos>> kept;
    for (int i = 0; i < 31; ++i) kept.push_back(std::make_unique<TrackedPos>(head, 1));
    EXPECT_EQ(Text_TrackedCount(), 31);
    Paragraph* para = head;
    std::int32_t index = 0;
    EXPECT_EQ(Text_TrackPos(&para, &index), 0);
    // One that could not be tracked is lost, never a raw pointer.
    const TrackedPos untracked(head, 1);
    EXPECT_TRUE(untracked.lost());
    kept.pop_back();
    const int slot = Text_TrackPos(&para, &index);
    EXPECT_GT(slot, 0);
    Text_UntrackPos(slot);
    Text_UntrackPos(slot);  // a second release changes nothing
    Text_UntrackPos(0);     // nor does the caret's slot
    EXPECT_EQ(Text_TrackedCount(), 30);
}

}  // namespace
