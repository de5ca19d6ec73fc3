// Saving and loading the native forms.
#include "files/native/tests/native_fixture.h"

namespace test {
namespace {

TEST_F(NativeTest, PlainTextRoundTrip300) {
    setBody({"Hello", "", "World {9}tab"});
    const std::string path = file("a.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << std::hex << L20_GetError() << " " << L20_GetErrorStr();
    EXPECT_EQ(textsOf(g_docInfo->body), (std::vector<std::string>{"Hello", "", "World {9}tab"}));
}

}  // namespace
}  // namespace test
