/*
 * Tests the file calls on real files in a temporary home, and then the child process and path
 * helpers. A failing file call answers -1 and records an error code made from errno, usually with
 * the path, so the failure tests check both the answer and the record. Draining the record after a
 * failure keeps it from being counted in the next check. The safe-saving test runs the calls in
 * the order a save needs: write a new file, sync it, link the old one, rename.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/child_process.h"
#include "platform/tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using test::TestHome;

class FilesTest : public ::testing::Test {
  protected:
    std::string file(const char* name) const { return home_.path(name); }

    // The single error recorded since the last check.
    test::Error onlyError() {
        auto errors = test::drainErrors();
        EXPECT_EQ(errors.size(), 1u);
        // EXPECT_EQ does not stop the test, so an empty list has to be handled here before it is
        // indexed.
        return errors.empty() ? test::Error{} : errors[0];
    }

    TestHome home_;
};

TEST_F(FilesTest, CreateWriteSeekReadRoundTrip) {
    const std::string path = file("doc.jwd");
    const int fd = L20_FileCreate(path.c_str());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(L20_FileWrite(fd, "hello, world", 12), 12);
    EXPECT_EQ(L20_FileLength(fd), 12);
    EXPECT_EQ(L20_FileSeek(fd, 7, kSeekSet), 7);
    char buffer[32] = {};
    // Five bytes are left from offset 7 of 12. The zeroed buffer also ends the text for the string
    // comparison below.
    EXPECT_EQ(L20_FileRead(fd, buffer, 10), 5);  // fewer only at the end
    EXPECT_STREQ(buffer, "world");
    // Offsets are counted from the end and then from the current place: 12 - 5 = 7, then 7 - 2 =
    // 5.
    EXPECT_EQ(L20_FileSeek(fd, -5, kSeekEnd), 7);
    EXPECT_EQ(L20_FileSeek(fd, -2, kSeekCur), 5);
    EXPECT_EQ(L20_FileRead(fd, buffer, 0), 0);
    EXPECT_EQ(L20_FileClose(fd), 0);
    EXPECT_TRUE(test::drainErrors().empty());

    // Creating again empties the file.
    const int again = L20_FileCreate(path.c_str());
    EXPECT_EQ(L20_FileLength(again), 0);
    L20_FileClose(again);
}

TEST_F(FilesTest, HandlesAreNotInheritedByStartedPrograms) {
    home_.write(file("a"), "x");
    for (int fd : {L20_FileOpen(file("a").c_str(), kFileRead), L20_FileCreate(file("b").c_str())}) {
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
        L20_FileClose(fd);
    }
}

TEST_F(FilesTest, OffsetsBeyondFourGigabytes) {
    const std::string path = file("big");
    const int fd = L20_FileCreate(path.c_str());
    // 5 GiB and 3 bytes, which does not fit in 32 bits; an offset cut short anywhere would land at
    // 1 GiB + 3. Only one byte is written, after a gap.
    const std::int64_t far = (std::int64_t{5} << 30) + 3;
    ASSERT_EQ(L20_FileSeek(fd, far, kSeekSet), far);
    ASSERT_EQ(L20_FileWrite(fd, "z", 1), 1);
    EXPECT_EQ(L20_FileLength(fd), far + 1);
    EXPECT_EQ(L20_FileSeek(fd, -1, kSeekEnd), far);
    char c = 0;
    EXPECT_EQ(L20_FileRead(fd, &c, 1), 1);
    EXPECT_EQ(c, 'z');
    L20_FileClose(fd);
}

TEST_F(FilesTest, ModesLimitWhatAHandleMayDo) {
    const std::string path = file("m");
    home_.write(path, "abc");
    char buffer[4];

    const int reader = L20_FileOpen(path.c_str(), kFileRead);
    EXPECT_EQ(L20_FileWrite(reader, "x", 1), -1);
    // Only the handle was passed to the write, so the path in the error must have been remembered
    // since the file was opened.
    EXPECT_EQ(onlyError(), (test::Error{Err_FromErrno(EBADF), path}));
    L20_FileClose(reader);

    const int writer = L20_FileOpen(path.c_str(), kFileWrite);
    EXPECT_EQ(L20_FileRead(writer, buffer, 1), -1);
    EXPECT_EQ(onlyError(), (test::Error{Err_FromErrno(EBADF), path}));
    EXPECT_EQ(L20_FileWrite(writer, "X", 1), 1);  // opening to write keeps the contents
    L20_FileClose(writer);

    const int both = L20_FileOpen(path.c_str(), kFileReadWrite);
    EXPECT_EQ(L20_FileRead(both, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "Xbc");
    // Reading and writing share one offset. After three bytes read it stands at the end, so the
    // "d" is appended.
    EXPECT_EQ(L20_FileWrite(both, "d", 1), 1);
    L20_FileClose(both);
    EXPECT_EQ(TestHome::read(path), "Xbcd");
}

TEST_F(FilesTest, FailuresAnswerMinusOneAndRecordTheErrnoWithThePath) {
    const std::string missing = file("missing.jwd");
    EXPECT_EQ(L20_FileOpen(missing.c_str(), kFileRead), -1);
    EXPECT_EQ(onlyError(), (test::Error{kErrFileNotFound, missing}));

    fs::create_directories(file("folder"));
    // On Linux a plain open() of a folder for reading succeeds, so the refusal has to be made by
    // the call itself.
    EXPECT_EQ(L20_FileOpen(file("folder").c_str(), kFileRead), -1);
    EXPECT_EQ(onlyError(), (test::Error{Err_FromErrno(EISDIR), file("folder")}));

    EXPECT_EQ(L20_FileCreate(file("no/such/dir/x").c_str()), -1);
    EXPECT_EQ(onlyError(), (test::Error{kErrFileNotFound, file("no/such/dir/x")}));

    EXPECT_EQ(L20_FileDelete(missing.c_str()), -1);
    EXPECT_EQ(onlyError(), (test::Error{kErrFileNotFound, missing}));

    home_.write(file("m"), "abc");
    EXPECT_EQ(L20_FileOpen(file("m").c_str(), 7), -1);
    EXPECT_EQ(onlyError().first, Err_FromErrno(EINVAL));
    EXPECT_EQ(L20_FileOpen(nullptr, kFileRead), -1);
    EXPECT_EQ(onlyError().first, Err_FromErrno(EINVAL));

    const int fd = L20_FileOpen(file("m").c_str(), kFileRead);
    EXPECT_EQ(L20_FileSeek(fd, -10, kSeekSet), -1);
    EXPECT_EQ(onlyError(), (test::Error{Err_FromErrno(EINVAL), file("m")}));
    EXPECT_EQ(L20_FileSeek(fd, 0, 3), -1);
    EXPECT_EQ(onlyError().first, Err_FromErrno(EINVAL));
    // A null buffer is refused when bytes are asked for.
    EXPECT_EQ(L20_FileRead(fd, nullptr, 4), -1);
    EXPECT_EQ(onlyError().first, Err_FromErrno(EINVAL));
    L20_FileClose(fd);

    // A number far above the handles this test has open, so the calls meet a handle that does not
    // exist.
    const int notOpen = 1 << 20;
    char c;
    EXPECT_EQ(L20_FileRead(notOpen, &c, 1), -1);
    EXPECT_EQ(L20_FileWrite(notOpen, &c, 1), -1);
    EXPECT_EQ(L20_FileLength(notOpen), -1);
    EXPECT_EQ(L20_FileClose(notOpen), -1);
    // Only the first entry is checked, since repeated reports of the same failure are recorded
    // once.
    EXPECT_EQ(test::drainErrors().at(0).first, Err_FromErrno(EBADF));
}

TEST_F(FilesTest, ExistenceAndDeletion) {
    const std::string path = file("x.tmp");
    home_.write(path, "1");
    fs::create_directories(file("dir"));
    struct Case {
        std::string path;
        int exists;
        int dirExists;
    };
    // L20_FileExists answers 1 for a folder too; only L20_DirExists tells the two apart. A path
    // that runs through a plain file counts as absent, and none of these questions records an
    // error.
    const Case cases[] = {
        {path, 1, 0},
        {file("dir"), 1, 1},
        {file("nothing"), 0, 0},
        {path + "/under-a-file", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(L20_FileExists(c.path.c_str()), c.exists) << c.path;
        EXPECT_EQ(L20_DirExists(c.path.c_str()), c.dirExists) << c.path;
    }
    EXPECT_TRUE(test::drainErrors().empty());

    EXPECT_EQ(L20_FileDelete(path.c_str()), 0);
    EXPECT_EQ(L20_FileExists(path.c_str()), 0);
}

// A pipe hands data over in pieces, the way slow devices and signals split
// reads and writes; the calls must still move every byte asked for.
TEST_F(FilesTest, ReadsAndWritesCompleteAcrossPartialTransfers) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string sent(1 << 20, 'q');  // larger than the pipe holds
    std::string received(sent.size(), '\0');
    std::int64_t got = 0;
    // The read needs a thread of its own: the pipe is smaller than the data, so the write blocks
    // until someone empties it.
    std::thread reader([&] {
        // Gives the writer time to fill the pipe, so that it is likely to be stopped partway.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        got = L20_FileRead(fds[0], received.data(), static_cast<std::int64_t>(received.size()));
    });
    EXPECT_EQ(L20_FileWrite(fds[1], sent.data(), static_cast<std::int64_t>(sent.size())),
              static_cast<std::int64_t>(sent.size()));
    // got and received belong to the reader until it has been joined; check them only after this.
    reader.join();
    EXPECT_EQ(got, static_cast<std::int64_t>(sent.size()));
    EXPECT_EQ(received, sent);
    close(fds[0]);
    close(fds[1]);
}

}  // namespace

TEST_F(FilesTest, SafeSavingCalls) {
    const std::string target = home_.path("doc.jwd");
    home_.write(target, "old");
    // Differs from the 0600 of the new file, so that taking over the permissions can be seen
    // below.
    chmod(target.c_str(), 0640);
    std::string made;
    // The given path is only the beginning of the name; the name actually used comes back in made.
    const int fd = L20_FileCreateUnique(home_.path(".doc.jwd.$$$"), &made);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(made.rfind(home_.path(".doc.jwd.$$$"), 0), 0u);
    EXPECT_EQ(test::permissionsOf(made), 0600u);
    ASSERT_EQ(L20_FileWrite(fd, "new", 3), 3);
    // Synced before the rename, so that the target's name is not given to contents that may not
    // have reached the disk.
    EXPECT_EQ(L20_FileSync(fd), 0);
    EXPECT_EQ(L20_FileClose(fd), 0);
    // The old file keeps a second name; the new one takes the target's
    // permissions and, in one step, its name.
    EXPECT_EQ(L20_FileLink(target.c_str(), home_.path("doc.BAK").c_str()), 0);
    EXPECT_EQ(L20_FileModeLike(made.c_str(), target.c_str(), 0666), 0);
    EXPECT_EQ(test::permissionsOf(made), 0640u);
    // The rename replaces the target's name only. doc.BAK is a second link to the old file and
    // keeps its contents.
    EXPECT_EQ(L20_FileRename(made.c_str(), target.c_str()), 0);
    EXPECT_EQ(test::TestHome::read(target), "new");
    EXPECT_EQ(test::TestHome::read(home_.path("doc.BAK")), "old");
    // Linking does not replace an existing name, so an old backup has to be removed before a new
    // one is made.
    EXPECT_EQ(L20_FileLink(target.c_str(), home_.path("doc.BAK").c_str()), -1);
    EXPECT_EQ(test::drainErrors().size(), 1u);
}

TEST(ChildProcess, ReportsAnExitAndAKill) {
    const ChildResult exited = L20_RunInChild([] { return 3; });
    EXPECT_TRUE(exited.exited);
    EXPECT_EQ(exited.status, 3);
    // The lambda has no return statement, so its int result type must be written out.
    const ChildResult killed = L20_RunInChild([]() -> int { L20_KillSelf(); });
    EXPECT_TRUE(killed.killed);
    EXPECT_EQ(killed.signal, 9);
}

// Each row is checked both ways: the path is made relative, and the expected relative form is then
// joined to the folder again. From /docs/x/ to /other/b.jwd there are two levels to climb, hence
// "../../other/b.jwd". A folder works with or without its final slash, and "." and ".." inside a
// path are resolved.
TEST(FilePaths, RelativeAndAbsoluteFormsOfAPathAgainstAFolder) {
    struct Case {
        const char* path;
        const char* folder;
        const char* relative;
        const char* absolute;  // of `relative` against the folder
    };
    const Case cases[] = {
        {"/docs/sub/a.jwd", "/docs/", "sub/a.jwd", "/docs/sub/a.jwd"},
        {"/docs/a.jwd", "/docs", "a.jwd", "/docs/a.jwd"},
        {"/other/b.jwd", "/docs/x/", "../../other/b.jwd", "/other/b.jwd"},
        {"/docs/./c/../a.jwd", "/docs/", "a.jwd", "/docs/a.jwd"},
        // Already relative, or no folder to be relative to: as it is.
        {"sub/a.jwd", "/docs/", "sub/a.jwd", "/docs/sub/a.jwd"},
        {"/docs/a.jwd", "", "/docs/a.jwd", "/docs/a.jwd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(File_PathRelative(c.path, c.folder), c.relative) << c.path;
        EXPECT_EQ(File_PathAbsolute(c.relative, c.folder), c.absolute) << c.path;
    }
    // An empty path stays empty and does not turn into the folder itself.
    EXPECT_EQ(File_PathAbsolute("", "/docs/"), "");
}
