// The presentation set-up driven through its controls as a user would: the
// built-in backgrounds with their light-text defaults, the pen, the three
// ways out, and a background of the user's own made on the fill page.
#include <gtest/gtest.h>

#include "model/document.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "print/slides/presentation.h"
#include "print/slides/slide_setup.h"

namespace {

using namespace dlgtest;

constexpr int kSetupTemplate = 657;
constexpr int kList = 1002, kColour = 1006, kWidth = 1007, kLight = 10002;
constexpr int kOwnButton = 10001, kShowButton = 10003;
constexpr int kOwnEntry = 21;

class SlideSetupTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
    }
    void TearDown() override {
        L20_SetDialogHook({});
        DialogTest::TearDown();
    }

    static PresentationParam paramOf(const PresentationRec& rec) {
        PresentationParam param;
        Slide_ToBytes(rec, param.record);
        return param;
    }
    // The pen's controls lie in the dialog's expandable part.
    static void expand(DialogDriver& d) {
        if (!d.visible(kWidth)) {
            ASSERT_TRUE(d.click(kDlgExpandButtonId));
        }
        ASSERT_TRUE(d.visible(kWidth));
    }
};

TEST_F(SlideSetupTest, ARowBringsItsLightTextAndEachWayOutAnswersAsItShould) {
    struct Case {
        const char* what;
        int button;
        int answer;
    };
    const Case cases[] = {
        {"OK", IDOK, kSetupOk},
        {"show", kShowButton, kSetupShow},
        {"cancel", IDCANCEL, kSetupCancel},
    };
    for (const Case& c : cases) {
        PresentationParam param = paramOf(Slide_RecordFromRow(3, 142, 2, 0));
        L20_SetDialogHook([&](DialogDriver& d) {
            ASSERT_EQ(d.templateId(), kSetupTemplate);
            expand(d);
            EXPECT_EQ(d.selection(kList), 3);
            EXPECT_EQ(d.checkState(kLight), 0);
            EXPECT_EQ(d.selection(kColour), 2);
            // Row 12 is light, so its text stays dark; row 0 is dark.
            ASSERT_TRUE(d.select(kList, 12));
            EXPECT_EQ(d.checkState(kLight), 0);
            ASSERT_TRUE(d.select(kList, 0));
            EXPECT_EQ(d.checkState(kLight), 1);
            ASSERT_TRUE(d.select(kList, 12));
            EXPECT_EQ(d.checkState(kLight), 0);
            ASSERT_TRUE(d.select(kColour, 5));
            ASSERT_TRUE(d.setSpin(kWidth, 284));
            ASSERT_TRUE(d.click(c.button));
        });
        EXPECT_EQ(Slide_RunSetup(&param, g_docInfo ? g_docInfo->path : std::string()), c.answer)
            << c.what;
        const PresentationRec rec = Slide_FromBytes(param.record);
        if (c.answer == kSetupCancel) {
            EXPECT_EQ(rec.backgroundPreset, 3) << "cancel leaves the record";
            EXPECT_EQ(rec.penWidth, 142);
            continue;
        }
        EXPECT_EQ(rec.backgroundPreset, 12) << c.what;
        EXPECT_EQ(rec.penWidth, 284) << c.what;
        EXPECT_EQ(rec.penColour, 5) << c.what;
        EXPECT_EQ(rec.lightText, 0) << c.what;
        EXPECT_EQ(rec.fill.gradient.fromColor, g_builtInBackgrounds[12].gradient.fromColor);
        EXPECT_EQ(rec.fill.gradient.toColor, g_builtInBackgrounds[12].gradient.toColor);
    }
}

// The own background starts from the chosen row's fill; confirming the fill
// page leaves the light-text box as the user set it, and OK on the own
// entry keeps the own fill with the pen of the controls.
TEST_F(SlideSetupTest, AnOwnBackgroundKeepsItsFillAndTakesThePenFromTheControls) {
    PresentationParam param = paramOf(Slide_RecordFromRow(0, 71, 4, 1));
    int sheets = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() != kSetupTemplate) {
            // The property sheet's fill page, confirmed as it stands.
            ++sheets;
            ASSERT_TRUE(d.click(IDOK));
            return;
        }
        expand(d);
        ASSERT_TRUE(d.select(kList, 5));
        EXPECT_EQ(d.checkState(kLight), 1);
        ASSERT_TRUE(d.setCheck(kLight, 0));
        ASSERT_TRUE(d.click(kOwnButton));
        EXPECT_EQ(d.selection(kList), kOwnEntry);
        EXPECT_EQ(d.checkState(kLight), 0) << "the fill page does not touch the text colour";
        // Away to a row and back to the own entry: its fill is still there.
        ASSERT_TRUE(d.select(kList, 0));
        ASSERT_TRUE(d.select(kList, kOwnEntry));
        ASSERT_TRUE(d.select(kColour, 6));
        ASSERT_TRUE(d.setSpin(kWidth, 213));
        ASSERT_TRUE(d.setCheck(kLight, 0));
        ASSERT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(Slide_RunSetup(&param, g_docInfo ? g_docInfo->path : std::string()), kSetupOk);
    EXPECT_EQ(sheets, 1);
    const PresentationRec rec = Slide_FromBytes(param.record);
    EXPECT_EQ(rec.backgroundPreset, kOwnBackground);
    EXPECT_EQ(rec.fill.gradient.fromColor, g_builtInBackgrounds[5].gradient.fromColor);
    EXPECT_EQ(rec.fill.gradient.style, g_builtInBackgrounds[5].gradient.style);
    EXPECT_EQ(rec.penColour, 6);
    EXPECT_EQ(rec.penWidth, 213);
    EXPECT_EQ(rec.lightText, 0);
}

}  // namespace
