/*
 * Runs the document walkers over small texts and compares what the callbacks saw, in which order,
 * and what the walk answered. Doc_WalkTextRange reports controls to a single function, Doc_WalkRun
 * and Doc_WalkParaRange drive a set of callbacks held in a WalkCtx, and Doc_ForEachParagraphDeep
 * hands over paragraphs. In each of them the callback's answer decides whether the walk goes on,
 * so the tests count calls as well as checking results.
 */
#include "model/walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tests/model_fixture.h"

namespace {

using test::ModelTest;

class WalkerTest : public ModelTest {
  protected:
    // A paragraph holding a table whose two cells each hold one tab.
    FloatObj* tableWithTwoTabbedCells() {
        setBody({"x"});
        // The box goes in front of the "x", so a walk has to come back out of the cells to reach
        // that character.
        FloatObj* box = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
        for (int k = 0; k < 2; ++k) {
            TableCell cell;
            cell.text = Para_NewEmpty();
            fill(cell.text, "{9}");
            box->box.cells.push_back(cell);
        }
        return box;
    }
};

TEST_F(WalkerTest, ControlWalkDescendsIntoCellsAndCountsTheirControls) {
    tableWithTwoTabbedCells();
    std::vector<int> codes;
    int result = 0;
    const std::int32_t count = Doc_WalkTextRange(
        [&](int code, HChar*, Paragraph*, std::int32_t) {
            codes.push_back(code);
            return kWalkContinue | kWalkDescend;
        },
        &result, nullptr);
    // The box counts once and the tab in each cell once, 1 + 2 = 3, with the box reported ahead of
    // its contents.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(codes, (std::vector<int>{kCtrlBox, kCtrlTab, kCtrlTab}));
    EXPECT_EQ(result, 1);
}

TEST_F(WalkerTest, ControlWalkStopsWhenTheFunctionSaysSo) {
    tableWithTwoTabbedCells();
    int calls = 0;
    // Starts at 1 so that the 0 expected below can only have been written by the walk.
    int result = 1;
    Doc_WalkTextRange(
        [&](int code, HChar*, Paragraph*, std::int32_t) {
            ++calls;
            return code == kCtrlTab ? 0 : (kWalkContinue | kWalkDescend);
        },
        &result, nullptr);
    // The box and the first cell's tab; the stop inside a cell ends the whole walk, so the second
    // cell is not reached.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(result, 0);
}

TEST_F(WalkerTest, ControlWalkNeverSeesTheParagraphEndAndKeepsToItsRange) {
    setBody({"a{9}b", "{9}c{9}", "{9}"});
    std::vector<std::pair<Paragraph*, std::int32_t>> seen;
    // The first tab fills units 0 to 3 and "c" stands at 4, so a start at 4 skips that tab and
    // finds the one at 5. The end index -1 takes in the rest of the paragraph, but not the tab in
    // the next one.
    WalkRange range{nth(1), 4, nth(1), -1};
    const std::int32_t count = Doc_WalkTextRange(
        [&](int code, HChar*, Paragraph* p, std::int32_t i) {
            EXPECT_NE(code, kCtrlParaEnd);
            seen.emplace_back(p, i);
            return kWalkContinue;
        },
        nullptr, &range);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(nth(1), 5));
    // Without a range the whole text is walked: 1 + 2 + 1 tabs.
    EXPECT_EQ(Doc_WalkTextRange([](int, HChar*, Paragraph*, std::int32_t) { return 1; }, nullptr,
                                nullptr),
              4);
}

TEST_F(WalkerTest, GeneralWalkVisitsParagraphsCharactersControlsAndCells) {
    tableWithTwoTabbedCells();
    std::string log;
    WalkCtx ctx;
    ctx.fromPara = body();
    ctx.cb.onBegin = [&](WalkCtx&, void*) {
        log += "B";
        return 1;
    };
    ctx.cb.onEnd = [&](WalkCtx&) {
        log += "E";
        // This 0 does not become the result of the walk, which still answers 1.
        return 0;
    };
    ctx.cb.onParaBegin = [&](WalkCtx& c, Paragraph*, std::int32_t, std::int32_t) {
        log.append(1, '(').append(std::to_string(c.depth));
        return 1;
    };
    ctx.cb.onParaEnd = [&](WalkCtx&, Paragraph*) { log += ")"; };
    ctx.cb.onCtrl = [&](WalkCtx&, int code, HChar*, Paragraph*, std::int32_t) {
        log.append(1, 'c').append(std::to_string(code));
        return 1;
    };
    ctx.cb.onChar = [&](WalkCtx&, HChar code) {
        // The paragraph end arrives here as a character, unlike the box and the tabs, which go to
        // onCtrl.
        log += code == kCtrlParaEnd ? std::string("^") : std::string(1, static_cast<char>(code));
        return 1;
    };
    ctx.cb.onEnterCell = [&](WalkCtx&, CtrlData*, TableCell*, std::int32_t index) {
        log.append(1, '[').append(std::to_string(index));
        return 1;
    };
    ctx.cb.onLeaveCell = [&](WalkCtx&, std::int32_t) {
        log += "]";
        return 1;
    };
    EXPECT_EQ(Doc_WalkRun(ctx), 1);
    // The box's cells come first, then its own (caption) ring.
    EXPECT_EQ(log, "B(0c10[0(2c9^)][1(2c9^)](1^)x^)E");
}

TEST_F(WalkerTest, NoControlDataFlagReportsABoxWithoutEnteringIt) {
    tableWithTwoTabbedCells();
    int controls = 0;
    int cells = 0;
    WalkCtx ctx;
    ctx.fromPara = body();
    ctx.walkFlags = kWalkNoControlData;
    ctx.cb.onCtrl = [&](WalkCtx&, int, HChar*, Paragraph*, std::int32_t) {
        ++controls;
        return 1;
    };
    ctx.cb.onEnterCell = [&](WalkCtx&, CtrlData*, TableCell*, std::int32_t) {
        ++cells;
        return 1;
    };
    Doc_WalkRun(ctx);
    // With the flag set, the tabs inside the cells go unreported too, so the count is 1 instead of
    // 3.
    EXPECT_EQ(controls, 1);
    EXPECT_EQ(cells, 0);
}

TEST_F(WalkerTest, BeginAnsweringZeroWalksNothing) {
    setBody({"abc"});
    bool visited = false, ended = false;
    WalkCtx ctx;
    ctx.fromPara = body();
    ctx.cb.onBegin = [](WalkCtx&, void*) { return 0; };
    ctx.cb.onChar = [&](WalkCtx&, HChar) {
        visited = true;
        return 1;
    };
    ctx.cb.onEnd = [&](WalkCtx&) {
        ended = true;
        return 1;
    };
    EXPECT_EQ(Doc_WalkRun(ctx), 0);
    EXPECT_FALSE(visited);
    // onEnd is not called after a refused begin, so it cannot be relied on to undo what onBegin
    // did before answering 0.
    EXPECT_FALSE(ended);
}

TEST_F(WalkerTest, WalkStartedWithAPendingErrorVisitsNothing) {
    setBody({"abc"});
    int chars = 0;
    WalkCtx ctx;
    ctx.cb.onChar = [&](WalkCtx&, HChar) {
        ++chars;
        return 1;
    };
    L20_SetErrorText("earlier failure");
    // The answer is 1 even though nothing was visited, so the result alone does not show that the
    // walk was skipped.
    EXPECT_EQ(Doc_WalkParaRange(ctx, body(), 0, nullptr, 0), 1);
    EXPECT_EQ(chars, 0);
    // The error has to be cleared before the same context can visit anything.
    L20_SetError(0);
    EXPECT_EQ(Doc_WalkParaRange(ctx, body(), 1, nullptr, 0), 1);
    EXPECT_EQ(chars, 3);  // "b", "c" and the paragraph end
}

TEST_F(WalkerTest, AResultOtherThanOneStopsTheWalkAndIsReturned) {
    setBody({"abc", "def"});
    std::string seen;
    WalkCtx ctx;
    ctx.cb.onChar = [&](WalkCtx&, HChar c) {
        seen += static_cast<char>(c);
        return c == 'e' ? 7 : 1;
    };
    EXPECT_EQ(Doc_WalkParaRange(ctx, body(), 0, nullptr, 0), 7);
    // The character that stops the walk has already been delivered, hence the "e" but no "f". The
    // paragraph end between the two texts comes through as "\r".
    EXPECT_EQ(seen, "abc\rde");
}

TEST_F(WalkerTest, DeepParagraphWalkReachesNestedTexts) {
    setBody({"a", "b"});
    Paragraph* noteText = *Ctrl_OwnText(insertControl(nth(1), 0, kCtrlFootnote));
    int paragraphs = 0;
    bool sawNote = false;
    Doc_ForEachParagraphDeep(body(), [&](Paragraph* p) {
        ++paragraphs;
        sawNote |= p == noteText;
        return 1;
    });
    // The two body paragraphs and the footnote's own one.
    EXPECT_EQ(paragraphs, 3);
    EXPECT_TRUE(sawNote);
    paragraphs = 0;
    // The first call gives 1 < 2 and goes on, the second 2 < 2 and stops; the walk then answers 0
    // with one paragraph left unvisited.
    EXPECT_EQ(Doc_ForEachParagraphDeep(body(), [&](Paragraph*) { return ++paragraphs < 2; }), 0);
    EXPECT_EQ(paragraphs, 2);
}

}  // namespace
