// The word at a position and the hyperlinks that objects carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/controls.h"
#include "model/edit_link.h"
#include "model/marks/fields.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/float_obj.h"
#include "model/tests/model_fixture.h"
#include "model/words.h"

namespace {

using test::ModelTest;

class WordsTest : public ModelTest {};

TEST_F(WordsTest, TheWordIsTheRunOfOneClassThatEndsAtOrRunsThroughTheIndex) {
    constexpr HChar kSyllable = 0xB765, kHanja = 0x4000, kKatakana = 0x1F61;
    const HString text = {'a',    'b',       ' ', kSyllable, kSyllable, kHanja,
                          kHanja, kKatakana, '1', ' ',       'c'};
    setBody({""});
    ASSERT_EQ(Para_InsertUnits(body(), 0, text.data(), static_cast<std::int32_t>(text.size())), 1);
    struct Case {
        std::int32_t index;
        HString word;
    };
    const Case cases[] = {
        {0, {'a', 'b'}},              // at a word's start
        {2, {'a', 'b'}},              // just after it
        {4, {kSyllable, kSyllable}},  // inside a run of syllables
        {5, {kSyllable, kSyllable}},  // the Hanja after it is a word of its own
        {7, {kHanja, kHanja}},
        {8, {kKatakana}},  // on a digit, which is in no word
        {9, {}},           // after a digit, on a blank
        {11, {'c'}},       // at the paragraph's end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text_WordAt(body(), c.index, 81), c.word) << c.index;
        g_modelEditing->setCaret(body(), c.index);
        EXPECT_EQ(Text_WordAtCaret(), c.word) << c.index;
    }
    EXPECT_EQ(Text_WordAt(body(), 0, 2), (HString{'a'}));
    EXPECT_EQ(Text_WordAt(body(), 99, 81), HString());
}

TEST_F(WordsTest, AWordStopsAtAControlAndIsAtMostEightyUnits) {
    setBody({std::string(100, 'x') + "yz"});
    insertControl(body(), 100, kCtrlTab);
    EXPECT_EQ(Text_WordAt(body(), 0, 200).size(), 80u);
    // Backwards the run is read at most 40 units.
    EXPECT_EQ(Text_WordBounds(Para_Text(body()), 100), 60);
    EXPECT_EQ(Text_WordAt(body(), 100, 81), HString(40, 'x'));
    const std::int32_t after = 100 + Ctrl_UnitLength(kCtrlTab);
    EXPECT_EQ(Text_WordAt(body(), after, 81), (HString{'y', 'z'}));
}

// A value field or a ruby text stands in a word as the text it shows; a
// paired field's begin and end are no part of a word (its text is in the
// line already).
TEST_F(WordsTest, AFieldCountsAsTheTextItShows) {
    setBody({"ab cd"});
    HChar* unit = insertControl(body(), 3, kCtrlField);
    *Field_Object(unit) = Field_Make(kFieldValue, 0, {}, u"xy", u"title", {}, 0);
    const std::int32_t after = 3 + Ctrl_UnitLength(kCtrlField);
    const HString joined = {'x', 'y', 'c', 'd'};
    EXPECT_EQ(Text_WordAt(body(), 3, 81), joined);          // on the field
    EXPECT_EQ(Text_WordAt(body(), after + 1, 81), joined);  // inside the word after it
    EXPECT_EQ(Text_WordAt(body(), 0, 81), (HString{'a', 'b'}));
    // The spelling's word start stays on characters.
    EXPECT_EQ(Text_WordBounds(Para_Text(body()), after + 1), after);
    *Field_Object(unit) = Field_Make(kFieldPairedValue, 0, {}, u"xy", u"title", {}, 0);
    EXPECT_EQ(Text_WordAt(body(), after + 1, 81), (HString{'c', 'd'}));
}

TEST(Hyperlinks, PicturesAndButtonsCarryThemAndTheLinkModeStartsOn) {
    FloatObj picture;
    picture.code = kCtrlImage;
    FloatObj button;
    button.code = kCtrlBox;
    button.box.kind = kBoxHyperText;
    FloatObj line;
    line.code = kCtrlLine;
    EXPECT_FALSE(Mark_HasHyperlink(picture));
    EXPECT_FALSE(Mark_HasHyperlink(button));
    picture.pic.link.resize(617);
    button.box.linkRecord.resize(617);
    EXPECT_TRUE(Mark_HasHyperlink(picture));
    EXPECT_TRUE(Mark_HasHyperlink(button));
    EXPECT_FALSE(Mark_HasHyperlink(line));
    EXPECT_TRUE(Mark_HyperlinkMode());
    Mark_SetHyperlinkMode(false);
    EXPECT_FALSE(Mark_HyperlinkMode());
    Mark_SetHyperlinkMode(true);
}

}  // namespace
