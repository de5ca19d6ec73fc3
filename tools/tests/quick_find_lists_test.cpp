// The lists of saved documents: made at start-up, a line added by every
// native save, and names with newlines or backslashes kept whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/tests/test_support.h"
#include "tools/quick_find_lists.h"
#include "tools/writing_tools.h"

namespace {

class QuickFindListsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        QuickFind_ForgetLists();
        test::drainErrors();
    }
    test::TestHome home_;
};

TEST_F(QuickFindListsTest, SavedDocumentsAreListedOneALineWhateverTheirNames) {
    const std::string list = QuickFind_ListPath(kQuickFindListName);
    ASSERT_FALSE(std::filesystem::exists(list));
    QuickFind_CheckLists();
    ASSERT_TRUE(std::filesystem::exists(list));  // made at start-up

    const std::vector<std::string> saved = {"/home/u/plain.jwd", "/home/u/two\nlines.jwd",
                                            "/home/u/back\\slash\\n.jwd", "/home/u/끝.jwd"};
    for (const std::string& path : saved) QuickFind_AddToLists(path);
    EXPECT_EQ(QuickFind_ReadList(list), saved);
    // Each path is one line of the file.
    const std::string text = test::TestHome::read(list);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
}

TEST_F(QuickFindListsTest, AnotherToolsListIsKeptOnlyWhenItExists) {
    const std::string other = QuickFind_ListPath(kOtherListName);
    QuickFind_CheckLists();
    QuickFind_AddToLists("/a.jwd");
    EXPECT_FALSE(std::filesystem::exists(other));

    home_.write(other, "");
    QuickFind_CheckLists();
    QuickFind_AddToLists("/b.jwd");
    EXPECT_EQ(QuickFind_ReadList(other), std::vector<std::string>{"/b.jwd"});
    EXPECT_EQ(QuickFind_ReadList(QuickFind_ListPath(kQuickFindListName)),
              (std::vector<std::string>{"/a.jwd", "/b.jwd"}));
}

}  // namespace
