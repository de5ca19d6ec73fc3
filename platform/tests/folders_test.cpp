/*
 * Checks the folder lookups: which path a kind of folder resolves to under a given environment,
 * which folders come into being by asking, and which failures reach the error record. Every test
 * constructs a TestHome before its first lookup and builds the expected paths from it. Environment
 * changes show in the next call, so tests repeat a lookup after setEnv. The temporary folder is
 * the exception, because it is remembered by the process and outlives a single test; tests that
 * use it call L20_RemoveTempDir to start or finish without one.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "platform/tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using test::TestHome;

TEST(Folders, EveryAnswerEndsInASlash) {
    TestHome home;
    for (int kind : {kDirProgram, kDirDocuments, kDirData, kDirTemp, kDirLibrary}) {
        const std::string dir = L20_GetDir(kind);
        // An assertion that stops the test, since back() on an empty string is undefined.
        ASSERT_FALSE(dir.empty()) << kind;
        EXPECT_EQ(dir.back(), '/') << kind;
    }
    EXPECT_EQ(L20_GetConfigDir().back(), '/');
    // The loop also asked for kDirTemp, which made a folder the process remembers; it is dropped
    // here so that a later test is not handed it.
    L20_RemoveTempDir();
}

TEST(Folders, ProgramFolderIsThePrivateDataFolderMadeOnDemand) {
    TestHome home;
    EXPECT_EQ(L20_GetDir(kDirProgram), home.home(".local/share/jwdw/"));
    EXPECT_TRUE(fs::is_directory(home.home(".local/share/jwdw")));
    EXPECT_EQ(test::permissionsOf(home.home(".local/share/jwdw")), 0700u);

    home.setEnv("XDG_DATA_HOME", home.path("data"));
    EXPECT_EQ(L20_GetDir(kDirProgram), home.path("data/jwdw/"));
    // The base-directory rules say relative values are ignored.
    home.setEnv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(L20_GetDir(kDirProgram), home.home(".local/share/jwdw/"));
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST(Folders, ProgramFolderThatCannotBeMadeIsReported) {
    TestHome home;
    // With a plain file at "data", the folder "data/jwdw" cannot be created: a path component is
    // no directory, hence ENOTDIR.
    home.write(home.path("data"), "a file in the way");
    home.setEnv("XDG_DATA_HOME", home.path("data"));
    // The path is answered even though the folder could not be made, so the failure shows only in
    // the error record.
    EXPECT_EQ(L20_GetDir(kDirProgram), home.path("data/jwdw/"));
    EXPECT_EQ(test::drainErrors().at(0),
              (test::Error{Err_FromErrno(ENOTDIR), home.path("data/jwdw/")}));
}

// A program folder the user cannot have (here a file stands in its way)
// makes the installation a shared one; asking makes no folder and records
// no error.
TEST(Folders, AProgramFolderTheUserCannotWriteIsASharedInstallation) {
    TestHome home;
    EXPECT_EQ(L20_IsSharedInstall(), 0);
    EXPECT_FALSE(fs::exists(home.home(".local/share/jwdw")));
    // This makes the folder, so the next line asks about an existing folder where the first
    // question was about a missing one.
    L20_GetDir(kDirProgram);
    EXPECT_EQ(L20_IsSharedInstall(), 0);
    home.write(home.path("data"), "a file in the way");
    home.setEnv("XDG_DATA_HOME", home.path("data"));
    EXPECT_EQ(L20_IsSharedInstall(), 1);
    EXPECT_TRUE(test::drainErrors().empty());
}

TEST(Folders, ConfigFolderFollowsXdgConfigHome) {
    TestHome home;
    EXPECT_EQ(L20_GetConfigDir(), home.home(".config/jwdw/"));
    // The value ends in a slash, which must not be doubled in the answer.
    home.setEnv("XDG_CONFIG_HOME", home.path("cfg/"));
    EXPECT_EQ(L20_GetConfigDir(), home.path("cfg/jwdw/"));
}

TEST(Folders, DocumentsFolderComesFromUserDirsThenDocumentsThenHome) {
    struct Case {
        const char* name;
        const char* userDirs;  // null: no user-dirs.dirs
        std::vector<const char*> folders;
        const char* expected;  // under the home folder
    };
    // In "the last line counts" both A and B exist, so B cannot win merely because A is missing.
    // In "missing folder falls back" Gone is never created, so Documents is taken. In "$HOME
    // alone" Documents exists and home still wins. An empty expected value stands for the home
    // folder itself.
    const Case cases[] = {
        {"user dirs with $HOME",
         "# written by xdg-user-dirs-update\n"
         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/\xEB\xAC\xB8\xEC\x84\x9C\"\n",
         {"\xEB\xAC\xB8\xEC\x84\x9C", "Documents"},
         "\xEB\xAC\xB8\xEC\x84\x9C/"},
        {"the last line counts",
         "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n",
         {"A", "B"},
         "B/"},
        {"escaped characters",
         "XDG_DOCUMENTS_DIR=\"$HOME/My\\ \\\"Docs\\\"\"\n",
         {"My \"Docs\""},
         "My \"Docs\"/"},
        {"missing folder falls back",
         "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n",
         {"Documents"},
         "Documents/"},
        {"$HOME alone means home", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", {"Documents"}, ""},
        {"no user dirs file", nullptr, {"Documents"}, "Documents/"},
        {"nothing at all", nullptr, {}, ""},
    };
    for (const auto& c : cases) {
        // A new home for each case keeps the folders of one case from satisfying the fallback of
        // the next.
        TestHome home;
        if (c.userDirs) home.write(home.home(".config/user-dirs.dirs"), c.userDirs);
        for (const char* folder : c.folders) fs::create_directories(home.home(folder));
        EXPECT_EQ(L20_GetDir(kDirDocuments), home.home(c.expected)) << c.name;
    }
}

TEST(Folders, DocumentsFolderMayBeAnAbsolutePath) {
    TestHome home;
    const std::string docs = home.path("shared docs");
    fs::create_directories(docs);
    // Moving the configuration home moves the place where user-dirs.dirs is looked for as well.
    home.setEnv("XDG_CONFIG_HOME", home.path("cfg"));
    home.write(home.path("cfg/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + docs + "\"\n");
    EXPECT_EQ(L20_GetDir(kDirDocuments), docs + "/");
}

TEST(Folders, DataFolderIsTheEnvironmentsOrTheBuiltInOne) {
    TestHome home;
    home.setEnv("JWDW_DATA_DIR", home.path("data"));
    EXPECT_EQ(L20_GetDir(kDirData), home.path("data/"));
    EXPECT_EQ(L20_GetDir(kDirLibrary), home.path("data/"));

    // The built-in folder is the source tree's, where the resource sources live.
    home.setEnv("JWDW_DATA_DIR", std::nullopt);
    const std::string builtIn = L20_GetDir(kDirData);
    EXPECT_TRUE(fs::exists(builtIn + "resources/README.md")) << builtIn;
    // An empty variable counts as unset, so the built-in folder must come back.
    home.setEnv("JWDW_DATA_DIR", "");
    EXPECT_EQ(L20_GetDir(kDirData), builtIn);
}

TEST(Folders, UnknownKindAnswersNothingAndRecordsAnError) {
    TestHome home;
    for (int kind : {0, 5, -1, 11}) {
        EXPECT_EQ(L20_GetDir(kind), "") << kind;
        // Draining inside the loop gives each kind its own count; errors left from the previous
        // round would make it two.
        const auto errors = test::drainErrors();
        ASSERT_EQ(errors.size(), 1u) << kind;
        EXPECT_EQ(errors[0].first, Err_FromErrno(EINVAL));
    }
}

TEST(Folders, TemporaryFolderIsPrivateToTheRunAndRemovedWithItsContents) {
    TestHome home;
    L20_RemoveTempDir();  // an earlier test in this process may have made one
    const std::string dir = L20_GetDir(kDirTemp);
    // rfind with position 0 can match only at the start, so a result of 0 means that dir begins
    // with this prefix.
    ASSERT_EQ(dir.rfind(home.path("tmp/jwdw-"), 0), 0u) << dir;
    EXPECT_EQ(test::permissionsOf(dir), 0700u);
    EXPECT_EQ(L20_GetDir(kDirTemp), dir);

    // A file in a subfolder makes the removal recursive; deleting an empty directory would not be
    // enough.
    home.write(dir + "sub/OLESAVE.TMP", "x");
    L20_RemoveTempDir();
    EXPECT_FALSE(fs::exists(dir));
    const std::string next = L20_GetDir(kDirTemp);
    EXPECT_NE(next, dir);
    EXPECT_TRUE(fs::is_directory(next));

    // Taken away by someone else, it is made again.
    fs::remove_all(next);
    const std::string again = L20_GetDir(kDirTemp);
    EXPECT_TRUE(fs::is_directory(again)) << again;
    EXPECT_EQ(test::permissionsOf(again), 0700u);
    L20_RemoveTempDir();
}

TEST(Folders, TemporaryFolderThatCannotBeMadeIsReported) {
    TestHome home;
    // A remembered folder would be answered again without a look at TMPDIR, so it has to go first.
    L20_RemoveTempDir();
    home.setEnv("TMPDIR", home.path("no/such/folder"));
    // Unlike the program folder, a temporary folder that cannot be made answers an empty string,
    // and the recorded path is that of TMPDIR itself.
    EXPECT_EQ(L20_GetDir(kDirTemp), "");
    EXPECT_EQ(test::drainErrors().at(0),
              (test::Error{Err_FromErrno(ENOENT), home.path("no/such/folder")}));
}

TEST(FoldersDeathTest, TemporaryFolderGoesAwayAtNormalExitOfTheRunThatMadeIt) {
    // In the "fast" style the child is forked and runs the statement at once, so it shares this
    // test's home folder and starts with a copy of its memory.
    GTEST_FLAG_SET(death_test_style, "fast");
    TestHome home;
    L20_RemoveTempDir();

    // Made in a child that exits normally: gone afterwards.
    EXPECT_EXIT(
        {
            home.write(L20_GetDir(kDirTemp) + "E$$00000.bmp", "picture");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The parent has made no temporary folder yet, so whatever is found here would have been left
    // by the child.
    EXPECT_TRUE(fs::is_empty(home.path("tmp")));

    // Made here: a forked child that exits must leave it alone.
    const std::string mine = L20_GetDir(kDirTemp);
    // The child inherits the memory of a folder it did not make, so the cleanup at exit has to
    // tell the two processes apart.
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::is_directory(mine));
    L20_RemoveTempDir();
}

}  // namespace
