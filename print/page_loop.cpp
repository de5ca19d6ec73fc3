// The page loop: a document's pages laid out on sheets, one
// page a sheet, several in cells, or one over several tiles; bands, crop
// marks, the pause every N sheets and the progress window.
#include <algorithm>
#include <climits>
#include <string>

#include "layout/edit/status_line.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/pagination.h"
#include "model/document.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "platform/draw/print_output.h"
#include "print/fax.h"
#include "print/print_dialogs.h"
#include "print/print_job.h"
#include "print/print_records.h"

namespace {

// State of the one job being printed. Print_InitJobState replaces it whole; copies of it serve to
// look ahead without moving the page cursor.
PrintJobState g_job;
// These three pointers are borrowed, so their objects must outlive the job. Null stands for the
// document's own pages, no labels and no records.
const PrintPageSource* g_pageSource = nullptr;
const LabelLayout* g_labelLayout = nullptr;
const PrintRecords* g_records = nullptr;
// Whether a label of this job took a record already: every later label
// steps to the next one.
bool g_recordUsed = false;

// Progress is counted in thousandths of a sheet: base is the value at which the current sheet
// begins, lastShown the last value reported, and the per... fields are the shares of a column,
// tile or band.
struct Progress {
    std::int32_t lastShown = 0;
    std::int32_t textLeft = 0;
    std::int32_t columnPitch = 1;
    std::int32_t bodyHeight = 1;
    std::int32_t perColumn = 1000;
    std::int32_t columns = 1;
    std::int32_t pageShown = 0;
    std::int32_t skips = 0;
    std::int32_t base = 0;
    std::int32_t perTile = 1000;
    std::int32_t perBand = 1000;
} g_progress;

// Answer of one round of either loop: go on, finished, or cancelled or failed. Print_Document
// answers 0 for the last and 1 for a finished job.
enum LoopAnswer { kMore = 0, kDone = 1, kStopped = 2 };

HDC output(const Document& doc) {
    return Print_OutputContext(doc);
}

bool fixedOutput(const Document& doc) {
    return doc.edit.outputTarget == kModeFax || doc.edit.outputTarget == kModeImages;
}

std::int32_t textLeftOf(const Document& doc, std::int32_t page) {
    const PageSetup& ps = doc.info.pageSetup;
    std::int32_t left = ps[kPsLeftMargin];
    // The gutter goes to odd pages.
    if (Print_PageNumberOf(page) % 2 != 0) left += ps[kPsGutter];
    return left;
}

void setupProgressPage(const Document& doc, std::int32_t page) {
    if (g_pageSource) {
        g_progress = Progress{};
        g_progress.pageShown = page + 1;
        return;
    }
    Layout_LoadPageColumns(page);
    const PageGeom& g = doc.pageGeom;
    g_progress.textLeft = textLeftOf(doc, page);
    // Pitch and column count are used as divisors later, hence the floor of 1.
    g_progress.columnPitch = std::max(g.columnPitch, 1);
    g_progress.columns = std::max(g.columnCount, 1);
    // A merge counts its records, a label job its sheets.
    if (g_job.mergeCount)
        g_progress.pageShown = g_job.mergeIndex + 1;
    else if (g_job.labelMode)
        g_progress.pageShown = g_job.progressPage;
    else
        g_progress.pageShown = Print_PageNumberOf(page);
    g_progress.skips = 0;
    // Two columns give 500 each. The line that divides by the tiles leaves this at 500 in cell
    // mode and makes it 125 for a page over four tiles.
    g_progress.perColumn = 1000 / g_progress.columns;
    g_progress.perTile = 1000 / std::max(g_job.tilesPerPage, 1);
    g_progress.perBand = 1000 / std::max(g_job.progressDivisor, 1);
    g_progress.perColumn /= g_job.cellMode ? 1 : std::max(g_job.tilesPerPage, 1);
}

// Asks whether to go on after `pause every` sheets, on the printer only.
// false: stop as finished.
bool pauseCheck(const Document& doc) {
    // With a pause every 10 sheets the question comes before the eleventh. Both loops call this
    // before they begin a sheet, so no sheet is open while the question waits.
    if (doc.edit.outputTarget != kModePrinter || g_job.pauseEvery <= 0 ||
        g_job.sheetsSincePause < g_job.pauseEvery)
        return true;
    if (!Print_AskToContinue()) return false;
    g_job.sheetsSincePause = 0;
    return true;
}

bool beginSheet(const Document& doc) {
    return L20_PrintBeginPage(output(doc)) != 0;
}

// The callers raise base by 1000 before this call, so base is already the value for the finished
// sheet. The sheet is counted towards the next pause even when finishing it failed.
bool endSheet(const Document& doc) {
    const bool ok = L20_PrintFinishPage(output(doc)) != 0;
    // Whole sheets at least, when the painter reports no lines.
    if (g_progress.base > g_progress.lastShown) {
        Print_ShowProgress(output(doc), g_progress.pageShown, g_progress.base,
                           g_job.labelMode != 0);
        g_progress.lastShown = g_progress.base;
    }
    ++g_job.sheetsSincePause;
    Print_SheetDone();
    return ok;
}

// The next band of the sheet, stored as the band in force; false when the
// sheet has none left.
bool nextBand(Document& doc) {
    DcRect band;
    // A band without width or height counts as the end of the sheet, just like no band at all.
    if (!L20_PrintNextBand(output(doc), &band) || band.w <= 0 || band.h <= 0) return false;
    Print_SetBandRect(doc, band.x, band.y, band.w, band.h);
    return true;
}

void drawCropMarks(std::int32_t X, std::int32_t Y) {
    const std::int32_t corners[4][2] = {{X, Y},
                                        {X + g_job.pageWidth, Y},
                                        {X, Y + g_job.pageHeight},
                                        {X + g_job.pageWidth, Y + g_job.pageHeight}};
    for (const auto& c : corners) {
        const std::int32_t x = c[0], y = c[1];
        Paint_SimpleLine(x - kCropMarkHalf, y, x + kCropMarkHalf, y, 0);
        // Away from labels the upright stroke needs x above 0 and within the page width: with X at
        // 0 the left corners get the level stroke alone, the right ones both.
        if ((0 < x && x <= g_job.pageWidth) || g_job.labelMode)
            Paint_SimpleLine(x, y - kCropMarkHalf, x, y + kCropMarkHalf, 0);
    }
}

// Prints one page, each of its tiles on a sheet of its own. A refused pause answers kDone, so the
// job counts as finished and not as cancelled.
int pageLoop(Document& doc) {
    const std::int32_t page = Print_TakeNextPage(g_job);
    if (page < 0) return kDone;
    bool stopped = false;
    for (std::int32_t i = 0; i < g_job.tilesPerPage; ++i) {
        g_job.currentTile = i;
        if (!pauseCheck(doc)) return kDone;
        if (!beginSheet(doc)) return kStopped;
        setupProgressPage(doc, page);
        g_job.bandIndex = 0;
        while (nextBand(doc)) {
            // Tiles run row by row: with two across, tile 3 lands in column 1, row 1. An answer of
            // 0 means the painting stopped or the job was aborted.
            if (!Print_DrawPageAt(doc, page, i % g_job.tilesAcross, i / g_job.tilesAcross, 0, 0)) {
                stopped = true;
                break;
            }
            ++g_job.bandIndex;
            if (L20_PrintBandDone(output(doc))) break;
        }
        g_progress.base += 1000;
        // A sheet that was begun is ended even when its drawing stopped; the stop is reported
        // after that.
        if (!endSheet(doc)) return kStopped;
        if (stopped) break;
    }
    return stopped ? kStopped : kMore;
}

// Whether any page is left from the page cursor on.
bool pagesLeft() {
    // Taking a page moves the cursor, so the question is put to a copy and g_job stays as it is.
    PrintJobState probe = g_job;
    return Print_TakeNextPage(probe) >= 0;
}

// kNone means there is no merge or its records are used up, which ends the job quietly; kFailed
// means a fax file could not be begun.
enum class RecordStep { kNone, kNext, kFailed };

// A merge goes on with its next record: the document laid out for it, its
// pages from the first again; a fax begins the record's own file.
RecordStep nextRecord(const Document& doc) {
    // The order of the tests matters: advance() moves the records on, so it must run last and for
    // a merge alone.
    if (g_job.mergeCount == 0 || !g_records || !g_records->advance()) return RecordStep::kNone;
    g_records->range(&g_job.mergeCount, &g_job.mergeIndex);
    // The new record may lay out to another number of pages, so the last page is taken again and
    // the page and copy counts start over.
    g_job.lastPage = std::max(Layout_PageCount() - 1, 0);
    g_job.nextPage = 0;
    g_job.copiesDone = 0;
    if (doc.edit.outputTarget == kModeFax && !Fax_StartRecordFile(output(doc)))
        return RecordStep::kFailed;
    return RecordStep::kNext;
}

// Prints one sheet of cells. Pages, label count and records are used up while the cells are
// filled, yet each band has to fill them alike, so the starting values are remembered and put back
// for each band. What the last band leaves behind is where the next sheet goes on.
int cellLoop(Document& doc) {
    const bool merge = g_job.mergeCount > 0;
    // A sheet begins with the next record when this one's pages are done.
    if (merge && !pagesLeft()) {
        const RecordStep step = nextRecord(doc);
        if (step == RecordStep::kFailed) return kStopped;
        if (step == RecordStep::kNone) return kDone;
    }
    // labelsLeft runs one above the labels still to print, as labelSheets also reckons: 2 means
    // one more label.
    if (!pagesLeft() && !(g_job.labelMode && g_job.labelsLeft >= 2)) return kDone;
    const std::int32_t rememberedNext = g_job.nextPage;
    const std::int32_t rememberedCopies = g_job.copiesDone;
    const std::int32_t sheetMergeIndex = g_job.mergeIndex, sheetLastPage = g_job.lastPage;
    std::int32_t firstCell = 0;
    if (g_job.labelMode) {
        // The start cell holds for the first sheet alone; it is zeroed so that later sheets fill
        // from their first cell.
        firstCell = g_job.labelStartCell;
        g_job.labelStartCell = 0;
    }
    const PrintRecords* records = g_job.labelMode ? g_records : nullptr;
    // A merge onto labels ends with its records.
    if (records && g_recordUsed && !records->advance()) return kDone;
    // sheetRecord is the record of this sheet's first label, the one that later bands return to.
    std::int32_t recordCount = 0, sheetRecord = 0;
    if (records && !records->range(&recordCount, &sheetRecord)) return kDone;
    if (!pauseCheck(doc)) return kDone;
    if (!beginSheet(doc)) return kStopped;
    // The progress display needs the number of the sheet's first page, and a copy finds it without
    // using the page up.
    PrintJobState peek = g_job;
    setupProgressPage(doc, std::max(Print_TakeNextPage(peek), 0));
    if (g_job.labelMode) {
        Print_ShowProgress(output(doc), g_job.progressPage, g_job.progressValue,
                           g_job.labelMode != 0);
        g_progress.lastShown = std::max(g_progress.lastShown, g_job.progressValue);
    }
    bool stopped = false;
    bool recordsOver = false;
    const std::int32_t cells = g_job.cellColumns * g_job.cellRows;
    PrintJobState atStart = g_job;
    g_job.bandIndex = 0;
    while (nextBand(doc)) {
        // Every band draws the same cells from the same page and record.
        g_job.nextPage = rememberedNext;
        g_job.copiesDone = rememberedCopies;
        g_job.labelsLeft = atStart.labelsLeft;
        if (records && g_job.bandIndex > 0) records->set(sheetRecord);
        // An earlier band may have run on into later records. Going back takes three steps
        // together: the record itself, its index and the last page that belonged to it.
        if (merge && g_job.mergeIndex != sheetMergeIndex) {
            g_records->set(sheetMergeIndex);
            g_job.mergeIndex = sheetMergeIndex;
            g_job.lastPage = sheetLastPage;
        }
        recordsOver = false;
        for (std::int32_t i = firstCell; i < cells; ++i) {
            // The first cell takes the record the sheet began with; each further label moves to
            // the next. When they run out the remaining cells stay empty.
            if (records && i > firstCell && !records->advance()) {
                recordsOver = true;
                break;
            }
            std::int32_t page = Print_TakeNextPage(g_job);
            // The next record's pages follow in the cells left; a fax's
            // record begins a sheet of its own.
            if (page < 0 && merge && doc.edit.outputTarget != kModeFax) {
                const RecordStep step = nextRecord(doc);
                if (step == RecordStep::kFailed) {
                    stopped = true;
                    break;
                }
                // With no further record the page stays negative and the test below ends the
                // filling of this band.
                if (step == RecordStep::kNext) page = Print_TakeNextPage(g_job);
            }
            if (page < 0) break;
            // Cells also run row by row: with three columns, cell 4 is column 1, row 1.
            if (!Print_DrawPageAt(doc, page, 0, 0, i % g_job.cellColumns, i / g_job.cellColumns)) {
                stopped = true;
                break;
            }
            // Set once a label is drawn, so the next sheet begins by moving to a new record
            // instead of repeating this one.
            g_recordUsed = records != nullptr;
        }
        ++g_job.bandIndex;
        if (stopped || L20_PrintBandDone(output(doc))) break;
    }
    if (g_job.labelMode) {
        // A label job moves on by whole sheets, 1000 each, and raises lastShown along with it so
        // that endSheet does not report the same sheet again.
        g_job.progressValue += 1000;
        Print_ShowProgress(output(doc), g_job.progressPage, g_job.progressValue,
                           g_job.labelMode != 0);
        g_progress.lastShown = std::max(g_progress.lastShown, g_job.progressValue);
        ++g_job.progressPage;
    }
    g_progress.base += 1000;
    if (!endSheet(doc)) return kStopped;
    if (stopped) return kStopped;
    // Running out of records in the middle of a sheet ends the job as finished, once that sheet is
    // out.
    return recordsOver ? kDone : kMore;
}

// Sheets a label job takes: its labels from the first sheet's start cell.
std::int32_t labelSheets() {
    // Example: 24 cells, start cell 20 and labelsLeft 31 mean 30 labels, so (20 + 30 - 1) / 24 + 1
    // = 3 sheets holding 4, 24 and 2. It must be asked before the first sheet, which zeroes the
    // start cell.
    const std::int32_t perSheet = std::max(g_job.cellColumns * g_job.cellRows, 1);
    const std::int32_t labels = std::max(g_job.labelsLeft - 1, 0);
    return std::max((g_job.labelStartCell + labels - 1) / perSheet + 1, 1);
}

}  // namespace

PrintJobState& Print_JobState() {
    return g_job;
}

// Set it before the job starts: Print_InitJobState takes the page size from it and Print_Document
// the page count and the caret's page.
void Print_UsePageSource(const PrintPageSource* source) {
    g_pageSource = source;
}

// Forgetting the earlier use makes the first label take the record that is current now instead of
// the one after it.
void Print_UseRecords(const PrintRecords* records) {
    g_records = records;
    g_recordUsed = false;
}

const PrintRecords* Print_Records() {
    return g_records;
}

void Print_UseLabelLayout(const LabelLayout* label) {
    g_labelLayout = label;
}

// Turns a page index from 0 into its number, or -1 when there is no such page. Pages of another
// source count from 1; body pages carry the number in their record, which need not be index + 1.
std::int32_t Print_PageNumberOf(std::int32_t page) {
    if (g_pageSource) return page >= 0 && page < g_pageSource->count ? page + 1 : -1;
    const PageRec* rec = Page_GetRecord(page);
    return rec ? rec->pageNumber : -1;
}

// Answers the page's number when it is to be printed, else -1. The caret ranges compare page
// indexes while the number range compares page numbers, both ends included.
std::int32_t Print_PageFilter(std::int32_t page, std::int32_t caretPage) {
    const PrintSettingsRec* s = Print_StateSettings();
    const std::int32_t n = Print_PageNumberOf(page);
    if (!s || n < 0) return -1;
    bool accepted = true;
    switch (s->rangeKind) {
        case kRangeToCaret:
            accepted = page <= caretPage;
            break;
        case kRangeFromCaret:
            accepted = page >= caretPage;
            break;
        case kRangeCaretPage:
            accepted = page == caretPage;
            break;
        case kRangeNumbers:
            accepted = static_cast<std::uint32_t>(n) >= s->rangeFrom &&
                       static_cast<std::uint32_t>(n) <= s->rangeTo;
            break;
        default:
            break;
    }
    // Applied on top of the range: 1 keeps odd numbers, 2 keeps even ones. With range 3 to 6,
    // filter 1 leaves 3 and 5.
    if (s->pageFilter == 1 && n % 2 == 0) accepted = false;
    if (s->pageFilter == 2 && n % 2 != 0) accepted = false;
    return accepted ? n : -1;
}

// Print settings must be in force, as they are read without a check. The previous job's state is
// dropped whole, so whatever belongs to a single job has to be set after this call.
void Print_InitJobState(const Document& doc, std::uint32_t options) {
    const PrintSettingsRec* s = Print_StateSettings();
    g_job = PrintJobState{};
    const PageSetup& ps = doc.info.pageSetup;
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    g_job.pageWidth = landscape ? ps[kPsLength] : ps[kPsWidth];
    g_job.pageHeight = landscape ? ps[kPsWidth] : ps[kPsLength];
    if (g_pageSource) {
        g_job.pageWidth = g_pageSource->width;
        g_job.pageHeight = g_pageSource->height;
    }
    // Both scales are divisors when positions are worked out, so 0 percent is raised to 1.
    g_job.scaleAcross = static_cast<std::int32_t>(std::max<std::uint32_t>(s->scaleAcross, 1));
    g_job.scaleDown = static_cast<std::int32_t>(std::max<std::uint32_t>(s->scaleDown, 1));
    // The product is formed in 64 bits since length times percent may not fit in 32; a width of
    // 12000 at 50 percent gives 6000.
    g_job.scaledWidth =
        static_cast<std::int32_t>(std::int64_t{g_job.pageWidth} * g_job.scaleAcross / 100);
    g_job.scaledHeight =
        static_cast<std::int32_t>(std::int64_t{g_job.pageHeight} * g_job.scaleDown / 100);
    g_job.pauseEvery = s->pauseEvery;
    g_job.sheetWidth = s->sheetWidth;
    g_job.sheetHeight = s->sheetHeight;
    g_job.options = options;
    // Called once page, scale and sheet sizes are in the state it receives.
    Print_ComputeSheetLayout(g_job, options, (s->landscape & 1) != 0, g_labelLayout);
    g_job.cropFlags = s->cropMarks ? kCropRequested : 0;
    g_job.copiesPerPage = std::max(Print_StateCopiesPerPage(), 1);
}

int Print_Document(Document& doc) {
    const PrintSettingsRec* s = Print_StateSettings();
    if (!s) return 0;
    // A merge's records go into cells in their order (a label job gives
    // each label a record of its own instead).
    std::int32_t mergeCount = 0, mergeIndex = 0;
    // Labels and pages of another source rule out a merge. range() also fills in the count and
    // index used further down.
    const bool merge = g_records && !g_labelLayout && !g_pageSource &&
                       g_records->range(&mergeCount, &mergeIndex) && mergeCount > 0;
    std::uint32_t options = s->options;
    if (merge) options = (options & ~kOptReverse) | kOptMergePages;
    Print_InitJobState(doc, options);
    g_job.lastPage = std::max((g_pageSource ? g_pageSource->count : Layout_PageCount()) - 1, 0);
    // Pages of another source (manuscript sheets) know which of theirs
    // holds the caret; the body page would name another sheet.
    const std::int32_t caretPage = g_pageSource ? g_pageSource->caretPage : doc.caret.pos.page;
    // The caret's page is copied into the filter, so the range stays the same for the whole job.
    g_job.filter = [caretPage](std::int32_t page) { return Print_PageFilter(page, caretPage); };
    g_job.nextPage = 0;
    if (merge) {
        g_job.mergeCount = mergeCount;
        g_job.mergeIndex = mergeIndex;
        // Going on to the next record happens in cellLoop alone, so a merge takes that path even
        // with one page a sheet, as a grid of at least one cell and without tiles.
        g_job.cellMode = 1;
        g_job.cellColumns = std::max(g_job.cellColumns, 1);
        g_job.cellRows = std::max(g_job.cellRows, 1);
        g_job.tilesAcross = g_job.tilesDown = g_job.tilesPerPage = 1;
    }
    // The range shown in the progress window.
    std::int32_t count = 0, first = -1, last = -1;
    // Counts the pages that pass the filter and notes the first and last of them; reverse printing
    // swaps the two for display.
    for (std::int32_t p = 0; p <= g_job.lastPage; ++p)
        if (Print_PageFilter(p, caretPage) != -1) {
            ++count;
            if (first < 0) first = p;
            last = p;
        }
    if (count == 0) first = last = 0;
    if (g_job.options & kOptReverse) std::swap(first, last);
    g_progress = Progress{};
    g_progress.bodyHeight = g_pageSource ? 1 : std::max(Layout_PageBodyHeight(), 1);
    std::int32_t firstShown = Print_PageNumberOf(first), lastShown = Print_PageNumberOf(last);
    std::int64_t total = 0;
    if (g_job.labelMode) {
        firstShown = 1;
        lastShown = labelSheets();
        total = std::int64_t{lastShown} * 1000;
    } else if (merge) {
        // Every record still to print takes the pages of this one.
        const std::int32_t records = mergeCount - mergeIndex;
        firstShown = 1;
        lastShown = mergeCount;
        // With 10 records, index 2 and 3 accepted pages, 8 * 3 = 24 pages are turned into sheets,
        // then multiplied by the copies and by 1000.
        total = std::int64_t{Print_SheetsFor(g_job, count * std::max(records, 1))} *
                g_job.copiesPerPage * 1000;
    } else {
        total = std::int64_t{Print_SheetsFor(g_job, count)} * g_job.copiesPerPage * 1000;
    }
    View_SetStatusMessage("PR_Printing_Start", kStatusSound | kStatusSoundOnly);
    // The total is held in 64 bits and capped, since the progress window takes 32.
    Print_StartProgress(output(doc), firstShown, lastShown,
                        static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX)),
                        g_job.labelMode != 0);
    g_job.progressPage = 1;
    g_job.progressValue = 0;
    int answer = kMore;
    while (answer == kMore) {
        answer = g_job.cellMode ? cellLoop(doc) : pageLoop(doc);
        // An abort is looked for between sheets too, but it does not overrule an answer that has
        // already ended the job.
        if (answer == kMore && Print_PollAbort(doc)) answer = kStopped;
    }
    View_SetStatusMessage(answer == kStopped ? "PR_Printing_Cancel" : "PR_Printing_End",
                          kStatusSound | kStatusSoundOnly);
    Print_EndProgress(answer == kStopped);
    return answer == kStopped ? 0 : 1;
}

int Print_DrawPageAt(Document& doc, std::int32_t page, std::int32_t tileColumn,
                     std::int32_t tileRow, std::int32_t cellColumn, std::int32_t cellRow) {
    const std::int32_t n = Print_PageNumberOf(page);
    const PagePlacement at =
        Print_PlacePage(g_job, n, tileColumn, tileRow, cellColumn, cellRow, fixedOutput(doc));
    // Painting works in unscaled units, so the place on the sheet is divided by the scale: 3000 at
    // 50 percent becomes 6000.
    const std::int32_t X = static_cast<std::int32_t>(std::int64_t{at.x + g_job.cellOriginAcross} *
                                                     100 / g_job.scaleAcross);
    const std::int32_t Y = static_cast<std::int32_t>(std::int64_t{at.y + g_job.cellOriginDown} *
                                                     100 / g_job.scaleDown);
    int result = 1;
    // Recordings say which page went where.
    L20_DcNote(output(doc), "page " + std::to_string(page) + " at " + std::to_string(at.x) + " " +
                                std::to_string(at.y));
    PagePos pos;
    pos.page = page;
    if (g_pageSource) {
        // A source without a draw function leaves the page blank and still counts as drawn.
        if (g_pageSource->draw) g_pageSource->draw(output(doc), X, Y, page);
    } else if (Paint_Page(Y, 0, pos, X + textLeftOf(doc, page))) {
        result = 0;
    }
    if ((at.cropFlags & kCropRequested) && (at.cropFlags & (kCropVertical | kCropHorizontal)))
        drawCropMarks(X, Y);
    // Polled after each page drawn, so a cancelled job stops within a sheet and not just at its
    // end.
    return Print_PollAbort(doc) ? 0 : result;
}

// Stores the band as left, top, right and bottom edges in the painter's unscaled units: x 100 and
// w 400 at 50 percent become 200 and 1000.
void Print_SetBandRect(Document& doc, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h) {
    const std::int32_t sx = std::max(g_job.scaleAcross, 1), sy = std::max(g_job.scaleDown, 1);
    doc.print.rect[0] = static_cast<std::int32_t>(std::int64_t{x} * 100 / sx);
    doc.print.rect[1] = static_cast<std::int32_t>(std::int64_t{y} * 100 / sy);
    doc.print.rect[2] = static_cast<std::int32_t>(std::int64_t{x + w} * 100 / sx);
    doc.print.rect[3] = static_cast<std::int32_t>(std::int64_t{y + h} * 100 / sy);
}

int Print_RectInBand(const Document& doc, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h) {
    const std::int32_t* r = doc.print.rect;
    // Touching edges do not overlap: with the band's right edge at 1000, a rectangle starting at
    // 1000 is outside.
    return x < r[2] && r[0] < x + w && y < r[3] && r[1] < y + h ? 1 : 0;
}

// Turns a painting position into a progress value. Halfway down the second of two columns with a
// share of 500 each, it is 250 + 500, plus the tile's or band's share and the sheet's base.
// Positions outside the columns count to the nearest one.
void Print_ProgressStep(const Document& doc, std::int32_t x, std::int32_t y) {
    const std::int32_t column =
        std::clamp((x - g_progress.textLeft) / g_progress.columnPitch, 0, g_progress.columns - 1);
    const std::int32_t v =
        static_cast<std::int32_t>(std::int64_t{y} * g_progress.perColumn / g_progress.bodyHeight) +
        column * g_progress.perColumn +
        (g_job.cellMode ? g_progress.perBand * g_job.bandIndex
                        : g_progress.perTile * g_job.currentTile) +
        g_progress.base;
    if (g_job.mergeCount == 0) {
        // Without a merge the display does not run backwards when a later band paints the same
        // lines again.
        if (v <= g_progress.lastShown) return;
        // A leap of more than 200 is held back four times in a row and shown at the fifth; smaller
        // steps appear at once, and any value shown starts the count again.
        if (v - g_progress.lastShown > 200 && ++g_progress.skips < 5) return;
    }
    g_progress.skips = 0;
    Print_ShowProgress(output(doc), g_progress.pageShown, v, g_job.labelMode != 0);
    g_progress.lastShown = v;
}
