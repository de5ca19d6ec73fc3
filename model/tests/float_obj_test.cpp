/*
 * Checks the geometry of floating objects: how alignment codes and anchors become offsets, how a
 * line, a caption and a box's cell get their sizes, and how an object, its anchor and a point on a
 * page are found from one another. The first two suites work on bare values. The others build a
 * body through the fixture, insert controls and then write sizes, line tops or page margins by
 * hand, so that the expected numbers follow from the inputs. Inserting a control moves the caret,
 * so a test that depends on the caret sets it afterwards.
 */
#include "model/objects/float_obj.h"
#include "model/edit_link.h"
#include "model/object_selection.h"
#include "model/page_setup.h"

#include <gtest/gtest.h>

#include "model/subtext.h"
#include "model/tests/model_fixture.h"

namespace {

using test::ModelTest;

class FloatObjTest : public ModelTest {};

// Centred gives half the spare room, (3000 - 1000) / 2 = 1000, and far gives all of it, 2000. An
// object larger than its extent has no spare room and lands at 0 instead of -500 or -1000. An
// offset that is no alignment code, such as 750, passes through unchanged.
TEST(FloatObjOffsets, AlignmentCodesResolveAgainstTheExtent) {
    struct Row {
        std::int32_t offset, extent, size, want;
    };
    for (Row r : {Row{kAlignCentred, 3000, 1000, 1000}, Row{kAlignFar, 3000, 1000, 2000},
                  Row{kAlignNear, 3000, 1000, 0}, Row{kAlignCentred, 3000, 4000, 0},
                  Row{kAlignFar, 3000, 4000, 0}, Row{750, 3000, 1000, 750}})
        EXPECT_EQ(Ctrl_ObjResolveOffset(r.offset, r.extent, r.size), r.want)
            << r.offset << " " << r.extent << " " << r.size;
}

TEST(FloatObjGeometry, LinesNormaliseFromTheirEndPoints) {
    struct Row {
        std::int32_t x1, y1, x2, y2, style;
        std::int32_t wantX, wantY, wantW, wantH;
    };
    // Both end points count, so 100 to 600 is 501 wide. With the ends swapped the signed
    // difference is -500, the one added makes it -499, and the expected width is 499; the left
    // edge is 100 either way. The level solid line has height 1 plus its line width.
    for (Row r : {Row{100, 200, 600, 500, 0, 100, 200, 501, 301},
                  Row{600, 200, 100, 500, 0, 100, 200, 499, 301},
                  Row{100, 200, 600, 200, kLineStyleSolid, 100, 200, 501, 1 + kDefaultLineWidth}}) {
        FloatObj line;
        line.code = 14;
        line.lineWidth = kDefaultLineWidth;
        // A line object keeps its first end point in captionPos and number, and its style in
        // keepSpacing. Normalising reads these and writes the offsets and the geometry.
        line.captionPos = r.x1;
        line.number = r.y1;
        line.x2 = r.x2;
        line.y2 = r.y2;
        line.keepSpacing = r.style;
        Ctrl_ObjNormalizeLine(&line);
        EXPECT_EQ(line.flow, kFlowIgnore);
        EXPECT_EQ(line.xOffset, r.wantX);
        EXPECT_EQ(line.yOffset, r.wantY);
        EXPECT_EQ(line.geom.innerWidth, r.wantW);
        EXPECT_EQ(line.geom.innerHeight, r.wantH);
        EXPECT_EQ(line.geom.outerWidth, r.wantW);
    }
}

TEST_F(FloatObjTest, TheCaptionsExtentMovesWithItsPosition) {
    setBody({"a"});
    FloatObj* pic = Ctrl_Obj(insertControl(body(), 0, kCtrlImage));
    pic->geom.innerWidth = 3000;
    pic->geom.innerHeight = 2000;
    pic->geom.outerLeft = pic->geom.outerRight = 50;
    fill(pic->text, "Figure");
    // The caption's height comes from its line records, so the line is given a height by hand
    // before the update.
    Para_GetLine(pic->text, 0)->height = 250;
    pic->captionPos = 2;  // below
    // The first update returns 1 and the second, after a mere change of position, returns 0: the
    // text height itself stayed the same, though the outer size is worked out anew both times.
    EXPECT_EQ(Ctrl_ObjUpdateTextHeight(pic), 1);
    const std::int32_t textHeight = pic->geom.textHeight;
    EXPECT_GT(textHeight, 0);
    EXPECT_EQ(pic->geom.captionHeight, textHeight + kCaptionGap);
    EXPECT_EQ(pic->geom.captionWidth, 0);
    EXPECT_EQ(pic->geom.outerHeight, 2000 + textHeight + kCaptionGap);
    // 3000 inner width plus the two side margins of 50; a caption below adds only to the height.
    EXPECT_EQ(pic->geom.outerWidth, 3100);
    pic->captionPos = 5;  // beside
    EXPECT_EQ(Ctrl_ObjUpdateTextHeight(pic), 0);
    EXPECT_EQ(pic->geom.captionHeight, 0);
    EXPECT_EQ(pic->geom.captionWidth, textHeight + kCaptionGap);
    EXPECT_EQ(pic->geom.outerHeight, 2000);
    // Beside the picture the same extent, text height plus gap, goes into the width, and the
    // height falls back to the bare 2000.
    EXPECT_EQ(pic->geom.outerWidth, 3100 + textHeight + kCaptionGap);
    // An empty caption takes no room.
    Para_FreeAndRemove(pic->text, 0, pic->text->length - 1, 0);
    pic->captionPos = 1;
    Ctrl_ObjUpdateTextHeight(pic);
    EXPECT_EQ(pic->geom.captionHeight, 0);
}

TEST_F(FloatObjTest, ABoxKeepsItsCellToItsInnerSize) {
    setBody({"a"});
    FloatObj* box = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
    box->box.kind = kBoxTextBox;
    box->box.cells.push_back({});
    // A stale cell position, which the update must bring back to 0 while it copies the inner size
    // to the cell.
    box->box.cells[0].x = 40;
    box->geom.innerWidth = 1200;
    box->geom.innerHeight = 800;
    Ctrl_ObjUpdateOuterSize(box);
    EXPECT_EQ(box->box.cells[0].x, 0);
    EXPECT_EQ(box->box.cells[0].width, 1200);
    EXPECT_EQ(box->box.cells[0].height, 800);
}

TEST_F(FloatObjTest, FindingTheControlOfAnObject) {
    setBody({"ab", "cd"});
    FloatObj* box = Ctrl_Obj(insertControl(nth(1), 1, kCtrlBox));
    NoteBlock* note = Ctrl_DataAs<NoteBlock>(insertControl(body(), 0, kCtrlFootnote));
    Paragraph* para = nullptr;
    std::int32_t index = -1;
    // The result tells where the object was found: 1 for the current text, 2 for the body when
    // another text is current, 0 for nowhere.
    EXPECT_EQ(Ctrl_ObjFindAnchor(kFindInCurrentText, box, &para, &index), 1);
    EXPECT_EQ(para, nth(1));
    EXPECT_EQ(index, 1);
    // Notes are found only when asked for.
    EXPECT_EQ(Ctrl_ObjFindAnchor(kFindInCurrentText, note, &para, &index), 0);
    EXPECT_EQ(Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInnerTextBlocks, note, &para, &index),
              1);
    EXPECT_EQ(index, 0);
    // From an inner text the body is searched second.
    ASSERT_EQ(Doc_SubEditSwitch(2, CtrlData_HandleOf(note), nullptr, 1), 1);
    EXPECT_EQ(Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInBody, box, &para, &index), 2);
    // Makes the body current again before the fixture takes the document down.
    Doc_SubEditLeave(0);
}

TEST_F(FloatObjTest, TheObjectAtTheCaret) {
    setBody({"ab"});
    FloatObj* line = Ctrl_Obj(insertControl(body(), 1, kCtrlLine));
    std::int32_t kind = -1;
    // The caret counts as on an object when it stands at the control's first unit; one character
    // before it, at index 0, there is none.
    g_modelEditing->setCaret(body(), 1);
    EXPECT_EQ(Ctrl_ObjAtCaret(&kind), line);
    EXPECT_EQ(kind, kObjLine);
    g_modelEditing->setCaret(body(), 0);
    EXPECT_EQ(Ctrl_ObjAtCaret(&kind), nullptr);
    // A selected object wins.
    FloatObj* box = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
    box->box.kind = kBoxEquation;
    g_modelEditing->setCaret(body(), 0);
    Block_ObjSelect(box);
    // The caret is moved to the paragraph's end, away from the box, so that only the selection can
    // yield it.
    g_modelEditing->setCaret(body(), body()->length - 1);
    EXPECT_EQ(Ctrl_ObjAtCaret(&kind), box);
    EXPECT_EQ(kind, kObjEquation);
    // A box of an unknown kind is none.
    box->box.kind = 9;
    EXPECT_EQ(Ctrl_ObjAtCaret(&kind), nullptr);
    EXPECT_EQ(kind, -1);
}

TEST_F(FloatObjTest, OffsetsRelativeToTheAnchor) {
    setBody({"abc"});
    FloatObj* box = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
    Para_GetLine(body(), 0)->top = 900;
    box->anchor = kAnchorPara;
    Ctrl_ObjSetRelativePos(FromPoint::kNo, box, body(), 0, 1500, 2000);
    EXPECT_EQ(box->xOffset, 1500);
    // The line's top is taken off the vertical point: 2000 - 900 = 1100. The next call would give
    // 100 - 900 = -800 and is held at 0. The horizontal offset stays as given.
    EXPECT_EQ(box->yOffset, 1100);
    Ctrl_ObjSetRelativePos(FromPoint::kNo, box, body(), 0, 100, 100);
    EXPECT_EQ(box->yOffset, 0);  // never negative
}

// Offsets from the paper's edge are counted from the page set-up's
// margins, also in the normal view, whose geometry shows no margins: layout
// places a paper-anchored object by the set-up, and a frame drawn there
// must come back where it was drawn.
TEST_F(FloatObjTest, PaperOffsetsCountThePageSetUpsMarginsInEveryView) {
    setBody({"abc"});
    FloatObj* box = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
    PageSetup& ps = g_docInfo->pageSetup;
    ps[kPsLeftMargin] = 2126;
    ps[kPsTopMargin] = 1417;
    ps[kPsHeaderHeight] = 1063;
    struct Row {
        std::int32_t anchor;
        std::int32_t viewTop;  // the view's top margin and header: 0 in the normal view
        std::int32_t x, y;
    };
    // Each anchor is tried with two view tops and must give the same result for both. For the
    // paper, x is 100 + 2126 = 2226 and y is 100 + 1417 + 1063 = 2580; for the page, the point is
    // the offset.
    const Row rows[] = {
        {kAnchorPaper, 0, 100 + 2126, 100 + 1417 + 1063},
        {kAnchorPaper, 1417 + 1063, 100 + 2126, 100 + 1417 + 1063},
        {kAnchorPage, 0, 100, 100},
        {kAnchorPage, 1417 + 1063, 100, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "anchor " << row.anchor << ", view top " << row.viewTop);
        // Only the view's geometry changes between rows of one anchor; the page set-up stays put,
        // so a result that followed the view would differ here.
        g_pageGeom->topPlusHeader = row.viewTop;
        box->anchor = row.anchor;
        Ctrl_ObjSetRelativePos(FromPoint::kNo, box, body(), 0, 100, 100);
        EXPECT_EQ(box->xOffset, row.x);
        EXPECT_EQ(box->yOffset, row.y);
        // And back: the offsets less the reference give the point.
        Ctrl_ObjSetRelativePos(FromPoint::kYes, box, body(), 0, row.x, row.y);
        const bool paper = row.anchor == kAnchorPaper;
        EXPECT_EQ(box->xOffset, paper ? 100 : row.x);
        EXPECT_EQ(box->yOffset, paper ? 100 : row.y);
    }
}

TEST_F(FloatObjTest, APagePointFindsALineStartThatIsNoObject) {
    setBody({"abc", "def"});
    insertControl(nth(1), 0, kCtrlImage);
    Para_GetLine(body(), 0)->top = 0;
    Para_GetLine(nth(1), 0)->top = 400;
    Paragraph* para = nullptr;
    std::int32_t index = -1;
    ASSERT_EQ(Ctrl_PosFromPagePoint(0, 10, 450, &para, &index), 1);
    EXPECT_EQ(para, nth(1));
    // The image's control fills units 0 to 3 of the line, so the position found is the first one
    // behind it. The line is the one whose top, 400, is the last at or above 450.
    EXPECT_EQ(index, 4);
    ASSERT_EQ(Ctrl_PosFromPagePoint(0, 10, 100, &para, &index), 1);
    EXPECT_EQ(para, body());
    EXPECT_EQ(Ctrl_PosFromPagePoint(7, 10, 100, &para, &index), 0);
}

// A page's column starts inside a paragraph that began on the page before
// and ends inside one that goes on to the next: the tops of those other
// lines belong to their own pages and never decide the point's line.
TEST_F(FloatObjTest, APagePointOnlyLooksAtTheLinesOfItsColumn) {
    // Describes a single column, on page 1, running from the second line of one paragraph to the
    // first line of another; a request for another page or column gets 0.
    struct ColumnFromSecondLine : test::OneLineLayout {
        Paragraph* first = nullptr;
        Paragraph* last = nullptr;
        int pageColumn(std::int32_t page, std::int32_t column, ColumnSpan* span) override {
            if (page != 1 || column != 0) return 0;
            *span = {first, 1, last, 0};
            return 1;
        }
    } layout;
    setBody({"abcdef", "ghij"});
    Paragraph* a = body();
    Paragraph* b = nth(1);
    // abcdef in three lines: ab on page 0, cd and ef on page 1; ghij in
    // two: gh on page 1, ij on page 2.
    ASSERT_EQ(Para_Realloc(a, 0, 3, WithShapes::kNo, CheckLimit::kNo), 1);
    ASSERT_EQ(Para_Realloc(b, 0, 2, WithShapes::kNo, CheckLimit::kNo), 1);
    a->lineCount = 3;
    b->lineCount = 2;
    // The first and last tops belong to pages 0 and 2. They are chosen to mislead: 9000 lies below
    // both points tried and the final 0 above them, so a search through whole paragraphs could
    // settle on "ij".
    const std::int32_t tops[5] = {9000, 0, 300, 600, 0};
    for (int n = 0; n < 5; ++n) {
        LineRec& line = *Para_GetLine(n < 3 ? a : b, n < 3 ? n : n - 3);
        line = {};
        line.start = static_cast<std::uint16_t>(2 * (n < 3 ? n : n - 3));
        line.top = static_cast<std::int16_t>(tops[n]);
    }
    layout.first = a;
    layout.last = b;
    g_modelLayout.install(&layout);
    Paragraph* para = nullptr;
    std::int32_t index = -1;
    ASSERT_EQ(Ctrl_PosFromPagePoint(1, 10, 450, &para, &index), 1);
    EXPECT_EQ(para, a);
    EXPECT_EQ(index, 4);  // "ef", not the next page's "ij"
    ASSERT_EQ(Ctrl_PosFromPagePoint(1, 10, 700, &para, &index), 1);
    EXPECT_EQ(para, b);
    EXPECT_EQ(index, 0);
    // The layout above is a local that ends with this test, while the fixture's clean-up still
    // runs afterwards, so the fixture's own layout is put back.
    g_modelLayout.install(&links_.layout);
}

}  // namespace
