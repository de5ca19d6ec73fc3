// A client's libraries: off until the configuration allows them, eight
// slots a client with handles never reused, only libraries nobody else
// could have changed, and the record a library's function is handed.
#include <filesystem>
#include <string>

#include "interop/automation/tests/automation_fixture.h"
#include "platform/ini_access.h"

namespace {

using test::Bytes;
using test::ints;

// Drives the library commands as a client would, by command text, and checks the error and value
// that come back. The tests start with loading switched off and one client connected, and call
// allow before they expect a library to load. Handles travel as numbers inside the command texts,
// and a second conversation shows that slots and handles belong to the client that loaded the
// library.
const std::string kLibrary = JW_TEST_CLIENT_LIBRARY;

class ClientLibrariesTest : public test::AutomationTest {
  protected:
    void SetUp() override {
        AutomationTest::SetUp();
        c_ = connect();
    }

    // Takes effect at the next load, without a new connection or a restart of the server. A failed
    // assertion here leaves this helper only; the calling test runs on.
    static void allow() { ASSERT_TRUE(L20_WriteIniInt("Automation", "ClientLibraries", 1, "JWDW.INI")); }

    Bytes load(Conversation c, const std::string& path) { return run(c, "FXLoadLibrary(\"" + path + "\")"); }

    // Picks the second value, bytes 4 to 7, out of a reply: {0, -1} gives -1. The top byte is
    // widened to unsigned first, because shifting it by 24 as an int could overflow.
    static std::int32_t valueOf(const Bytes& reply) {
        EXPECT_EQ(reply.size(), 8u);
        return static_cast<std::int32_t>(reply[4] | reply[5] << 8 | reply[6] << 16 |
                                         static_cast<std::uint32_t>(reply[7]) << 24);
    }

    Conversation c_ = 0;
};

TEST_F(ClientLibrariesTest, NothingLoadsUntilTheConfigurationAllowsIt) {
    EXPECT_EQ(load(c_, kLibrary), ints({kApiFailed, -1}));
    allow();
    EXPECT_GT(valueOf(load(c_, kLibrary)), 0);
}

TEST_F(ClientLibrariesTest, EightSlotsAClientAndHandlesAreNeverReused) {
    allow();
    std::vector<std::int32_t> handles;
    for (int i = 0; i < 8; ++i) {
        // The same file is loaded each time, and each load still takes a slot of its own.
        const Bytes reply = load(c_, kLibrary);
        ASSERT_EQ(Bytes(reply.begin(), reply.begin() + 4), ints({0}));
        handles.push_back(valueOf(reply));
    }
    EXPECT_EQ(load(c_, kLibrary), ints({kApiTooManyLibraries, -1}));
    // Another client has slots of its own.
    const Conversation other = connect();
    EXPECT_GT(valueOf(load(other, kLibrary)), 0);

    // The second free of the same handle is refused, and the first one makes room for the load
    // that follows, which would otherwise be the ninth.
    EXPECT_EQ(run(c_, "CMFreeLibrary(" + std::to_string(handles[2]) + ")"), ints({0, 0}));
    EXPECT_EQ(run(c_, "CMFreeLibrary(" + std::to_string(handles[2]) + ")"), ints({kApiBadArgument, 0}));
    const std::int32_t again = valueOf(load(c_, kLibrary));
    for (const std::int32_t h : handles) EXPECT_NE(again, h);
}

TEST_F(ClientLibrariesTest, OnlyLibrariesNobodyElseCouldChangeAreLoaded) {
    allow();
    const std::filesystem::path open = home_.path("open");
    std::filesystem::create_directories(open);
    std::filesystem::copy_file(kLibrary, open / "library.so");
    // The file is a plain copy of the library that loads elsewhere; what gets it refused is its
    // directory, which everybody may now write to.
    std::filesystem::permissions(open, std::filesystem::perms::all);
    struct Row {
        std::string path;
        Bytes reply;
    };
    // A bare name without a directory is refused as an argument, while a full path to nothing is
    // reported as not found.
    const Row rows[] = {
        {"jw_test_client_library.so", ints({kApiBadArgument, -1})},
        {home_.path("missing.so"), ints({kApiNotFound, -1})},
        {(open / "library.so").string(), ints({kApiBadArgument, -1})},
    };
    for (const Row& row : rows) EXPECT_EQ(load(c_, row.path), row.reply) << row.path;
    EXPECT_EQ(run(c_, "CMLoadLibrary(5)"), ints({kApiBadArgument, -1}));
}

TEST_F(ClientLibrariesTest, AFunctionGetsTheKeyTheValuesAndTheCallback) {
    allow();
    ClientRec& client = *Dde_FindClient(c_);
    const std::string handle = std::to_string(valueOf(load(c_, kLibrary)));
    // The fixture's own document belongs to no client: key -1.
    EXPECT_EQ(run(c_, "FXInvokeFunction(, " + handle + ", \"Sum\", 2, 3)"), ints({0, 5 - 1000}));
    const int key = addDocument(client);
    const std::string k = std::to_string(key);
    // Sum adds 1000 times the key it was handed to 2 + 3, so the result shows which document
    // reached the library: key 2 would give 2005, and key -1 above gives -995.
    EXPECT_EQ(run(c_, "FXInvokeFunction(" + k + ", " + handle + ", \"Sum\", 2, 3)"), ints({0, 5 + 1000 * key}));
    EXPECT_EQ(run(c_, "FXInvokeFunction(" + k + ", " + handle + ", \"Routing\", 0, 0)"), ints({0, 7}));
    EXPECT_EQ(run(c_, "FXInvokeFunction(" + k + ", " + handle + ", \"Nothing\", 0, 0)"),
              ints({kApiNameMismatch, -1}));
    // Sum takes two values; with one missing the call is refused as a bad argument, unlike the
    // unknown function name before it.
    EXPECT_EQ(run(c_, "FXInvokeFunction(" + k + ", " + handle + ", \"Sum\", 2)"), ints({kApiBadArgument, -1}));
    // A handle of another client is none of this one's.
    const Conversation other = connect();
    EXPECT_EQ(run(other, "FXInvokeFunction(, " + handle + ", \"Sum\", 2, 3)"), ints({kApiBadArgument, -1}));
}

}  // namespace
