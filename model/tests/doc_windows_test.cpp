/*
 * Checks how documents are registered with windows, found again by window or file name, and
 * opened, reused or refused, and then the state that follows the current document: titles, page
 * geometry, zoom, temporary documents, deferred bar updates, re-initialisation and the tool
 * surface. The tests read and write globals such as g_docInfo, g_view and g_caret, which point
 * into whichever document is current, so one that leaves another document current, or none, has to
 * bring doc_ back. Where an effect shows only outside the model, a small class put in place with
 * test::Installed records the calls or gives a chosen answer.
 */
#include "model/doc_windows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/page_geometry.h"
#include "model/print_link.h"
#include "model/shell_link.h"
#include "model/tests/model_fixture.h"
#include "platform/memory.h"

namespace {

using test::ModelTest;

class DocWindowsTest : public ModelTest {};

TEST_F(DocWindowsTest, WindowsFindTheirDocumentsAndFilesIgnoreLetterCase) {
    // The addresses of these ints serve as window handles; their values are not used.
    int windows[2];
    Document* other = extraDoc();
    ASSERT_EQ(DocWin_Register({&windows[0], nullptr, nullptr, doc_}), 1);
    ASSERT_EQ(DocWin_Register({&windows[1], nullptr, nullptr, other}), 1);
    EXPECT_EQ(Doc_OfWindow(&windows[0]), doc_);
    EXPECT_EQ(Doc_OfWindow(&windows[1]), other);
    // Doc_MakeWindowCurrent and Doc_FirstWindowCurrent return the document that was current before
    // the call, not the one they switch to, so each result is read together with g_curDoc.
    EXPECT_EQ(Doc_MakeWindowCurrent(&windows[1]), doc_);
    EXPECT_EQ(g_curDoc, other);
    // The most recently registered window is the active one.
    EXPECT_EQ(Doc_FirstWindowCurrent(), other);
    DocWin_Activate(&windows[0]);
    // Activating windows[0] does not itself switch documents: other is still the current one and
    // is returned here, and doc_ becomes current through this call.
    EXPECT_EQ(Doc_FirstWindowCurrent(), other);
    EXPECT_EQ(g_curDoc, doc_);
    doc_->info.path = "/home/u/Report.JWD";
    EXPECT_EQ(Doc_FindByFile("/home/u/report.jwd"), doc_);
    EXPECT_EQ(Doc_FindByFile("/home/u/other.jwd"), nullptr);
    EXPECT_EQ(Doc_MakeFileCurrent("/HOME/U/REPORT.JWD"), doc_);
    // Destroying a document takes its window out of the list.
    extraDocs_.clear();
    // The fixture's list is emptied before this, so that it does not keep a pointer to a document
    // destroyed by hand.
    Doc_Destroy(other);
    EXPECT_EQ(g_docWinList.count, 1);
    EXPECT_EQ(Doc_OfWindow(&windows[1]), nullptr);
}

TEST_F(DocWindowsTest, ATenthWindowIsRefused) {
    int opened = 0;
    while (g_docWinList.count < kMaxDocWindows) {
        ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
        ++opened;
    }
    // Doc_NewWindow has three answers: 1 for a window opened, 0 when the current empty document
    // serves instead, and -1 with an error recorded when the list is full.
    EXPECT_EQ(Doc_NewWindow(nullptr, 0), -1);
    EXPECT_EQ(L20_GetError(), kErrTooManyWindows);
    L20_SetError(0);
    // Equality also shows that the list was empty at the start and that each successful call added
    // one record.
    EXPECT_EQ(opened, kMaxDocWindows);
    while (g_docWinList.count > 0) {
        // The document is read from the record first, because destroying it removes that record.
        // The next one is then found at index 0, until the count reaches zero.
        Document* d = g_docWinList.recs[0].doc;
        Doc_Destroy(d);
    }
    Doc_SetCurrent(doc_);
}

TEST_F(DocWindowsTest, AnEmptyUntitledDocumentIsReused) {
    EXPECT_EQ(Doc_IsEmptyUntitled(), 1);
    // The answer 0 means no new window was needed: doc_ is still empty and untitled and takes the
    // file.
    EXPECT_EQ(Doc_NewWindow("x.jwd", 1), 0);
    setBody({"text"});
    EXPECT_EQ(Doc_IsEmptyUntitled(), 0);
    Doc_SetCurrent(g_scrapDoc);
    EXPECT_EQ(Doc_IsEmptyUntitled(), 0);
    Doc_SetCurrent(doc_);
}

TEST_F(DocWindowsTest, TitlesCarryTheMarksAndTheSummaryTitle) {
    class TitleShell : public test::AnsweringShell {
      public:
        // Keeps each title sent to the window, so the short form can be compared with the full one
        // in g_docInfo->title.
        void setDocWindowTitle(void*, const std::string& title) override { shown.push_back(title); }
        std::vector<std::string> shown;
    } shell;
    test::Installed<ModelShell> use(g_modelShell, &shell);
    std::vector<std::string>& shown = shell.shown;
    int window = 0;
    DocWin_Register({&window, nullptr, nullptr, doc_});
    g_edit->flags |= kEditReadOnly;
    const HString title = u"Plan";
    // Copies four units and no closing zero, so the text ends properly only because the rest of
    // the summary field is still zero in a new document.
    std::copy(title.begin(), title.end(), g_docInfo->summary[kSumTitle]);
    Doc_SetTitle("/docs/plan.jwd", 1);
    EXPECT_EQ(g_docInfo->path, "/docs/plan.jwd");
    EXPECT_TRUE(g_docInfo->hasFile);
    EXPECT_EQ(g_docInfo->title.rfind("/docs/plan.jwd", 0), 0u);
    EXPECT_NE(g_docInfo->title.find(" - Plan"), std::string::npos);
    // The path and " - Plan" make 21 characters together, so a longer title must hold something
    // more, the mark, without its exact wording being fixed here.
    EXPECT_GT(g_docInfo->title.size(), std::string("/docs/plan.jwd - Plan").size());
    ASSERT_EQ(shown.size(), 1u);
    // The window shows the mark too: its short title is all a user sees.
    EXPECT_EQ(shown[0], "plan.jwd [read only] - Plan");
    Doc_SetTitleText("Custom");
    EXPECT_TRUE(g_docInfo->customTitle);
    // A custom title reaches the window as given: no mark is added, although the read-only flag is
    // still set.
    EXPECT_EQ(shown.back(), "Custom");
}

TEST_F(DocWindowsTest, PageGeometryFollowsPaperAndOrientation) {
    struct Row {
        std::int32_t kind, orientation, length, width;
        std::int32_t wantHeight, wantWidth;
    };
    g_view->pageView = true;
    // Paper kind 3 is 21047 high and 14882 wide, and landscape swaps the two. Kind 0 has no size
    // of its own and takes length and width from the setup, here 20000 by 12000. That row must
    // stay last, because the checks after the loop build on it.
    for (Row r : {Row{3, 0, 0, 0, 21047, 14882}, Row{3, kPsLandscape, 0, 0, 14882, 21047},
                  Row{4, 0, 0, 0, 19800, 15300}, Row{0, 0, 20000, 12000, 20000, 12000}}) {
        // Starts from what the previous row stored, so kind and orientation are both written again
        // on each pass.
        PageSetup ps = g_docInfo->pageSetup;
        ps[kPsPaperKind] = r.kind;
        ps[kPsOrientation] = r.orientation;
        if (r.kind == 0) {
            ps[kPsLength] = r.length;
            ps[kPsWidth] = r.width;
        }
        Doc_SetPageSetup(ps);
        EXPECT_EQ(g_pageGeom->pageHeight, r.wantHeight);
        EXPECT_EQ(g_pageGeom->pageWidth, r.wantWidth);
        EXPECT_EQ(g_pageGeom->screenPageHeight, r.wantHeight + 2 * kScreenTopOffset);
        EXPECT_EQ(g_pageGeom->columnWidth,
                  r.wantWidth - ps[kPsLeftMargin] - ps[kPsRightMargin] - ps[kPsGutter]);
    }
    EXPECT_EQ(Paper_Length(0), 20000);  // the custom size is remembered
    // Normal view: the page is the body, without margins.
    g_view->pageView = false;
    // Writing pageView directly recomputes nothing; the geometry changes only with this call.
    Doc_UpdatePageGeom();
    const PageSetup& ps = g_docInfo->pageSetup;
    EXPECT_EQ(g_pageGeom->pageHeight, 20000 - ps[kPsTopMargin] - ps[kPsBottomMargin] -
                                          ps[kPsHeaderHeight] - ps[kPsFooterHeight]);
    EXPECT_EQ(g_pageGeom->topMargin, 0);
    EXPECT_EQ(g_pageGeom->screenLeft, kNormalViewLeft);
}

TEST_F(DocWindowsTest, ANegativeMarginRestoresTheDefaultPageSetup) {
    PageSetup bad = g_defPageSetup;
    bad[kPsHeaderHeight] = -5;
    Doc_SetPageSetup(bad);
    // One bad value discards the whole setup: the result has to equal the default in every field,
    // not just in the header height.
    EXPECT_EQ(g_docInfo->pageSetup, g_defPageSetup);
    PageSetup noLength = g_defPageSetup;
    // Kind 0 takes its size from the setup, so a length of zero leaves no usable page and is
    // refused like a negative value.
    noLength[kPsPaperKind] = 0;
    noLength[kPsLength] = 0;
    Doc_SetPageSetup(noLength);
    EXPECT_EQ(g_docInfo->pageSetup, g_defPageSetup);
}

TEST_F(DocWindowsTest, FitWidthZoomOnANarrowWindowIsTenPercent) {
    g_screen->width = 40;
    g_screen->height = 4000;
    ZoomRec zoom{1, 100, {}};
    // The scale counts hundredths of a percent, so 10 percent is returned as 1000. The percentage
    // found is also written back into the record, replacing the 100 it came with.
    EXPECT_EQ(Doc_ComputeZoom(zoom), 1000);
    EXPECT_EQ(zoom.percent, 10);
    // Mode 3 takes the percentage as given, whatever the window size: 150 becomes 15000 even at a
    // width of 40.
    zoom = {3, 150, {}};
    EXPECT_EQ(Doc_ComputeZoom(zoom), 15000);
    g_screen->width = 2000;
    zoom = {2, 100, {}};
    const std::int32_t fitPage = Doc_ComputeZoom(zoom);
    zoom = {1, 100, {}};
    // A scale that fits the whole page must also fit its width, so it can be at most the fit-width
    // scale for the same window. Only this order is checked, not exact figures.
    EXPECT_LE(fitPage, Doc_ComputeZoom(zoom));
}

TEST_F(DocWindowsTest, ZoomIsAppliedOnlyToAWindowOfSomeSize) {
    class ScaledSurfaces : public ModelSurfaces {
      public:
        void setScale(void*, std::int32_t s) override { scales.push_back(s); }
        std::vector<std::int32_t> scales;
    } surfaces;
    test::Installed<ModelSurfaces> use(g_modelSurfaces, &surfaces);
    std::vector<std::int32_t>& scales = surfaces.scales;
    g_screen->width = 10;
    g_screen->height = 10;
    ZoomRec zoom{3, 200, {}};
    Doc_ApplyZoom(zoom);
    // A window of 10 by 10 is too small: the scale is not passed on to the surface at all. At 800
    // by 800 the same record arrives once, as 20000.
    EXPECT_TRUE(scales.empty());
    g_screen->width = g_screen->height = 800;
    Doc_ApplyZoom(zoom);
    EXPECT_EQ(scales, std::vector<std::int32_t>{20000});
    EXPECT_EQ(g_view->scale, 20000);
}

TEST_F(DocWindowsTest, TemporaryDocumentsStackUpToTen) {
    Doc_PopTemp();  // an empty stack: nothing happens
    EXPECT_EQ(g_curDoc, doc_);
    for (int i = 0; i < kMaxTempDocs; ++i) ASSERT_EQ(Doc_PushTemp(), 1);
    // A push beyond the limit answers 0 and leaves the last temporary document current. It adds no
    // level, so kMaxTempDocs pops are enough to return to doc_.
    EXPECT_EQ(Doc_PushTemp(), 0);
    EXPECT_NE(g_curDoc, doc_);
    for (int i = 0; i < kMaxTempDocs; ++i) Doc_PopTemp();
    EXPECT_EQ(g_curDoc, doc_);
    EXPECT_EQ(Doc_TempDepth(), 0);
}

// The scroll bars find their requests in the screen part at idle.
TEST_F(DocWindowsTest, ScrollBarRequestsWaitInTheScreenPart) {
    g_screen->scrollBarRequest = 0;
    g_screen->scrollBarRequestCount = 0;
    ScrollBar_RequestUpdate(2, 0);
    ScrollBar_RequestUpdate(4, 1);
    // The values 2 and 4 are merged into 6, so a later request does not displace one still
    // waiting.
    EXPECT_EQ(g_screen->scrollBarRequest, 6u);
    EXPECT_EQ(g_screen->scrollBarRequestCount, 1);
}

// What the bars show after each idle pass: the style list first (its own
// pass), then the ruler and the shapes of the caret together.
TEST_F(DocWindowsTest, DeferredUpdatesAreWorkedOffOneGroupAtATime) {
    class ShownBars : public ModelBars {
      public:
        void refreshStyleList() override { shown.insert("styles"); }
        void showCharShape(const CharShapeDlgData&) override { shown.insert("char"); }
        void showParaShape(const ParaShapeDlgData&) override { shown.insert("para"); }
        void showRulerParagraph(const RulerParaRec&) override { shown.insert("ruler"); }
        // A set, so the order of calls within one pass is not tested. It is not cleared between
        // passes, which is why the last expected set still holds "styles".
        std::set<std::string> shown;
    } bars;
    test::Installed<ModelBars> use(g_modelBars, &bars);
    links_.shell.inputPending = 1;
    g_caret->deferred = kUpdStyleList | kUpdCharShape | kUpdParaShape;
    Doc_ProcessDeferred();
    EXPECT_TRUE(bars.shown.empty());  // nothing while input waits
    links_.shell.inputPending = 0;
    Doc_ProcessDeferred();
    EXPECT_EQ(bars.shown, std::set<std::string>{"styles"});
    EXPECT_EQ(g_caret->deferred, kUpdCharShape | kUpdParaShape);
    Doc_ProcessDeferred();
    // The ruler is refreshed too, though only the character and paragraph shapes were asked for.
    EXPECT_EQ(bars.shown, (std::set<std::string>{"styles", "ruler", "char", "para"}));
    EXPECT_EQ(g_caret->deferred, 0u);
    EXPECT_EQ(Doc_AddCaretFlags(kUpdZoom), kUpdZoom);
    EXPECT_EQ(g_caret->deferred, kUpdZoom);
}

TEST_F(DocWindowsTest, TheRulerChangesOnlyWhatItReports) {
    setBody({"a", "b"});
    RulerParaRec rec;
    rec.leftIndent = 500;
    // The record carries 500, but no changed flag is set, so the value is ignored. With the flag
    // set, only the first paragraph takes it, and a ruler update is left for a later deferred
    // pass.
    Doc_ApplyRuler(rec);  // nothing changed
    EXPECT_EQ(Para_GetParaShape(body())->leftMargin, 0);
    rec.changed[kRulerChangedLeft] = 1;
    Doc_ApplyRuler(rec);
    EXPECT_EQ(Para_GetParaShape(body())->leftMargin, 500);
    EXPECT_EQ(Para_GetParaShape(nth(1))->leftMargin, 0);
    EXPECT_TRUE(g_caret->deferred & kUpdRulerPara);
}

TEST_F(DocWindowsTest, ReinitialisingNeedsTheFileToClose) {
    setBody({"abc"});
    class KeptOpen : public test::NamingFiles {
      public:
        // The answer 0 says the file was not closed, which stops Doc_Reinit before it touches the
        // text.
        int closeCleanup() override { return 0; }
    } files;
    {
        test::Installed<ModelFiles> use(g_modelFiles, &files);
        EXPECT_EQ(Doc_Reinit(), 0);
    }
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{"abc"});
    EXPECT_EQ(Doc_ReinitAndRetitle(), 1);
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{""});
    EXPECT_TRUE(g_docInfo->titleSet);
}

// A re-initialisation that fails, whatever step fails, leaves the document
// whole: its text, and the edit head, the shown text and the caret on it.
TEST_F(DocWindowsTest, AFailedReinitialisationLeavesTheDocumentAsItWas) {
    setBody({"abc", "def"});
    // A new document has its caret at the start and saved set to 1. Placing the caret in the
    // second paragraph and clearing saved makes a partial reset visible.
    g_modelEditing->setCaret(nth(1), 2);
    g_docInfo->saved = 0;
    // Run after each failure. It looks up body() and nth(1) afresh, so the caret and the heads
    // must point at paragraphs of the live text, not merely at equal ones.
    const auto expectIntact = [&] {
        EXPECT_EQ(bodyTexts(), (std::vector<std::string>{"abc", "def"}));
        EXPECT_EQ(g_edit->textHead, body());
        EXPECT_EQ(g_view->shownText, body());
        EXPECT_EQ(g_caret->para, nth(1));
        EXPECT_EQ(g_caret->index, 2);
        EXPECT_EQ(g_docInfo->saved, 0);
        EXPECT_GT(g_styles->count, 0);
    };
    class NoSlides : public ModelPrint {
      public:
        int resetSlides(Document*) override { return 0; }
    } print;
    {
        test::Installed<ModelPrint> use(g_modelPrint, &print);
        EXPECT_EQ(Doc_Reinit(), 0);
    }
    expectIntact();
    // Each allocation of the step failing in turn, until none is left to fail.
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        // Bounds the loop, which otherwise ends only when a re-initialisation succeeds.
        ASSERT_LT(n, 10000);
        int done = 0;
        {
            // The inner block ends the forced failure before the checks run.
            MemFailureScope failing(n);
            done = Doc_Reinit();
        }
        if (done) break;
        expectIntact();
    }
    EXPECT_EQ(bodyTexts(), std::vector<std::string>{""});
    EXPECT_EQ(g_edit->textHead, body());
    EXPECT_EQ(g_caret->para, body());
}

TEST_F(DocWindowsTest, TheToolSurfaceComesAndGoes) {
    class SplitShell : public test::AnsweringShell {
      public:
        void setViewSplit(int s) override { splits.push_back(s); }
        std::vector<int> splits;
    } shell;
    class ToolSurfaces : public ModelSurfaces {
      public:
        void* create(void*, std::int32_t* w, std::int32_t* h) override {
            *w = 300;
            *h = 200;
            // The address of a plain int is enough, because the test compares the pointer and the
            // size and nothing is drawn.
            return &surface;
        }
        int surface = 0;
    } surfaces;
    test::Installed<ModelShell> useShell(g_modelShell, &shell);
    test::Installed<ModelSurfaces> useSurfaces(g_modelSurfaces, &surfaces);
    const std::vector<int>& splits = shell.splits;
    const int& surface = surfaces.surface;
    g_edit->equation = true;
    Doc_ShowToolSurface(1);
    EXPECT_EQ(g_screen->toolSurface, &surface);
    EXPECT_EQ(g_screen->toolWidth, 300);
    // The surface already exists, so this succeeds without another split; the recorded list stays
    // at one 1 and one 0.
    EXPECT_EQ(Doc_EnsureToolSurface(), 1);
    Doc_ShowToolSurface(0);
    EXPECT_EQ(g_screen->toolSurface, nullptr);
    EXPECT_EQ(splits, (std::vector<int>{1, 0}));
    Doc_SetToolSurfaceFlag(1);
    EXPECT_EQ(Doc_ToolSurfaceFlag(), 1);
}

// Every edited equation brings its toolbar, the second as the first, and
// hiding the surface takes it away again.
TEST_F(DocWindowsTest, EachEquationShowsTheObjectToolbar) {
    class Bars : public ModelBars {
      public:
        void showObjectToolbar() override { calls.push_back("show"); }
        void restoreObjectToolbar() override {
            calls.push_back("hide");
            Doc_SetToolSurfaceFlag(1);  // as the dialogs' toggle does
        }
        std::vector<std::string> calls;
    } bars;
    test::Installed<ModelBars> use(g_modelBars, &bars);
    g_edit->equation = true;
    // Two rounds are needed: a flag left over from the first hide would show only as a missing
    // "show" in the second.
    for (int round = 0; round < 2; ++round) {
        Doc_ShowToolSurface(1);
        Doc_ShowToolSurface(0);
    }
    EXPECT_EQ(bars.calls, (std::vector<std::string>{"show", "hide", "show", "hide"}));
    // The callback sets the flag to 1 in the middle of hiding, and it still has to read 0
    // afterwards.
    EXPECT_EQ(Doc_ToolSurfaceFlag(), 0);
}

TEST_F(DocWindowsTest, MarkingAllDocumentsForRedraw) {
    Document* other = extraDoc();
    DocWin_Register({nullptr, nullptr, nullptr, doc_});
    DocWin_Register({nullptr, nullptr, nullptr, other});
    Doc_MarkAllForRedraw();
    // Read through each document's own view part, because g_view reaches only the current one.
    EXPECT_TRUE(doc_->view.redrawNeeded);
    EXPECT_TRUE(other->view.redrawNeeded);
}

}  // namespace
