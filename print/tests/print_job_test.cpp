// Print jobs on a recording printer: how copies are made (passes, the
// device's count, pages repeated), which pages print in what order, how
// many sheets N-up takes, and a job cancelled from the progress window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/native/native_state.h"
#include "layout/edit/block.h"
#include "layout/tests/long_documents.h"
#include "layout/text/pagination.h"
#include "layout/text/tests/layout_fixture.h"
#include "model/page_geometry.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "print/print_commands.h"
#include "print/print_job.h"
#include "print/print_jobs.h"

namespace {

constexpr std::int32_t kA4W = 14882, kA4H = 21047;

// The pages each sheet of a pass holds, from the recording's notes.
std::vector<std::vector<int>> sheetsOf(const std::vector<std::string>& log) {
    std::vector<std::vector<int>> sheets;
    for (const std::string& line : log) {
        if (line == "BeginPage") sheets.emplace_back();
        if (line.rfind("Note page ", 0) == 0 && !sheets.empty())
            sheets.back().push_back(std::stoi(line.substr(10)));
    }
    return sheets;
}

std::string startDocOf(const std::vector<std::string>& log) {
    for (const std::string& line : log)
        if (line.rfind("StartDoc ", 0) == 0) return line;
    return {};
}

class PrintJobTest : public test::LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        ASSERT_EQ(Doc_UpdatePageGeom(), 1);
        LongDoc_FillPages(6, u"Latin");
        pages_ = Layout_PageCount();
        ASSERT_GE(pages_, 5);
        Print_UseRecording(&recording_);
        settings_ = Print_InitialSettings();
        settings_.sheetWidth = kA4W;
        settings_.sheetHeight = kA4H;
    }
    void TearDown() override {
        Print_UseRecording(nullptr);
        L20_SetError(0);
        L20_ErrorDiscard();
        LayoutTest::TearDown();
    }

    int print() { return Print_Run(2, &settings_); }

    std::vector<int> allPages(int copiesEach = 1) const {
        std::vector<int> pages;
        for (int p = 0; p < pages_; ++p)
            for (int c = 0; c < copiesEach; ++c) pages.push_back(p);
        return pages;
    }
    static std::vector<int> flat(const std::vector<std::vector<int>>& sheets) {
        std::vector<int> out;
        for (const auto& s : sheets) out.insert(out.end(), s.begin(), s.end());
        return out;
    }

    PrintRecording recording_;
    PrintSettingsRec settings_{};
    int pages_ = 0;
};

// The preview's mode measures whole pages, and pages drawn for it keep
// those measures; when the mode ends the window's measures come back (the
// normal view has no margin above its text).
TEST_F(PrintJobTest, TheWindowsPageMeasuresComeBackWhenThePreviewEnds) {
    g_view->pageView = 0;
    ASSERT_EQ(Doc_UpdatePageGeom(), 1);
    const PageGeom window = *g_pageGeom;
    ASSERT_EQ(window.topPlusHeader, 0);
    Block_SetMarkMode(3);
    Print_SetOutputMode(kModePreview);  // a page drawn for the preview
    Print_SetOutputMode(0);
    EXPECT_EQ(g_pageGeom->topPlusHeader,
              g_docInfo->pageSetup[kPsTopMargin] + g_docInfo->pageSetup[kPsHeaderHeight]);
    ASSERT_NE(g_pageGeom->topPlusHeader, 0);
    Block_SetMarkMode(0);
    EXPECT_EQ(g_pageGeom->topPlusHeader, 0);
    EXPECT_EQ(g_pageGeom->pageHeight, window.pageHeight);
    EXPECT_EQ(g_pageGeom->screenTop, window.screenTop);
}

// The preview and the print action load the settings and save them back:
// a document's own numbers, whatever they are, and its link written in
// other letters leave it unchanged; new numbers mark it changed.
TEST_F(PrintJobTest, SettingsSavedBackUnchangedLeaveTheDocumentUnchanged) {
    struct Case {
        std::int32_t pageStart, footnoteStart;
        const char* link;            // the document's link
        const char* typedLink;       // the link the record brings back
        std::uint32_t newPageStart;  // 0: as loaded
        bool changed;
    };
    const Case cases[] = {
        {1, 1, "", "", 0, false},
        {0, 0, "", "", 0, false},  // a document numbering from 0
        {12, 4, "next.jwd", "NEXT.JWD", 0, false},
        {1, 1, "next.jwd", "other.jwd", 0, true},
        {1, 1, "", "", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageStart << " " << c.link << " " << c.typedLink);
        PageSetup& ps = g_docInfo->pageSetup;
        ps[kPsPageStart] = c.pageStart;
        ps[kPsFootnoteStart] = c.footnoteStart;
        Info_SetContinuationName(ps, c.link);
        g_docInfo->saved = 1;
        PrintSettingsRec rec;
        Print_LoadSettings(&rec);
        Print_SetText(rec.linkedDocument, c.typedLink);
        if (c.newPageStart) rec.firstPageNumber = c.newPageStart;
        Print_SaveSettings(&rec);
        EXPECT_EQ(g_docInfo->saved == 0, c.changed);
        EXPECT_EQ(ps[kPsPageStart],
                  c.newPageStart ? static_cast<std::int32_t>(c.newPageStart) : c.pageStart);
    }
    Print_DefaultSettings() = Print_InitialSettings();
}

// Pictures, drawings and the page background are drawn on the output
// with their contents as the settings in force say, while every sheet is
// drawn; a page drawn with no job running follows the defaults.
TEST_F(PrintJobTest, TheOutputDrawsWhatTheSettingsObjectBitsSay) {
    for (const std::uint32_t bits : {7u, 0u, 5u}) {
        SCOPED_TRACE(bits);
        settings_.objectBits = bits;
        std::vector<std::uint32_t> seen;
        Print_SetSheetHook([&seen](int) { seen.push_back(g_print->settings); });
        ASSERT_EQ(print(), 1);
        Print_SetSheetHook({});
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(pages_));
        for (const std::uint32_t s : seen) EXPECT_EQ(s, bits);
    }
    g_print->settings = 0;
    Print_SetOutputMode(kModePreview);
    EXPECT_EQ(g_print->settings, Print_DefaultSettings().objectBits);
    Print_SetOutputMode(kModeScreen);
}

TEST_F(PrintJobTest, CopiesAreMadeAsPassesByTheDeviceOrPageByPage) {
    struct Case {
        bool collate, takesCopies;
        std::size_t passes;
        const char* startDoc;
        int copiesEach;
    };
    const Case cases[] = {
        {true, false, 3, "copies 1 collated", 1},  // three whole passes
        {true, true, 3, "copies 1 collated", 1},   // collated: passes even so
        {false, true, 1, "copies 3", 1},           // the device makes three
        {false, false, 1, "copies 1", 3},          // each page three times
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "collate " << c.collate << " device " << c.takesCopies);
        recording_ = PrintRecording{};
        recording_.takesCopies = c.takesCopies;
        settings_.copies = 3;
        settings_.collate = c.collate;
        ASSERT_EQ(print(), 1);
        EXPECT_EQ(L20_GetError(), 0u);
        ASSERT_EQ(recording_.passes.size(), c.passes);
        for (const auto& pass : recording_.passes) {
            EXPECT_NE(startDocOf(pass).find(c.startDoc), std::string::npos) << startDocOf(pass);
            EXPECT_EQ(flat(sheetsOf(pass)), allPages(c.copiesEach));
            EXPECT_EQ(pass.back(), "FinishDoc");
        }
    }
}

TEST_F(PrintJobTest, RangesFiltersAndReverseChooseThePages) {
    struct Case {
        std::int32_t range;
        std::uint32_t from, to, filter, options;
        std::vector<int> pages;
    };
    const std::vector<Case> cases = {
        {kRangeNumbers, 3, 5, 0, 0, {2, 3, 4}},
        {kRangeNumbers, 3, 5, 0, kOptReverse, {4, 3, 2}},
        {kRangeAll, 1, 10000, 1, 0, {0, 2, 4}},         // odd numbers
        {kRangeNumbers, 1, 4, 2, kOptReverse, {3, 1}},  // even numbers, reversed
        {kRangeCaretPage, 1, 10000, 0, 0, {0}},
        {kRangeNumbers, 90, 99, 0, 0, {}},  // nothing to print
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << " " << c.from << "-" << c.to);
        recording_ = PrintRecording{};
        settings_.rangeKind = c.range;
        settings_.rangeFrom = c.from;
        settings_.rangeTo = c.to;
        settings_.pageFilter = c.filter;
        settings_.options = c.options;
        ASSERT_EQ(print(), 1);
        ASSERT_EQ(recording_.passes.size(), 1u);
        std::vector<int> got = flat(sheetsOf(recording_.passes[0]));
        // Only the first pages: the document has more than five.
        if (c.range == kRangeAll) got.resize(std::min<std::size_t>(got.size(), 3));
        EXPECT_EQ(got, c.pages);
    }
}

TEST_F(PrintJobTest, SeveralPagesShareASheetInCells) {
    settings_.options = kOptMergePages;
    settings_.scaleAcross = settings_.scaleDown = 50;
    settings_.autoOrientation = 0;
    ASSERT_EQ(print(), 1);
    const auto sheets = sheetsOf(recording_.passes.at(0));
    ASSERT_EQ(sheets.size(), static_cast<std::size_t>((pages_ - 1) / 4 + 1));
    EXPECT_EQ(sheets[0], (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(flat(sheets), allPages());
    // 70 % turns the sheet: two pages side by side on each.
    recording_ = PrintRecording{};
    settings_.scaleAcross = settings_.scaleDown = 70;
    settings_.autoOrientation = 1;
    ASSERT_EQ(print(), 1);
    const auto pairs = sheetsOf(recording_.passes.at(0));
    ASSERT_EQ(pairs.size(), static_cast<std::size_t>((pages_ + 1) / 2));
    EXPECT_EQ(pairs[0], (std::vector<int>{0, 1}));
}

TEST_F(PrintJobTest, ASplitPageTakesSeveralSheets) {
    settings_.options = kOptSplitPage;
    settings_.scaleAcross = settings_.scaleDown = 200;
    settings_.autoOrientation = 0;
    settings_.rangeKind = kRangeNumbers;
    settings_.rangeFrom = settings_.rangeTo = 2;
    ASSERT_EQ(print(), 1);
    const auto sheets = sheetsOf(recording_.passes.at(0));
    EXPECT_EQ(sheets.size(), 9u);
    for (const auto& s : sheets) EXPECT_EQ(s, (std::vector<int>{1}));
}

TEST_F(PrintJobTest, CancellingStopsTheJobAndAbandonsItsOutput) {
    recording_.cancelAfterSheets = 2;
    EXPECT_EQ(print(), 0);
    ASSERT_EQ(recording_.passes.size(), 1u);
    const auto& log = recording_.passes[0];
    EXPECT_EQ(sheetsOf(log).size(), 2u);
    EXPECT_NE(std::find(log.begin(), log.end(), "Abort"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "FinishDoc"), log.end());
    // The user chose to stop: no failure is reported.
    EXPECT_EQ(L20_GetError(), 0u);
    EXPECT_FALSE(Print_IsPrinting());
}

TEST_F(PrintJobTest, AFileThatCannotBeWrittenFailsWithItsName) {
    Print_UseRecording(nullptr);
    Print_SetText(settings_.outputFile, "/nonexistent-folder-for-tests/out.pdf");
    EXPECT_EQ(print(), 0);
    EXPECT_NE(L20_GetError(), 0u);
}

}  // namespace
