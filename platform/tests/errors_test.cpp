/*
 * Tests the error record: one pending error, a queue behind it, and scopes that set both aside.
 * Most tests raise errors in a known order and compare the whole list that drainErrors answers,
 * pending error first. Leaving a scope either drops its errors or adds them after the outer ones.
 * The last test checks how errno values become error codes.
 */
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/tests/test_support.h"

namespace {

using Err = test::Error;
using test::drainErrors;

class ErrorsTest : public ::testing::Test {
protected:
    void SetUp() override { drainErrors(); }
    // Scopes are left before draining, because errors of an outer level are out of reach while an
    // inner one is open.
    void TearDown() override {
        while (L20_ErrorDepth() > 0) L20_ErrorPop();
        drainErrors();
    }
};

TEST_F(ErrorsTest, FirstErrorIsPendingLaterOnesQueueInOrder) {
    L20_SetErrorStr(kErrNoSuchFile, "a.jwd");
    L20_SetError(kErrNoMemory);
    L20_SetErrorText("whole message");
    EXPECT_EQ(L20_GetError(), kErrNoSuchFile);
    EXPECT_EQ(L20_GetErrorStr(), "a.jwd");

    std::uint32_t code = 0;
    EXPECT_TRUE(L20_ErrorNext(&code, nullptr, false));
    EXPECT_EQ(code, kErrNoMemory);  // peeking leaves it queued
    EXPECT_EQ(drainErrors(), (std::vector<Err>{{kErrNoSuchFile, "a.jwd"},
                                           {kErrNoMemory, ""},
                                           {kErrMessageText, "whole message"}}));
}

TEST_F(ErrorsTest, RepeatedReportOfOneFailureIsKeptOnce) {
    L20_SetError(kErrNoMemory);
    L20_SetError(kErrNoMemory);
    L20_SetErrorStr(kErrNoSuchFile, "x");
    L20_SetErrorStr(kErrNoSuchFile, "x");
    // Four reports, but each pair agrees in code and text, so two remain.
    EXPECT_EQ(drainErrors().size(), 2u);
}

TEST_F(ErrorsTest, ZeroClearsOnlyThePendingSlot) {
    L20_SetError(kErrNoMemory);
    L20_SetError(kErrBlockTooLarge);
    // Zero removes the first error and leaves the queue; L20_ErrorDiscard below does the opposite
    // and removes the later one.
    L20_SetError(0);
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_EQ(drainErrors(), (std::vector<Err>{{kErrBlockTooLarge, ""}}));
    L20_SetError(kErrNoMemory);
    L20_SetError(kErrBlockTooLarge);
    L20_ErrorDiscard();
    EXPECT_EQ(drainErrors(), (std::vector<Err>{{kErrNoMemory, ""}}));
}

TEST_F(ErrorsTest, PopDropsErrorsRaisedInsideAndRestoresOuterOnes) {
    L20_SetErrorStr(kErrNoSuchFile, "outer");
    L20_ErrorPush();
    EXPECT_EQ(L20_GetError(), 0u);  // the scope starts clean
    L20_SetError(kErrNoMemory);
    L20_SetError(kErrBlockTooLarge);
    L20_ErrorPop();
    EXPECT_EQ(drainErrors(), (std::vector<Err>{{kErrNoSuchFile, "outer"}}));
}

TEST_F(ErrorsTest, PopKeepQueuesInnerErrorsAfterOuterOnes) {
    L20_SetError(kErrNoSuchFile);
    L20_ErrorPush();
    L20_SetError(kErrNoMemory);
    L20_ErrorPush();
    L20_SetError(kErrBlockTooLarge);
    // The error joins the middle scope behind its own pending one, and the next pop moves both
    // behind the outer error.
    L20_ErrorPopKeep();
    EXPECT_EQ(L20_GetError(), kErrNoMemory);
    L20_ErrorPopKeep();
    EXPECT_EQ(drainErrors(), (std::vector<Err>{
                              {kErrNoSuchFile, ""}, {kErrNoMemory, ""}, {kErrBlockTooLarge, ""}}));
}

TEST_F(ErrorsTest, PopKeepIntoAnEmptyOuterStateMakesInnerErrorPending) {
    {
        // The scope opens on construction and closes at the brace; without keep() its errors are
        // dropped, as the second block shows.
        ErrorScope scope;
        L20_SetErrorStr(kErrNoSuchFile, "inner");
        scope.keep();
    }
    EXPECT_EQ(L20_GetError(), kErrNoSuchFile);
    {
        ErrorScope dropped;
        L20_SetError(kErrNoMemory);
    }
    EXPECT_EQ(drainErrors(), (std::vector<Err>{{kErrNoSuchFile, "inner"}}));
}

TEST_F(ErrorsTest, UnbalancedPopChangesNothing) {
    L20_SetError(kErrNoMemory);
    L20_ErrorPop();
    L20_ErrorPopKeep();
    EXPECT_EQ(L20_ErrorDepth(), 0);
    EXPECT_EQ(L20_GetError(), kErrNoMemory);
}

// The codes are not simply errno plus a base: on Linux EDEADLK is 35 but its code ends in 0x24,
// which is 36. Zero gets the same code as ETIMEDOUT.
TEST(ErrFromErrno, MapsToRunTimeNumbersOfTheErrorTable) {
    struct Row {
        int err;
        std::uint32_t code;
    };
    for (Row row : {Row{ENOENT, 0x20000002u}, Row{EACCES, 0x2000000Du}, Row{ENOSPC, 0x2000001Cu},
                    Row{EDEADLK, 0x20000024u}, Row{ENAMETOOLONG, 0x20000026u},
                    Row{ETIMEDOUT, 0x20000005u}, Row{0, 0x20000005u}})
        EXPECT_EQ(Err_FromErrno(row.err), row.code) << "errno " << row.err;
}

}  // namespace
