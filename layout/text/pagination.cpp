/*
 * Breaks the body text into pages and columns and fills the page records that drawing and caret
 * movement read. An edit only moves the dirty point in g_pageState and sets repaginate. A later
 * pass starts from that point or from a saved resume point, places line after line, and ends at
 * the end of the text, past its stop limit, or when its stop test answers true. Endnotes follow in
 * the same pass once the body text runs out. Footnotes that run on are carried in the next page's
 * record, so pages have to be laid out in ascending order.
 */
#include "layout/text/pagination.h"

#include <algorithm>
#include <vector>

#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/float_placement.h"
#include "layout/text/line_break.h"
#include "layout/text/objects_link.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/page_setup.h"
#include "model/shell_link.h"
#include "model/text_edit.h"
#include "model/tools_link.h"
#include "model/view_link.h"
#include "platform/busy.h"

namespace {

// Paragraphs with none of these controls skip the object passes made before a line is placed.
constexpr std::uint32_t kObjectCtrlBits =
    Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage) | Ctrl_Bit(kCtrlLine);
constexpr std::uint32_t kKeepBits = kKeepFirst | kKeepWidowOrphan;
constexpr std::int32_t kMaxPageRetries = 4;
constexpr std::int32_t kEmptyParasFreePerColumn = 2;
constexpr std::int32_t kMaxLimitRounds = 2;

// The next line to lay out. When the text has ended it holds the last line placed instead.
struct Cursor {
    Paragraph* para = nullptr;
    std::int32_t line = 0;
};

int compareLines(const Paragraph* a, std::int32_t al, const Paragraph* b, std::int32_t bl) {
    if (a->number != b->number) return a->number < b->number ? -1 : 1;
    if (al != bl) return al < bl ? -1 : 1;
    return 0;
}

Paragraph* textHead() {
    return g_edit ? g_edit->textHead : nullptr;
}

bool inBody() {
    return g_edit && g_edit->textKind == kTextBody;
}

bool hasNotes(std::int32_t page) {
    const PageRec* rec = Page_GetRecord(page);
    if (!rec) return false;
    for (const PageColumn& c : rec->columns)
        if (c.noteHeight != 0) return true;
    return false;
}

// A page can exist without text, for example one that only carries on a long footnote; its columns
// then all have usedHeight 0.
bool hasText(const PageRec& rec) {
    for (const PageColumn& c : rec.columns)
        if (c.usedHeight > 0) return true;
    return false;
}

std::int32_t lineGapAfter(Paragraph* para, std::int32_t line) {
    return Para_LineGap(Para_LineHeight(para, line), Para_GetParaShape(para)->lineSpacing);
}

// Only shrinks the array. A count above the present one changes nothing, and a negative one
// empties it.
void truncatePages(std::int32_t count) {
    PagedArray* pages = g_pageState->pages;
    if (pages && PArr_Count(pages) > count) PArr_SetCount(pages, std::max(count, 0));
}

// Where a pass that has no resume point starts.
std::int32_t findResumePage(Cursor* start) {
    PageState& ps = *g_pageState;
    Paragraph* head = textHead();
    PagePos pos{ps.firstDirty.para ? ps.firstDirty.para : head, ps.firstDirty.line, 0, 0};
    // Records past the last page a pass has finished don't count, even if the array still holds
    // them.
    const std::int32_t laidOut = std::min(ps.pagesLaidOut, PArr_Count(ps.pages));
    std::int32_t page = 0;
    if (laidOut > 0 && pos.para) {
        Layout_LocatePosFast(&pos);
        page = std::min(pos.page, laidOut - 1);
        // A page that begins at or after the dirty line is stale however it
        // was found: text merged away leaves its pages pointing at the
        // merged line, several pages at one line.
        while (page > 0) {
            const PageColumn& c = Page_GetRecord(page - 1)->columns[0];
            if (c.firstPara && compareLines(c.firstPara, c.firstLine, pos.para, pos.line) < 0) break;
            --page;
        }
    }
    // Steps back until no later page depends on one before the start. Going back can bring in new
    // dependencies, so the checks start over each time; the page number only falls, so the loop
    // ends.
    for (bool again = true; again && page > 0;) {
        again = false;
        std::int32_t p = page - 1;
        while (p >= 0 && !hasText(*Page_GetRecord(p))) --p;
        // Pages without text just before the start are redone too: if page 4 has text and pages 5
        // and 6 have none, a start at 7 becomes 5.
        page = p + 1;
        // A footnote continued on a page that is about to be dropped comes from the page of its
        // mark. If page 6 carries on a note marked on page 4, a start at page 5 moves back to 4.
        for (std::int32_t q = page; q < laidOut && !again; ++q)
            for (const PageColumn& c : Page_GetRecord(q)->columns)
                if (c.noteHeight != 0 && c.notePage < page) {
                    page = c.notePage;
                    again = true;
                    break;
                }
        // An object anchored in the part to be redone may stand on an earlier page, where it
        // affected the text; that page has to be redone as well.
        for (FloatObj* obj = ps.objects; obj && !again; obj = obj->link2) {
            if (obj->anchorPage < page) continue;
            const std::int32_t placed = Layout_ObjPage(obj);
            if (placed >= 0 && placed < page) {
                page = placed;
                again = true;
            }
        }
    }
    // Objects anchored before the starting page keep their place. All others, including those with
    // a negative anchor page, are flagged to be placed again.
    for (FloatObj* obj = ps.objects; obj; obj = obj->link2) {
        if (obj->anchorPage < page && obj->anchorPage >= 0) continue;
        obj->flags &= ~kObjMovedOnce;
        Layout_FlagToPlace(obj);
        Layout_UpdateObjSpan(obj);
    }
    *start = {head, 0};
    // The starting line is read from the page's own record, so this must come before truncatePages
    // drops that record.
    if (page > 0)
        if (const PageRec* rec = Page_GetRecord(page); rec && rec->columns[0].firstPara)
            *start = {rec->columns[0].firstPara, rec->columns[0].firstLine};
    if (!start->para) page = 0, *start = {head, 0};
    truncatePages(page);
    return page;
}

// Walks the body text and then, in the endnote pass, the text of each
// endnote in turn.
class PaginationPass {
  public:
    // The stop test is held by reference and must outlive the pass. A negative stopParaNo sets no
    // paragraph limit.
    PaginationPass(std::int32_t stopParaNo, std::int32_t stopPage, const StopTest& stop)
        : stopParaNo_(stopParaNo), stopPage_(stopPage), stop_(stop), head_(textHead()) {}

    // Answers 1 only when the stop test ended the pass. 0 can also mean that there was nothing to
    // do, that the limit was reached or that no page record could be had, so repaginate tells
    // whether work is left.
    int run() {
        PageState& ps = *g_pageState;
        if (!ps.repaginate || !head_) return 0;
        if (stop_ && stop_()) return 1;
        Cursor at;
        std::int32_t page = 0;
        // A saved resume point already names its page, so the search in findResumePage is skipped.
        // A stop paragraph before that point is already laid out.
        if (ps.resumeValid && ps.firstDirty.para) {
            at = {ps.firstDirty.para, ps.firstDirty.line};
            page = ps.firstDirty.page;
            if (stopParaNo_ >= 0 && stopParaNo_ < at.para->number) return 0;
            truncatePages(page);
        } else {
            page = findResumePage(&at);
        }
        L20_BusyBegin(2);
        // lastPage drops to the page before the start and grows as pages finish, so
        // Layout_PageCount leaves out pages still being redone.
        ps.lastPage = page - 1;
        bodyHeight_ = Layout_PageBodyHeight();
        const int result = runPages(page, at);
        L20_BusyEnd();
        if (g_caret) g_caret->deferred |= kUpdParaShape;
        if (g_edit && g_edit->textKind != kTextCell) ScrollBar_RequestUpdate(0x3, 0);
        return result;
    }

  private:
    // kMore means that text remains for the next column or page, kTextEnded that the last line is
    // placed, and kRelayout that an object placed on the page makes its lines so far invalid.
    enum class PageEnd { kMore, kTextEnded, kRelayout };

    int runPages(std::int32_t page, Cursor at) {
        PageState& ps = *g_pageState;
        int pastStop = 0;
        for (;;) {
            // Tested only between pages, so a page once begun is finished before input can stop
            // the pass.
            if (stop_ && stop_()) {
                saveResume(at, page);
                return 1;
            }
            L20_BusyStep(1);
            if (!Page_EnsureCount(page)) return endAt(page - 1);
            startPage(page, at);
            // Taken after startPage, so it holds the footnotes continued from the page before but
            // no lines yet. Each retry starts from exactly this state.
            const PageRec snapshot = *Page_GetRecord(page);
            const std::size_t notesBefore = placedNotes_.size();
            const Cursor pageStart = at;
            PageEnd end = layoutColumns(page, &at);
            // With four retries a page is laid out at most five times. If it still asks for
            // another, the last result stands and the pass goes on from the cursor.
            for (int retry = 0; end == PageEnd::kRelayout && retry < kMaxPageRetries; ++retry) {
                *Page_GetRecord(page) = snapshot;
                // Notes placed by the abandoned try are forgotten; those from earlier pages stay.
                placedNotes_.resize(notesBefore);
                at = pageStart;
                end = layoutColumns(page, &at);
            }
            ps.lastPage = page;
            ps.pagesLaidOut = page + 1;
            Layout_FinishPage(page);
            if (end == PageEnd::kTextEnded) return finishText(page, at);
            if (!Page_EnsureCount(page + 1)) return endAt(page);
            // The pass ends after the second page finished past the stop,
            // so the pages just after the caller's stay laid out.
            if (!endnotePass_ &&
                (page > stopPage_ || (stopParaNo_ >= 0 && at.para->number > stopParaNo_)) &&
                ++pastStop >= 2) {
                saveResume(at, page + 1);
                return 0;
            }
            ++page;
        }
    }

    // Ends the pass when no record can be had for a page. repaginate stays set, so the work is
    // still pending.
    int endAt(std::int32_t page) {
        g_pageState->lastPage = std::max(page, 0);
        return 0;
    }

    // The cursor holds no endnote, so nothing is saved during the endnote pass. If that is
    // interrupted, the point that was pending before the run stays in force and the next run
    // repeats from there.
    void saveResume(const Cursor& at, std::int32_t page) {
        PageState& ps = *g_pageState;
        if (endnotePass_) return;
        ps.firstDirty = {at.para, at.line, page, 0};
        ps.resumeValid = 1;
        truncatePages(page);
    }

    // The only exit that clears repaginate, the dirty point and the resume point. Records after
    // the last page with text or continued notes are dropped.
    int finishText(std::int32_t page, const Cursor& end) {
        PageState& ps = *g_pageState;
        // Footnotes that ran on past the last page of text keep the pages
        // they continue on, with no text of their own.
        while (hasNotes(page + 1)) {
            ++page;
            startPage(page, end);
            for (PageColumn& c : Page_GetRecord(page)->columns) c.firstLine = c.lastLine = end.line;
            Layout_FinishPage(page);
        }
        truncatePages(page + 1);
        ps.lastPage = page;
        ps.pagesLaidOut = page + 1;
        ps.repaginate = 0;
        ps.resumeValid = 0;
        ps.firstDirty = {};
        return 0;
    }

    // Resets a page's record before its columns are filled. Headers, footers, number position and
    // column shape carry over from the page before, so that page must be finished first.
    void startPage(std::int32_t page, const Cursor& at) {
        PageRec& rec = *Page_GetRecord(page);
        const PageRec* prev = page > 0 ? Page_GetRecord(page - 1) : nullptr;
        PageColumn kept[kMaxColumns];
        // Saved before the record is cleared, since the footnotes continued onto this page exist
        // only in the old columns.
        std::copy(std::begin(rec.columns), std::end(rec.columns), kept);
        rec = PageRec{};
        if (prev) {
            std::copy(std::begin(prev->header), std::end(prev->header), rec.header);
            std::copy(std::begin(prev->footer), std::end(prev->footer), rec.footer);
            std::copy(std::begin(prev->numberPos), std::end(prev->numberPos), rec.numberPos);
            rec.columnShape = prev->columnShape;
            rec.pageNumber = prev->pageNumber + 1;
        } else {
            rec.pageNumber = g_docInfo ? g_docInfo->pageSetup[kPsPageStart] : 1;
            rec.columnShape = head_->paraShape;
        }
        // Column settings change only where a page begins with the first line of the text or of a
        // section. Elsewhere the page keeps the shape of the page before.
        if (at.line == 0 && (at.para == head_ || (at.para->breakFlags & kBreakSection)))
            rec.columnShape = at.para->paraShape;
        for (int c = 0; c < kMaxColumns; ++c) {
            PageColumn& col = rec.columns[c];
            // Footnotes continued from the page before are already here.
            if (kept[c].noteHeight != 0) {
                col.noteObject = kept[c].noteObject;
                col.notePara = kept[c].notePara;
                col.noteLine = kept[c].noteLine;
                col.noteHeight = kept[c].noteHeight;
                col.notePage = kept[c].notePage;
            }
            // Every column gets a valid position, even those that receive no text; usedHeight 0
            // marks them as empty.
            col.firstPara = col.lastPara = at.para;
            col.firstLine = col.lastLine = at.line;
        }
        Layout_LoadPageColumns(page);
        g_pageState->columnCount = g_pageGeom->columnCount;
    }

    // Fills the columns from left to right, moving the shared cursor. After a page break the
    // remaining columns get the cursor's position but no text.
    PageEnd layoutColumns(std::int32_t page, Cursor* at) {
        PageRec& rec = *Page_GetRecord(page);
        PlacementContext ctx;
        ctx.page = page;
        ctx.bodyHeight = bodyHeight_;
        ctx.placedNotes = &placedNotes_;
        const std::int32_t count = g_pageGeom->columnCount;
        bool pageBreak = false;
        for (std::int32_t c = 0; c < count; ++c) {
            PageColumn& col = rec.columns[c];
            col.firstPara = col.lastPara = at->para;
            col.firstLine = col.lastLine = at->line;
            if (endnotePass_ && !col.endnote && at->line == 0) col.endnote = currentEndnote_;
            if (pageBreak) continue;
            ctx.column = c;
            const PageEnd end = layoutColumn(ctx, rec, col, at, &pageBreak);
            if (end != PageEnd::kMore) {
                // Columns to the right still hold the position of the page's start, so they are
                // moved to where the text stopped.
                for (std::int32_t rest = c + 1; rest < kMaxColumns; ++rest) {
                    rec.columns[rest].firstPara = rec.columns[rest].lastPara = at->para;
                    rec.columns[rest].firstLine = rec.columns[rest].lastLine = at->line;
                }
                return end;
            }
            if (endPageAfterColumn_) {
                endPageAfterColumn_ = false;
                pageBreak = true;
            }
        }
        return PageEnd::kMore;
    }

    // The height a line needs before it may go in.
    std::int32_t neededHeight(Paragraph* para, std::int32_t line) {
        const LineRec& rec = *Para_GetLine(para, line);
        std::int32_t need = rec.height;
        if (line == 0) need += Para_GetParaShape(para)->spaceBefore;
        if (para->breakFlags & kKeepBits) need = Layout_KeepHeight(head_, para, line, need);
        return need;
    }

    // Floating objects before the line; true when the page must be laid
    // out again. Sets *narrowed when an object narrowed or moved the line.
    bool placeObjectsBefore(PlacementContext& ctx, Paragraph* para, std::int32_t line,
                            std::int32_t* y, bool* narrowed) {
        if (para->ctrlBits & kObjectCtrlBits)
            if (Layout_PlaceParaObjects(ctx, para, line, kPassPageObjects)) return true;
        if (!inBody()) return false;
        // The limits are compared on every line, objects or not: a line
        // broken for another column width (columns, margins or paper
        // changed since) is broken again for this one.
        const std::int32_t firstUnit = Layout_CharAdvanceAt(para, Para_GetLine(para, line)->start);
        // Breaking the line again can change its height and so the limits beside an object, hence
        // a second look; the bound keeps the two from chasing each other. The line is fetched anew
        // each round because breaking rewrites the paragraph's lines.
        for (int round = 0; round < kMaxLimitRounds; ++round) {
            LineRec& rec = *Para_GetLine(para, line);
            const LineRec before = rec;
            std::int32_t top = *y;
            if (Layout_LineLimits(ctx.page, ctx.column, &top, &rec, firstUnit)) *narrowed = true;
            if (para->ctrlBits & kObjectCtrlBits) {
                Layout_PlaceParaObjects(ctx, para, line, kPassParaObjects);
                if (Layout_LineLimits(ctx.page, ctx.column, &top, &rec, firstUnit))
                    *narrowed = true;
            }
            // While a merge is active the line is broken again even if its limits stayed the same.
            const bool changed = rec.leftLimit != before.leftLimit ||
                                 rec.rightLimit != before.rightLimit || g_modelTools->mergeActive();
            *y = top;
            if (!changed) break;
            rec = before;
            std::int32_t by = top;
            Layout_BreakLines(para, line, ctx.page, ctx.column, &by, NoWrap::kNo);
        }
        return false;
    }

    // Places lines until one doesn't fit, a break ends the column or the text ends. y is the
    // height used so far, including the gap after the last line, and the cursor is left at the
    // first line not placed.
    PageEnd layoutColumn(PlacementContext& ctx, PageRec& rec, PageColumn& col, Cursor* at,
                         bool* pageBreak) {
        std::int32_t y = startY_;
        std::int32_t freeParas = 0;
        bool objectsNarrowed = false;
        const bool emptyParasFree =
            g_docInfo && (g_docInfo->pageSetup[kPsOptions] & kOptEmptyParasFree);
        for (;;) {
            Paragraph* para = at->para;
            const std::int32_t line = at->line;
            ctx.columnY = y;
            ctx.nothingOnPage = !hasText(rec) && y == 0;
            bool narrowed = false;
            if (placeObjectsBefore(ctx, para, line, &y, &narrowed)) return PageEnd::kRelayout;
            objectsNarrowed = objectsNarrowed || narrowed;
            // Fetched only now, since placeObjectsBefore may have broken the paragraph's lines
            // again.
            LineRec& lr = *Para_GetLine(para, line);
            const std::int32_t before = line == 0 ? Para_GetParaShape(para)->spaceBefore : 0;
            const std::int32_t need = neededHeight(para, line);
            const std::int32_t notes = Layout_NoteSpace(col);
            std::int32_t advance = lr.height + before;
            // The line must end above the footnotes with at least one unit to spare: with a body
            // of 1000, notes of 100 and a need of 50, y 849 fits and 850 doesn't.
            if (!(y < bodyHeight_ - notes - need)) {
                // A line too tall even for an empty column is placed there anyway; otherwise it
                // would move from column to column without end. With footnotes or a narrowing
                // object in the way, a later column may still have room.
                const bool emptyColumn = y == 0 && notes == 0 && !narrowed;
                // With this option, up to two empty paragraphs at the foot of a column take no
                // height, so they don't open the next column.
                const bool freeEmpty = emptyParasFree && para->length == 1 &&
                                       para->lineCount == 1 && freeParas < kEmptyParasFreePerColumn;
                if (freeEmpty) {
                    ++freeParas;
                    advance = 0;
                } else if (!emptyColumn) {
                    Layout_MarkLineObjects(ctx, para, line, g_pageGeom->columnCount);
                    return PageEnd::kMore;
                }
            }
            const bool firstInColumn = col.usedHeight == 0 && y == 0;
            y += advance;
            lr.flags = static_cast<std::uint16_t>(
                (lr.flags & ~kLinePageStartMask) |
                Layout_PageStartFlag(ctx.page, ctx.column, firstInColumn));
            // The space before lies above the line: from y 100, with 10 before and a height of 20,
            // y becomes 130 and the line's top 110.
            lr.top = static_cast<std::int16_t>(y - lr.height);
            // At least 1, because 0 would mark the column as empty even though it holds a line.
            col.usedHeight = std::max(y, 1);
            col.lastPara = para;
            col.lastLine = line;
            ctx.columnY = y;
            ctx.nothingOnPage = false;
            // Notes and controls are handled only once the line is certain to stay in this column.
            // The footnote space they take counts from the next line on.
            Layout_PlaceParaObjects(ctx, para, line, kPassNotes);
            Layout_PlaceParaObjects(ctx, para, line, kPassPageControls);
            Layout_PlaceParaObjects(ctx, para, line, kPassAllObjects);
            if (line + 1 < para->lineCount) {
                // Added after the fit test, so the gap below a column's last line needs no room.
                y += lineGapAfter(para, line);
                at->line = line + 1;
                continue;
            }
            if (inBody() && !endnotePass_ && para->paraShape != rec.columnShape)
                Layout_ApplyColumnChange(para, rec.columnShape);
            y += Para_GetParaShape(para)->spaceAfter + lineGapAfter(para, line);
            Paragraph* next = nextParagraph(para);
            if (!next) {
                at->para = para;
                at->line = line;
                return textEnded(ctx, rec, col, y, objectsNarrowed, at);
            }
            *at = {next, 0};
            // A section break is a flag on the paragraph that opens the section, while column and
            // page breaks are flags on the paragraph they follow.
            if (!endnotePass_ && (next->breakFlags & kBreakSection)) {
                rec.breakKind = kPageBreakSection;
                Layout_ClearPagesAfter(ctx.page);
                *pageBreak = true;
                return PageEnd::kMore;
            }
            if (para->breakFlags & (kBreakColumn | kBreakPage)) {
                rec.breakKind = (para->breakFlags & kBreakPage) ? kPageBreakPage : kPageBreakColumn;
                if (para->breakFlags & kBreakPage) *pageBreak = true;
                return PageEnd::kMore;
            }
        }
    }

    // Paragraphs form a ring, so reaching the head again means the end of that text. In the
    // endnote pass this moves on to the next endnote that has text, so it may be called only once
    // for each paragraph finished.
    Paragraph* nextParagraph(Paragraph* para) {
        if (para->next != ringHead_()) return para->next;
        if (!endnotePass_) return nullptr;
        currentEndnote_ = currentEndnote_ ? currentEndnote_->nextInList : nullptr;
        while (currentEndnote_ && !currentEndnote_->text)
            currentEndnote_ = currentEndnote_->nextInList;
        if (!currentEndnote_) return nullptr;
        // The endnote's text is fitted before the column loop reads its lines.
        Layout_FitObjectText(currentEndnote_);
        return currentEndnote_->text;
    }

    Paragraph* ringHead_() const {
        return endnotePass_ && currentEndnote_ ? currentEndnote_->text : head_;
    }

    // The body text ended in this column: endnotes follow, or the pass is
    // done.
    PageEnd textEnded(PlacementContext& ctx, PageRec& rec, PageColumn& col, std::int32_t y,
                      bool objectsNarrowed, Cursor* at) {
        // Also reached when the last endnote ends; endnotePass_ is then set and the pass is done.
        if (endnotePass_ || !inBody() || !firstEndnote()) return PageEnd::kTextEnded;
        endnotePass_ = true;
        currentEndnote_ = firstEndnote();
        Layout_FitObjectText(currentEndnote_);
        Paragraph* first = currentEndnote_->text;
        *at = {first, 0};
        const std::int32_t firstHeight = Para_GetLine(first, 0)->height;
        const std::int32_t count = g_pageGeom->columnCount;
        // Endnotes start right below the text if their first line and the gap fit, the column has
        // no footnotes and no object narrowed its lines. Otherwise they start in the next column
        // if no later column has footnotes, and failing that on the next page. The cursor already
        // stands on the first endnote in all three cases.
        if (bodyHeight_ >= firstHeight + y + kEndnoteGap && col.noteHeight == 0 &&
            !objectsNarrowed) {
            g_pageState->endnotePage = ctx.page;
            g_pageState->endnoteColumn = ctx.column;
            col.endnote = currentEndnote_;
            const PageEnd end = layoutColumnFrom(ctx, rec, col, at, y + kEndnoteGap);
            return end;
        }
        bool laterColumnsFree = true;
        for (std::int32_t c = ctx.column + 1; c < count; ++c)
            if (rec.columns[c].noteHeight != 0) laterColumnsFree = false;
        if (ctx.column + 1 < count && laterColumnsFree) {
            g_pageState->endnotePage = ctx.page;
            g_pageState->endnoteColumn = ctx.column + 1;
            return PageEnd::kMore;
        }
        g_pageState->endnotePage = ctx.page + 1;
        g_pageState->endnoteColumn = 0;
        endPageAfterColumn_ = true;
        return PageEnd::kMore;
    }

    // Continues a column from y (endnotes below the body text).
    PageEnd layoutColumnFrom(PlacementContext& ctx, PageRec& rec, PageColumn& col, Cursor* at,
                             std::int32_t y) {
        const std::int32_t used = col.usedHeight;
        // Set to the starting height so that a value unchanged afterwards shows that no endnote
        // line went in; the column then gets back the height of its body text.
        col.usedHeight = y;
        bool pageBreak = false;
        const PageColumn saved = col;
        const PageEnd end = layoutColumnAt(ctx, rec, col, at, y, &pageBreak);
        if (col.usedHeight == y) {
            // Nothing of the endnotes went in after all.
            col = saved;
            col.usedHeight = used;
        }
        return end;
    }

    PageEnd layoutColumnAt(PlacementContext& ctx, PageRec& rec, PageColumn& col, Cursor* at,
                           std::int32_t y, bool* pageBreak) {
        // layoutColumn reads this once as it begins. It goes back to 0 so that the following
        // columns start at their top.
        startY_ = y;
        const PageEnd end = layoutColumn(ctx, rec, col, at, pageBreak);
        startY_ = 0;
        return end;
    }

    NoteBlock* firstEndnote() const {
        NoteBlock* n = g_pageState->endnotes;
        while (n && !n->text) n = n->nextInList;
        return n;
    }

    std::int32_t stopParaNo_;
    std::int32_t stopPage_;
    const StopTest& stop_;
    Paragraph* head_;
    std::int32_t bodyHeight_ = 0;
    // Grows over the whole pass and is handed to the placement calls through the context; a page
    // retry cuts it back.
    std::vector<const NoteBlock*> placedNotes_;
    bool endnotePass_ = false;
    NoteBlock* currentEndnote_ = nullptr;
    bool endPageAfterColumn_ = false;  // endnotes start on the next page
    std::int32_t startY_ = 0;
};

bool noStop() {
    return false;
}

}  // namespace

// Does nothing without a document and page array. Answers 1 if the stop test ended the pass, else
// 0.
int Layout_PaginateCore(std::int32_t stopParaNo, std::int32_t stopPage, const StopTest& stop) {
    if (!g_curDoc || !g_pageState || !g_pageState->pages) return 0;
    PaginationPass pass(stopParaNo, stopPage, stop);
    return pass.run();
}

// The page limit is set out of reach, so only the paragraph number, the stop test or the end of
// the text ends the pass.
int Layout_PaginateUntil(std::int32_t stopParaNo, const StopTest& stop) {
    return Layout_PaginateCore(stopParaNo, 0x7FFFFFFF, stop);
}

int Layout_Paginate(std::int32_t stopParaNo, Interruptible interruptible) {
    if (interruptible == Interruptible::kYes)
        return Layout_PaginateUntil(stopParaNo, [] { return g_modelShell->isInputPending() != 0; });
    return Layout_PaginateUntil(stopParaNo, StopTest(noStop));
}

// Answers 1 when the page is laid out, unlike the other entry points, where 1 means interrupted.
int Layout_PaginateTo(std::int32_t page, Interruptible interruptible) {
    if (!g_pageState) return 0;
    PageState& ps = *g_pageState;
    // Pages before a valid resume point are finished. An edit clears resumeValid, so this shortcut
    // can't answer for pages that have gone stale.
    if (ps.repaginate && ps.resumeValid && ps.firstDirty.page > page) return 1;
    if (ps.repaginate) {
        const StopTest stop = interruptible == Interruptible::kYes
                                  ? StopTest([] { return g_modelShell->isInputPending() != 0; })
                                  : StopTest(noStop);
        Layout_PaginateCore(-1, page, stop);
    }
    return Page_GetRecord(page) && page <= ps.lastPage ? 1 : 0;
}

bool Layout_IsAtOrAfterDirty(const Paragraph* para, std::int32_t line) {
    if (!g_pageState || !g_pageState->repaginate) return false;
    const PagePos& d = g_pageState->firstDirty;
    // Pagination is pending without a known point, so every line counts as dirty.
    if (!d.para) return true;
    return compareLines(para, line, d.para, d.line) >= 0;
}

// Records that the text changed at a line and asks for a redraw; pagination itself is left to a
// later pass.
void LayoutText_MarkDirty(Paragraph* para, std::int32_t line) {
    if (!g_pageState || !g_edit || g_edit->noLayout || g_redrawSuppress || !para) return;
    PageState& ps = *g_pageState;
    Paragraph* head = textHead();
    // The point moves to the last line of the paragraph before. If the changed paragraph opens a
    // page, the page before is then redone too, and lines that now fit there can move back. The
    // first paragraph has nothing before it and keeps its line.
    auto toPrevious = [&] {
        if (para != head && para->number != 0) {
            para = para->prev;
            line = std::max(para->lineCount - 1, 0);
        }
    };
    toPrevious();
    if (para->breakFlags & (kKeepMember | kKeepWidowOrphan)) {
        // A change inside a kept group can move the whole group, so the point goes back to its
        // first paragraph and then to the line before that.
        while (para != head && (para->breakFlags & kKeepMember) && !(para->breakFlags & kKeepFirst))
            para = para->prev;
        line = 0;
        toPrevious();
    }
    const bool pending = ps.repaginate && ps.firstDirty.para;
    // The earlier of two pending points wins: with paragraph 5 pending, a change in paragraph 9
    // leaves it, and one in paragraph 2 replaces it.
    if (!pending || compareLines(para, line, ps.firstDirty.para, ps.firstDirty.line) <= 0)
        ps.firstDirty = {para, line, 0, 0};
    ps.repaginate = 1;
    // The resume point's page may no longer match the text, so the next pass has to search for its
    // start.
    ps.resumeValid = 0;
    View_DoInvalidate(kRedrawToEnd, para, line);
    if (g_edit->textKind == kTextCell) g_layoutObjects->cellTextChanged();
}

// Marks the text from the start of page n as dirty. Page 0, a page past the last one or one
// without a first paragraph marks the whole text.
void Layout_MarkDirtyPage(std::int32_t n) {
    if (!g_pageState) return;
    const PageRec* rec = n > 0 && n <= g_pageState->lastPage ? Page_GetRecord(n) : nullptr;
    if (rec && rec->columns[0].firstPara) {
        PageState& ps = *g_pageState;
        ps.firstDirty = {rec->columns[0].firstPara, rec->columns[0].firstLine, 0, 0};
        ps.repaginate = 1;
        ps.resumeValid = 0;
        View_DoInvalidate(kRedrawToEnd, rec->columns[0].firstPara, rec->columns[0].firstLine);
        return;
    }
    g_pageState->firstDirty = {textHead(), 0, 0, 0};
    g_pageState->repaginate = 1;
    g_pageState->resumeValid = 0;
}

// Leaves one page record at the head of the text, so there is a page to look up before the first
// pass runs, and marks everything dirty.
void LayoutText_Reset() {
    if (!g_pageState) return;
    PageState& ps = *g_pageState;
    truncatePages(0);
    if (Page_EnsureCount(0)) {
        PageRec& rec = *Page_GetRecord(0);
        rec.pageNumber = g_docInfo ? g_docInfo->pageSetup[kPsPageStart] : 1;
        for (PageColumn& c : rec.columns) c.firstPara = c.lastPara = textHead();
    }
    ps.pagesLaidOut = 0;
    ps.lastPage = 0;
    std::fill(std::begin(ps.counters), std::end(ps.counters), 0);
    ps.repaginate = 1;
    ps.resumeValid = 0;
    ps.firstDirty = {textHead(), 0, 0, 0};
}

// The height that must be free for the line to go in. Paragraphs without a keep rule that applies
// get back the height passed in.
std::int32_t Layout_KeepHeight(Paragraph* head, Paragraph* para, std::int32_t line,
                               std::int32_t height) {
    const std::uint32_t f = para->breakFlags;
    // Three lines can't be split without leaving one alone, so such a paragraph is kept whole.
    const bool wholeThree = (f & kKeepWidowOrphan) && para->lineCount == 3;
    if ((f & kKeepMember) || wholeThree) {
        // The first line already asked for room for the whole group, so later lines need only
        // their own height.
        if (line != 0) return Para_GetLine(para, line)->height;
        const std::int32_t limit = g_pageGeom ? g_pageGeom->pageHeight : 0x7FFFFFFF;
        std::int32_t sum = Para_GetParaShape(para)->spaceBefore;
        for (Paragraph* p = para;;) {
            for (std::int32_t n = 0; n < p->lineCount; ++n) {
                const bool last = n == p->lineCount - 1;
                sum += last ? Para_LineHeight(p, n) : Para_LineAdvance(p, n);
                // A group taller than the page can't fit in any column, so there is no point in
                // adding up the rest.
                if (sum > limit) return sum;
            }
            if (wholeThree || (p->breakFlags & kKeepLast)) break;
            Paragraph* next = p->next;
            if (next == head || !(next->breakFlags & kKeepMember)) break;
            // The gap below a paragraph's last line counts only once another paragraph of the
            // group follows it.
            sum += Para_LineAdvance(p, p->lineCount - 1) - Para_LineHeight(p, p->lineCount - 1);
            sum += Para_GetParaShape(next)->spaceBefore;
            p = next;
        }
        return sum;
    }
    if (f & kKeepWidowOrphan) {
        const bool guarded = line == 0 || line == para->lineCount - 2;
        if (guarded && line + 1 < para->lineCount)
            return Para_LineAdvance(para, line) + Para_GetLine(para, line + 1)->height +
                   (line == 0 ? Para_GetParaShape(para)->spaceBefore : 0);
    }
    return height;
}

// The first column of a later page gets the page flag and other columns the column flag. The top
// of the very first page gets none, as no page ends before it.
std::uint16_t Layout_PageStartFlag(std::int32_t page, std::int32_t column, bool firstInColumn) {
    if (!firstInColumn) return 0;
    if (column == 0) return page > 0 ? kLineFirstOfPage : 0;
    return kLineFirstOfColumn;
}

// Gives the paragraph the page's column settings and leaves the rest of its shape alone. It
// returns early when they already agree, so no needless shape is set.
void Layout_ApplyColumnChange(Paragraph* para, std::int32_t pageShape) {
    const ParaShape& page = *ParaShape_Get(pageShape);
    const ParaShape& own = *Para_GetParaShape(para);
    if (own.columns == page.columns && own.columnSeparator == page.columnSeparator &&
        own.columnGap == page.columnGap)
        return;
    ParaShape copy = own;
    copy.columns = page.columns;
    copy.columnSeparator = page.columnSeparator;
    copy.columnGap = page.columnGap;
    Para_SetParaShape(para, copy);
}

void Layout_ClearPagesAfter(std::int32_t page) {
    truncatePages(page + 1);
}

// Rebuilds the page's two object lists from the list of all objects, so it can be run again for
// the same page. link3 chains each object into exactly one of them.
void Layout_FinishPage(std::int32_t page) {
    PageRec* rec = Page_GetRecord(page);
    if (!rec || !g_pageState) return;
    rec->objectsBehind = rec->objectsFront = nullptr;
    for (FloatObj* obj = g_pageState->objects; obj; obj = obj->link2) {
        if (obj->page != page) continue;
        FloatObj** list =
            g_layoutObjects->drawingLayer(*obj) < 0 ? &rec->objectsBehind : &rec->objectsFront;
        while (*list && g_layoutObjects->compareZOrder(**list, *obj) <= 0) list = &(*list)->link3;
        obj->link3 = *list;
        *list = obj;
    }
}

// Takes the smaller of the two counts, since the array can already hold a record for a page not
// yet finished.
std::int32_t Layout_PageCount() {
    if (!g_pageState || !g_pageState->pages) return 0;
    return std::min(g_pageState->lastPage + 1, PArr_Count(g_pageState->pages));
}

// Answers 0 and leaves the outputs untouched for a page past the count, a column out of range or
// one without a paragraph.
int LayoutText_PageColumn(std::int32_t page, std::int32_t column, Paragraph** first,
                          Paragraph** last) {
    const PageRec* rec = page < Layout_PageCount() ? Page_GetRecord(page) : nullptr;
    if (!rec || column < 0 || column >= kMaxColumns || !rec->columns[column].firstPara) return 0;
    *first = rec->columns[column].firstPara;
    *last = rec->columns[column].lastPara;
    return 1;
}

std::int32_t LayoutText_LineColumn(Paragraph* para, std::int32_t line) {
    PagePos pos{para, line, 0, 0};
    Layout_LocatePosFast(&pos);
    return pos.column;
}
