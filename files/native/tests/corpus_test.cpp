// The fuzz target's seed corpus stays readable, and every input the fuzzer
// once found a fault with is refused cleanly.
#include "files/native/tests/native_fixture.h"
#include "layout/edit/caret.h"
#include "platform/tests/test_support.h"

namespace test {
namespace {

// Directory iteration has no fixed order, so the paths are sorted to give each run the same
// sequence. Notes ending in .md are left out, and subfolders are not descended into.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() != ".md") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

class CorpusTest : public NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        passwords_.give(u"pw");
    }
};

TEST_F(CorpusTest, EverySeedLoadsInEveryKind) {
    const auto seeds = filesIn(test::sourcePath("files/native/tests/corpus"));
    // Without this floor, an emptied folder would let the loops below pass having loaded nothing.
    ASSERT_GE(seeds.size(), 11u);
    for (const std::string& seed : seeds) {
        const bool styles = seed.ends_with(".sty");
        for (const int kind : {kLoadOpen, kLoadInsert, kLoadStyles}) {
            // A style seed goes through kLoadStyles alone; other seeds go through all three kinds.
            if (styles && kind != kLoadStyles) continue;
            freshDocument();
            setBody({"before after"});
            // "before " is seven characters, so 7 puts the caret just ahead of "after", with text
            // on both sides.
            Caret_DoSetPos(body(), 7);
            EXPECT_EQ(DocFile_Load(seed, kind), 1)
                << seed << " kind " << kind << " " << L20_GetErrorStr();
            drainErrors();
        }
    }
}

// Either result passes, but a refusal must leave at least one error behind.
TEST_F(CorpusTest, EveryRegressionEndsInAnAnswer) {
    for (const std::string& input : filesIn(test::sourcePath("files/native/tests/regressions"))) {
        for (const int kind : {kLoadOpen, kLoadInsert, kLoadStyles}) {
            freshDocument();
            setBody({"before after"});
            Caret_DoSetPos(body(), 7);
            if (!DocFile_Load(input, kind)) {
                EXPECT_FALSE(drainErrors().empty()) << input;
            }
            // After a refusal the check above has already emptied the errors; this clears what a
            // successful load left, so the next pass cannot mistake it for its own.
            drainErrors();
        }
    }
}

}  // namespace
}  // namespace test
