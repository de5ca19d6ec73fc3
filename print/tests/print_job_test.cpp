// Print jobs on a recording printer: how copies are made (passes, the
// device's count, pages repeated), which pages print in what order, how
// many sheets N-up takes, and a job cancelled from the progress window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/native/native_state.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/tests/long_documents.h"
#include "layout/text/pagination.h"
#include "layout/text/tests/layout_fixture.h"
#include "model/page_geometry.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "print/manuscript/manuscript_layout.h"
#include "print/print_commands.h"
#include "print/print_job.h"
#include "print/print_jobs.h"
#include "print/print_records.h"
#include "platform/errors.h"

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

// What the progress window was given: its range and total, then each
// page and value shown.
struct ProgressSeen {
    std::string opened;
    std::vector<std::pair<int, int>> shown;
    int maxValue() const {
        int m = 0;
        for (const auto& [page, value] : shown) m = std::max(m, value);
        return m;
    }
    std::vector<int> pages() const {
        std::vector<int> out;
        for (const auto& [page, value] : shown)
            if (out.empty() || out.back() != page) out.push_back(page);
        return out;
    }
};

std::vector<ProgressSeen> progressOf(const std::vector<std::string>& log) {
    std::vector<ProgressSeen> windows;
    for (const std::string& line : log) {
        if (line.rfind("Note progress ", 0) == 0) windows.push_back({line.substr(14), {}});
        if (line.rfind("Note shown ", 0) == 0 && !windows.empty()) {
            int page = 0, value = 0;
            std::sscanf(line.c_str() + 11, "%d %d", &page, &value);
            windows.back().shown.emplace_back(page, value);
        }
    }
    return windows;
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

    int print() { return Print_Run(*g_curDoc, kModePrinter, &settings_); }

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
    Print_SetOutputMode(*g_curDoc, kModePreview);  // a page drawn for the preview
    Print_SetOutputMode(*g_curDoc, 0);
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
        Print_LoadSettings(g_curDoc, &rec);
        Print_SetText(rec.linkedDocument, c.typedLink);
        if (c.newPageStart) rec.firstPageNumber = c.newPageStart;
        Print_SaveSettings(g_curDoc, &rec);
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
    Print_SetOutputMode(*g_curDoc, kModePreview);
    EXPECT_EQ(g_print->settings, Print_DefaultSettings().objectBits);
    Print_SetOutputMode(*g_curDoc, kModeScreen);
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

namespace {

// A label job counts its sheets: 30 labels from the fourth cell of a
// 2 x 7 sheet take three sheets, and the window runs from sheet 1 to 3
// without passing its total.
// A file of the document list that cannot be printed is named to the user
// (here, without a display, on the error stream) before the list comes
// back; the error is not left waiting behind the list.
TEST_F(PrintJobTest, TheDocumentListSaysWhyAFileFailedBeforeAskingAgain) {
    MultiPrintRecord list;
    std::memset(&list, 0, sizeof list);
    Print_SetText(list.entries[0].path, "/nonexistent/gone.jwd");
    list.count = 1;
    std::vector<std::string> toldWhenAsked;
    std::vector<std::uint32_t> errorWhenAsked;
    testing::internal::CaptureStderr();
    const int printed = Print_MultiDocRounds(g_curDoc, &list, [&](MultiPrintRecord*) {
        toldWhenAsked.push_back(testing::internal::GetCapturedStderr());
        testing::internal::CaptureStderr();
        errorWhenAsked.push_back(L20_GetError());
        return toldWhenAsked.size() == 1 ? 1 : 0;
    });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(toldWhenAsked.size(), 2u);
    EXPECT_EQ(toldWhenAsked[0], "");
    EXPECT_NE(toldWhenAsked[1].find("gone.jwd"), std::string::npos) << toldWhenAsked[1];
    EXPECT_EQ(errorWhenAsked[1], 0u) << "shown, not left pending";
    EXPECT_EQ(list.entries[0].skip, 0);
}

TEST_F(PrintJobTest, ALabelJobsProgressCountsItsSheets) {
    LabelLayout grid;
    grid.columns = 2;
    grid.rows = 7;
    grid.count = 30;
    grid.firstCell = 3;
    settings_.options = kOptMergePages;
    Print_UseLabelLayout(&grid);
    const int printed = print();
    Print_UseLabelLayout(nullptr);
    ASSERT_EQ(printed, 1);
    const auto& log = recording_.passes.at(0);
    EXPECT_EQ(sheetsOf(log).size(), 3u);
    const auto windows = progressOf(log);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].opened, "1-3 of 3000");
    EXPECT_EQ(windows[0].pages(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(windows[0].maxValue(), 3000);
}

// Three records of a merge, each printing pages 1 and 2 of the letter.
class MergeRecords {
  public:
    explicit MergeRecords(std::int32_t records) : count_(records) {
        records_.advance = [this] {
            if (index_ + 1 >= count_) return 0;
            ++index_;
            return 1;
        };
        records_.range = [this](std::int32_t* count, std::int32_t* index) {
            *count = count_;
            *index = index_;
            return 1;
        };
        records_.set = [this](std::int32_t index) {
            index_ = index;
            return 1;
        };
        Print_UseRecords(&records_);
    }
    ~MergeRecords() { Print_UseRecords(nullptr); }
    std::int32_t index() const { return index_; }

  private:
    std::int32_t count_ = 0, index_ = 0;
    PrintRecords records_;
};

// A merge is one job through every record: records in cells in their
// order (reverse order does not apply), the window counting records 1..3
// with a total for all of them.
TEST_F(PrintJobTest, AMergePrintsEveryRecordInOneJobCountingRecords) {
    struct Case {
        std::uint32_t scale;
        std::vector<std::vector<int>> sheets;
        const char* opened;
    };
    const Case cases[] = {
        {100, {{0}, {1}, {0}, {1}, {0}, {1}}, "1-3 of 6000"},
        {50, {{0, 1, 0, 1}, {0, 1}}, "1-3 of 2000"},  // four cells a sheet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        recording_ = PrintRecording{};
        const MergeRecords merge(3);
        settings_.rangeKind = kRangeNumbers;
        settings_.rangeFrom = 1;
        settings_.rangeTo = 2;
        settings_.options = kOptReverse;
        settings_.scaleAcross = settings_.scaleDown = c.scale;
        settings_.autoOrientation = 0;
        ASSERT_EQ(print(), 1);
        ASSERT_EQ(recording_.passes.size(), 1u);
        const auto& log = recording_.passes[0];
        EXPECT_EQ(sheetsOf(log), c.sheets);
        const auto windows = progressOf(log);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].opened, c.opened);
        EXPECT_EQ(windows[0].pages().front(), 1);
        EXPECT_EQ(windows[0].pages().back(), 3);
        EXPECT_LE(windows[0].maxValue(), static_cast<int>(c.sheets.size()) * 1000);
        EXPECT_EQ(merge.index(), 2);
    }
}

// Collated copies of a merge go through every record each time.
TEST_F(PrintJobTest, EveryCollatedCopyOfAMergeStartsAtTheFirstRecord) {
    const MergeRecords merge(2);
    settings_.rangeKind = kRangeNumbers;
    settings_.rangeFrom = settings_.rangeTo = 1;
    settings_.copies = 2;
    settings_.collate = 1;
    ASSERT_EQ(print(), 1);
    ASSERT_EQ(recording_.passes.size(), 2u);
    for (const auto& pass : recording_.passes) {
        EXPECT_EQ(sheetsOf(pass), (std::vector<std::vector<int>>{{0}, {0}}));
        const auto windows = progressOf(pass);
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].pages(), (std::vector<int>{1, 2}));
    }
}

// On manuscript paper the ranges of the caret take the sheet holding the
// caret: a body page holds several sheets.
TEST_F(PrintJobTest, ManuscriptRangesTakeTheSheetHoldingTheCaret) {
    Wgj_Reset();
    ASSERT_EQ(Wgj_SelectFormat(*g_curDoc, 183), 1);  // 1000 cells a sheet
    // A paragraph a third of the way through, on a later body page.
    std::vector<Paragraph*> paras;
    Paragraph* body = g_docInfo->body;
    for (Paragraph* p = body;; p = p->next) {
        paras.push_back(p);
        if (p->next == body) break;
    }
    Paragraph* para = paras[paras.size() / 3];
    const std::int32_t index = 100;
    Caret_DoSetPos(para, index);
    const std::int32_t bodyPage = g_caret->pos.page;
    // The sheet whose row takes in the caret's character, found row by row.
    Wgj_SelectPaper();
    ASSERT_EQ(Wgj_LayoutPages(*g_curDoc), 1);
    std::int32_t sheet = -1, sheets = 0;
    for (const WgjSheet& s : Wgj_Sheets()) {
        if (s.kind != WgjSheetKind::kText) continue;
        ++sheets;
        for (std::int32_t k = 0; k < s.used; ++k) {
            const WgjLine& row = s.slots[static_cast<std::size_t>(k)];
            if (row.para == para && row.index <= index) sheet = s.number;
        }
    }
    Wgj_FreeAll(g_curDoc);
    ASSERT_GE(sheet, 0);
    ASSERT_NE(sheet, bodyPage) << "the case must tell the two apart";
    struct Case {
        std::int32_t range;
        std::int32_t first, last;
    };
    const Case cases[] = {{kRangeCaretPage, sheet, sheet},
                          {kRangeToCaret, 0, sheet},
                          {kRangeFromCaret, sheet, sheets - 1}};
    Print_ManuscriptMode() = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        recording_ = PrintRecording{};
        settings_.rangeKind = c.range;
        ASSERT_EQ(print(), 1);
        const std::vector<int> printed = flat(sheetsOf(recording_.passes.at(0)));
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.front(), c.first);
        EXPECT_GE(printed.back(), c.last);
        if (c.range != kRangeFromCaret) {
            EXPECT_EQ(printed.back(), c.last);
        }
    }
    Print_ManuscriptMode() = false;
    Wgj_Reset();
}

}  // namespace
