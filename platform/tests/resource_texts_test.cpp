/*
 * Checks the numbered texts read from resources/texts.txt in the data folder. Most tests write a
 * small file of their own into a private folder, load it as the one current module and look texts
 * up by number, either as strings or copied into a bounded buffer. Faulty or missing files must
 * give no module and leave exactly one pending error to be drained. Because the loaded module is
 * shared by the whole process, the data folder has to be set before loading, and the module freed
 * before another file can be read.
 */
#include "platform/resource_texts.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using test::TestHome;

// The module is freed on both sides of a test: before, so that the test reads its own file, and
// after, so that no texts outlive the folder they came from.
class ResourceTextsTest : public ::testing::Test {
  protected:
    void SetUp() override { L20_FreeResModule(); }
    void TearDown() override { L20_FreeResModule(); }

    // Points the data folder at a private one holding `contents` as its
    // texts file.
    std::string useTexts(std::string_view contents) {
        // This must come before L20_LoadResModule(), which finds the file through the variable.
        // TestHome restores the old value when the fixture is destroyed.
        home_.setEnv("JWDW_DATA_DIR", home_.path("data"));
        const std::string path = home_.path("data/resources/texts.txt");
        home_.write(path, contents);
        return path;
    }

    TestHome home_;
};

// useTexts() is not called here, so the data folder is the one the test process was started with.
TEST_F(ResourceTextsTest, ShippedFileHoldsTheFacesThePoolsStartWith) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr) << L20_GetErrorStr();
    EXPECT_EQ(L20_LoadResString(module, 5972), "NanumMyeongjo");
    EXPECT_EQ(L20_LoadResString(module, 5983), "NanumGothic");
    EXPECT_EQ(L20_LoadResModule(), module);  // loaded once
    EXPECT_EQ(L20_CurrentResModule(), module);
    L20_FreeResModule();
    EXPECT_EQ(L20_CurrentResModule(), nullptr);
}

TEST_F(ResourceTextsTest, FormatOfTheTextsFile) {
    // The file opens with a byte order mark, mixes both kinds of line ending and has no newline
    // after its last entry; none of this may reach the texts.
    useTexts(
        "\xEF\xBB\xBF# comment\r\n"
        "\r\n"
        "   \t\n"
        "1\tplain\r\n"
        "2\ttwo\\nlines\\tand a tab\\\\ and a backslash\n"
        "3\t\n"
        "00004\tleading zeros\n"
        "5\t  kept blanks  \n"
        "6\t# not a comment\n"
        "65535\t\xED\x95\x9C\xEA\xB8\x80\n"
        "0\tzero");
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr) << L20_GetErrorStr();
    struct Case {
        int id;
        std::string expected;
    };
    const Case cases[] = {
        {1, "plain"},
        {2, "two\nlines\tand a tab\\ and a backslash"},
        {3, ""},
        {4, "leading zeros"},
        {5, "  kept blanks  "},
        {6, "# not a comment"},
        {65535, "\xED\x95\x9C\xEA\xB8\x80"},
        {0, "zero"},
        {7, ""},  // unknown
    };
    for (const auto& c : cases) EXPECT_EQ(L20_LoadResString(module, c.id), c.expected) << c.id;
    // Of the eleven lines, the comment and the two blank ones give no entry. Number 3 counts
    // although its text is empty; number 7 was only looked up and must not have been added.
    EXPECT_EQ(module->texts.size(), 8u);
}

TEST_F(ResourceTextsTest, FaultsNameTheFileAndTheLine) {
    struct Case {
        std::string contents;
        std::string where;   // "<line>: "
        std::string reason;  // part of the message
    };
    const Case cases[] = {
        {"# ok\n12 no tab\n", "2: ", "tab"},
        {"12\n", "1: ", "tab"},
        {"1\ta\n\n x\tb\n", "3: ", "start with a number"},
        {"text\n", "1: ", "start with a number"},
        {"65536\tbig\n", "1: ", "out of range"},
        {"99999999999999999999\tbig\n", "1: ", "out of range"},
        {"7\tone\n8\ttwo\n7\tagain\n", "3: ", "already given on line 1"},
        {"7\tbad \\q escape\n", "1: ", "unknown escape"},
        {"7\tends with \\\n", "1: ", "ends the line"},
        {"1\tok\n7\t\xC0\x80\n", "2: ", "UTF-8"},
    };
    for (const auto& c : cases) {
        L20_FreeResModule();
        const std::string path = useTexts(c.contents);
        EXPECT_EQ(L20_LoadResModule(), nullptr) << c.contents;
        const auto errors = test::drainErrors();
        ASSERT_EQ(errors.size(), 1u) << c.contents;
        EXPECT_EQ(errors[0].first, kErrMessageText);
        // rfind() with position 0 matches only at the start, so the message must begin with the
        // path, a colon and the line.
        EXPECT_EQ(errors[0].second.rfind(path + ":" + c.where, 0), 0u) << errors[0].second;
        EXPECT_NE(errors[0].second.find(c.reason), std::string::npos) << errors[0].second;
    }
}

TEST_F(ResourceTextsTest, MissingFileIsReportedWithItsPath) {
    home_.setEnv("JWDW_DATA_DIR", home_.path("empty"));
    EXPECT_EQ(L20_LoadResModule(), nullptr);
    EXPECT_EQ(test::drainErrors().at(0),
              (test::Error{kErrFileNotFound, home_.path("empty/resources/texts.txt")}));
}

TEST_F(ResourceTextsTest, BoundedCopyCutsAtACharacterBoundary) {
    useTexts("10\tab\xED\x95\x9C\n");
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr);
    char buffer[8];
    struct Case {
        std::size_t size;
        int length;
        std::string text;
    };
    // The text has five bytes, two letters and one three-byte character. Size 6 holds it with its
    // closing zero; size 5 leaves room for four bytes, which would split the character, so only
    // "ab" is copied.
    const Case cases[] = {
        {8, 5, "ab\xED\x95\x9C"}, {6, 5, "ab\xED\x95\x9C"}, {5, 2, "ab"}, {3, 2, "ab"}, {1, 0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(L20_LoadResString(module, 10, buffer, c.size), c.length) << c.size;
        EXPECT_EQ(std::string(buffer), c.text) << c.size;
    }
    // Makes the buffer non-empty, so the empty string below must come from the call.
    buffer[0] = 'x';
    EXPECT_EQ(L20_LoadResString(module, 11, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(L20_LoadResString(nullptr, 10, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ResourceTextsTest, ErrorFromATextNumber) {
    useTexts("9820\tThe fax program is missing.\n");
    ASSERT_NE(L20_LoadResModule(), nullptr);
    L20_SetErrorResText(9820);
    L20_SetErrorResText(1);  // no such text: the number still shows
    EXPECT_EQ(test::drainErrors(),
              (std::vector<test::Error>{{kErrMessageText, "The fax program is missing."},
                                        {kErrMessageText, "[text 1]"}}));
}

}  // namespace
