// A saving process killed at any point leaves the old document or the
// complete new one on disk, never a damaged one.
#include "files/native/tests/native_fixture.h"

#include "platform/child_process.h"

namespace test {
namespace {

class KillTest : public NativeTest {
  protected:
    static std::vector<std::string> lines(const std::string& word, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            out.push_back(word + " " + std::to_string(i) + std::string(200, 'x'));
        return out;
    }

    // The texts of the file at path, or nothing when it does not load.
    std::optional<std::vector<std::string>> load(const std::string& path) {
        Document* keep = g_curDoc;
        freshDocument();
        const int ok = DocFile_Open(path, "JWD", nullptr, kLoadOpen);
        auto texts = textsOf(body());
        drainErrors();
        Doc_SetCurrent(keep);
        if (!ok) return std::nullopt;
        return texts;
    }
};

TEST_F(KillTest, EveryKillLeavesTheOldOrTheNewDocument) {
    const std::string path = file("k.jwd");
    DocFile_SaveOptions().backups = true;
    setBody(lines("old", 50));
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    const auto oldTexts = textsOf(body());
    setBody(lines("new", 400));
    const auto newTexts = textsOf(body());

    // Count the points of one save, to a file of its own.
    int points = 0;
    DocFile_SetWriteHook([&](const char*) { ++points; });
    ASSERT_EQ(DocFile_SaveByTag(file("count.jwd"), "JWD", Overwrite::kNoQuestion, 0), 1);
    DocFile_SetWriteHook({});
    ASSERT_GT(points, 400);

    int killedRuns = 0;
    for (int target = 1; target <= points; target += (target < points - 8 ? 13 : 1)) {
        const ChildResult r = L20_RunInChild([&] {
            int seen = 0;
            DocFile_SetWriteHook([&](const char*) {
                if (++seen == target) L20_KillSelf();
            });
            return DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0) ? 0 : 1;
        });
        ASSERT_TRUE(r.killed || (r.exited && r.status == 0)) << "point " << target;
        killedRuns += r.killed ? 1 : 0;
        const auto found = load(path);
        ASSERT_TRUE(found.has_value()) << "killed at point " << target;
        EXPECT_TRUE(*found == oldTexts || *found == newTexts) << "killed at point " << target;
        // Put the old document back for the next run.
        setBody(lines("old", 50));
        ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
        setBody(lines("new", 400));
    }
    EXPECT_GT(killedRuns, 30);
}

}  // namespace
}  // namespace test
