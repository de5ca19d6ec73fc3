/*
 * Checks the tables of face names that L20_FontInit builds for the font groups, and the combined
 * table that spans them. In a group's table the pinned faces come first in a fixed order and the
 * others follow by name; a face is addressed by its position, so the order matters to callers.
 * Lookups between names and positions are checked for letter case, localised names and values out
 * of range. The last test checks that shutdown empties the group tables.
 */
#include "platform/fonts/font_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/font_table.h"
#include "platform/fonts/tests/font_test_support.h"

namespace {

using Table = std::vector<std::string>;

class FontCatalog : public test::InstalledFonts {};

// Only ASCII letters change, whatever the locale; the bytes of a Hangul name in UTF-8 are all
// above 0x7F and pass through.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

TEST_F(FontCatalog, PinnedFacesComeFirstInEveryGroup) {
    // Indexed by group number, so it needs a row for each of the kFontGroupCount groups, in their
    // order.
    const std::vector<Table> heads = {
        {"NanumMyeongjo", "NanumGothic"},
        {"DejaVu Serif", "DejaVu Sans", "DejaVu Sans Mono"},
        {"Noto Serif CJK KR", "Noto Sans CJK KR"},
        {"Noto Serif CJK JP", "Noto Sans CJK JP"},
        {"NanumMyeongjo", "NanumGothic"},
        {"NanumMyeongjo", "NanumGothic"},
        {"NanumMyeongjo", "NanumGothic"},
    };
    for (int group = 0; group < kFontGroupCount; ++group) {
        const auto& table = L20_FontTable(group);
        const auto& head = heads[static_cast<std::size_t>(group)];
        // Has to stop the test when the table is too short, as the range copied below would run
        // past its end.
        ASSERT_GE(table.size(), head.size()) << group;
        EXPECT_EQ(Table(table.begin(), table.begin() + static_cast<long>(head.size())), head)
            << group;
    }
}

TEST_F(FontCatalog, TheRestIsInNameOrderWithoutRepeats) {
    for (int group = 0; group < kFontGroupCount; ++group) {
        const auto& table = L20_FontTable(group);
        // Name order starts only after the pinned faces, which keep an order of their own:
        // NanumMyeongjo stands before NanumGothic.
        std::size_t pinned = Font_PinnedFaces(group).size();
        std::vector<std::string> tail;
        for (std::size_t i = pinned; i < table.size(); ++i) tail.push_back(lower(table[i]));
        EXPECT_TRUE(std::is_sorted(tail.begin(), tail.end())) << group;
        std::set<std::string> unique;
        for (const auto& name : table) {
            // insert reports false for a name already seen, so a pinned face repeated in the tail
            // fails, and so do two names that differ only in case.
            EXPECT_TRUE(unique.insert(lower(name)).second) << name;
            // size() counts bytes, so a Hangul name takes three bytes of the limit for each
            // syllable.
            EXPECT_LE(name.size(), kMaxFaceName) << name;
        }
    }
}

// A negative index means that the group's table does not hold the face.
TEST_F(FontCatalog, AFaceServesOnlyTheGroupsItCanShow) {
    // NanumMyeongjo has no Hanja, the Nanum faces not the Japanese kanji;
    // DejaVu has no Hangul.
    EXPECT_LT(L20_FindFont("NanumMyeongjo", 2), 0);
    EXPECT_LT(L20_FindFont("NanumGothic", 3), 0);
    EXPECT_LT(L20_FindFont("DejaVu Serif", 0), 0);
    EXPECT_LT(L20_FindFont("DejaVu Serif", 2), 0);
    // NanumGothic has every KS Hanja (some as compatibility ideographs);
    // Korean faces carry Latin letters and the KS foreign letters.
    EXPECT_GE(L20_FindFont("NanumGothic", 2), 0);
    EXPECT_GE(L20_FindFont("NanumMyeongjo", 1), 0);
    EXPECT_GE(L20_FindFont("NanumMyeongjo", 4), 0);
    EXPECT_GE(L20_FindFont("Noto Sans CJK KR", 0), 0);
}

// Names match without regard to case, and the result is the place in the table: NanumGothic is the
// second pinned face of group 5, hence 1.
TEST_F(FontCatalog, DefaultFaceNamesAreFoundWhereTheyServe) {
    // The attribute pools look the default faces up in every group.
    EXPECT_EQ(L20_FindFont("nanummyeongjo", 0), 0);
    EXPECT_EQ(L20_FindFont("NanumGothic", 5), 1);
    EXPECT_EQ(L20_FindFont("NanumMyeongjo", 6), 0);
}

// These calls take the face index before the group, so (2, 1) is the third face of group 1. Group
// 7 is one past the last valid group, and a bad index gives an empty name or no attributes.
TEST_F(FontCatalog, NamesAttributesAndCounts) {
    EXPECT_EQ(L20_GetFontName(0, 0), "NanumMyeongjo");
    EXPECT_EQ(L20_GetFontName(2, 1), "DejaVu Sans Mono");
    EXPECT_TRUE(L20_GetFontName(-1, 0).empty());
    EXPECT_TRUE(L20_GetFontName(100000, 0).empty());
    EXPECT_TRUE(L20_GetFontName(0, 7).empty());

    EXPECT_EQ(L20_GetFontAttr(2, 1), kFontAttrFixedPitch | kFontAttrPinned);
    EXPECT_EQ(L20_GetFontAttr(0, 0), kFontAttrPinned);
    EXPECT_EQ(L20_GetFontAttr(100000, 0), 0);

    auto counts = L20_VarFontCounts();
    for (int group = 0; group < kFontGroupCount; ++group)
        EXPECT_EQ(counts[static_cast<std::size_t>(group)],
                  static_cast<int>(L20_FontTable(group).size()));
}

TEST_F(FontCatalog, LocalisedNames) {
    // The two lookups run in opposite directions. Font_FamilyOfName returns the family in its own
    // spelling, whatever the case of the name asked for, and an empty string for an unknown one.
    auto others = Font_OtherNames("NanumMyeongjo");
    EXPECT_NE(std::find(others.begin(), others.end(), "나눔명조"), others.end());
    EXPECT_EQ(Font_FamilyOfName("나눔명조"), "NanumMyeongjo");
    EXPECT_EQ(Font_FamilyOfName("nanumgothic"), "NanumGothic");
    EXPECT_EQ(Font_FamilyOfName("No Such Face For Tests"), "");
}

TEST_F(FontCatalog, TheGlobalTableListsEveryFaceOnceKoreanFirst) {
    ASSERT_GE(Font_CombinedCount(), 2);
    EXPECT_EQ(Font_CombinedName(0), "NanumMyeongjo");
    EXPECT_EQ(Font_CombinedName(1), "NanumGothic");
    std::set<std::string> names;
    for (int i = 0; i < Font_CombinedCount(); ++i)
        EXPECT_TRUE(names.insert(lower(Font_CombinedName(i))).second) << Font_CombinedName(i);
    // Positions in the combined table are separate from those in a group's table, so the faces are
    // matched by name.
    for (int group = 0; group < kFontGroupCount; ++group)
        for (const auto& name : L20_FontTable(group)) EXPECT_GE(Font_CombinedFind(name), 0) << name;
    EXPECT_EQ(Font_CombinedFind("dejavu sans"), Font_CombinedFind("DejaVu Sans"));
    EXPECT_EQ(Font_CombinedFind("No Such Face For Tests"), -1);
    EXPECT_TRUE(Font_CombinedName(-1).empty());
    EXPECT_TRUE(Font_CombinedName(Font_CombinedCount()).empty());
}

// Font_RecordFaces turns one position in the combined table into a face index for each group,
// stored at faces[group]; it returns 1 when it has filled the array.
TEST_F(FontCatalog, AGlobalRecordGivesEachGroupTheFaceOrItsStandIn) {
    std::int32_t faces[kFontGroupCount];
    // A Korean sans-serif face: itself where a group has it, else the
    // group's sans-serif face (the Nanum faces have no kana).
    ASSERT_EQ(Font_RecordFaces(Font_CombinedFind("NanumGothic"), faces), 1);
    for (int group = 0; group < kFontGroupCount; ++group) {
        const int own = L20_FindFont("NanumGothic", group);
        const int expected =
            own >= 0 ? own : L20_FindFont(Font_PinnedFaceFor(group, FaceStyle::Sans), group);
        EXPECT_EQ(faces[group], expected) << group;
    }
    // Names the expected face outright, so that this case does not lean on Font_PinnedFaceFor as
    // the loop above does.
    EXPECT_EQ(faces[font_group::kJapan], L20_FindFont("Noto Sans CJK JP", font_group::kJapan));
    // A Latin serif face: the Korean serif face for Korean text.
    ASSERT_EQ(Font_RecordFaces(Font_CombinedFind("DejaVu Serif"), faces), 1);
    EXPECT_EQ(faces[font_group::kEng], L20_FindFont("DejaVu Serif", font_group::kEng));
    EXPECT_EQ(faces[font_group::kKor], L20_FindFont("NanumMyeongjo", font_group::kKor));
    // Outside the table nothing is filled.
    std::int32_t untouched[kFontGroupCount] = {7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(Font_RecordFaces(-1, untouched), 0);
    EXPECT_EQ(Font_RecordFaces(Font_CombinedCount(), untouched), 0);
    EXPECT_EQ(untouched[0], 7);
}

TEST_F(FontCatalog, ShutdownEmptiesTheTables) {
    // TearDown calls L20_FontShutdown again, so a second call on empty tables has to work as well.
    L20_FontShutdown();
    for (int group = 0; group < kFontGroupCount; ++group) EXPECT_TRUE(L20_FontTable(group).empty());
    EXPECT_EQ(L20_FindFont("NanumMyeongjo", 0), -1);
}

}  // namespace
