// The page's actions on a document: paper and margins, columns, the three
// breaks, the footnote options and the zoom, with dialogs that answer as a
// test tells them, and records from callers that skip the dialog.
#include <gtest/gtest.h>

#include <functional>

#include "commands/action_ids.h"
#include "commands/dispatcher.h"
#include "commands/page_dialogs_link.h"
#include "commands/tests/editing_fixture.h"
#include "layout/edit/caret.h"
#include "layout/text/pagination.h"
#include "model/action_phase.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/page_geometry.h"
#include "model/page_setup.h"
#include "model/shapes.h"
#include "platform/errors.h"

namespace {

// A dialog without a set answer returns 0, the same as a cancel, so a test that forgets one
// changes nothing. An answer of 1 means OK.
struct FakePageDialogs final : PageDialogs {
    std::function<int(PageSetupRec*)> page;
    std::function<int(ColumnSetupRecord*)> columns;
    std::function<int(FootnoteOptionsRecord*)> notes;
    std::function<int(ZoomRec*)> zoom;

    int askPageSetup(PageSetupRec* r) override { return page ? page(r) : 0; }
    int askColumns(ColumnSetupRecord* r) override { return columns ? columns(r) : 0; }
    int askFootnoteOptions(FootnoteOptionsRecord* r) override { return notes ? notes(r) : 0; }
    int askZoom(ZoomRec* r) override { return zoom ? zoom(r) : 0; }
};

class PageActionsTest : public cmdtest::EditingTest {
  protected:
    void SetUp() override {
        EditingTest::SetUp();
        // The global link keeps only a pointer to this fixture's member, so TearDown must take it
        // out again before the fixture is destroyed.
        g_pageDialogs.install(&dialogs_);
        setBody({"abc def", "second"});
        Caret_DoSetPos(body(), 3);
    }
    void TearDown() override {
        g_pageDialogs.install(nullptr);
        EditingTest::TearDown();
    }
    // Gives -1 when the dispatcher did not carry the action out, and otherwise the action's own
    // result. A cancelled dialog therefore shows as 0 and not as -1.
    static int run(int action, int flags, void* rec = nullptr) {
        if (Cmd_Execute(action, flags, rec, 0) != 1) return -1;
        return Cmd_GetLastResult();
    }
    static const ParaShape& shapeOf(const Paragraph* p) { return *Para_GetParaShape(p); }

    FakePageDialogs dialogs_;
};

TEST_F(PageActionsTest, PageSetupAppliesTheDialogsPaperAndMarginsAndCancelChangesNothing) {
    const PageSetup before = g_docInfo->pageSetup;
    // The answer checks what the dialog is offered: the document's present paper, with every field
    // marked as given.
    dialogs_.page = [kind = before[kPsPaperKind]](PageSetupRec* r) {
        EXPECT_EQ(r->kind, kind);
        for (std::uint8_t g : r->given) EXPECT_EQ(g, 1);
        r->kind = 0;  // the dialog was cancelled after a change
        return 0;
    };
    EXPECT_EQ(run(241, kRunWithDialog), 0);
    EXPECT_EQ(g_docInfo->pageSetup, before);

    // The unit is 1/1800 inch: 15 mm / 25.4 * 1800 is 1062.99, rounded to 1063.
    constexpr std::int32_t k15mm = 1063;  // 15 mm in units
    dialogs_.page = [](PageSetupRec* r) {
        r->kind = 4;  // Letter
        r->orientation |= kPsLandscape;
        for (int m = 0; m < 4; ++m) r->margins[m] = k15mm;
        return 1;
    };
    ASSERT_EQ(run(241, kRunWithDialog), 1);
    const PageSetup& ps = g_docInfo->pageSetup;
    EXPECT_EQ(ps[kPsPaperKind], 4);
    // Letter is 11 by 8.5 inches, or 19800 by 15300 units. The set-up keeps the paper upright and
    // notes landscape as a flag; only the page geometry below swaps the sides, so its width is
    // 19800.
    EXPECT_EQ(ps[kPsLength], 19800);
    EXPECT_EQ(ps[kPsWidth], 15300);
    EXPECT_EQ(ps[kPsOrientation] & kPsLandscape, kPsLandscape);
    EXPECT_EQ(ps[kPsLeftMargin], k15mm);
    EXPECT_EQ(g_pageGeom->pageWidth, 19800);
    // Applying the set-up marks the document as having unsaved changes.
    EXPECT_EQ(g_docInfo->saved, 0);
}

TEST_F(PageActionsTest, AReadOnlyDocumentKeepsItsPaperAndMargins) {
    const PageSetup before = g_docInfo->pageSetup;
    bool asked = false;
    dialogs_.page = [&](PageSetupRec* r) {
        asked = true;
        r->kind = 4;
        return 1;
    };
    // The record is filled from the document before the flag is set, then changed in paper and one
    // margin, so it would alter the page if it were applied.
    PageSetupRec script;
    Doc_GetPageSetup(&script);
    std::fill(std::begin(script.given), std::end(script.given), std::uint8_t{1});
    script.kind = 4;
    script.margins[0] = 3000;
    g_edit->flags |= kEditReadOnly;
    // Starting from saved = 1 makes an unwanted change visible, since a change to the page sets it
    // to 0.
    g_docInfo->saved = 1;
    // The error is cleared first, so a value found afterwards comes from this run.
    L20_SetError(0);
    EXPECT_NE(run(241, kRunWithDialog), 1) << "the menu";
    EXPECT_FALSE(asked) << "refused before the user fills the dialog in";
    EXPECT_NE(L20_GetError(), 0u) << "the read-only message";
    L20_SetError(0);
    // A record passed to the perform phase skips the dialog, so the read-only state has to stop
    // this path as well as the one that asks.
    EXPECT_NE(run(241, kPhasePerform, &script), 1) << "a script's record";
    EXPECT_EQ(g_docInfo->pageSetup, before);
    EXPECT_EQ(g_docInfo->saved, 1);
    // Reading the page set-up is still allowed.
    PageSetupRec read;
    // The defaults phase only fills the caller's record from the document, which is why it
    // succeeds under the read-only flag.
    EXPECT_EQ(run(241, kPhaseDefaults, &read), 1);
    EXPECT_EQ(read.kind, before[kPsPaperKind]);
    g_edit->flags &= ~kEditReadOnly;
    L20_SetError(0);
}

TEST_F(PageActionsTest, ARecordWithoutRoomForTextIsRepairedNotLaidOut) {
    PageSetupRec rec;
    Doc_GetPageSetup(&rec);
    std::fill(std::begin(rec.given), std::end(rec.given), std::uint8_t{1});
    // With kind 0 the impossible length and width of the record are replaced by positive sizes;
    // the action still succeeds.
    rec.kind = 0;
    rec.length = -5;
    rec.width = 0;
    ASSERT_EQ(run(241, kPhasePerform, &rec), 1);
    EXPECT_GT(g_docInfo->pageSetup[kPsLength], 0);
    EXPECT_GT(g_docInfo->pageSetup[kPsWidth], 0);

    // The limits of 14882 by 21047 units are A4, 210 by 297 mm at 1800 to the inch. The record
    // still holds length -5 and width 0, so the size comes from the paper kind.
    rec.kind = 3;
    for (std::int32_t& m : rec.margins) m = 30000;  // each wider than the paper
    rec.margins[2] = -40;  // left
    ASSERT_EQ(run(241, kPhasePerform, &rec), 1);
    const PageSetup& ps = g_docInfo->pageSetup;
    EXPECT_EQ(ps[kPsLeftMargin], 0);
    // Left, right and gutter together must leave the minimum text width, and the vertical margins
    // with header and footer the minimum text height. Cutting each margin alone to the paper size
    // would not be enough.
    EXPECT_LE(ps[kPsLeftMargin] + ps[kPsRightMargin] + ps[kPsGutter], 14882 - kPageMinTextWidth);
    EXPECT_LE(ps[kPsTopMargin] + ps[kPsBottomMargin] + ps[kPsHeaderHeight] +
                  ps[kPsFooterHeight],
              21047 - kPageMinTextHeight);
    // The geometry is checked as well as the stored set-up, because it holds the sizes left for
    // text after the repair.
    EXPECT_GT(g_pageGeom->columnWidth, 0);
    EXPECT_GE(g_pageGeom->pageHeight - g_pageGeom->topMargin - g_pageGeom->bottomMargin -
                  g_pageGeom->headerHeight - g_pageGeom->footerHeight,
              kPageMinTextHeight);
}

TEST_F(PageActionsTest, ColumnsChangeOnlyWhatTheDialogMarkedChanged) {
    // The caret stands in the second paragraph, yet the change is expected at the first, where the
    // section begins.
    Caret_DoSetPos(body()->next, 0);
    dialogs_.columns = [](ColumnSetupRecord* r) {
        EXPECT_EQ(r->count, 1);
        EXPECT_EQ(r->gap, 0);
        EXPECT_EQ(r->setup[kPsPaperKind], g_docInfo->pageSetup[kPsPaperKind]);
        for (std::uint8_t c : r->changed) EXPECT_EQ(c, 0);
        r->count = 2;
        r->lineType = 1;
        r->gap = 700;
        // These two marks belong to the count and the line type. The gap of 700 has no mark and is
        // dropped.
        r->changed[0] = r->changed[1] = 1;  // the gap stays as the document has it
        return 1;
    };
    ASSERT_EQ(run(164, kRunWithDialog), 1);
    // The section starts at the text head: its shape holds the columns.
    EXPECT_EQ(shapeOf(body()).columns, 2);
    EXPECT_EQ(shapeOf(body()).columnSeparator, 1);
    EXPECT_EQ(shapeOf(body()).columnGap, 355);  // no gap yet: the first one offered

    dialogs_.columns = [](ColumnSetupRecord* r) {
        EXPECT_EQ(r->count, 2);
        EXPECT_EQ(r->gap, 355);
        // The record now says 5 columns, but without a mark the section keeps its 2, although the
        // action still reports success.
        r->count = 5;  // not marked: nothing happens
        return 1;
    };
    ASSERT_EQ(run(164, kRunWithDialog), 1);
    EXPECT_EQ(shapeOf(body()).columns, 2);
}

TEST_F(PageActionsTest, BreaksSplitAtTheCaretAndMarkTheirHalf) {
    struct Case {
        int action;
        bool onFirst;
        std::uint32_t flag;
    };
    // A page or column break is flagged on the paragraph that ends before it, a section break on
    // the one that starts after it. The other half must not carry the flag.
    for (const Case& c : {Case{161, true, kBreakPage}, Case{162, true, kBreakColumn},
                          Case{163, false, kBreakSection}}) {
        Caret_DoSetPos(body(), 0);  // off the paragraphs setBody frees
        setBody({"abcdef"});
        Caret_DoSetPos(body(), 3);
        ASSERT_EQ(run(c.action, kRunWithoutDialog), 1) << c.action;
        Paragraph* first = body();
        Paragraph* second = first->next;
        // Paragraphs form a ring, so a single one is its own successor. A second paragraph
        // different from the first proves that the split took place.
        ASSERT_NE(second, first);
        EXPECT_EQ(first->length, 4);  // "abc" and its end
        EXPECT_EQ(g_caret->para, second);
        EXPECT_EQ(g_caret->index, 0);
        EXPECT_EQ((c.onFirst ? first : second)->breakFlags & c.flag, c.flag) << c.action;
        EXPECT_EQ((c.onFirst ? second : first)->breakFlags & c.flag, 0u) << c.action;
    }
    // A paragraph of a keep-together run is not cut.
    Caret_DoSetPos(body(), 0);
    setBody({"kept"});
    body()->breakFlags |= kKeepFirst;
    Caret_DoSetPos(body(), 2);
    // The action is refused with 0, and the paragraph that still follows itself shows that nothing
    // was cut.
    EXPECT_EQ(run(161, kRunWithoutDialog), 0);
    EXPECT_EQ(body()->next, body());
}

TEST_F(PageActionsTest, KeepTogetherAndWidowControlAreSetAndClearedOnTheCaretsParagraph) {
    Caret_DoSetPos(body(), 0);
    setBody({"one"});
    Caret_DoSetPos(body(), 1);
    ASSERT_EQ(run(157, kRunWithoutDialog), 1);
    // A single paragraph is both the first and the last of its keep-together run, so it carries
    // both marks.
    EXPECT_EQ(body()->breakFlags & (kKeepFirst | kKeepLast), kKeepFirst | kKeepLast);
    ASSERT_EQ(run(159, kRunWithoutDialog), 1);
    EXPECT_NE(body()->breakFlags & kKeepWidowOrphan, 0u);
    ASSERT_EQ(run(158, kRunWithoutDialog), 1);
    // Clearing takes the member mark too, which a paragraph in the middle of a longer run would
    // carry.
    EXPECT_EQ(body()->breakFlags & (kKeepFirst | kKeepMember | kKeepLast), 0u);
    EXPECT_NE(body()->breakFlags & kKeepWidowOrphan, 0u);  // the other setting stays
    ASSERT_EQ(run(160, kRunWithoutDialog), 1);
    EXPECT_EQ(body()->breakFlags & kKeepWidowOrphan, 0u);
}

TEST_F(PageActionsTest, SuperscriptCycleReturnsToNormalAfterThreeSteps) {
    constexpr std::int32_t bits = kAttrSuperscript | kAttrSubscript;
    // A negative shape index means that the caret's shape is held in pendingShape and not yet in
    // the pool, so both places have to be read.
    const auto caretBits = [] {
        const CharShape s =
            g_caret->charShape >= 0 ? *CharShape_Get(g_caret->charShape) : g_caret->pendingShape;
        return s.attrs & bits;
    };
    ASSERT_EQ(caretBits(), 0);
    // The steps are superscript, subscript and then neither; the two bits are never set together.
    for (std::int32_t expected :
         {std::int32_t{kAttrSuperscript}, std::int32_t{kAttrSubscript}, 0}) {
        ASSERT_EQ(run(197, kRunWithoutDialog), 1);
        EXPECT_EQ(caretBits(), expected);
    }
    // "abc def" has seven characters and the paragraph end is the eighth, so no control was put
    // into the text.
    EXPECT_EQ(body()->length, 8);  // only the next typed characters change
}

TEST_F(PageActionsTest, FootnotesBecomeEndnotesAndBack) {
    Caret_DoSetPos(body(), 0);
    setBody({"ab"});
    insertControl(body(), 1, kCtrlFootnote);
    // The inserted control appears in the page state's note lists only after a rescan.
    Ctrl_RescanAll();
    ASSERT_NE(g_pageState->footnotes, nullptr);
    // The same action converts both ways. The list the note leaves becomes null and the other one
    // holds it, so the second run brings the footnote back.
    ASSERT_EQ(run(145, kRunWithoutDialog), 1);
    EXPECT_EQ(g_pageState->footnotes, nullptr);
    ASSERT_NE(g_pageState->endnotes, nullptr);
    ASSERT_EQ(run(145, kRunWithoutDialog), 1);
    EXPECT_NE(g_pageState->footnotes, nullptr);
    EXPECT_EQ(g_pageState->endnotes, nullptr);
}

TEST_F(PageActionsTest, FootnoteOptionsWriteTheNoteSettingsAndMendAControlSuffix) {
    PageSetup& ps = g_docInfo->pageSetup;
    // 5 is a control character and cannot serve as a visible suffix, so it is replaced by ')'
    // although the dialog does not touch it.
    ps[kPsFootnoteSuffix] = 5;
    ps[kPsFootnoteOption] = 0x10;
    dialogs_.notes = [](FootnoteOptionsRecord* r) {
        EXPECT_EQ(r->spacing[0], 213);
        // The dialog sees 0 although the document holds 0x10. That bit stays outside the record
        // and is kept, so an answer of 1 is stored as 0x11.
        EXPECT_EQ(r->option, 0);
        // Far above the limit, so it is stored as kMaxNoteSpacing instead of being refused.
        r->spacing[1] = 99999;
        r->separator = 2;
        r->option = 1;
        return 1;
    };
    ASSERT_EQ(run(144, kRunWithDialog), 1);
    EXPECT_EQ(ps[kPsNoteDistance2], kMaxNoteSpacing);
    EXPECT_EQ(ps[kPsNoteSeparator], 2);
    EXPECT_EQ(ps[kPsFootnoteOption], 0x11);
    EXPECT_EQ(ps[kPsFootnoteSuffix], ')');
}

// The document's two layout flags: 223 flips flag A, the option by which
// empty paragraphs at a column's foot take no room, 222 flag B; each lays
// the text out again from its first paragraph and changes the document.
TEST_F(PageActionsTest, TheTwoDocumentLayoutFlagsFlipAndLayTheTextOutAgain) {
    PageSetup& ps = g_docInfo->pageSetup;
    // Bit 0x10 is not the flag being flipped. It is set beforehand to show that only the lowest
    // bit changes, from 0x10 to 0x11 and back.
    ps[kPsOptions] = 0x10;
    ps[kPsDocFlagB] = 0;
    struct Step {
        int action;
        std::int32_t optionsAfter, flagBAfter;
    };
    const Step steps[] = {{act::ToggleDocFlag1480, 0x11, 0},
                          {act::ToggleDocFlag1484, 0x11, 1},
                          {act::ToggleDocFlag1480, 0x10, 1},
                          {act::ToggleDocFlag1484, 0x10, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        // Laying everything out first, without interruption, leaves no dirty text. The dirty mark
        // found after the action must then come from the action itself.
        Layout_Paginate(-1, Interruptible::kNo);
        ASSERT_FALSE(Layout_IsAtOrAfterDirty(body(), 0));
        g_docInfo->saved = 1;
        ASSERT_EQ(run(step.action, kRunWithoutDialog), 1);
        EXPECT_EQ(ps[kPsOptions], step.optionsAfter);
        EXPECT_EQ(ps[kPsDocFlagB], step.flagBAfter);
        EXPECT_TRUE(Layout_IsAtOrAfterDirty(body(), 0));
        EXPECT_EQ(g_docInfo->saved, 0);
    }
    // A read-only document keeps its flags and stays unchanged.
    g_edit->flags |= kEditReadOnly;
    // The steps above end with both flags in their starting state, so the values checked below are
    // the ones the document had before.
    g_docInfo->saved = 1;
    for (const int action : {act::ToggleDocFlag1480, act::ToggleDocFlag1484}) {
        EXPECT_EQ(run(action, kRunWithoutDialog), 0) << action;
        EXPECT_EQ(ps[kPsOptions], 0x10);
        EXPECT_EQ(ps[kPsDocFlagB], 0);
        EXPECT_EQ(g_docInfo->saved, 1);
    }
    g_edit->flags &= ~kEditReadOnly;
}

TEST_F(PageActionsTest, ZoomStepsByFiveBelowAHundredAndByTenFromThere) {
    struct Step {
        std::int32_t from;
        bool up;
        std::int32_t to;
    };
    // An uneven value moves by its step and is then taken up to the next multiple: 102 in gives
    // 112 and so 120, 97 out gives 92 and so 95. The limits are 10 and 250, and a step at a limit
    // stays there.
    for (const Step& s : {Step{95, true, 100}, Step{100, true, 110}, Step{102, true, 120},
                          Step{100, false, 90}, Step{10, false, 10}, Step{250, true, 250},
                          Step{12, false, 10}, Step{97, false, 95}})
        EXPECT_EQ(Cmd_ZoomStep(s.from, s.up), s.to) << s.from << (s.up ? " in" : " out");

    // Fit to width keeps the fitted percentage. Zooming in starts from it, 87 + 5 = 92 taken up to
    // 95, and leaves the fitting mode for a plain ratio.
    g_view->zoom = ZoomRec{kZoomFitWidth, 87, {}};
    ASSERT_EQ(run(353, kRunWithoutDialog), 1);
    EXPECT_EQ(g_view->zoom.mode, kZoomRatio);
    EXPECT_EQ(g_view->zoom.percent, 95);  // from the fitted 87
    // The zoom is not redrawn on the spot; the action leaves a mark among the caret's deferred
    // updates.
    EXPECT_NE(g_caret->deferred & kUpdZoom, 0u);
    ASSERT_EQ(run(349, kRunWithoutDialog), 1);
    EXPECT_EQ(g_view->zoom.mode, kZoomFitPage);
    ASSERT_EQ(run(469, kRunWithoutDialog), 1);
    EXPECT_EQ(g_view->zoom.mode, kZoomRatio);
    EXPECT_EQ(g_view->zoom.percent, 100);

    // The record is changed before the cancel, so the percentage still at 100 shows that its
    // contents count only with an answer of 1.
    dialogs_.zoom = [](ZoomRec* r) {
        r->mode = kZoomPreset;
        r->percent = 200;
        return 0;  // cancelled
    };
    EXPECT_EQ(run(239, kRunWithDialog), 0);
    EXPECT_EQ(g_view->zoom.percent, 100);
    dialogs_.zoom = [](ZoomRec* r) {
        r->mode = kZoomPreset;
        r->percent = 200;
        return 1;
    };
    ASSERT_EQ(run(239, kRunWithDialog), 1);
    EXPECT_EQ(g_view->zoom.percent, 200);
}

}  // namespace
