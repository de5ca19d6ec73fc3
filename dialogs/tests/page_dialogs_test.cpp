// The page's dialogs and the document dialogs driven through their
// controls: what each shows of its record, the limits it keeps, and what
// OK and Cancel leave in the record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/document_dialogs.h"
#include "dialogs/page_dialogs.h"
#include "dialogs/dialog_conventions.h"
#include "platform/ini_access.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Page layout.
constexpr int kKindList = 1002, kWidth = 1005, kHeight = 1006, kPortrait = 1008,
              kLandscape = 1009, kTopMargin = 10009, kGutter = 10015;
// Columns.
constexpr int kCount = 1002, kGap = 1004, kLine = 1006;

// The two ends of a spin control's range. Both belong to it: a value set beyond high comes to rest
// on high itself.
struct Range {
    int low, high;
};
Range rangeOf(DialogDriver& d, int id) {
    // One message answers with both limits packed into 32 bits, the low limit in the low word and
    // the high limit in the high word.
    const auto answer =
        static_cast<std::uint64_t>(SendDlgItemMessage(d.dialog(), id, kSpinGetRange, 0, 0));
    // Each half is read as a signed 16-bit number, so a negative limit keeps its sign instead of
    // turning into a large positive one. The largest limit these tests read, 31905, still fits
    // below 32767.
    return {static_cast<std::int16_t>(LOWORD(answer)), static_cast<std::int16_t>(HIWORD(answer))};
}

class PageDialogsTest : public DialogTest {
  protected:
    // The base class is set up first. The resource module has to load, since a fatal failure here
    // keeps the test body from running. English is chosen because some tests compare literal texts
    // such as "5 cm" and "Cl&ose", and both extend states are set each time so that no test
    // depends on what an earlier one left.
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        Dlg_SetExtendState("PageLayout", 1);
        Dlg_SetExtendState("GetFnoteOpt", 1);
    }

    // An A4 portrait page with 1800-unit margins all round.
    static PageSetupRec a4() {
        // Lengths are in 1/1800 inch: 297 mm of A4 height gives 21047, 210 mm of width gives
        // 14882, and a margin of 1800 is one inch.
        PageSetupRec r;
        r.kind = 3;
        r.length = 21047;
        r.width = 14882;
        for (std::int32_t& m : r.margins) m = 1800;
        // Entry 6 is the gutter, which the loop above has just set to 1800 with the others. It
        // goes back to 0 here, so the order of the two steps matters.
        r.margins[6] = 0;
        std::fill(std::begin(r.given), std::end(r.given), std::uint8_t{1});
        return r;
    }
    // Builds the record as the column dialog receives it: the paper kind, the orientation bit, the
    // paper's length and width, then six entries of 1800. The size is stored upright even for
    // landscape, and it is the orientation bit that makes the length count as the distance across.
    static ColumnSetupRecord columns(std::int32_t kind, bool landscape, std::int32_t count,
                                     std::int32_t gap) {
        ColumnSetupRecord r;
        r.count = count;
        r.gap = gap;
        r.setup[0] = kind;
        r.setup[1] = landscape ? kPsLandscape : 0;
        r.setup[2] = Paper_Length(kind);
        r.setup[3] = Paper_Width(kind);
        for (int i = 4; i < 10; ++i) r.setup[i] = 1800;
        return r;
    }
};

// List positions run one behind the kinds, so kind 3 (A4) is position 2. For A4 the top margin's
// limit is 21047 / 3 = 7015 after integer division, and the 30000 asked for is lowered to that.
// Each round takes a new record, so one kind's lowered margin cannot reach the next.
TEST_F(PageDialogsTest, AStandardKindFixesTheSizeAndLimitsTheMarginsToAThirdOfItsHeight) {
    for (int kind = 1; kind <= 8; ++kind) {
        PageSetupRec rec = a4();
        // The hook has to be in place before the dialog runs, because the run calls it and returns
        // only once the dialog has closed. What OK stored can therefore be checked only after the
        // run.
        L20_SetDialogHook([kind](DialogDriver& d) {
            EXPECT_TRUE(d.select(kKindList, kind - 1));
            EXPECT_FALSE(d.enabled(kWidth)) << kind;
            EXPECT_FALSE(d.enabled(kHeight)) << kind;
            EXPECT_EQ(d.spinValue(kWidth), Paper_Width(kind)) << kind;
            EXPECT_EQ(d.spinValue(kHeight), Paper_Length(kind)) << kind;
            EXPECT_EQ(rangeOf(d, kTopMargin).high, Paper_Length(kind) / 3) << kind;
            EXPECT_TRUE(d.setSpin(kTopMargin, 30000));
            EXPECT_EQ(d.spinValue(kTopMargin), Paper_Length(kind) / 3) << kind;
            EXPECT_TRUE(d.click(IDOK));
        });
        ASSERT_EQ(DlgPageLayout_Run(&rec), 1);
        EXPECT_EQ(rec.kind, kind);
        EXPECT_EQ(rec.length, Paper_Length(kind));
        EXPECT_EQ(rec.width, Paper_Width(kind));
        EXPECT_EQ(rec.margins[0], Paper_Length(kind) / 3);
    }
}

// Position 8, the ninth entry, is the user's own size and is stored as kind 0. It opens the width
// and height for editing and replaces the limit of a third of the height with a fixed one.
TEST_F(PageDialogsTest, ACustomSizeTakesTheLastShownSizeAndItsOwnLimits) {
    PageSetupRec rec = a4();
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(kKindList), 9);
        EXPECT_EQ(d.selection(kKindList), 2);  // A4
        EXPECT_EQ(d.checkState(kPortrait), 1);
        // A margin edited under a standard kind puts its size in the copy,
        // which a size of the user's own then starts from.
        EXPECT_TRUE(d.setSpin(kGutter, 100));
        EXPECT_TRUE(d.select(kKindList, 8));
        EXPECT_TRUE(d.enabled(kWidth));
        EXPECT_EQ(d.spinValue(kWidth), 14882);
        // In millimetres the width runs from about 20 to 450. The margin limit of 7090 is about
        // 100 mm and no longer follows the height, since a third of A4 would give 7015.
        EXPECT_EQ(rangeOf(d, kWidth).low, 1418);
        EXPECT_EQ(rangeOf(d, kWidth).high, 31905);
        EXPECT_EQ(rangeOf(d, kTopMargin).high, 7090);
        // Typed beyond the range (500 mm), a margin stops at its end.
        EXPECT_TRUE(d.type(kTopMargin, "500"));
        EXPECT_EQ(d.spinValue(kTopMargin), 7090);
        EXPECT_TRUE(d.setSpin(kWidth, 12000));
        // 40000 is past the largest size, so the control stops at 31905, and that is the length
        // the record holds after OK.
        EXPECT_TRUE(d.setSpin(kHeight, 40000));
        EXPECT_TRUE(d.click(kLandscape));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgPageLayout_Run(&rec), 1);
    EXPECT_EQ(rec.kind, 0);
    EXPECT_EQ(rec.width, 12000);
    EXPECT_EQ(rec.length, 31905);
    // Only the landscape bit is compared, so other bits in the orientation do not matter here.
    EXPECT_EQ(rec.orientation & kPsLandscape, kPsLandscape);
    EXPECT_EQ(rec.margins[6], 100);
    EXPECT_EQ(rec.margins[0], 7090);
    // The given bytes stay as the action set them.
    for (std::uint8_t g : rec.given) EXPECT_EQ(g, 1);
}

// Every dialog is edited before Cancel is pressed. A dialog that wrote its controls straight into
// the caller's record, instead of waiting for OK, would fail here. A cancelled run returns 0.
TEST_F(PageDialogsTest, CancelLeavesEveryRecordUnchanged) {
    const PageSetupRec before = a4();
    PageSetupRec page = before;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.select(kKindList, 8));
        EXPECT_TRUE(d.setSpin(kWidth, 5000));
        EXPECT_TRUE(d.click(kLandscape));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgPageLayout_Run(&page), 0);
    // The whole record is compared as bytes, so a change to a field that the hook did not touch
    // shows up too.
    EXPECT_EQ(std::memcmp(&page, &before, sizeof page), 0);

    ColumnSetupRecord cols = columns(3, false, 2, 700);
    const ColumnSetupRecord colsBefore = cols;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.setSpin(kCount, 4));
        EXPECT_TRUE(d.select(kLine, 3));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgColumns_Run(&cols), 0);
    EXPECT_EQ(std::memcmp(&cols, &colsBefore, sizeof cols), 0);

    FootnoteOptionsRecord notes{{213, 142, 71}, 1, 0};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.setSpin(10005, 500));
        EXPECT_TRUE(d.click(1003));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgFootnoteOpt_Run(&notes), 0);
    EXPECT_EQ(notes.spacing[0], 213);
    EXPECT_EQ(notes.option, 0);

    ZoomRec zoom{kZoomPreset, 150, {0, 0}};
    L20_SetDialogHook([](DialogDriver& d) {
        // Button 1000 is the fit-page mode, so a choice that leaked through Cancel would change
        // the mode as well as the percentage.
        EXPECT_TRUE(d.click(1000));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgZoom_Run(&zoom), 0);
    EXPECT_EQ(zoom.mode, kZoomPreset);
    EXPECT_EQ(zoom.percent, 150);
}

// The expected numbers follow from 200 units to a pixel. An upright A4 page becomes 74 by 105
// pixels and is centred, so its left edge is at (200 - 74) / 2 = 63.
TEST_F(PageDialogsTest, ThePreviewTurnsThePageForLandscapeAndDrawsTheBorderAtItsGaps) {
    PageSetupRec rec = a4();
    rec.margins[4] = 1000;  // header
    PagePreviewShape s = DlgPageLayout_Preview(rec, 200, 200);
    EXPECT_EQ(s.page.w, 14882 / 200);
    EXPECT_EQ(s.page.h, 21047 / 200);
    EXPECT_EQ(s.page.x, (200 - 74) / 2);
    EXPECT_EQ(s.text.x, s.page.x + 9);
    // The text starts below the top margin and the header together: 1800 / 200 = 9 pixels and 1000
    // / 200 = 5 more.
    EXPECT_EQ(s.text.y, s.page.y + 9 + 5);
    EXPECT_FALSE(s.hasBorder);
    rec.orientation = kPsLandscape;
    rec.border[0] = 400;
    rec.border[4] = 1;
    s = DlgPageLayout_Preview(rec, 200, 200);
    // Landscape swaps the two sides of the page while the record keeps its upright length and
    // width.
    EXPECT_EQ(s.page.w, 105);
    EXPECT_EQ(s.page.h, 74);
    ASSERT_TRUE(s.hasBorder);
    // The border lies outside the text by its gap: 9 pixels of margin less 400 / 200 = 2 puts it 7
    // pixels in from the page's edge. Its top has no such gap and sits at the text's top, 14
    // pixels down.
    EXPECT_EQ(s.border.x, s.page.x + 1800 / 200 - 400 / 200);
    EXPECT_EQ(s.border.y, s.page.y + 2800 / 200);
}

// The largest gap is the distance across, less 360 for each column and 3600 for the two side
// margins, divided by the number of gaps. One column has no gap to divide by, so its range closes
// to 0.
TEST_F(PageDialogsTest, TheGapFollowsTheDocumentsPaperAndOneColumnStoresNoGap) {
    // A4 portrait: 14882 - 2 x 360 - 3600 = 10562, and a zero gap becomes 355.
    ColumnSetupRecord rec = columns(3, false, 1, 0);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(rangeOf(d, kGap).high, 0);
        EXPECT_TRUE(d.setSpin(kCount, 2));
        EXPECT_EQ(rangeOf(d, kGap).low, 1);
        EXPECT_EQ(rangeOf(d, kGap).high, 10562);
        EXPECT_EQ(d.spinValue(kGap), 355);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgColumns_Run(&rec), 1);
    EXPECT_EQ(rec.count, 2);
    EXPECT_EQ(rec.gap, 355);
    // The three flags stand for the count, the line and the gap, in that order. Here the count
    // went from 1 to 2 and the gap from 0 to 355, about 5 mm.
    EXPECT_EQ(rec.changed[0], 1);
    EXPECT_EQ(rec.changed[1], 0);  // the line was not touched
    EXPECT_EQ(rec.changed[2], 1);

    // Letter in landscape runs 19800 across: the table's A4 row is not used.
    rec = columns(4, true, 2, 30000);
    EXPECT_EQ(DlgColumns_LargestGap(rec, 2), 19800 - 720 - 3600);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.spinValue(kGap), 19800 - 720 - 3600);  // lowered on opening
        EXPECT_TRUE(d.setSpin(kCount, 8));
        // Eight columns have seven gaps: (19800 - 2880 - 3600) / 7 = 1902. Raising the count
        // lowers the gap at once, without the user touching it.
        EXPECT_EQ(d.spinValue(kGap), (19800 - 8 * 360 - 3600) / 7);
        EXPECT_TRUE(d.setSpin(kCount, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgColumns_Run(&rec), 1);
    EXPECT_EQ(rec.count, 1);
    EXPECT_EQ(rec.gap, 0);
    EXPECT_EQ(rec.changed[0], 1);
    EXPECT_EQ(rec.changed[2], 1);

    // Nothing changed: no flag.
    rec = columns(3, false, 3, 500);
    rec.lineType = 2;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.selection(kLine), 2);
        EXPECT_EQ(d.itemCount(kLine), 5);
        EXPECT_TRUE(d.click(IDOK));
    });
    // OK returns 1 even when nothing was altered, so a caller has to look at the flags to learn
    // whether there is anything to apply.
    ASSERT_EQ(DlgColumns_Run(&rec), 1);
    for (std::uint8_t c : rec.changed) EXPECT_EQ(c, 0);
}

// The first spacing of 2000 is above the limit and is lowered to 1420, about 20 mm, as the dialog
// opens. OK stores the lowered value although the user never edited it. The separator is stored as
// its list position, and buttons 1002 and 1003 stand for options 0 and 1.
TEST_F(PageDialogsTest, FootnoteSpacingsStayInTheirRangeAndTheSeparatorListStartsAtFiveCm) {
    FootnoteOptionsRecord rec{{2000, 142, 71}, 2, 0};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.spinValue(10005), 1420);
        EXPECT_EQ(d.itemCount(1001), 4);
        EXPECT_EQ(d.itemText(1001, 0), "5 cm");
        EXPECT_EQ(d.selection(1001), 2);
        EXPECT_EQ(d.checkState(1002), 1);
        EXPECT_TRUE(d.setSpin(10007, 100));
        EXPECT_TRUE(d.select(1001, 3));
        EXPECT_TRUE(d.click(1003));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgFootnoteOpt_Run(&rec), 1);
    EXPECT_EQ(rec.spacing[0], 1420);
    EXPECT_EQ(rec.spacing[2], 100);
    EXPECT_EQ(rec.separator, 3);
    EXPECT_EQ(rec.option, 1);
}

TEST_F(PageDialogsTest, ZoomPresetsAndTheTypedRatioRememberedAcrossRuns) {
    // The remembered ratio lives in the configuration file and outlasts a run, so it is cleared
    // first to keep an earlier value from deciding the result.
    L20_WriteIniInt("Current Config", kZoomUserTypeKey, 0, kDlgConfigFile);
    ZoomRec rec{kZoomPreset, 120, {0, 0}};
    L20_SetDialogHook([](DialogDriver& d) {
        // 120 matches none of the presets, so no button is marked. The ratio control stays
        // disabled until button 1009 is chosen.
        for (int id = 1000; id <= 1009; ++id) EXPECT_EQ(d.checkState(id), 0) << id;
        EXPECT_FALSE(d.enabled(1012));
        EXPECT_TRUE(d.click(1009));
        EXPECT_TRUE(d.enabled(1012));
        EXPECT_TRUE(d.setSpin(1012, 135));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgZoom_Run(&rec), 1);
    EXPECT_EQ(rec.mode, kZoomRatio);
    EXPECT_EQ(rec.percent, 135);
    EXPECT_EQ(L20_GetIniInt("Current Config", kZoomUserTypeKey, 0, kDlgConfigFile), 135);

    rec = ZoomRec{kZoomFitPage, 80, {0, 0}};
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1000), 1);
        EXPECT_EQ(d.spinValue(1012), 135);  // the typed ratio, not the record's
        EXPECT_TRUE(d.click(1006));
        EXPECT_FALSE(d.enabled(1012));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgZoom_Run(&rec), 1);
    EXPECT_EQ(rec.mode, kZoomPreset);
    EXPECT_EQ(rec.percent, 150);
    // Choosing the 150 preset changes the record but leaves the remembered ratio at 135. Only a
    // typed ratio replaces it.
    EXPECT_EQ(L20_GetIniInt("Current Config", kZoomUserTypeKey, 0, kDlgConfigFile), 135);
}

// Widens each byte to one character. This holds for ASCII only, because a multi-byte character
// would come out as several wrong ones.
HString h(std::string_view ascii) {
    return HString(ascii.begin(), ascii.end());
}

// The edits 101, 102 and 103 fill texts 0, 1 and 2. Typing 60 characters still succeeds, but only
// the first 55 are taken.
TEST_F(PageDialogsTest, ASummaryTextOfFiftyFiveCharactersIsKeptWholeAndAShownOneHasOneButton) {
    SummaryRecord rec;
    const HString title = h(std::string(55, 't'));
    // The copy writes 55 characters and no terminator, so the text's end relies on the zeros
    // already in the record.
    std::copy(title.begin(), title.end(), rec.texts[0]);
    std::strcpy(rec.fileName, "a.jwd");
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_NE(Ui_WindowText(d.dialog()).find("a.jwd"), std::string::npos);
        EXPECT_EQ(d.text(101), std::string(55, 't'));
        EXPECT_TRUE(d.type(101, std::string(60, 'x')));
        EXPECT_TRUE(d.type(103, "me"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgSummary_Run(&rec), 1);
    EXPECT_EQ(HString(rec.texts[0]), h(std::string(55, 'x')));
    EXPECT_EQ(HString(rec.texts[2]), h("me"));

    // Opened read-only, the dialog hides Cancel and turns OK into a close button. Its run returns
    // 0 even though OK was clicked, unlike an ordinary run.
    rec.readOnly = 1;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_FALSE(d.visible(IDCANCEL));
        EXPECT_EQ(d.text(IDOK), "Cl&ose");
        EXPECT_FALSE(d.type(102, "changed"));  // the texts are only shown
        EXPECT_TRUE(d.click(IDOK));
    });
    // Closed, it gives its caller nothing to store.
    ASSERT_EQ(DlgSummary_Run(&rec), 0);
    EXPECT_EQ(HString(rec.texts[1]), HString());
}

TEST_F(PageDialogsTest, TheLinkNameIsRefusedWhenItsFieldCannotHoldIt) {
    std::vector<std::string> boxes;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        boxes.push_back(call.text);
        return kMessageBoxFirst;
    });
    DocLinkRecord rec;
    std::strcpy(rec.name, "next.jwd");
    rec.continuePages = 1;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.text(1002), "next.jwd");
        EXPECT_EQ(d.checkState(1011), 1);
        EXPECT_EQ(d.checkState(1012), 0);
        // Typed past the field: the edit takes no more than it holds.
        EXPECT_TRUE(d.type(1002, std::string(100, 'n')));
        EXPECT_LT(d.text(1002).size(), 80u);
        // Korean characters take three bytes each: 40 of them are refused.
        EXPECT_TRUE(d.type(1002, "/d/" + std::string(40 * 3 / 3, 'x')));
        EXPECT_TRUE(d.click(1012));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgDocLink_Run(&rec), 1);
    EXPECT_EQ(std::string(rec.name), "/d/" + std::string(40, 'x'));
    EXPECT_EQ(rec.continueNotes, 1);
    EXPECT_TRUE(boxes.empty());

    const std::string korean = "\xEA\xB0\x80";  // one syllable, three bytes
    std::string wide;
    // Only 40 characters, but 120 bytes, while the field held fewer than 80 one-byte characters.
    // The edit accepts the text, and the refusal comes when OK is pressed.
    for (int i = 0; i < 40; ++i) wide += korean;
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(1002, wide));
        EXPECT_TRUE(d.click(IDOK));
        // A click on OK succeeds even when the dialog refuses the entry, so the test asks whether
        // it is still open. It then has to be cancelled for the run to end, and the name from the
        // earlier run remains.
        EXPECT_TRUE(d.isOpen());  // refused: the dialog stays
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgDocLink_Run(&rec), 0);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::string(rec.name), "/d/" + std::string(40, 'x'));
}

// A name that fits is kept whole, path included. One that is too long is cut to the part after the
// last slash, and if that is still too long the result is empty. A name of 38 characters fits,
// while a bare file name of 44 does not.
TEST(DocLinkName, TheFieldKeepsANameThatFitsElseItsFileName) {
    EXPECT_EQ(DocLink_KeptName("short.jwd"), "short.jwd");
    const std::string folder = "/home/user/documents/book/chapters/";
    // Fixes the path's length at 45, so that a later edit of the folder cannot quietly turn this
    // into a name that fits.
    ASSERT_EQ((folder + "second.jwd").size(), 45u);
    EXPECT_EQ(DocLink_KeptName(folder + "second.jwd"), "second.jwd");
    EXPECT_EQ(DocLink_KeptName(folder + std::string(40, 'n') + ".jwd"), "");
    EXPECT_EQ(DocLink_KeptName(std::string(38, 'a')), std::string(38, 'a'));
}

}  // namespace
