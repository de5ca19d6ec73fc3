/*
 * Exercises paragraphs, each a block of text units, line records and an optional array of
 * character shapes, linked into circular lists. The fixture starts the attribute pool, and its
 * helpers build paragraphs whose list heads it keeps and frees before the pool shuts down. Tests
 * then resize, split, join or unlink these paragraphs and read back text, shapes, flags and links.
 * Refused requests are checked as closely as successful ones, since a caller must find the
 * paragraph unchanged after a failure.
 */
#include "model/paragraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/tests/model_links.h"
#include "platform/errors.h"
#include "platform/memory.h"

namespace {

class ParagraphTest : public ::testing::Test {
  protected:
    void SetUp() override { Pool_Init(); }
    void TearDown() override {
        // Paragraphs hold references to pooled shapes, so they have to be freed while the pool
        // still exists.
        for (Paragraph* head : rings_) Para_FreeList(head, 0);
        Pool_Shutdown();
        // Several tests provoke errors on purpose; clearing the error state keeps them from
        // showing up in the next test.
        L20_SetError(0);
        L20_ErrorDiscard();
    }

    // A ring of paragraphs freed after the test.
    Paragraph* ring(int paragraphs) {
        Paragraph* head = Para_NewEmpty();
        // The list is circular, so head->prev is the last paragraph and inserting after it
        // appends. Para_Renumber then numbers the ring from 0.
        for (int i = 1; i < paragraphs; ++i) Para_NewAfter(head->prev, 1, 1, WithShapes::kNo);
        Para_Renumber(head, head);
        rings_.push_back(head);
        return head;
    }

    // A paragraph holding `text` (ASCII and control codes) and its end.
    Paragraph* withText(std::vector<HChar> text) {
        Paragraph* p = ring(1);
        const auto n = static_cast<std::int32_t>(text.size());
        // The extra unit is for the end mark, which counts towards the length: two characters give
        // a length of 3. Para_Text is called only after the reserve, because growing may replace
        // the block.
        EXPECT_EQ(Para_Reserve(p, n + 1, 0), 1);
        for (std::int32_t i = 0; i < n; ++i) Para_Text(p)[i] = text[i];
        Para_Text(p)[n] = kCtrlParaEnd;
        p->length = n + 1;
        return p;
    }

    // Heads of the lists that TearDown frees. A test that frees one itself must also take it out
    // of here, or it would be freed twice.
    std::vector<Paragraph*> rings_;
};

std::vector<std::int32_t> numbers(Paragraph* head) {
    std::vector<std::int32_t> out;
    Paragraph* p = head;
    // The body runs before the test because a ring has no null end; a single paragraph is its own
    // next.
    do {
        out.push_back(p->number);
        p = p->next;
    } while (p != head);
    return out;
}

TEST_F(ParagraphTest, NewEmptyParagraphHoldsOnlyItsEnd) {
    Paragraph* p = ring(1);
    EXPECT_EQ(p->length, 1);
    EXPECT_EQ(Para_Text(p)[0], kCtrlParaEnd);
    EXPECT_EQ(p->lineCount, 1);
    EXPECT_EQ(Para_Shapes(p), nullptr);
    EXPECT_EQ(p->next, p);
    EXPECT_EQ(p->prev, p);
    const LineRec* line = Para_GetLine(p, 0);
    EXPECT_EQ(line->start, 0);
    EXPECT_EQ(line->height, 250);
    EXPECT_EQ(line->rightLimit, 8749);
    EXPECT_EQ(line->extraPerChar, kExtraNotComputed);
    EXPECT_EQ(Para_GetLine(p, 5), line);  // out of range gives line 0
    EXPECT_GE(Pool_RefCount(PoolKind::kParaShape, p->paraShape), 1);
}

TEST_F(ParagraphTest, NewParagraphTakesTheCurrentDocumentsDefaults) {
    ParaShape shape = g_defParaShape;
    shape.leftMargin = 300;
    shape.indent = 50;
    const std::int32_t ps = Pool_Intern(shape);
    const std::int32_t cs = Pool_Intern(CharShape{.size = 400});
    Document* doc = Doc_Create(nullptr, nullptr);
    ASSERT_NE(doc, nullptr);
    CurrentDocScope current(doc);
    StyleEntry& style0 = doc->styles.entries[0];
    // The style entry owns a reference to its shape, so the old one is released first and the
    // reference from Pool_Intern passes to the entry.
    ParaShape_Release(style0.paraShape);
    style0.paraShape = ps;
    style0.charShape = cs;
    doc->pageGeom.columnWidth = 5000;
    Paragraph* p = ring(1);
    EXPECT_EQ(p->paraShape, ps);
    EXPECT_EQ(p->charShape, cs);
    const LineRec* line = Para_GetLine(p, 0);
    // The first line starts at left margin plus indent, 300 + 50. Its height comes from the
    // character size, and its right limit is the last unit inside the column, 5000 - 1.
    EXPECT_EQ(line->textLeft, 350);
    EXPECT_EQ(line->height, 400);
    EXPECT_EQ(line->rightLimit, 4999);
    Para_FreeList(p, 0);
    // The paragraph was freed by hand before its document goes, and it is the last ring added, so
    // pop_back removes the right entry.
    rings_.pop_back();
    Doc_Destroy(doc);
}

TEST_F(ParagraphTest, BlockLimitIsThirtyThousandSevenHundredTwentyUnits) {
    struct Row {
        std::int32_t capacity, lines;
        WithShapes shapes;
        std::int32_t want;
    };
    // A line record costs ten units and a shape array doubles the text's share: 30710 + 10 and 2 *
    // 15355 + 10 both make exactly 30720, which is still allowed. One more unit of capacity gives
    // 30721 or 30722 and is refused.
    for (Row r : {Row{30710, 1, WithShapes::kNo, 30720}, Row{30711, 1, WithShapes::kNo, -1},
                  Row{15355, 1, WithShapes::kYes, 30720}, Row{15356, 1, WithShapes::kYes, -1},
                  Row{0, 3072, WithShapes::kNo, 30720}}) {
        L20_SetError(0);
        EXPECT_EQ(TextBlock_Units(r.capacity, r.lines, r.shapes, CheckLimit::kYes), r.want);
        EXPECT_EQ(L20_GetError(), r.want < 0 ? kErrBlockTooLarge : 0u);
    }
    // Without the check the plain sum comes back, even above the limit.
    EXPECT_EQ(TextBlock_Units(30711, 1, WithShapes::kNo, CheckLimit::kNo), 30721);

    L20_SetError(0);
    Paragraph* big = Para_Alloc(30710, 1, WithShapes::kNo);
    ASSERT_NE(big, nullptr);
    // The paragraph is made a ring of one before the fixture takes it, since TearDown frees whole
    // lists.
    Para_MakeSingleList(big);
    rings_.push_back(big);
    EXPECT_EQ(Para_Alloc(30711, 1, WithShapes::kNo), nullptr);
    EXPECT_EQ(L20_GetError(), kErrBlockTooLarge);
}

TEST_F(ParagraphTest, RefusedGrowthLeavesTheParagraphUnchanged) {
    Paragraph* p = withText({'a', 'b', 'c'});
    HChar* block = p->block;
    // The text alone would fill the limit, and the line record's ten units push it over.
    EXPECT_EQ(Para_Reserve(p, 30720, 0), 0);
    EXPECT_EQ(L20_GetError(), kErrBlockTooLarge);
    {
        // A capacity of 100 is well within the limit, so here only the allocator can refuse.
        MemFailureScope failNow(0);
        EXPECT_EQ(Para_Reserve(p, 100, 0), 0);
        EXPECT_EQ(Para_EnsureShapeArray(p), 0);
    }
    EXPECT_EQ(p->block, block);
    EXPECT_EQ(HStringView(Para_Text(p), 4), (HString{'a', 'b', 'c', 13}));
    EXPECT_EQ(Para_Shapes(p), nullptr);
}

TEST_F(ParagraphTest, ReallocKeepsTextLinesAndShapes) {
    Paragraph* p = withText({'x', 'y'});
    Para_GetLine(p, 0)->top = 123;
    ASSERT_EQ(Para_SetCharShapeAt(p, 1, 7), 1);
    // kNo does not remove an existing shape array; it only means that none is asked for.
    ASSERT_EQ(Para_Realloc(p, 50, 3, WithShapes::kNo, CheckLimit::kYes), 1);
    EXPECT_EQ(p->capacity, 50);
    EXPECT_EQ(HStringView(Para_Text(p), 3), (HString{'x', 'y', 13}));
    EXPECT_EQ(Para_GetLine(p, 0)->top, 123);
    ASSERT_NE(Para_Shapes(p), nullptr);  // a shape array is kept
    EXPECT_EQ(Para_CharShapeAt(p, 0), p->charShape);
    EXPECT_EQ(Para_CharShapeAt(p, 1), 7);
    // Asking for less room than the text needs never cuts the text.
    ASSERT_EQ(Para_Realloc(p, 1, 0, WithShapes::kNo, CheckLimit::kYes), 1);
    EXPECT_EQ(p->capacity, 3);
    EXPECT_EQ(Para_Text(p)[2], kCtrlParaEnd);
}

// Without a shape array the block is resized where it can stand: the line
// records move with the text's room, and what is new is zero. A larger
// line count is the caller's to set, as the line breaker does.
TEST_F(ParagraphTest, ReallocWithoutShapesKeepsTextAndLines) {
    struct Row {
        std::int32_t capacity, lines;
        std::int32_t wantCapacity, wantRecords;
    };
    const Row rows[] = {
        {0, 3, 3, 3},    // more lines, the text's room kept
        {40, 0, 40, 2},  // more text room, the lines kept
        {40, 4, 40, 4},  // both
        {40, 1, 40, 1},  // more text room, fewer lines
    };
    for (const Row& r : rows) {
        Paragraph* p = withText({'x', 'y'});
        ASSERT_EQ(Para_Realloc(p, 0, 2, WithShapes::kNo, CheckLimit::kYes), 1);
        p->lineCount = 2;
        Para_GetLine(p, 0)->top = 123;
        Para_GetLine(p, 1)->top = 456;
        ASSERT_EQ(Para_Realloc(p, r.capacity, r.lines, WithShapes::kNo, CheckLimit::kYes), 1);
        EXPECT_EQ(p->capacity, r.wantCapacity);
        // Growth never raises the count above the two lines in use, but room for fewer records
        // cuts it: the last row ends with 1.
        EXPECT_EQ(p->lineCount, std::min(r.wantRecords, 2));
        EXPECT_EQ(Para_Shapes(p), nullptr);
        EXPECT_EQ(HStringView(Para_Text(p), 3), (HString{'x', 'y', 13}));
        for (std::int32_t i = 3; i < p->capacity; ++i) EXPECT_EQ(Para_Text(p)[i], 0) << i;
        p->lineCount = r.wantRecords;
        EXPECT_EQ(Para_GetLine(p, 0)->top, 123);
        if (r.wantRecords > 1) {
            EXPECT_EQ(Para_GetLine(p, 1)->top, 456);
        }
        for (std::int32_t n = 2; n < r.wantRecords; ++n) {
            const LineRec empty{};
            EXPECT_EQ(std::memcmp(Para_GetLine(p, n), &empty, sizeof(LineRec)), 0) << n;
        }
    }
}

TEST_F(ParagraphTest, UniformShapeNeedsNoShapeArray) {
    test::KeptView view;
    test::Installed<ModelView> useView(g_modelView, &view);
    Document* doc = Doc_Create(nullptr, nullptr);
    ASSERT_NE(doc, nullptr);
    CurrentDocScope current(doc);
    Paragraph* p = withText({'a', 'b'});
    HChar* block = p->block;
    // Setting the shape a paragraph already has must cost nothing: no new block, no shape array,
    // and the document still counts as saved.
    EXPECT_EQ(Para_SetCharShapeAt(p, 0, p->charShape), 1);
    EXPECT_EQ(p->block, block);
    EXPECT_EQ(Para_Shapes(p), nullptr);
    EXPECT_EQ(doc->info.saved, 1);  // nothing changed
    EXPECT_EQ(view.modified, 0);
    EXPECT_EQ(Para_SetCharShapeAt(p, 1, 3), 1);
    EXPECT_EQ(doc->info.saved, 0);
    EXPECT_EQ(view.modified, 1);
    EXPECT_EQ(p->capacity, p->length);  // a new shape array fits the text exactly
    Doc_Destroy(doc);
}

TEST_F(ParagraphTest, ControlUnitsShareOneShape) {
    Paragraph* p = withText({'a', 9, 0, 0, 9, 'b'});  // a tab control of four units
    // Units 1 to 4 form one control, so a shape set on its first unit has to reach the other
    // three, while 'a' at 0 and 'b' at 5 keep theirs.
    ASSERT_EQ(Para_SetCharShapeAt(p, 1, 5), 1);
    for (std::int32_t i = 1; i <= 4; ++i) EXPECT_EQ(Para_CharShapeAt(p, i), 5) << i;
    EXPECT_EQ(Para_CharShapeAt(p, 0), 0);
    EXPECT_EQ(Para_CharShapeAt(p, 5), 0);
    EXPECT_EQ(Para_SetCharShapeAt(p, 99, 5), 0);  // outside the text
}

TEST_F(ParagraphTest, CollapseDropsAnArrayOfOneShape) {
    Paragraph* p = withText({'a', 9, 0, 0, 9});
    ASSERT_EQ(Para_SetCharShapeAt(p, 0, 4), 1);
    Para_CollapseCharShapes(p);
    EXPECT_NE(Para_Shapes(p), nullptr);  // still two shapes
    ASSERT_EQ(Para_SetCharShapeAt(p, 1, 4), 1);
    // The end mark at index 5 has a shape of its own, and the array can be dropped only once that
    // matches too.
    ASSERT_EQ(Para_SetCharShapeAt(p, 5, 4), 1);
    Para_CollapseCharShapes(p);
    EXPECT_EQ(Para_Shapes(p), nullptr);
    EXPECT_EQ(p->charShape, 4);
    for (std::int32_t i = 0; i < p->length; ++i) EXPECT_EQ(Para_CharShapeAt(p, i), 4);
    // The block keeps its size; a later growth starts from the text alone.
    ASSERT_EQ(Para_Reserve(p, 40, 0), 1);
    EXPECT_EQ(Para_Text(p)[5], kCtrlParaEnd);
}

TEST_F(ParagraphTest, OpeningAGapMovesTextAndShapeTails) {
    Paragraph* p = withText({'a', 'b', 'c'});
    ASSERT_EQ(Para_SetCharShapeAt(p, 0, 6), 1);
    ASSERT_EQ(Para_SetCharShapeAt(p, 1, 7), 1);
    p->checkBits = 0xF;
    // The gap takes the shape of the unit before it, so the 7 at index 1 spreads to 2 and 3, and
    // the old shapes from index 2 on move to 4 and 5. The two lowest check bits are cleared: 0xF
    // becomes 0xC.
    ASSERT_EQ(Para_OpenGap(p, 2, 2), 1);
    EXPECT_EQ(p->length, 6);
    EXPECT_EQ(p->checkBits, 0xCu);
    Para_Text(p)[2] = 'x';
    Para_Text(p)[3] = 'y';
    EXPECT_EQ(HStringView(Para_Text(p), 6), (HString{'a', 'b', 'x', 'y', 'c', 13}));
    const std::vector<std::int32_t> want = {6, 7, 7, 7, 0, 0};
    for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(Para_CharShapeAt(p, i), want[i]) << i;
    ASSERT_EQ(Para_OpenGap(p, 0, 1), 1);  // at the start the gap takes the first shape
    EXPECT_EQ(Para_CharShapeAt(p, 0), 6);
    EXPECT_EQ(Para_OpenGap(p, 7, 1), 0);  // past the paragraph end
    EXPECT_EQ(Para_OpenGap(p, 0, 30720), 0);
    // Neither refused gap has changed the length, 6 plus the one unit opened at the start.
    EXPECT_EQ(p->length, 7);
}

TEST_F(ParagraphTest, RingOperations) {
    Paragraph* head = ring(3);
    EXPECT_EQ(numbers(head), (std::vector<std::int32_t>{0, 1, 2}));
    // An index past the end gives the last paragraph, not null.
    EXPECT_EQ(Para_Nth(head, 1000), head->prev);
    EXPECT_EQ(Para_Nth(head, 1), head->next);
    EXPECT_EQ(Para_Nth(head, 0), head);

    // This ring is not added to rings_: after the splice its paragraphs belong to head's ring, and
    // registering both would free them twice.
    Paragraph* other = Para_NewEmpty();
    Para_NewAfter(other, 1, 1, WithShapes::kNo);
    Paragraph* otherLast = other->prev;
    Paragraph* oldLast = head->prev;
    EXPECT_EQ(Para_SpliceLists(head, other), head);
    EXPECT_EQ(oldLast->next, other);
    EXPECT_EQ(otherLast->next, head);
    EXPECT_EQ(head->prev, otherLast);
    Para_Renumber(head, head);
    EXPECT_EQ(numbers(head), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));

    // Renumbering from the middle continues from its number.
    head->next->next->number = 10;
    Para_Renumber(head, head->next->next);
    EXPECT_EQ(numbers(head), (std::vector<std::int32_t>{0, 1, 10, 11, 12}));

    Paragraph* second = head->next;
    Para_UnlinkFree(head, second, 0);
    Para_UnlinkFree(head, head, 0);  // the head stays
    Para_Renumber(head, head);
    EXPECT_EQ(numbers(head), (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST_F(ParagraphTest, UnlinkMovesKeepTogetherMarksButNeverOntoTheHead) {
    struct Row {
        int unlinked;            // index in a ring of four
        std::uint32_t flags[4];  // before
        std::uint32_t want[4];   // after, the unlinked one excluded
    };
    // In these rows 0x08 marks the first paragraph of a run, 0x10 a middle one and 0x20 the last.
    // An inherited mark is added to what the neighbour has, so a middle one turning first becomes
    // 0x18 and one turning last 0x30.
    const Row rows[] = {
        // First of a run of three: the next becomes first.
        {1, {0, 0x08, 0x10, 0x20}, {0, 0, 0x18, 0x20}},
        // Last of a run: the previous becomes last.
        {3, {0, 0x08, 0x10, 0x20}, {0, 0x08, 0x30, 0}},
        // Last of a run that starts at the head: the head gets nothing.
        {1, {0x08, 0x20, 0, 0}, {0x08, 0, 0, 0}},
        // A single-paragraph run (first and last) moves nothing.
        {2, {0, 0, 0x28, 0}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        Paragraph* head = ring(4);
        std::vector<Paragraph*> ps;
        // The pointers are collected beforehand because the unlinked paragraph can no longer be
        // reached from the head.
        for (Paragraph* p = head; ps.size() < 4; p = p->next) ps.push_back(p);
        for (int i = 0; i < 4; ++i) ps[i]->breakFlags = row.flags[i];
        Para_Unlink(head, ps[row.unlinked]);
        EXPECT_EQ(ps[row.unlinked]->next, ps[row.unlinked]);
        EXPECT_EQ(ps[row.unlinked]->breakFlags, 0u);
        for (int i = 0; i < 4; ++i) {
            if (i != row.unlinked) {
                EXPECT_EQ(ps[i]->breakFlags, row.want[i]) << "paragraph " << i;
            }
        }
        // Now a ring of its own, the unlinked paragraph would be missed when TearDown frees head's
        // ring.
        Para_FreeList(ps[row.unlinked], 0);
    }
}

TEST_F(ParagraphTest, SplittingCarriesBreaksToTheNewParagraph) {
    Paragraph* head = ring(2);
    Paragraph* p = head->next;
    ParaShape shape = g_defParaShape;
    shape.rightMargin = 77;
    ASSERT_EQ(Para_SetParaShape(p, shape), 1);
    p->style = 3;
    p->charShape = 2;
    p->breakFlags = kBreakPage | kBreakColumn | kKeepWidowOrphan | kKeepFirst;
    // Page and column breaks move to the new paragraph, while the widow and orphan flag is copied.
    // The old paragraph stays first in its keep-together run, so the new one joins as a member and
    // not as a second first.
    Paragraph* q = Para_InsertNewAfter(p, 1, 1, WithShapes::kNo);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(p->next, q);
    EXPECT_EQ(q->paraShape, p->paraShape);
    EXPECT_EQ(q->charShape, 2);
    EXPECT_EQ(q->style, 3);
    EXPECT_EQ(q->breakFlags, kBreakPage | kBreakColumn | kKeepWidowOrphan | kKeepMember);
    EXPECT_EQ(p->breakFlags, kKeepWidowOrphan | kKeepFirst);
}

TEST_F(ParagraphTest, FreeingAParagraphReleasesItsShapeReference) {
    ParaShape shape = g_defParaShape;
    shape.spaceBefore = 11;
    const std::int32_t i = Pool_Intern(shape);
    Paragraph* head = ring(3);
    for (Paragraph* p = head;; p = p->next) {
        Para_ShareParaShape(p, i);
        if (p->next == head) break;
    }
    ParaShape_Release(i);  // drop the reference the intern gave us
    // The intern gave one reference and the three paragraphs added one each; releasing the first
    // leaves 3. Freeing the tail drops two more, and the head's remains.
    EXPECT_EQ(Pool_RefCount(PoolKind::kParaShape, i), 3);
    Para_FreeListTail(head, 0);
    EXPECT_EQ(head->next, head);
    EXPECT_EQ(Pool_RefCount(PoolKind::kParaShape, i), 1);
}

}  // namespace
