// The drawing commands' rules: the tool state, layers and stacking keys,
// aligning and spacing, and stepping through a page's objects.
#include <gtest/gtest.h>

#include "model/controls.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/drawing_order.h"

namespace {

// Each call asks for kToolOnce. The step to repeat and then to off comes from the state already
// held in t, so the order of the calls matters.
TEST(DrawToolState, ChoosingTheSameShapeStepsFromOnceToRepeatToOff) {
    DrawToolState t;
    DrawTool_Select(&t, kToolOnce, kShapeRect);
    EXPECT_EQ(t.mode, kToolOnce);
    DrawTool_Select(&t, kToolOnce, kShapeRect);
    EXPECT_EQ(t.mode, kToolRepeat);
    DrawTool_Select(&t, kToolOnce, kShapeRect);
    EXPECT_EQ(t.mode, kToolOff);
    // Another shape starts again at once.
    DrawTool_Select(&t, kToolOnce, kShapeRect);
    DrawTool_Select(&t, kToolOnce, kShapeEllipse);
    EXPECT_EQ(t.mode, kToolOnce);
    EXPECT_EQ(t.shapeType, kShapeEllipse);
    EXPECT_TRUE(DrawTool_Creates(t));
}

// Freehand skips the single use: the first choice already repeats and the second one switches off.
// Area tools are told apart by boxKind and leave shapeType alone, so the last shape is still known
// after a marquee.
TEST(DrawToolState, FreehandRepeatsAndTheMarqueeTogglesOff) {
    DrawToolState t;
    DrawTool_Select(&t, kToolOnce, kShapeFreehand);
    EXPECT_EQ(t.mode, kToolRepeat);
    DrawTool_Select(&t, kToolOnce, kShapeFreehand);
    EXPECT_EQ(t.mode, kToolOff);
    DrawTool_Select(&t, kToolArea, kToolMarquee);
    EXPECT_TRUE(DrawTool_Marquee(t));
    EXPECT_FALSE(DrawTool_Creates(t));
    EXPECT_EQ(t.shapeType, kShapeFreehand) << "the area tool keeps the shape";
    DrawTool_Select(&t, kToolArea, kToolMarquee);
    EXPECT_EQ(t.mode, kToolOff);
    // The capture box is an area tool as well, but it must not be taken for the marquee.
    DrawTool_Select(&t, kToolArea, kToolCapture);
    EXPECT_EQ(t.boxKind, kToolCapture);
    EXPECT_FALSE(DrawTool_Marquee(t));
}

// The fixture owns the objects made through drawing() and box(). TearDown frees each drawing
// before the object that points to it.
class DrawOrderObjects : public ::testing::Test {
  protected:
    void TearDown() override {
        for (FloatObj* o : objs_) {
            DrawObj_FreeDrawing(o->pic.drawing);
            delete o;
        }
    }
    FloatObj* drawing(std::uint32_t key, std::int32_t anchor = kAnchorPara) {
        auto* o = new FloatObj;
        o->code = kCtrlImage;
        o->anchor = anchor;
        o->pic.source = kPicDrawing;
        o->pic.drawing = DrawObj_NewTree();
        o->pic.drawing->zKey = key;
        objs_.push_back(o);
        return o;
    }
    FloatObj* box() {
        auto* o = new FloatObj;
        o->code = kCtrlBox;
        o->anchor = kAnchorPara;
        objs_.push_back(o);
        return o;
    }
    std::vector<FloatObj*> objs_;
};

// The layer is 1 in front of the text, -1 when the key has kZKeyBehind, and 0 for a drawing
// anchored as a character or an object that is no drawing. Layers are compared first and keys only
// within a layer other than 0.
TEST_F(DrawOrderObjects, LayersAndKeysOrderDrawings) {
    FloatObj* front = drawing(5);
    FloatObj* behind = drawing(kZKeyBehind | 9);
    FloatObj* inLine = drawing(1, kAnchorChar);
    FloatObj* other = box();
    EXPECT_EQ(DrawObj_GetLayer(*front), 1);
    EXPECT_EQ(DrawObj_GetLayer(*behind), -1);
    EXPECT_EQ(DrawObj_GetLayer(*inLine), 0);
    EXPECT_EQ(DrawObj_GetLayer(*other), 0);
    // As a plain number the key of behind is the larger one because of its high bit, so comparing
    // raw keys would give the wrong order.
    EXPECT_LT(DrawObj_CompareZOrder(*behind, *front), 0);
    EXPECT_GT(DrawObj_CompareZOrder(*front, *other), 0);
    EXPECT_EQ(DrawObj_CompareZOrder(*inLine, *other), 0) << "layer 0 keeps text order";
    FloatObj* higher = drawing(6);
    EXPECT_LT(DrawObj_CompareZOrder(*front, *higher), 0);
    EXPECT_EQ(DrawObj_CompareZOrder(*front, *front), 0);
    // Bit 31 only names the layer: behind the text keys compare without it.
    FloatObj* behindLow = drawing(kZKeyBehind | 2);
    EXPECT_LT(DrawObj_CompareZOrder(*behindLow, *behind), 0);
}

TEST(DrawOrderStacking, StepsAndEndsRenumberAsTheTableSays) {
    // A (0), B (1) and C (2) overlap; A is selected.
    const ZOrderEntry others[] = {{1, true, true}, {2, true, true}};
    struct Case {
        const char* what;
        int action;
        std::vector<std::uint32_t> others, selected;  // keys afterwards: B, C and A
    };
    const Case cases[] = {
        {"one step forward", kZForward, {0, 2}, {1}},
        {"to the front", kZToFront, {0, 1}, {2}},
        {"to the back", kZToBack, {1, 2}, {0}},
        {"one step back with nothing below", kZBackward, {1, 2}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index is a place in the list of the other drawings, sorted by key. The last two
        // arguments are both the key of the one selected drawing.
        const std::size_t at = DrawOrder_InsertIndex(c.action, others, 0, 0);
        std::vector<std::uint32_t> o = {1, 2}, s = {0};
        // Keys are dealt out again from 0: the others before the index, then the selection, then
        // the rest. One step forward gives index 1, so B gets 0, A gets 1 and C gets 2. The result
        // is the number of keys dealt out.
        EXPECT_EQ(DrawOrder_Renumber(o, at, s), 3u);
        EXPECT_EQ(o, c.others);
        EXPECT_EQ(s, c.selected);
    }
}

TEST(DrawOrderStacking, StepsOnlyPassDrawingsThatOverlapOnThePage) {
    // Selected key 2; 0 and 1 below it, 3 and 4 above; only 1 and 4 overlap.
    const ZOrderEntry others[] = {
        {0, true, false}, {1, true, true}, {3, true, false}, {4, true, true}, {5, false, true}};
    // Going back, the nearest overlapping drawing below has key 1 at index 1, and the selection
    // goes before it. Going forward, key 3 does not overlap and is passed over, so the selection
    // lands after key 4, at index 4. Key 5 is not on the page and does not count.
    EXPECT_EQ(DrawOrder_InsertIndex(kZBackward, others, 2, 2), 1u);
    EXPECT_EQ(DrawOrder_InsertIndex(kZForward, others, 2, 2), 4u);
    EXPECT_EQ(DrawOrder_InsertIndex(kZToFront, others, 2, 2), 4u) << "after the last on the page";
    // Nothing overlapping above: to the very front.
    const ZOrderEntry lone[] = {{0, true, false}, {3, true, false}};
    EXPECT_EQ(DrawOrder_InsertIndex(kZForward, lone, 2, 2), 2u);
    EXPECT_EQ(DrawOrder_InsertIndex(kZBackward, lone, 2, 2), 0u);
    // Renumbering keeps each drawing's layer bit.
    std::vector<std::uint32_t> o = {kZKeyBehind | 7, 8}, s = {kZKeyBehind | 3, 4};
    // The order becomes first other, both selected, second other, which gives 0, 1, 2 and 3. The
    // layer bit is kept apart from the count and put back on each key that had it.
    EXPECT_EQ(DrawOrder_Renumber(o, 1, s), 4u);
    EXPECT_EQ(o, (std::vector<std::uint32_t>{kZKeyBehind | 0, 3}));
    EXPECT_EQ(s, (std::vector<std::uint32_t>{kZKeyBehind | 1, 2}));
}

TEST(DrawOrderArrange, AlignmentTakesTheUnionsEdgesAndCentres) {
    // The union runs from 100 to 600 across and from 100 to 700 down, so its centre is (350, 400).
    // Centred across, the frame 200 wide starts at 250 and the one 100 wide at 300. The value 3
    // names no alignment and leaves the frames as they are.
    const std::vector<DrawRect> f = {{100, 100, 200, 100}, {500, 300, 100, 400}};
    struct Case {
        int value;
        DrawRect first, second;
    };
    const Case cases[] = {
        {kAlignLeftEdges, {100, 100, 200, 100}, {100, 300, 100, 400}},
        {kAlignHorzCentres, {250, 100, 200, 100}, {300, 300, 100, 400}},
        {kAlignRightEdges, {400, 100, 200, 100}, {500, 300, 100, 400}},
        {kAlignTopEdges, {100, 100, 200, 100}, {500, 100, 100, 400}},
        {kAlignVertCentres, {100, 350, 200, 100}, {500, 200, 100, 400}},
        {kAlignBottomEdges, {100, 600, 200, 100}, {500, 300, 100, 400}},
        {3, {100, 100, 200, 100}, {500, 300, 100, 400}},
    };
    for (const Case& c : cases) {
        const auto out = DrawOrder_Align(f, c.value);
        EXPECT_EQ(out[0], c.first) << c.value;
        EXPECT_EQ(out[1], c.second) << c.value;
    }
    const std::vector<DrawRect> one = {{100, 100, 200, 100}};
    // A single frame is its own union, so no alignment can move it.
    EXPECT_EQ(DrawOrder_Align(one, kAlignRightEdges), one);
}

TEST(DrawOrderArrange, DistributingSharesTheGapsWithoutAddingUpRounding) {
    // The frames are not listed from left to right. They are sorted by place for the spacing, but
    // the results come back in the order given, so the middle frame is out[2]. The span of 1100
    // less 300 of widths leaves two gaps of 400.
    const std::vector<DrawRect> f = {{0, 0, 100, 10}, {1000, 50, 100, 10}, {150, 90, 100, 10}};
    auto out = DrawOrder_Distribute(f, kSpaceAcross);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[2].x, 500) << "the middle one, gaps 400 and 400";
    EXPECT_EQ(out[1].x, 1000);
    EXPECT_EQ(out[2].y, 90) << "the other coordinate stays";
    // Gaps of 20 in all over three steps: 6, 7, 7.
    const std::vector<DrawRect> g = {
        {0, 0, 10, 10}, {12, 0, 10, 10}, {30, 0, 10, 10}, {50, 0, 10, 10}};
    out = DrawOrder_Distribute(g, kSpaceAcross);
    // Each place is worked out from the total and not from the rounded gap before it. After two
    // gaps the share is 20 * 2 / 3 = 13, so the third frame starts at 20 + 13 = 33, and the last
    // one stays exactly at 50.
    EXPECT_EQ(out[1].x, 16);
    EXPECT_EQ(out[2].x, 33);
    EXPECT_EQ(out[3].x, 50);
    // Two frames, or another bit, change nothing.
    const std::vector<DrawRect> two(f.begin(), f.begin() + 2);
    EXPECT_EQ(DrawOrder_Distribute(two, kSpaceAcross), two);
    EXPECT_EQ(DrawOrder_Distribute(f, 0x20), f);
    // Down, a frame inside another sorts by the middles: the small one
    // (middle 450) comes first and stays, the tall one (middle 500) follows.
    const std::vector<DrawRect> d = {{0, 0, 10, 1000}, {0, 400, 10, 100}, {0, 2000, 10, 100}};
    out = DrawOrder_Distribute(d, kSpaceDown);
    EXPECT_EQ(out[1].y, 400);
    // The span from 400 to 2100 is 1700, and the heights take 1200 of it, leaving two gaps of 250.
    // The tall frame follows the small one's end at 500 and so starts at 750.
    EXPECT_EQ(out[0].y, 750);
    EXPECT_EQ(out[2].y, 2000);
}

// The arguments are the count, the current index and whether to step backwards. With a single
// object there is nowhere to go, and the result is -1 rather than the same index.
TEST(DrawOrderArrange, TabWrapsFromTheLastToTheFirst) {
    EXPECT_EQ(DrawOrder_CycleIndex(3, 2, false), 0);
    EXPECT_EQ(DrawOrder_CycleIndex(3, 0, true), 2);
    EXPECT_EQ(DrawOrder_CycleIndex(3, 1, false), 2);
    EXPECT_EQ(DrawOrder_CycleIndex(1, 0, false), -1);
}

}  // namespace
