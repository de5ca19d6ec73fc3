// Face names in files: faces the program lacks are reported and replaced.
#include "files/native/tests/native_fixture.h"

namespace test {
namespace {

TEST_F(NativeTest, MissingFacesAreReportedOnceAGroupAndSubstituted) {
    setBody({"x"});
    Paragraph* p = body();
    CharShape cs = *Para_GetCharShape(p, 0);
    cs.face[kGroupKor] = 2;
    cs.face[kGroupEng] = 1;
    p->charShape = Pool_Intern(cs);
    const std::string path = file("f.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    // The reading program knows other faces of the first two groups.
    L20_SetFontTable(kGroupKor, {"Other0", "Face0C"});
    L20_SetFontTable(kGroupEng, {"Other1"});
    std::vector<std::string> asked;
    NativeHooks hooks;
    hooks.fontSubstitute = [&](int group, const std::string& name) {
        asked.push_back(std::to_string(group) + name);
        return 0;
    };
    Native_InstallHooks(hooks);
    freshDocument();
    ASSERT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1);
    const auto errors = drainErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, kErrMissingFonts);
    // The styles' faces are listed too; the first missing face of each
    // group is named, the found one is not.
    EXPECT_NE(errors[0].second.find("Face0A"), std::string::npos) << errors[0].second;
    EXPECT_NE(errors[0].second.find("Face1A"), std::string::npos) << errors[0].second;
    EXPECT_EQ(errors[0].second.find("Face1B"), std::string::npos) << errors[0].second;
    EXPECT_EQ(errors[0].second.find("Face0C"), std::string::npos) << errors[0].second;
    // Found by name in its new place; the others substituted once each.
    EXPECT_EQ(Para_GetCharShape(body(), 0)->face[kGroupKor], 1);
    EXPECT_EQ(Para_GetCharShape(body(), 0)->face[kGroupEng], 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "1Face1B"), 1);
}

}  // namespace
}  // namespace test
