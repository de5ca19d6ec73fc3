/*
 * Checks ini settings as they go to and from disk: which file a name leads to, how values are
 * converted, and what remains after a write that fails. Tests run on a fixture with a home folder
 * of its own and compare return values, file bytes, folder entries and drained errors. A write
 * answers 1 when it is accepted and 0 when it fails, with the cause in the error record. An
 * IniBatch holds edits back until the outermost batch ends, and an IniReadScope keeps one reading
 * of a file while it lives; both change when the disk is touched, so the order of steps in those
 * tests matters.
 */
#include "platform/ini_access.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "platform/folders.h"
#include "platform/trace.h"
#include "platform/tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using test::TestHome;

// Directory iteration has no fixed order, so the names are sorted before they are compared.
// Comparing the full list also catches temporary files that a write left behind.
std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class IniAccessTest : public ::testing::Test {
  protected:
    // Builds the path under the default configuration folder, so it does not follow a test that
    // sets XDG_CONFIG_HOME.
    std::string configFile(const std::string& name) const {
        return home_.home(".config/jwdw/") + name;
    }

    // GoogleTest constructs the fixture anew for each test, so files and settings do not carry
    // over.
    TestHome home_;
};

TEST_F(IniAccessTest, BareNamesLiveInTheConfigFolderAndMatchWithoutCase) {
    home_.write(configFile("jwdw.ini"), "[Frame]\nLeft=5\n");
    EXPECT_EQ(L20_GetIniInt("Frame", "Left", -1, "JWDW.INI"), 5);

    ASSERT_EQ(L20_WriteIniInt("Frame", "Top", 7, "JWDW.INI"), 1);
    EXPECT_EQ(TestHome::read(configFile("jwdw.ini")), "[Frame]\nLeft=5\nTop=7\n");
    // The existing file was edited in place: no second file, no leftovers.
    EXPECT_EQ(folderEntries(home_.home(".config/jwdw")), std::vector<std::string>{"jwdw.ini"});
}

TEST_F(IniAccessTest, FirstWriteMakesAPrivateFolderAndKeepsTheNameAsGiven) {
    ASSERT_EQ(L20_WriteIniString("User Type", "UserMode", "1", "ZAM.INI"), 1);
    const std::string dir = home_.home(".config/jwdw");
    EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"ZAM.INI"});
    EXPECT_EQ(test::permissionsOf(dir), 0700u);
    EXPECT_EQ(test::permissionsOf(dir + "/ZAM.INI"), 0600u);
    // The file was created as "ZAM.INI" and is found again as "zam.ini"; section and key ignore
    // case too.
    EXPECT_EQ(L20_GetIniString("user type", "usermode", "", "zam.ini"), "1");
}

TEST_F(IniAccessTest, ConfigHomeAndPathsWithASlashAreHonoured) {
    home_.setEnv("XDG_CONFIG_HOME", home_.path("cfg"));
    ASSERT_EQ(L20_WriteIniInt("S", "k", 1, "label.ini"), 1);
    EXPECT_TRUE(fs::exists(home_.path("cfg/jwdw/label.ini")));

    // A name with a slash is used as the path itself and is not placed in the configuration
    // folder.
    const std::string explicitPath = home_.path("elsewhere.ini");
    ASSERT_EQ(L20_WriteIniInt("S", "k", 2, explicitPath), 1);
    EXPECT_EQ(TestHome::read(explicitPath), "[S]\nk=2\n");
    EXPECT_EQ(L20_GetIniInt("S", "k", 0, explicitPath), 2);
}

TEST_F(IniAccessTest, IntegersReadAsTheOldLibraryReadThem) {
    home_.write(configFile("JWDW.INI"),
                "[N]\n"
                "plain=42\nsuffix=12abc\nneg=-7\nplus=+3\nword=abc\nempty=\n"
                "quoted=\"15\"\nhuge=99999999999\ntiny=-99999999999\nspaced=- 5\n");
    struct Case {
        const char* key;
        int expected;
    };
    // The default of -1 tells a value that was parsed as 0 from one that was not there. "word" and
    // "spaced" have no digits where the number should start and give 0, "empty" counts as absent
    // and gives the default, "suffix" stops at the first letter, and values too large for an int
    // are clamped.
    const Case cases[] = {
        {"plain", 42},     {"suffix", 12}, {"neg", -7},     {"plus", 3},
        {"word", 0},       {"empty", -1},  {"quoted", 15},  {"huge", INT_MAX},
        {"tiny", INT_MIN}, {"spaced", 0},  {"missing", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(L20_GetIniInt("N", c.key, -1, "JWDW.INI"), c.expected) << c.key;
    EXPECT_EQ(L20_GetIniInt("N", "plain", -1, "NOFILE.INI"), -1);
}

TEST_F(IniAccessTest, BoundedReadCutsAtACharacterBoundary) {
    home_.write(configFile("JWDW.INI"),
                "[S]\nname=a\xED\x95\x9C"
                "b\n");
    // Four bytes leave three for text. "a" takes one and the Korean character needs three, so
    // cutting at three bytes would split it; it is dropped whole and the length is 1.
    char buffer[4];
    EXPECT_EQ(L20_GetIniString("S", "name", "", buffer, sizeof buffer, "JWDW.INI"), 1);
    EXPECT_STREQ(buffer, "a");
    char wide[16];
    // The length counts bytes without the terminator: 1 + 3 + 1 = 5.
    EXPECT_EQ(L20_GetIniString("S", "name", "", wide, sizeof wide, "JWDW.INI"), 5);
    EXPECT_STREQ(wide,
                 "a\xED\x95\x9C"
                 "b");
    EXPECT_EQ(L20_GetIniString("S", "missing", "dflt", wide, sizeof wide, "JWDW.INI"), 4);
    EXPECT_STREQ(wide, "dflt");
}

TEST_F(IniAccessTest, RewritingOneKeyKeepsEveryOtherByte) {
    // Mixes a BOM, two kinds of line ending, blanks around the equals sign and a malformed line,
    // so that tidying any of them on a rewrite would show.
    const std::string before =
        "\xEF\xBB\xBF; JWD settings\r\n"
        "[Current Config]\r\n"
        "AutoSave = 10\r\n"
        "  bad line without equals\r\n"
        "Name=\"x\"\r\n"
        "\r\n"
        "[Frame]\n"
        "Left=1\n";
    home_.write(configFile("JWDW.INI"), before);
    ASSERT_EQ(L20_WriteIniInt("current config", "autosave", 20, "JWDW.INI"), 1);
    std::string expected = before;
    expected.replace(expected.find("= 10"), 4, "= 20");
    EXPECT_EQ(TestHome::read(configFile("JWDW.INI")), expected);
}

TEST_F(IniAccessTest, NullValueDeletesTheKeyAndNullKeyTheSection) {
    home_.write(configFile("JWDW.INI"), "[A]\nk=1\nm=2\n\n[B]\nx=1\n");
    ASSERT_EQ(L20_WriteIniString("A", "k", nullptr, "JWDW.INI"), 1);
    EXPECT_EQ(TestHome::read(configFile("JWDW.INI")), "[A]\nm=2\n\n[B]\nx=1\n");
    // Removing the section also takes the blank line that separated it from [B].
    ASSERT_EQ(L20_WriteIniString("a", nullptr, nullptr, "JWDW.INI"), 1);
    EXPECT_EQ(TestHome::read(configFile("JWDW.INI")), "[B]\nx=1\n");
    EXPECT_EQ(L20_GetIniKeys("B", "JWDW.INI"), std::vector<std::string>{"x"});

    // Deleting from a file that does not exist succeeds without making it.
    EXPECT_EQ(L20_DeleteIniKey("A", "k", "NEW.INI"), 1);
    EXPECT_EQ(L20_DeleteIniSection("A", "NEW.INI"), 1);
    EXPECT_FALSE(fs::exists(configFile("NEW.INI")));
}

TEST_F(IniAccessTest, MalformedLinesAreTracedWithFileAndLine) {
    home_.write(configFile("JWDW.INI"), "stray\n[A]\nk=1\nno equals\n");
    std::vector<std::string> traces;
    L20_SetTraceSink([&](std::string_view line) { traces.emplace_back(line); });
    EXPECT_EQ(L20_GetIniInt("A", "k", 0, "JWDW.INI"), 1);
    // The sink refers to the local vector, so it is cleared before the assertion below could end
    // the test and destroy that vector.
    L20_SetTraceSink({});
    ASSERT_EQ(traces.size(), 2u);
    // Lines are numbered from 1: "stray" is the first and "no equals" the fourth. Matching at
    // position 0 checks the prefix and leaves the wording of the reason free.
    EXPECT_EQ(traces[0].rfind(configFile("JWDW.INI") + ":1: ", 0), 0u) << traces[0];
    EXPECT_EQ(traces[1].rfind(configFile("JWDW.INI") + ":4: ", 0), 0u) << traces[1];
}

TEST_F(IniAccessTest, WritingThroughALinkEditsTheLinkedFile) {
    const std::string real = home_.path("dotfiles/jwdw.ini");
    home_.write(real, "[A]\nk=1\n");
    fs::create_directories(home_.home(".config/jwdw"));
    fs::create_symlink(real, configFile("JWDW.INI"));
    // Set explicitly because it differs from the 0600 a new file gets, so the last check proves
    // that the mode of the linked file was kept.
    fs::permissions(real, fs::perms(0644));
    ASSERT_EQ(L20_WriteIniInt("A", "k", 2, "JWDW.INI"), 1);
    EXPECT_TRUE(fs::is_symlink(configFile("JWDW.INI")));
    EXPECT_EQ(TestHome::read(real), "[A]\nk=2\n");
    EXPECT_EQ(test::permissionsOf(real), 0644u);
}

// The write must fail as a whole: 0, the error with the path, the old file.
void expectFailedWrite(const std::string& path, const std::string& oldContents,
                       std::uint32_t code) {
    EXPECT_EQ(L20_WriteIniInt("A", "k", 123456, path), 0);
    const auto errors = test::drainErrors();
    // In a helper this returns only from the helper; the calling test goes on with its own checks.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], (test::Error{code, path}));
    EXPECT_EQ(TestHome::read(path), oldContents);
}

TEST_F(IniAccessTest, ReadOnlyFolderLeavesTheOldFileAndRecordsTheError) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string dir = home_.path("locked");
    home_.write(dir + "/JWDW.INI", "[A]\nk=1\n");
    // Mode 0500 lets the folder be listed and entered but allows no entry to be created, renamed
    // or removed, so the old file can be read while no new one can be put beside it.
    fs::permissions(dir, fs::perms(0500));
    expectFailedWrite(dir + "/JWDW.INI", "[A]\nk=1\n", Err_FromErrno(EACCES));
    EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"JWDW.INI"});
}

// Holds the file-size limit of the process low, which fails writes even for
// the superuser.
class FileSizeLimit {
  public:
    // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with EFBIG instead, so the handler is set before the limit is
    // lowered. Only the soft limit changes, because an unprivileged process could not raise a
    // lowered hard limit again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit low = saved_;
        low.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &low);
    }
    // The limit is restored before the handler, so the signal stays ignored for as long as the low
    // limit holds.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

TEST_F(IniAccessTest, FailedWriteOfTheNewContentsLeavesTheOldFile) {
    const std::string dir = home_.path("full");
    // The comment line brings the file to 211 bytes, so rewriting it with one changed value must
    // cross the limit of 100. A short file would fit and the write would succeed.
    const std::string old = "[A]\nk=1\n; " + std::string(200, '-') + "\n";
    home_.write(dir + "/JWDW.INI", old);
    {
        // The limit binds the whole process, so it is confined to this block.
        FileSizeLimit limit(100);
        expectFailedWrite(dir + "/JWDW.INI", old, Err_FromErrno(EFBIG));
    }
    // The partly written new contents must be gone as well.
    EXPECT_EQ(folderEntries(dir), std::vector<std::string>{"JWDW.INI"});
}

TEST_F(IniAccessTest, UnreadableOrUnreachableFilesAreNeverReplaced) {
    // A folder where the file should be: it cannot be read, so it is not
    // replaced by a file that would lose what it held.
    fs::create_directories(configFile("JWDW.INI"));
    EXPECT_EQ(L20_WriteIniInt("A", "k", 1, "JWDW.INI"), 0);
    EXPECT_EQ(test::drainErrors().at(0),
              (test::Error{Err_FromErrno(EISDIR), configFile("JWDW.INI")}));
    EXPECT_TRUE(fs::is_directory(configFile("JWDW.INI")));
    // Reading something that cannot be read answers the default.
    EXPECT_EQ(L20_GetIniInt("A", "k", 9, "JWDW.INI"), 9);

    // A file where the configuration folder should be.
    home_.setEnv("XDG_CONFIG_HOME", home_.path("blocked"));
    home_.write(home_.path("blocked/jwdw"), "not a folder");
    EXPECT_EQ(L20_WriteIniInt("A", "k", 1, "ZAM.INI"), 0);
    EXPECT_EQ(test::drainErrors().at(0).first, Err_FromErrno(ENOTDIR));
}

TEST_F(IniAccessTest, NamesThatWouldNotReadBackAreRefused) {
    home_.write(configFile("JWDW.INI"), "[A]\nk=1\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each entry would turn into a different line when read again. Key "k=x" with value "1" would
    // be stored as "k=x=1", which splits at the first equals sign into key "k" and value "x=1".
    // "[k" would look like a section header, ";k" like a comment, and a line break would cut a
    // name or value in two.
    const Case cases[] = {
        {"A", "k=x", "1"},        {"A", "[k", "1"}, {"A", ";k", "1"},   {"A", "", "1"},
        {"A", "k", "two\nlines"}, {"A]", "k", "1"}, {"A\nB", "k", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(L20_WriteIniString(c.section, c.key, c.value, "JWDW.INI"), 0) << c.key;
        EXPECT_EQ(test::drainErrors().at(0).first, Err_FromErrno(EINVAL)) << c.key;
    }
    EXPECT_EQ(TestHome::read(configFile("JWDW.INI")), "[A]\nk=1\n");
}

}  // namespace

namespace {

TEST_F(IniAccessTest, ABatchWritesEachChangedFileOnceAtItsEnd) {
    home_.write(configFile("JWDW.INI"), "; kept\n[A]\nk=1\n");
    home_.write(configFile("label.ini"), "[C]\nt=1\n");
    // Created after the two files were planted, so that planting them is not counted.
    test::FolderReplacements writes(home_.home(".config/jwdw"));
    {
        IniBatch outer;
        {
            IniBatch inner;
            // Fifty edits and the deletion below must end in a single replacement of the file.
            for (int i = 0; i < 50; ++i)
                ASSERT_EQ(L20_WriteIniInt("B", "n" + std::to_string(i), i, "JWDW.INI"), 1);
            ASSERT_EQ(L20_DeleteIniKey("A", "k", "JWDW.INI"), 1);
            ASSERT_EQ(L20_WriteIniString("S", "x", "1", "ZAM.INI"), 1);
            // Reads see the edits before the file does.
            EXPECT_EQ(L20_GetIniInt("B", "n49", -1, "JWDW.INI"), 49);
            EXPECT_EQ(L20_GetIniInt("A", "k", -1, "JWDW.INI"), -1);
            EXPECT_EQ(L20_GetIniKeys("S", "ZAM.INI"), std::vector<std::string>{"x"});
            // The inner batch reports success although nothing is on disk yet; the checks after
            // its block confirm that the file is unchanged.
            EXPECT_EQ(inner.finish(), 1);
        }
        EXPECT_EQ(writes.count("JWDW.INI"), 0) << "an inner batch leaves the writing";
        EXPECT_EQ(TestHome::read(configFile("JWDW.INI")), "; kept\n[A]\nk=1\n");
        // A file whose edits change nothing is not written.
        ASSERT_EQ(L20_WriteIniInt("C", "t", 2, "label.ini"), 1);
        // Setting t to 2 and back to 1 restores the original text, which is why the count for
        // label.ini stays 0.
        ASSERT_EQ(L20_WriteIniInt("C", "t", 1, "label.ini"), 1);
    }
    EXPECT_EQ(writes.count("JWDW.INI"), 1);
    EXPECT_EQ(writes.count("ZAM.INI"), 1);
    EXPECT_EQ(writes.count("label.ini"), 0);
    const std::string written = TestHome::read(configFile("JWDW.INI"));
    // Section [A] keeps its header even though its only key was deleted.
    EXPECT_EQ(written.rfind("; kept\n[A]\n", 0), 0u) << written;
    EXPECT_EQ(written.find("k=1"), std::string::npos) << written;
    EXPECT_NE(written.find("[B]\nn0=0\nn1=1\n"), std::string::npos) << written;
    EXPECT_NE(written.find("n49=49\n"), std::string::npos) << written;
    EXPECT_EQ(folderEntries(home_.home(".config/jwdw")),
              (std::vector<std::string>{"JWDW.INI", "ZAM.INI", "label.ini"}));
    // After the batch, writes go straight to the file again.
    ASSERT_EQ(L20_WriteIniInt("A", "k", 2, "JWDW.INI"), 1);
    EXPECT_EQ(writes.count("JWDW.INI"), 2);
}

// While a read scope lives a file is read once: another program's change
// shows after the scope, while this process's writes show at once.
TEST_F(IniAccessTest, AReadScopeReadsAFileOnceAndSeesItsOwnWrites) {
    home_.write(configFile("JWDW.INI"), "[A]\nk=1\nm=2\n");
    {
        const IniReadScope outer;
        EXPECT_EQ(L20_GetIniInt("A", "k", -1, "JWDW.INI"), 1);
        // Stands for another program: it changes the file without going through the ini functions.
        home_.write(configFile("JWDW.INI"), "[A]\nk=5\nm=6\n");
        {
            const IniReadScope inner;
            // The name in other letter case reaches the same kept reading, so m is still 2 and not
            // the 6 now on disk.
            EXPECT_EQ(L20_GetIniInt("A", "m", -1, "jwdw.ini"), 2);
        }
        EXPECT_EQ(L20_GetIniString("A", "k", "", "JWDW.INI"), "1") << "an inner scope keeps the reading";
        // The write starts from the file on disk and not from the kept reading. Otherwise it would
        // put the old k=1 and m=2 back over the other program's change.
        ASSERT_EQ(L20_WriteIniInt("A", "n", 3, "JWDW.INI"), 1);
        EXPECT_EQ(L20_GetIniInt("A", "n", -1, "JWDW.INI"), 3);
        EXPECT_EQ(L20_GetIniInt("A", "k", -1, "JWDW.INI"), 5) << "the write read the file anew";
        EXPECT_EQ(L20_GetIniKeys("A", "JWDW.INI"), (std::vector<std::string>{"k", "m", "n"}));
    }
    home_.write(configFile("JWDW.INI"), "[A]\nk=7\n");
    EXPECT_EQ(L20_GetIniInt("A", "k", -1, "JWDW.INI"), 7);
}

TEST_F(IniAccessTest, ABatchThatCannotWriteReportsItAndKeepsTheOldFile) {
    const std::string path = home_.path("full/JWDW.INI");
    const std::string old = "[A]\nk=1\n";
    home_.write(path, old);
    IniBatch batch;
    // Accepted with 1 because the batch only holds the edit; that it cannot be stored comes out at
    // finish.
    ASSERT_EQ(L20_WriteIniString("A", "long", std::string(300, 'x').c_str(), path), 1);
    {
        FileSizeLimit limit(100);
        // finish is called by hand because a destructor could not hand back the result.
        EXPECT_EQ(batch.finish(), 0);
    }
    const auto errors = test::drainErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], (test::Error{Err_FromErrno(EFBIG), path}));
    EXPECT_EQ(TestHome::read(path), old);
    // The batch object is still alive here, so this also shows that reads no longer see its edits
    // after the failure.
    EXPECT_EQ(L20_GetIniString("A", "long", "", path), "") << "the failed edits are dropped";
}

}  // namespace
