// Locks between processes: a second process sees the holder, a lock of a
// killed process is taken over, and a save's rename keeps the lock.
#include "platform/lock/file_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/child_process.h"
#include "platform/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

class FileLockTest : public ::testing::Test {
  protected:
    test::TestHome home_;
    std::string folder_ = home_.path("docs") + "/";
    std::string doc_ = folder_ + "letter.jwd";

    void SetUp() override {
        fs::create_directories(folder_);
        std::ofstream(doc_) << "x";
    }
};

std::string text(const std::array<char, 80>& field) {
    return std::string(field.data());
}

// The answer of FChk_Lock in a child process: 2 in use by this user, 10 a
// handle, 20 + n for the other answers -n.
int lockInChild(const std::string& path) {
    const ChildResult r = L20_RunInChild([&] {
        LockHolder h;
        const int answer = FChk_Lock(path, 1, &h);
        if (answer == kLockInUse) return text(h.user) == text(FChk_Self().user) ? 2 : 3;
        return answer >= 0 ? 10 : 20 - answer;
    });
    EXPECT_TRUE(r.exited);
    return r.status;
}

TEST_F(FileLockTest, SecondProcessSeesTheHolderAndItsProbeTakesNothing) {
    const int h = FChk_Lock(doc_, 1, nullptr);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(fs::exists(FChk_LockFileName(doc_)));
    EXPECT_EQ(lockInChild(doc_), 2);  // in use, named by this user

    const ChildResult probe = L20_RunInChild([&] {
        LockHolder holder;
        if (FChk_LockReadOnly(doc_, 1, &holder) != kLockInUse) return 1;
        if (text(holder.machine) != text(FChk_Self().machine)) return 2;
        if (holder.pid != getppid()) return 3;
        return FChk_Lock(doc_, 0, nullptr) == kLockNone ? 0 : 4;  // readers hold nothing
    });
    EXPECT_TRUE(probe.exited);
    EXPECT_EQ(probe.status, 0);

    FChk_Unlock(h);
    EXPECT_FALSE(fs::exists(FChk_LockFileName(doc_)));
    EXPECT_EQ(lockInChild(doc_), 10);  // free again
}

TEST_F(FileLockTest, LockOfAKilledProcessIsTakenOver) {
    const ChildResult r = L20_RunInChild([&] {
        if (FChk_Lock(doc_, 1, nullptr) < 0) return 1;
        L20_KillSelf();
    });
    ASSERT_TRUE(r.killed);
    ASSERT_TRUE(fs::exists(FChk_LockFileName(doc_)));  // left behind
    LockHolder holder;
    const int h = FChk_Lock(doc_, 1, &holder);
    ASSERT_GE(h, 0);
    LockHolder mine;
    std::string path;
    ASSERT_TRUE(FChk_GetInfo(h, &path, &mine));
    EXPECT_EQ(path, doc_);
    EXPECT_EQ(mine.pid, FChk_Self().pid);
    FChk_Unlock(h);
}

TEST_F(FileLockTest, AHolderOnAnotherMachineCountsWhileItsFileIsThere) {
    std::ofstream(FChk_LockFileName(doc_)) << "jwlock 1\nuser=kim\nmachine=far-away\npid=7\n";
    LockHolder holder;
    EXPECT_EQ(FChk_Lock(doc_, 1, &holder), kLockInUse);
    EXPECT_EQ(text(holder.user), "kim");
    EXPECT_EQ(text(holder.machine), "far-away");
    EXPECT_EQ(holder.noName, 0);
    // A damaged file names nobody and is taken over.
    std::ofstream(FChk_LockFileName(doc_)) << "garbage";
    const int h = FChk_Lock(doc_, 1, &holder);
    EXPECT_GE(h, 0);
    FChk_Unlock(h);
}

TEST_F(FileLockTest, SameProcessTwiceIsRefusedAndSavesKeepTheLock) {
    const int h = FChk_Lock(doc_, 1, nullptr);
    ASSERT_GE(h, 0);
    EXPECT_EQ(FChk_Lock(doc_, 1, nullptr), kLockInUse);
    EXPECT_EQ(FChk_LockReadOnly(doc_, 1, nullptr), kLockInUse);
    // A safe save renames a new file over the document: the lock stays.
    std::ofstream(folder_ + "new.tmp") << "y";
    fs::rename(folder_ + "new.tmp", doc_);
    EXPECT_EQ(FChk_Refresh(h), 1);
    EXPECT_EQ(FChk_Relock(h), h);
    // A lock file removed by someone is lost; relocking takes it again.
    fs::remove(FChk_LockFileName(doc_));
    EXPECT_EQ(FChk_Refresh(h), 0);
    const int again = FChk_Relock(h);
    ASSERT_GE(again, 0);
    EXPECT_EQ(FChk_Refresh(again), 1);
    FChk_Unlock(again);
    EXPECT_EQ(FChk_Refresh(again), 0);
    EXPECT_EQ(FChk_GetInfo(again, nullptr, nullptr), 0);
}

TEST_F(FileLockTest, FoldersWithoutLocks) {
    EXPECT_EQ(FChk_Lock("letter.jwd", 1, nullptr), kLockNone);  // no folder
    EXPECT_EQ(FChk_Lock(home_.path("missing") + "/a.jwd", 1, nullptr), kLockNone);
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(folder_.c_str(), W_OK) == 0) GTEST_SKIP() << "running as a user who writes anywhere";
    EXPECT_EQ(FChk_Lock(doc_, 1, nullptr), kLockNone);
    EXPECT_EQ(FChk_LockReadOnly(doc_, 1, nullptr), kLockProbed);
}

TEST_F(FileLockTest, StartUpRemovesWhatAKilledSessionOfThisUserLeft) {
    const std::string userFolder = home_.path("user");
    fs::create_directories(userFolder);
    const ChildResult r = L20_RunInChild([&] {
        FChk_SetUserFolder(userFolder);
        if (FChk_Lock(doc_, 1, nullptr) < 0) return 1;
        L20_KillSelf();
    });
    ASSERT_TRUE(r.killed);
    ASSERT_TRUE(fs::exists(FChk_LockFileName(doc_)));
    FChk_SetUserFolder(userFolder);
    EXPECT_FALSE(fs::exists(FChk_LockFileName(doc_)));
}

// A document whose name leaves no room for ".<name>.jwlock" in a folder
// entry still gets a lock, named by a digest and naming its document
// inside; names that differ only near their end get locks of their own.
TEST_F(FileLockTest, DocumentsWithLongNamesAreLockedToo) {
    for (const std::size_t length :
         {std::size_t{200}, std::size_t{248}, std::size_t{250}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string leaf = std::string(length - 5, 'n') + "a.jwd";
        const std::string twin = std::string(length - 5, 'n') + "b.jwd";
        for (const std::string& name : {leaf, twin}) std::ofstream(folder_ + name) << "x";
        const int h = FChk_Lock(folder_ + leaf, 1, nullptr);
        ASSERT_GE(h, 0);
        const std::string lockFile = FChk_LockFileName(folder_ + leaf);
        ASSERT_TRUE(fs::exists(lockFile));
        EXPECT_LE(fs::path(lockFile).filename().string().size(), 255u);
        std::ifstream in(lockFile);
        const std::string content((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        EXPECT_NE(content.find("document=" + leaf + "\n"), std::string::npos);
        EXPECT_EQ(lockInChild(folder_ + leaf), 2);  // a second copy sees it in use
        EXPECT_NE(FChk_LockFileName(folder_ + twin), lockFile);
        EXPECT_EQ(lockInChild(folder_ + twin), 10);
        FChk_Unlock(h);
        EXPECT_FALSE(fs::exists(lockFile));
    }
}

}  // namespace
