// Pagination with the synthetic metrics: pages 2000 wide with a body 2000
// high unless a test says otherwise. A line of 250 with the default 160 %
// spacing advances 400, so a column takes five lines (a line goes in while
// its top is below 2000 - 250).
#include "layout/text/pagination.h"

#include <gtest/gtest.h>

#include "layout/text/column_geometry.h"
#include "layout/text/float_placement.h"
#include "layout/text/char_advance.h"
#include "layout/text/drawn_pages.h"
#include "layout/text/line_break.h"
#include "layout/text/tests/layout_fixture.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/layout_link.h"
#include "model/objects/float_obj.h"
#include "model/page_geometry.h"
#include "model/page_setup.h"

namespace test {
namespace {

class PaginationTest : public LayoutTest {
  protected:
    void SetUp() override {
        LayoutTest::SetUp();
        setPage(2000, 2000);
    }

    static void setPage(std::int32_t width, std::int32_t bodyHeight) {
        PageSetup& ps = g_docInfo->pageSetup;
        ps[kPsLeftMargin] = ps[kPsRightMargin] = ps[kPsGutter] = 0;
        PageGeom& g = *g_pageGeom;
        g.pageWidth = width;
        g.pageHeight = bodyHeight;
        g.topMargin = g.bottomMargin = g.headerHeight = g.footerHeight = 0;
        setColumnWidth(width);
    }

    // The body as paragraphs of n syllables each (8 to a line).
    Paragraph* bodyOfSyllables(const std::vector<int>& counts) {
        std::vector<std::string> blank(counts.size(), "");
        Paragraph* head = setBody(blank);
        Paragraph* p = head;
        for (int n : counts) {
            const HString text = repeat(kHan, static_cast<std::size_t>(n));
            if (n > 0) {
                EXPECT_EQ(Para_InsertUnits(p, 0, text.data(), n), 1);
            }
            p = p->next;
        }
        return head;
    }

    static void breakAllParagraphs() { Layout_BreakText(g_docInfo->body, NoWrap::kNo); }

    static void paginateAll() {
        breakAllParagraphs();
        LayoutText_Reset();
        ASSERT_EQ(Layout_Paginate(-1, Interruptible::kNo), 0);
        ASSERT_EQ(g_pageState->repaginate, 0);
    }

    static const PageColumn& column(std::int32_t page, int c = 0) {
        return Page_GetRecord(page)->columns[c];
    }

    // "para:line" of a column's first and last lines.
    static std::string span(std::int32_t page, int c = 0) {
        if (!Page_GetRecord(page)) return "no page " + std::to_string(page);
        const PageColumn& col = column(page, c);
        return std::to_string(col.firstPara->number) + ":" + std::to_string(col.firstLine) + "-" +
               std::to_string(col.lastPara->number) + ":" + std::to_string(col.lastLine);
    }

    static void setColumns(Paragraph* p, std::int32_t count, std::int32_t gap) {
        editParaShape(p, [&](ParaShape& s) {
            s.columns = count;
            s.columnGap = gap;
        });
    }
};

TEST_F(PaginationTest, LinesFillColumnsAndPages) {
    bodyOfSyllables({32, 32, 32});  // three paragraphs of four lines
    paginateAll();
    ASSERT_EQ(Layout_PageCount(), 3);
    EXPECT_EQ(span(0), "0:0-1:0");
    EXPECT_EQ(span(1), "1:1-2:1");
    EXPECT_EQ(span(2), "2:2-2:3");
    // Paragraph 0 ends at y 1600 + gap 150; paragraph 1's line 0 goes in at
    // 1600 + 150 = 1750? No: the gap is added after the line, so its top is
    // 4 x 400 = 1600 and it needs 250 below 1750.
    EXPECT_EQ(Para_GetLine(Para_Nth(body(), 1), 0)->top, 1600);
    EXPECT_EQ(Para_GetLine(Para_Nth(body(), 1), 1)->top, 0);
    EXPECT_EQ(Para_GetLine(Para_Nth(body(), 1), 1)->flags & kLinePageStartMask, kLineFirstOfPage);
    EXPECT_EQ(Para_GetLine(body(), 0)->flags & kLinePageStartMask, 0);
    EXPECT_EQ(column(2).usedHeight, 400 + 250);
    // Page numbers follow the first page number.
    EXPECT_EQ(Page_GetRecord(0)->pageNumber, g_docInfo->pageSetup[kPsPageStart]);
    EXPECT_EQ(Page_GetRecord(2)->pageNumber, g_docInfo->pageSetup[kPsPageStart] + 2);
}

TEST_F(PaginationTest, FirstLineInAnEmptyColumnAlwaysGoesIn) {
    Paragraph* head = bodyOfSyllables({4, 1});
    // A shape of 3000 makes a line taller than the whole body.
    CharShape big = *CharShape_Get(head->charShape);
    big.size = 3000;
    const std::int32_t index = Pool_Intern(big);
    Paragraph* tall = head->next;
    tall->charShape = index;
    paginateAll();
    ASSERT_EQ(Layout_PageCount(), 2);
    EXPECT_EQ(span(0), "0:0-0:0");
    EXPECT_EQ(span(1), "1:0-1:0");
    EXPECT_EQ(column(1).usedHeight, 3000);
}

TEST_F(PaginationTest, PageBreakLeavesTheOtherColumnsEmpty) {
    Paragraph* head = bodyOfSyllables({4, 4, 4});
    setColumns(head, 2, 0);
    head->breakFlags |= kBreakPage;
    setColumnWidth(1000);
    paginateAll();
    ASSERT_EQ(Layout_PageCount(), 2);
    EXPECT_EQ(Page_GetRecord(0)->breakKind, kPageBreakPage);
    EXPECT_EQ(span(0, 0), "0:0-0:0");
    EXPECT_EQ(column(0, 1).usedHeight, 0);
    EXPECT_EQ(span(1, 0), "1:0-2:0");
}

TEST_F(PaginationTest, ColumnBreakMovesToTheNextColumn) {
    Paragraph* head = bodyOfSyllables({4, 4, 4});
    setColumns(head, 2, 200);
    head->breakFlags |= kBreakColumn;
    paginateAll();
    ASSERT_EQ(Layout_PageCount(), 1);
    // Columns of 900 hold three syllables a line: each paragraph breaks
    // into two lines for them.
    EXPECT_EQ(span(0, 0), "0:0-0:1");
    EXPECT_EQ(span(0, 1), "1:0-2:1");
    EXPECT_EQ(g_pageGeom->columnWidth, (2000 - 200) / 2);
    EXPECT_EQ(Para_GetLine(Para_Nth(body(), 1), 0)->flags & kLinePageStartMask, kLineFirstOfColumn);
}

TEST_F(PaginationTest, WidowAndOrphanControlMovesLinesTogether) {
    // Paragraph 0 has four lines (tops 0..1200); paragraph 1's first line
    // would go in at 1600 with its second line on the next page.
    Paragraph* head = bodyOfSyllables({32, 16, 4});
    paginateAll();
    EXPECT_EQ(span(0), "0:0-1:0");
    head->next->breakFlags |= kKeepWidowOrphan;
    LayoutText_MarkDirty(head->next, 0);
    Layout_Paginate(-1, Interruptible::kNo);
    EXPECT_EQ(span(0), "0:0-0:3");
    EXPECT_EQ(span(1), "1:0-2:0");
}

TEST_F(PaginationTest, WidowControlKeepsTheLastTwoLinesTogether) {
    // Six lines with widow control: five would fit on the page, leaving the
    // last alone; the fifth goes down with it.
    bodyOfSyllables({48});
    body()->breakFlags |= kKeepWidowOrphan;
    paginateAll();
    EXPECT_EQ(span(0), "0:0-0:3");
    EXPECT_EQ(span(1), "0:4-0:5");
}

TEST_F(PaginationTest, ThreeLineParagraphWithWidowControlIsNeverSplit) {
    Paragraph* head = bodyOfSyllables({24, 24});
    head->next->breakFlags |= kKeepWidowOrphan;
    paginateAll();
    // Paragraph 1's three lines would start at 1200: 1200, 1600 fit but the
    // third would not, so all three move.
    EXPECT_EQ(span(0), "0:0-0:2");
    EXPECT_EQ(span(1), "1:0-1:2");
}

TEST_F(PaginationTest, KeepTogetherBlockMovesOrSplitsWhenTallerThanAColumn) {
    Paragraph* head = bodyOfSyllables({24, 8, 8, 8});
    Paragraph* a = head->next;
    a->breakFlags |= kKeepFirst | kKeepMember;
    a->next->breakFlags |= kKeepMember;
    a->next->next->breakFlags |= kKeepMember | kKeepLast;
    paginateAll();
    // The block of three one-line paragraphs (1050 high) does not fit
    // below 1200 and moves whole.
    EXPECT_EQ(span(0), "0:0-0:2");
    EXPECT_EQ(span(1), "1:0-3:0");

    // A block taller than the column is cut at the column's height.
    Paragraph* h2 = bodyOfSyllables({80});
    h2->breakFlags |= kKeepFirst | kKeepMember | kKeepLast;
    paginateAll();
    EXPECT_EQ(span(0), "0:0-0:4");
    EXPECT_EQ(span(1), "0:5-0:9");
}

TEST_F(PaginationTest, EmptyParagraphsAtAColumnFootTakeNoRoomUpToTwo) {
    g_docInfo->pageSetup[kPsOptions] |= kOptEmptyParasFree;
    // Five lines fill the page; three empty paragraphs follow.
    bodyOfSyllables({40, 0, 0, 0, 4});
    paginateAll();
    EXPECT_EQ(span(0), "0:0-2:0");
    EXPECT_EQ(span(1), "3:0-4:0");
    g_docInfo->pageSetup[kPsOptions] &= ~kOptEmptyParasFree;
    LayoutText_Reset();
    Layout_Paginate(-1, Interruptible::kNo);
    EXPECT_EQ(span(1), "1:0-4:0");
}

TEST_F(PaginationTest, FootnoteLandsOnThePageOfItsMark) {
    Paragraph* head = bodyOfSyllables({32, 32, 32});
    // The mark (three quarters of "1": 93) goes into paragraph 1's second
    // line, which starts page 1; the paragraph now has five lines.
    HChar* unit = insertControl(head->next, 10, kCtrlFootnote);
    auto* note = Ctrl_DataAs<NoteBlock>(unit);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->text, nullptr);
    const HString noteText = repeat(kHan2, 4);
    ASSERT_EQ(Para_InsertUnits(note->text, 0, noteText.data(), 4), 1);
    g_docInfo->pageSetup[kPsNoteDistance1] = 100;
    g_docInfo->pageSetup[kPsNoteDistance2] = 50;
    paginateAll();
    ASSERT_EQ(head->next->lineCount, 5);
    const PageColumn& c1 = column(1);
    EXPECT_EQ(c1.noteObject, note);
    EXPECT_EQ(c1.notePara, note->text);
    EXPECT_EQ(c1.notePage, 1);
    EXPECT_EQ(c1.noteHeight, 250);
    EXPECT_EQ(column(0).noteHeight, 0);
    // With 250 + 100 + 50 taken at the foot, a line needs its top below
    // 2000 - 400 - 250: paragraph 2's first line (top 1600) moves on.
    EXPECT_EQ(span(1), "1:1-1:4");
    EXPECT_EQ(span(2), "2:0-2:3");
}

TEST_F(PaginationTest, HeaderOfBothKindsIsInherited) {
    Paragraph* head = bodyOfSyllables({48});
    HChar* unit = insertControl(head, 0, kCtrlHeadFoot);
    auto* block = Ctrl_DataAs<HeadFootBlock>(unit);
    ASSERT_NE(block, nullptr);
    block->kind = 0;
    block->scope = 0;
    paginateAll();
    ASSERT_GE(Layout_PageCount(), 2);
    const CtrlHandle handle = Ctrl_HandleAt(Para_Text(head));
    EXPECT_EQ(Page_GetRecord(0)->header[0], handle);
    EXPECT_EQ(Page_GetRecord(0)->header[1], handle);
    EXPECT_EQ(Page_GetRecord(1)->header[1], handle);
    EXPECT_EQ(Page_GetRecord(1)->footer[0], 0u);
}

TEST_F(PaginationTest, PageNumberControls) {
    PageRec rec;
    rec.pageNumber = 4;
    const HChar newNumber[] = {19, 0, 11, 19};
    Page_ApplyNewNumber(&rec, newNumber);
    EXPECT_EQ(rec.pageNumber, 11);
    const HChar oddPage[] = {21, 0, 0, 21};
    rec.pageNumber = 12;
    Page_ApplyNumberControl(&rec, oddPage);
    EXPECT_EQ(rec.pageNumber, 13);
    const HChar display[] = {21, 1, 0x0102, 21};
    Page_ApplyNumberControl(&rec, display);
    EXPECT_EQ(rec.numberDisplay, 2);
    const HChar position[] = {20, 0x0203, 0x0405, 20};
    Page_ApplyNumberPosition(&rec, position);
    EXPECT_EQ(rec.numberPos[0], 3);
    EXPECT_EQ(rec.numberPos[1], 5);
}

TEST_F(PaginationTest, InterruptedPassResumesWhereItStopped) {
    bodyOfSyllables(std::vector<int>(40, 40));  // 40 paragraphs, one page each
    breakAllParagraphs();
    LayoutText_Reset();
    int pagesBeforeStop = 3;
    const StopTest stop = [&] { return pagesBeforeStop-- <= 0; };
    EXPECT_EQ(Layout_PaginateUntil(-1, stop), 1);
    EXPECT_EQ(g_pageState->repaginate, 1);
    EXPECT_EQ(g_pageState->resumeValid, 1);
    EXPECT_EQ(g_pageState->firstDirty.page, 2);
    EXPECT_EQ(span(1), "1:0-1:4");
    // Input waiting through the application's test stops an interruptible
    // pass at once.
    links_.shell.inputPending = 1;
    EXPECT_EQ(Layout_Paginate(-1, Interruptible::kYes), 1);
    links_.shell.inputPending = 0;
    EXPECT_EQ(Layout_Paginate(-1, Interruptible::kYes), 0);
    EXPECT_EQ(g_pageState->repaginate, 0);
    EXPECT_EQ(Layout_PageCount(), 40);
    EXPECT_EQ(span(39), "39:0-39:4");
}

TEST_F(PaginationTest, EditRepaginatesFromItsPageAndLeavesAResumePoint) {
    bodyOfSyllables(std::vector<int>(100, 40));
    paginateAll();
    ASSERT_EQ(Layout_PageCount(), 100);
    // Typing near the end of page 40 adds a line to paragraph 40.
    Paragraph* p = Para_Nth(body(), 40);
    const HChar more[] = {kHan, kHan, kHan};
    ASSERT_EQ(Para_InsertUnits(p, 38, more, 3), 1);
    LayoutText_ReflowPara(p, 4);
    ASSERT_EQ(p->lineCount, 6);
    EXPECT_EQ(g_pageState->firstDirty.para, Para_Nth(body(), 39));
    EXPECT_EQ(g_pageState->firstDirty.line, 4);
    int pagesLaid = 0;
    const StopTest count = [&] {
        ++pagesLaid;
        return false;
    };
    EXPECT_EQ(Layout_PaginateCore(-1, 40, count), 0);
    // The dirty position is the last line of paragraph 39, on page 39. The
    // pass goes on until it has finished a page past page 40 for the
    // second time: pages 39 to 42 are laid out again, and a resume point
    // is left at page 43.
    EXPECT_EQ(pagesLaid, 1 + 4);
    EXPECT_EQ(g_pageState->resumeValid, 1);
    EXPECT_EQ(g_pageState->firstDirty.page, 43);
    EXPECT_EQ(span(40), "40:0-40:4");
    EXPECT_EQ(span(41), "40:5-41:3");
    EXPECT_EQ(span(42), "41:4-42:3");
    // Finishing the pass moves every later page by a line.
    Layout_Paginate(-1, Interruptible::kNo);
    EXPECT_EQ(Layout_PageCount(), 101);
    EXPECT_EQ(span(99), "98:4-99:3");
    EXPECT_EQ(span(100), "99:4-99:4");
}

TEST_F(PaginationTest, MarkingDirtyWaitsWhileLayoutIsOffOrRedrawsAreSuppressed) {
    bodyOfSyllables({40, 40, 40});
    Paragraph* last = Para_Nth(body(), 2);
    struct Switch {
        const char* name;
        std::int32_t* value;
    };
    for (const Switch& s : {Switch{"no layout", &g_edit->noLayout},
                            Switch{"redraws suppressed", &g_redrawSuppress}}) {
        paginateAll();
        *s.value = 1;
        LayoutText_MarkDirty(last, 0);
        *s.value = 0;
        EXPECT_EQ(g_pageState->repaginate, 0) << s.name;
        EXPECT_EQ(g_pageState->firstDirty.para, nullptr) << s.name;
    }
    LayoutText_MarkDirty(last, 0);
    EXPECT_EQ(g_pageState->repaginate, 1);
    EXPECT_EQ(g_pageState->firstDirty.para, Para_Nth(body(), 1));
}

TEST_F(PaginationTest, PaginateToAnswersWhetherThePageExists) {
    bodyOfSyllables(std::vector<int>(10, 40));
    breakAllParagraphs();
    LayoutText_Reset();
    EXPECT_EQ(Layout_PaginateTo(3, Interruptible::kNo), 1);
    EXPECT_EQ(g_pageState->resumeValid, 1);
    EXPECT_EQ(Layout_PaginateTo(4, Interruptible::kNo), 1);  // the resume point lies beyond
    EXPECT_EQ(Layout_PaginateTo(20, Interruptible::kNo), 0);
    EXPECT_EQ(Layout_PageCount(), 10);
}

TEST_F(PaginationTest, EndnotesAfterAShortLastPageStart360BelowTheText) {
    Paragraph* head = bodyOfSyllables({4});
    HChar* unit = insertControl(head, 0, kCtrlFootnote);
    auto* note = Ctrl_DataAs<NoteBlock>(unit);
    ASSERT_NE(note, nullptr);
    note->kind = kNoteEndnote;
    const HString noteText = repeat(kHan2, 4);
    ASSERT_EQ(Para_InsertUnits(note->text, 0, noteText.data(), 4), 1);
    g_pageState->endnotes = note;
    paginateAll();
    ASSERT_EQ(Layout_PageCount(), 1);
    // The body line ends at 250 + gap 150 = 400; the endnote goes 360 lower.
    EXPECT_EQ(Para_GetLine(note->text, 0)->top, 400 + kEndnoteGap);
    EXPECT_EQ(column(0).endnote, note);
    EXPECT_EQ(column(0).lastPara, note->text);
    g_pageState->endnotes = nullptr;
}

TEST_F(PaginationTest, LocatingPositionsFindsPageAndColumn) {
    Paragraph* head = bodyOfSyllables({32, 32, 32});
    setColumns(head, 2, 0);
    paginateAll();
    // Columns of 1000 hold four syllables a line, so each paragraph takes
    // eight lines; five lines go in a column, ten on a page. Paragraph 1
    // line 1 is the tenth line, at the foot of column 1 of page 0;
    // paragraph 2 line 3 the twentieth, at the foot of column 1 of page 1.
    PagePos pos{Para_Nth(body(), 1), 1, 0, 0};
    Layout_LocatePosFast(&pos);
    EXPECT_EQ(pos.page, 0);
    EXPECT_EQ(pos.column, 1);
    pos = {Para_Nth(body(), 1), 2, 0, 0};
    Layout_LocatePosFast(&pos);
    EXPECT_EQ(pos.page, 1);
    EXPECT_EQ(pos.column, 0);
    pos = {Para_Nth(body(), 2), 3, 0, 0};
    Layout_LocatePosFast(&pos);
    EXPECT_EQ(pos.page, 1);
    EXPECT_EQ(pos.column, 1);
    EXPECT_EQ(LayoutText_LineColumn(Para_Nth(body(), 1), 1), 1);
    Paragraph* first = nullptr;
    Paragraph* last = nullptr;
    EXPECT_EQ(LayoutText_PageColumn(1, 0, &first, &last), 1);
    EXPECT_EQ(first, Para_Nth(body(), 1));
    EXPECT_EQ(LayoutText_PageColumn(5, 0, &first, &last), 0);
}

TEST_F(PaginationTest, FloatingObjectNarrowsOrPushesLines) {
    bodyOfSyllables({4});
    FloatObj obj;
    obj.anchor = kAnchorPage;
    obj.flow = kFlowBeside;
    obj.page = 0;
    obj.x = 0;
    obj.geom.outerWidth = 800;
    obj.geom.topY = 0;
    obj.geom.bottomY = 999;
    g_pageState->objects = &obj;
    LineRec line{};
    line.height = 250;
    std::int32_t y = 100;
    // 1200 left on the right of the object: the line keeps that side.
    EXPECT_EQ(Layout_LineLimits(0, 0, &y, &line), 1);
    EXPECT_EQ(line.leftLimit, 800);
    EXPECT_EQ(line.rightLimit, 1999);
    EXPECT_EQ(y, 100);
    // An object leaving 300 on each side: the line moves below it.
    obj.x = 300;
    obj.geom.outerWidth = 1400;
    EXPECT_EQ(Layout_LineLimits(0, 0, &y, &line), 1);
    EXPECT_EQ(y, 1000);
    EXPECT_EQ(line.leftLimit, 0);
    EXPECT_EQ(line.rightLimit, 1999);
    // Text flows over an object of flow mode 1.
    obj.flow = kFlowIgnore;
    y = 100;
    EXPECT_EQ(Layout_LineLimits(0, 0, &y, &line), 0);
    g_pageState->objects = nullptr;
}

TEST_F(PaginationTest, LongFootnoteContinuesInTheNextColumn) {
    Paragraph* head = bodyOfSyllables({4, 4});
    setColumns(head, 2, 0);
    HChar* unit = insertControl(head, 0, kCtrlFootnote);
    auto* note = Ctrl_DataAs<NoteBlock>(unit);
    ASSERT_NE(note, nullptr);
    // Columns are 1000 wide: 40 syllables make ten note lines of 250 with
    // gaps of 150; below the body's first line only part of them fit.
    const HString noteText = repeat(kHan2, 40);
    ASSERT_EQ(Para_InsertUnits(note->text, 0, noteText.data(), 40), 1);
    paginateAll();
    const PageColumn& c0 = column(0, 0);
    const PageColumn& c1 = column(0, 1);
    EXPECT_EQ(c0.noteObject, note);
    EXPECT_EQ(c0.noteLine, 0);
    EXPECT_GT(c0.noteHeight, 0);
    EXPECT_EQ(c1.noteObject, note);
    EXPECT_GT(c1.noteLine, 0);
    EXPECT_EQ(c1.notePage, 0);
    // The rest runs on to page 1: ten lines and nine gaps, less the gaps
    // where the note was split.
    ASSERT_EQ(Layout_PageCount(), 2);
    const PageColumn& next = column(1, 0);
    EXPECT_EQ(next.noteObject, note);
    EXPECT_EQ(next.notePage, 0);
    EXPECT_EQ(c0.noteHeight + c1.noteHeight + next.noteHeight, 10 * 250 + 7 * 150);
}

TEST_F(PaginationTest, FootnoteRunningPastTheLastTextPageKeepsItsPages) {
    Paragraph* head = bodyOfSyllables({4});
    HChar* unit = insertControl(head, 0, kCtrlFootnote);
    auto* note = Ctrl_DataAs<NoteBlock>(unit);
    ASSERT_NE(note, nullptr);
    // Twenty note lines (8000 with their gaps) below one line of text.
    const HString noteText = repeat(kHan2, 160);
    ASSERT_EQ(Para_InsertUnits(note->text, 0, noteText.data(), 160), 1);
    paginateAll();
    const std::int32_t pages = Layout_PageCount();
    ASSERT_GT(pages, 2);
    EXPECT_GT(column(0).usedHeight, 0);
    for (std::int32_t page = 1; page < pages; ++page) {
        EXPECT_EQ(column(page).usedHeight, 0) << page;
        EXPECT_EQ(column(page).noteObject, note) << page;
        EXPECT_EQ(column(page).notePage, 0) << page;
        EXPECT_EQ(Page_GetRecord(page)->pageNumber, Page_GetRecord(0)->pageNumber + page);
    }
    std::int32_t lines = 0;
    for (std::int32_t page = 0; page < pages; ++page)
        lines += (column(page).noteHeight + 150) / 400;
    EXPECT_EQ(lines, 20);
}

TEST_F(PaginationTest, ParagraphObjectTallerThanTheRestGoesToTheNextColumn) {
    Paragraph* head = bodyOfSyllables({4});
    setColumns(head, 2, 0);
    paginateAll();
    FloatObj obj;
    obj.anchor = kAnchorPara;
    obj.flow = kFlowBeside;
    obj.page = -1;
    obj.xOffset = kAlignNear;
    obj.yOffset = 0;
    obj.geom.outerWidth = 500;
    obj.geom.outerHeight = 900;
    PlacementContext ctx;
    ctx.page = 0;
    ctx.column = 0;
    ctx.columnY = 1500;  // 1500 + 900 passes the body of 2000
    ctx.bodyHeight = 2000;
    EXPECT_EQ(Layout_PlaceObject(ctx, &obj, head, 0, 0, kPassParaObjects), 0);
    EXPECT_EQ(obj.page, 0);
    EXPECT_EQ(obj.x, g_pageGeom->columnPitch);
    EXPECT_EQ(obj.y, 0);
    EXPECT_EQ(obj.geom.topY, 0);
    EXPECT_EQ(obj.geom.bottomY, 899);
}

TEST_F(PaginationTest, DrawingMeasuresAndFindsPagesThroughLayout) {
    bodyOfSyllables(std::vector<int>(3, 40));
    breakAllParagraphs();
    LayoutText_Reset();
    const HChar han[] = {kHan, 0};
    EXPECT_EQ(Layout_CharAdvance(han, *CharShape_Get(body()->charShape)), 250);
    const PageRec* rec = Paint_Pages().pageRecord(2);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->columns[0].firstPara, Para_Nth(body(), 2));
    EXPECT_EQ(Paint_Pages().pageRecord(3), nullptr);
    EXPECT_EQ(Layout_PageBodyHeight(), 2000);
}

// A new paper width or orientation breaks every paragraph's lines for the
// new text width, not only the one being typed in.
TEST_F(PaginationTest, PageSetupOfAnotherWidthBreaksEveryParagraphAgain) {
    bodyOfSyllables({200, 200});
    Doc_UpdatePageGeom();
    breakAllParagraphs();
    const std::int32_t portraitWidth = g_pageGeom->columnWidth;
    const std::int32_t portraitLines = Para_Nth(body(), 1)->lineCount;
    ASSERT_GT(portraitLines, 1);
    PageSetupRec rec;
    Doc_GetPageSetup(&rec);
    rec.orientation = kPsLandscape;
    rec.given[1] = 1;
    Doc_ApplyPageSetup(rec);
    const std::int32_t perLine = g_pageGeom->columnWidth / 250;
    ASSERT_GT(g_pageGeom->columnWidth, portraitWidth);
    for (const Paragraph* p : {body(), Para_Nth(body(), 1)}) {
        EXPECT_EQ(Para_GetLine(p, 1)->start, perLine);
        EXPECT_EQ(p->lineCount, (200 + perLine - 1) / perLine);
    }
    EXPECT_LT(Para_Nth(body(), 1)->lineCount, portraitLines);
}

TEST_F(PaginationTest, AlignedOffsets) {
    EXPECT_EQ(Layout_AlignOffset(kAlignNear, 1000, 300), 0);
    EXPECT_EQ(Layout_AlignOffset(kAlignFar, 1000, 300), 700);
    EXPECT_EQ(Layout_AlignOffset(kAlignCentred, 1000, 300), 350);
    EXPECT_EQ(Layout_AlignOffset(kAlignFar, 200, 300), 0);
    EXPECT_EQ(Layout_AlignOffset(kAlignCentred, 200, 300), 0);
    EXPECT_EQ(Layout_AlignOffset(123, 200, 300), 123);
}

}  // namespace
}  // namespace test
