/*
 * Checks how a font name stored in a document is matched to an installed face of a group, and
 * which rule made the match. A name may be in the table, be another name of an installed face, be
 * a well-known name with a style, or be resolved by fontconfig; failing these, it gets face 0 of
 * the group. Font_Substitute reports face and rule together, while L20_StandInFace gives only the
 * face. The remaining tests cover the style lookup and the conversion of names into a caller's
 * buffer.
 */
#include "platform/fonts/font_substitution.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font_table.h"
#include "platform/fonts/tests/font_test_support.h"

namespace {

class FontSubstitution : public test::InstalledFonts {};

// The face is given by name and looked up through the returned index, so rows do not depend on
// positions in the table.
struct Row {
    int group;
    const char* name;
    const char* face;  // the table entry expected
    SubstituteRule rule;
};

TEST_F(FontSubstitution, StoredNamesFindInstalledFaces) {
    // The group decides as much as the name: Courier New becomes NanumGothic in group 0 but DejaVu
    // Sans Mono in group 1, and 바탕 becomes NanumMyeongjo or DejaVu Serif.
    const Row rows[] = {
        {0, "NanumGothic", "NanumGothic", SubstituteRule::InTable},
        {0, "nanumgothic", "NanumGothic", SubstituteRule::InTable},
        {0, "나눔고딕", "NanumGothic", SubstituteRule::OtherName},
        {1, "DejaVu Serif Condensed", "DejaVu Serif", SubstituteRule::OtherName},
        {0, "바탕", "NanumMyeongjo", SubstituteRule::WellKnown},
        {0, "신명조", "NanumMyeongjo", SubstituteRule::WellKnown},
        {0, "굴림체", "NanumGothic", SubstituteRule::WellKnown},
        {0, "Courier New", "NanumGothic", SubstituteRule::WellKnown},
        {5, "HY헤드라인M", "NanumGothic", SubstituteRule::WellKnown},
        {1, "Times New Roman", "DejaVu Serif", SubstituteRule::WellKnown},
        {1, "arial", "DejaVu Sans", SubstituteRule::WellKnown},
        {1, "Courier New", "DejaVu Sans Mono", SubstituteRule::WellKnown},
        {1, "바탕", "DejaVu Serif", SubstituteRule::WellKnown},
        {2, "SimSun", "Noto Serif CJK KR", SubstituteRule::WellKnown},
        {2, "굴림", "Noto Sans CJK KR", SubstituteRule::WellKnown},
        {3, "ＭＳ ゴシック", "Noto Sans CJK JP", SubstituteRule::WellKnown},
        {3, "MS Mincho", "Noto Serif CJK JP", SubstituteRule::WellKnown},
        // Korean word-processor faces of every maker, by the word they
        // build on.
        {0, "명조", "NanumMyeongjo", SubstituteRule::WellKnown},
        {0, "견명조", "NanumMyeongjo", SubstituteRule::WellKnown},
        {0, "신명 세명조", "NanumMyeongjo", SubstituteRule::WellKnown},
        {0, "한양궁서", "NanumMyeongjo", SubstituteRule::WellKnown},
        {1, "필기", "DejaVu Serif", SubstituteRule::WellKnown},
        {1, "필기체", "DejaVu Serif", SubstituteRule::WellKnown},
        {0, "중고딕", "NanumGothic", SubstituteRule::WellKnown},
        {0, "태고딕체", "NanumGothic", SubstituteRule::WellKnown},
        {0, "헤드라인", "NanumGothic", SubstituteRule::WellKnown},
        {5, "양재 돋움", "NanumGothic", SubstituteRule::WellKnown},
        {2, "HYGothic-Extra", "Noto Sans CJK KR", SubstituteRule::WellKnown},
        {1, "serif", "DejaVu Serif", SubstituteRule::Fontconfig},
        // A face named with the typeface suffix is the face without it.
        {0, "NanumGothic체", "NanumGothic", SubstituteRule::OtherName},
        {0, "나눔명조체", "NanumMyeongjo", SubstituteRule::OtherName},
        {1, "DejaVu Serif체", "DejaVu Serif", SubstituteRule::OtherName},
    };
    for (const auto& row : rows) {
        FontSubstitute found = Font_Substitute(row.group, row.name);
        // Must come before the cast below, which would turn a negative index into a huge one and
        // make at() throw.
        ASSERT_GE(found.face, 0) << row.name;
        EXPECT_EQ(L20_FontTable(row.group).at(static_cast<std::size_t>(found.face)), row.face)
            << row.name;
        EXPECT_EQ(found.rule, row.rule) << row.name;
        // Both entry points must agree on the face for a name.
        EXPECT_EQ(L20_StandInFace(row.group, row.name), found.face) << row.name;
    }
}

TEST_F(FontSubstitution, AGenericNameTakesTheFaceFontconfigPrefersForIt) {
    // Which monospaced family fontconfig prefers depends on the machine's
    // configuration (DejaVu Sans Mono, Noto Sans Mono...).
    const FontSubstitute found = Font_Substitute(1, "monospace");
    EXPECT_EQ(found.rule, SubstituteRule::Fontconfig);
    // Only a part of the name is compared, so that any of the machine's monospaced families will
    // do.
    EXPECT_NE(L20_GetFontName(found.face, 1).find("Mono"), std::string_view::npos)
        << L20_GetFontName(found.face, 1);
}

TEST_F(FontSubstitution, UnknownNamesTakeTheGroupDefault) {
    for (int group = 0; group < kFontGroupCount; ++group) {
        for (const char* name : {"No Such Face For Tests", "", "sans-serif"}) {
            // The empty name takes the same path as an unknown one, and "sans-serif" gets the
            // default too, unlike "serif" and "monospace".
            FontSubstitute found = Font_Substitute(group, name);
            EXPECT_EQ(found.face, 0) << group << " " << name;
            EXPECT_EQ(found.rule, SubstituteRule::GroupDefault) << group << " " << name;
        }
    }
    // NanumGothic has index 1 in group 0, so the 0 here comes from the invalid group and not from
    // a lookup by name.
    EXPECT_EQ(L20_StandInFace(7, "NanumGothic"), 0);
    EXPECT_EQ(L20_StandInFace(-1, "NanumGothic"), 0);
}

// The style comes from the name alone, with no group given; case is ignored, and a name with the
// suffix 체 is still recognised.
TEST_F(FontSubstitution, WellKnownStyles) {
    EXPECT_EQ(Font_WellKnownStyle("BATANG"), FaceStyle::Serif);
    EXPECT_EQ(Font_WellKnownStyle("돋움"), FaceStyle::Sans);
    EXPECT_EQ(Font_WellKnownStyle("Consolas"), FaceStyle::Mono);
    EXPECT_EQ(Font_WellKnownStyle("신명조체"), FaceStyle::Serif);
    EXPECT_EQ(Font_WellKnownStyle("HY견고딕"), FaceStyle::Sans);
    // Being installed does not make a name well known: this one has no style here although its
    // face is in the tables.
    EXPECT_FALSE(Font_WellKnownStyle("DejaVu Sans").has_value());
    EXPECT_FALSE(Font_WellKnownStyle("그래픽").has_value());
}

// The result is 1 when another form of the name was written and 0 when the name was copied as it
// stands; the buffer is filled either way.
TEST_F(FontSubstitution, NameConversionForOtherEditions) {
    char out[64];
    EXPECT_EQ(L20_FontNameConvert("바탕", out, sizeof out), 1);
    EXPECT_STREQ(out, "Batang");
    EXPECT_EQ(L20_FontNameConvert("나눔명조", out, sizeof out), 1);
    EXPECT_STREQ(out, "NanumMyeongjo");
    EXPECT_EQ(L20_FontNameConvert("Arial", out, sizeof out), 0);
    EXPECT_STREQ(out, "Arial");
    // Five bytes hold four characters and the terminator, so NanumMyeongjo is cut to "Nanu", and
    // the result is still 1.
    char small[5];
    EXPECT_EQ(L20_FontNameConvert("나눔명조", small, sizeof small), 1);
    EXPECT_STREQ(small, "Nanu");
    // A Korean name without another form is copied whole when it fits and
    // never cut inside a character.
    EXPECT_EQ(L20_FontNameConvert("없는글꼴", small, sizeof small), 0);
    // Each syllable takes three bytes in UTF-8. Four are free beside the terminator, so the first
    // fits and the second, which would end at byte six, is left out whole.
    EXPECT_STREQ(small, "없");
}

}  // namespace
