#include "platform/fonts/missing_faces.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font_table.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/tests/font_test_support.h"

namespace {

class MissingFaces : public test::InstalledFonts {};

// drawn is the family behind the returned face in either case; for a face that is not kept it is
// simply the face itself.
struct FaceRow {
    int group;
    const char* name;
    bool kept;          // has a place of its own
    const char* drawn;  // the installed family that draws it
    SubstituteRule rule;
};

TEST_F(MissingFaces, ANameTheMachineLacksKeepsAPlaceDrawnByItsStandIn) {
    const FaceRow rows[] = {
        {0, "HY견명조", true, "NanumMyeongjo", SubstituteRule::WellKnown},
        {1, "Times New Roman", true, "DejaVu Serif", SubstituteRule::WellKnown},
        {1, "Courier New", true, "DejaVu Sans Mono", SubstituteRule::WellKnown},
        // Installed, or installed under another name: nothing to keep.
        {0, "NanumGothic", false, "NanumGothic", SubstituteRule::InTable},
        {0, "나눔고딕", false, "NanumGothic", SubstituteRule::OtherName},
    };
    for (const FaceRow& row : rows) {
        // Read again for each row, because kept names from earlier rows have already made the same
        // table longer.
        const std::size_t before = L20_FontTable(row.group).size();
        const FontSubstitute found = Font_KeepMissingFace(row.group, row.name);
        ASSERT_GE(found.face, 0) << row.name;
        EXPECT_EQ(found.rule, row.rule) << row.name;
        const std::string_view name = L20_GetFontName(found.face, row.group);
        EXPECT_EQ(L20_DrawnFontName(row.group, name), row.drawn) << row.name;
        EXPECT_EQ(Font_IsMissingFace(found.face, row.group), row.kept) << row.name;
        EXPECT_EQ((L20_GetFontAttr(found.face, row.group) & kFontAttrMissing) != 0, row.kept);
        if (row.kept) {
            EXPECT_EQ(name, row.name);
            // A new name goes at the end, so its index equals the old size and the indices given
            // out before stay valid.
            EXPECT_EQ(static_cast<std::size_t>(found.face), before);
            // Asked again, the same place and the same rule.
            const FontSubstitute again = Font_KeepMissingFace(row.group, row.name);
            EXPECT_EQ(again.face, found.face) << row.name;
            EXPECT_EQ(again.rule, row.rule) << row.name;
        }
        EXPECT_EQ(L20_FontTable(row.group).size(), before + (row.kept ? 1 : 0)) << row.name;
    }
}

TEST_F(MissingFaces, AKeptFaceMeasuresAsItsStandIn) {
    const int mono = L20_FindFont("DejaVu Sans Mono", 1);
    ASSERT_GT(mono, 0);
    const int kept = Font_KeepMissingFace(1, "Courier New").face;
    ASSERT_TRUE(Font_IsMissingFace(kept, 1));
    for (const char c : {'i', 'W', 'm'}) {
        const auto code = static_cast<HChar>(c);
        EXPECT_EQ(L20_GetCharWidth(code, {kept, 0, 250, 100}),
                  L20_GetCharWidth(code, {mono, 0, 250, 100}))
            << c;
    }
    // Not face 0's advances, which is what an unknown face once got.
    EXPECT_NE(L20_GetCharWidth(static_cast<HChar>('i'), {kept, 0, 250, 100}),
              L20_GetCharWidth(static_cast<HChar>('i'), {0, 0, 250, 100}));
}

TEST_F(MissingFaces, NamesThatCannotBeKeptGetTheirStandIn) {
    const std::size_t before = L20_FontTable(0).size();
    // One byte over the limit, the shortest name that is too long to keep.
    const std::string tooLong(kMaxFaceName + 1, 'x');
    for (const std::string& name : {std::string(), tooLong}) {
        const FontSubstitute found = Font_KeepMissingFace(0, name);
        EXPECT_EQ(found.face, Font_Substitute(0, name).face);
        EXPECT_FALSE(Font_IsMissingFace(found.face, 0));
    }
    EXPECT_EQ(Font_KeepMissingFace(9, "HY견명조").face, 0);
    // None of the refused names may have left an entry behind.
    EXPECT_EQ(L20_FontTable(0).size(), before);
    // A table keeps a bounded number of them.
    for (std::size_t i = 0; i < kMaxMissingFaces; ++i)
        ASSERT_TRUE(Font_IsMissingFace(
            Font_KeepMissingFace(0, "없는 글꼴 " + std::to_string(i)).face, 0));
    const FontSubstitute past = Font_KeepMissingFace(0, "하나 더");
    EXPECT_FALSE(Font_IsMissingFace(past.face, 0));
    EXPECT_EQ(L20_FontTable(0).size(), before + kMaxMissingFaces);
}

TEST_F(MissingFaces, KeptNamesOutliveATableBuiltAgainButNotShutdown) {
    const int kept = Font_KeepMissingFace(0, "HY견명조").face;
    // Builds the tables again without a shutdown in between; the kept name must come back at the
    // same index, as a caller may still hold it.
    ASSERT_EQ(L20_FontInit(), 1);
    EXPECT_EQ(L20_FindFont("HY견명조", 0), kept);
    EXPECT_EQ(L20_DrawnFontName(0, "HY견명조"), "NanumMyeongjo");
    L20_FontShutdown();
    ASSERT_EQ(L20_FontInit(), 1);
    EXPECT_EQ(L20_FindFont("HY견명조", 0), -1);
    EXPECT_FALSE(L20_IsMissingFont(0, "HY견명조"));
}

}  // namespace
