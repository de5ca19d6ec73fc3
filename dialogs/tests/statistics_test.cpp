// The document's statistics as counted over a text.
#include <gtest/gtest.h>

#include "dialogs/statistics_dialog.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"

namespace {

class StatisticsTest : public test::ModelTest {};

TEST_F(StatisticsTest, WordsAreRunsBetweenBlanksControlsAndParagraphEnds) {
    setBody({"two  words", "", " x"});
    // A control inside a word splits it, and is no character.
    insertControl(body(), 2, kCtrlFootnote);
    const StatisticsRecord r = Stats_Count(body());
    EXPECT_EQ(r.paragraphs, 3);
    EXPECT_EQ(r.words, 4);  // "tw", "o", "words" and "x"
    EXPECT_EQ(r.characters, 12);
    EXPECT_EQ(r.blanks, 3);
    EXPECT_EQ(r.korean, 0);
}

TEST_F(StatisticsTest, KoreanSyllablesAndHanjaAreCountedApart) {
    setBody({""});
    const HString text = Code_Utf8ToHStr("한국 漢字 ab");
    ASSERT_EQ(Para_InsertUnits(body(), 0, text.data(), static_cast<std::int32_t>(text.size())), 1);
    const StatisticsRecord r = Stats_Count(body());
    EXPECT_EQ(r.korean, 2);
    EXPECT_EQ(r.hanja, 2);
    EXPECT_EQ(r.words, 3);
    EXPECT_EQ(r.characters, 8);
}

}  // namespace
