/*
 * Checks L20_GetCharWidth against two metrics sources. With the synthetic source, widths follow
 * from code, size, ratio and attributes, so the expected numbers are written out; with the
 * installed fonts, they are worked out from design units read straight through fontconfig and
 * FreeType. The source and the font tables are shared state that outlives a test, so the fixtures
 * restore or drop what they set. The font tests also cover fallback for missing glyphs, codes
 * without a character and widths kept between calls.
 */
#include "platform/fonts/char_width.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/charcode/internal_code.h"
#include "platform/font_table.h"
#include "platform/fonts/face_cache.h"
#include "platform/fonts/font_groups.h"
#include "platform/fonts/tests/font_test_support.h"

namespace {

// These are internal codes, not Unicode values; Code_ToUnicode has to convert them before FreeType
// can look up a glyph.
constexpr HChar kGa = 0x8861;     // 가
constexpr HChar kHan = 0xD065;    // 한
constexpr HChar kHanja = 0x4000;  // the first KS Hanja
constexpr HChar kHiragana = 0x1F02;

// The source stays set after a test, so TearDown puts Fonts back; left on Synthetic, FontAdvances
// tests run later would not measure the faces.
class SyntheticMetrics : public ::testing::Test {
  protected:
    void SetUp() override { Font_SetMetricsSource(MetricsSource::Synthetic); }
    void TearDown() override { Font_SetMetricsSource(MetricsSource::Fonts); }
};

// The request lists face, attributes, size and ratio in that order. A size of 250 is 10 pt, so a
// point is 25 units, and the ratio is a percentage.
struct SyntheticRow {
    HChar code;
    WidthRequest request;
    int width;
    const char* what;
};

// The two roundings differ: half of 251 is cut from 125.5 to 125, while 'A' at size 250 and ratio
// 150 gives 125 * 1.5 = 187.5, which goes up to 188.
TEST_F(SyntheticMetrics, FullWidthIsOneEmAndTheRestHalf) {
    const SyntheticRow rows[] = {
        {kGa, {0, 0, 250, 100}, 250, "syllable, 10 pt"},
        {'A', {0, 0, 250, 100}, 125, "Latin, 10 pt"},
        {' ', {0, 0, 250, 100}, 125, "blank"},
        {'A', {0, 0, 251, 100}, 125, "half of an odd size rounds down"},
        {kHanja, {3, 0, 300, 100}, 300, "Hanja; the face index does not matter"},
        {kHiragana, {0, 0, 300, 100}, 300, "kana"},
        {0x3401, {0, 0, 300, 100}, 300, "wide blank"},
        {0x3013, {0, 0, 300, 100}, 300, "line-drawing piece"},
        {kGa, {0, 0, 250, 50}, 125, "ratio 50"},
        {'A', {0, 0, 250, 150}, 188, "ratio rounds to nearest"},
        {kGa, {0, kFontAttrBold | kFontAttrItalic, 250, 100}, 250, "bold italic"},
        {kGa, {0, kFontAttrSuperscript, 300, 100}, 200, "superscript at two thirds"},
        {'A', {0, kFontAttrSubscript, 300, 100}, 100, "subscript at two thirds"},
        {kGa, {0, 0, 0, 100}, 0, "size 0"},
        {kGa, {0, 0, -250, 100}, 0, "negative size"},
        {kGa, {0, 0, 250, 0}, 250, "ratio 0 counts as 100"},
        {kGa, {0, 0, 250, -20}, 250, "negative ratio counts as 100"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(L20_GetCharWidth(row.code, row.request), row.width) << row.what;
}

TEST_F(SyntheticMetrics, HugeValuesDoNotOverflow) {
    // INT_MAX times 100000 is about 2.1e14, and even divided by 100 it does not fit a 32-bit int.
    // The test asks only for a positive answer, not for a particular upper limit.
    EXPECT_GT(L20_GetCharWidth(kGa, {0, 0, std::numeric_limits<int>::max(), 100000}), 0);
}

// The advance a face's hmtx table gives, read here straight from the file
// fontconfig picks for the family.
int hmtxAdvance(const char* family, char32_t unicode, int* unitsPerEm) {
    // The name may carry properties, as "DejaVu Sans:bold" does. The two substitution calls must
    // come before FcFontMatch, as they apply the configuration's rules and fill in what the name
    // leaves out.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    int index = 0;
    // The string belongs to the pattern and is not a copy, so font must stay alive until
    // FT_New_Face has used the path.
    FcPatternGetString(font, FC_FILE, 0, &file);
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    // Stays -1 when the face cannot be opened, and then unitsPerEm is not written either.
    int advance = -1;
    if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
        FT_Fixed value = 0;
        // FT_LOAD_NO_SCALE gives the advance in font units, so no pixel size has to be set and no
        // hinting enters. A character the face lacks maps to glyph 0, whose advance would be
        // returned instead.
        FT_Get_Advance(face, FT_Get_Char_Index(face, unicode), FT_LOAD_NO_SCALE, &value);
        advance = static_cast<int>(value);
        *unitsPerEm = face->units_per_EM;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    FcPatternDestroy(font);
    FcPatternDestroy(pattern);
    return advance;
}

// The product is taken in double because it could overflow an int, and only the end result is
// rounded. An advance of 500 in an em of 1000, at size 250 and ratio 150, gives 187.5 and so 188.
int expectedWidth(int advance, int unitsPerEm, int size, int ratio) {
    return static_cast<int>(std::lround(double(advance) * size * ratio / (unitsPerEm * 100.0)));
}

class FontAdvances : public test::InstalledFonts {};

TEST_F(FontAdvances, ComeFromTheFacesDesignUnits) {
    struct Row {
        HChar code;
        int group;
        const char* family;  // face 0 of the group
        int size;
        int ratio;
    };
    const Row rows[] = {
        {kGa, 0, "NanumMyeongjo", 250, 100},
        {kHan, 0, "NanumMyeongjo", 1800, 100},
        {'A', 1, "DejaVu Serif", 250, 100},
        {'m', 1, "DejaVu Serif", 333, 90},
        {' ', 1, "DejaVu Serif", 250, 100},
        {kHanja, 2, "Noto Serif CJK KR", 250, 100},
        {kHiragana, 3, "Noto Serif CJK JP", 250, 120},
    };
    for (const auto& row : rows) {
        // The request below asks for face 0, so the expectation holds only while this family is
        // first in its group; another order stops here instead of showing up as a wrong width.
        ASSERT_EQ(L20_FontTable(row.group).at(0), row.family);
        int upem = 0;
        int advance = hmtxAdvance(row.family, Code_ToUnicode(row.code), &upem);
        ASSERT_GT(advance, 0) << row.family;
        EXPECT_EQ(L20_GetCharWidth(row.code, {0, 0, row.size, row.ratio}),
                  expectedWidth(advance, upem, row.size, row.ratio))
            << row.family << " " << int{row.code};
    }
}

TEST_F(FontAdvances, BoldTakesTheBoldFacesAdvances) {
    int upem = 0;
    int bold = hmtxAdvance("DejaVu Sans:bold", 'm', &upem);
    int regular = hmtxAdvance("DejaVu Sans", 'm', &upem);
    // If both names led to equal advances, the checks below could not tell the bold face from the
    // regular one.
    ASSERT_NE(bold, regular);
    int sans = L20_FindFont("DejaVu Sans", 1);
    ASSERT_GE(sans, 0);
    EXPECT_EQ(L20_GetCharWidth('m', {sans, kFontAttrBold, 2048, 100}),
              expectedWidth(bold, upem, 2048, 100));
    EXPECT_EQ(L20_GetCharWidth('m', {sans, 0, 2048, 100}), expectedWidth(regular, upem, 2048, 100));
}

TEST_F(FontAdvances, ScaleWithSizeAndRatio) {
    // Rounding puts small off by up to half a unit, so ten times it is off by up to 5 and the
    // large width by another half; the difference of whole numbers stays within 5. Doubling leaves
    // 1 by the same reckoning.
    int small = L20_GetCharWidth(kGa, {0, 0, 250, 100});
    EXPECT_NEAR(L20_GetCharWidth(kGa, {0, 0, 2500, 100}), small * 10, 5);
    EXPECT_NEAR(L20_GetCharWidth(kGa, {0, 0, 250, 200}), small * 2, 1);
    // Two thirds of 375 is 250, so the width must equal small exactly.
    EXPECT_EQ(L20_GetCharWidth(kGa, {0, kFontAttrSuperscript, 375, 100}), small);
}

TEST_F(FontAdvances, AFaceWithoutTheGlyphFallsBackToThePinnedFaces) {
    // NanumMyeongjo has no Hanja: the group's pinned faces answer.
    L20_SetFontTable(2, {"NanumMyeongjo"});
    GlyphSource glyph = Font_ResolveGlyph(kHanja, 0, 0);
    ASSERT_NE(glyph.face, nullptr);
    EXPECT_EQ(glyph.face->family, "Noto Serif CJK KR");
    EXPECT_EQ(L20_GetCharWidth(kHanja, {0, 0, 250, 100}), 250);
}

TEST_F(FontAdvances, AFaceThatIsNotInstalledFallsBack) {
    L20_SetFontTable(0, {"No Such Face For Tests"});
    GlyphSource glyph = Font_ResolveGlyph(kGa, 0, 0);
    ASSERT_NE(glyph.face, nullptr);
    EXPECT_EQ(glyph.face->family, "NanumMyeongjo");
    EXPECT_FALSE(Font_Variant("No Such Face For Tests", false, false).installed);
}

TEST_F(FontAdvances, FaceIndexOutsideTheTableTakesFaceZero) {
    EXPECT_EQ(L20_GetCharWidth(kGa, {9999, 0, 250, 100}), L20_GetCharWidth(kGa, {0, 0, 250, 100}));
    // The lower end needs its own case, since a check against the table size alone could let -1
    // through.
    EXPECT_EQ(L20_GetCharWidth(kGa, {-1, 0, 250, 100}), L20_GetCharWidth(kGa, {0, 0, 250, 100}));
}

// A code without a character keeps its synthetic advance, and draws a
// small white square in its place rather than nothing.
TEST_F(FontAdvances, ACodeWithoutACharacterTakesTheSyntheticAdvanceAndAStandIn) {
    const HChar unassigned = 0x3761;  // KS row 10 space: kana live elsewhere
    ASSERT_FALSE(Code_TryToUnicode(unassigned).has_value());
    const GlyphSource glyph = Font_ResolveGlyph(unassigned, 0, 0);
    ASSERT_NE(glyph.face, nullptr);
    EXPECT_TRUE(glyph.standIn);
    EXPECT_EQ(glyph.unicode, U'\u25AB');
    EXPECT_EQ(L20_GetCharWidth(unassigned, {0, 0, 250, 100}), 250);
    EXPECT_FALSE(Font_ResolveGlyph(kGa, 0, 0).standIn);
}

// Widths are kept by request after their first answer: asked again in any
// order, among more shapes than are kept at once, each request answers as
// it did alone (the table test below shows a change of the faces seen).
TEST_F(FontAdvances, KeptWidthsAnswerAsTheFacesDo) {
    struct Ask {
        HChar code;
        WidthRequest request;
    };
    std::vector<Ask> asks;
    // Twelve sizes with five codes make 60 requests. The four added below vary the face, bold,
    // ratio and superscript, so that a width kept without regard to one of these would answer the
    // wrong request.
    for (const int size : {100, 120, 140, 250, 251, 300, 333, 500, 1000, 1800, 2048, 2500})
        for (const HChar code : {kGa, kHan, HChar{'m'}, HChar{'i'}, HChar{' '}})
            asks.push_back({code, {0, 0, size, 100}});
    const int sans = L20_FindFont("DejaVu Sans", 1);
    ASSERT_GE(sans, 0);
    asks.push_back({HChar{'m'}, {sans, 0, 2048, 100}});
    asks.push_back({HChar{'m'}, {sans, kFontAttrBold, 2048, 100}});
    asks.push_back({HChar{'m'}, {0, 0, 2048, 90}});
    asks.push_back({HChar{'m'}, {0, kFontAttrSuperscript, 2048, 100}});
    std::vector<int> alone;
    for (const Ask& a : asks) {
        // Emptying the store before each request makes alone a list of freshly measured widths, in
        // the order of asks.
        Font_ForgetWidths();
        alone.push_back(L20_GetCharWidth(a.code, a.request));
    }
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < asks.size(); ++i) {
            // Round 0 goes forward and round 1 backward: with 64 requests, i = 0 asks for number 0
            // and then for number 63.
            const std::size_t k = round == 0 ? i : asks.size() - 1 - i;
            EXPECT_EQ(L20_GetCharWidth(asks[k].code, asks[k].request), alone[k]) << k;
        }
    EXPECT_NE(alone[alone.size() - 5], alone[alone.size() - 4]);  // the same face, bold and not
}

TEST_F(FontAdvances, ChangingATableChangesTheAnswer) {
    // Asking before the table changes lets a width be kept for this very request, so a stale
    // answer would make mono equal to serif.
    int serif = L20_GetCharWidth('m', {0, 0, 2500, 100});
    L20_SetFontTable(1, {"DejaVu Sans Mono"});
    int mono = L20_GetCharWidth('m', {0, 0, 2500, 100});
    EXPECT_NE(serif, mono);
    // In a fixed-pitch face 'm' and 'i' are equally wide, which shows that the new face was
    // measured.
    EXPECT_EQ(mono, L20_GetCharWidth('i', {0, 0, 2500, 100}));
}

}  // namespace
