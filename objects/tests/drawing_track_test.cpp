// The rules of working on objects with the mouse: handles and their
// cursors, the grid, the generic rectangle drag, turning, and the limits
// of vertex editing.
#include <gtest/gtest.h>

#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_track.h"

namespace {

// Checks the arithmetic behind dragging, turning and editing drawings with plain numbers, without
// a window or a document. The helper builds the frames that the handle and resize cases start
// from, and leaves the turned-over bits at their default. Handle points computed from a frame feed
// the hit and cursor checks, and a snapped grab point feeds a move, so those steps are tested in
// the order a drag uses them. The outline cases edit a list of points and a parallel list of kinds
// in place, and the two must keep the same length. No state passes from one test to the next.
TrackFrame frame(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    TrackFrame f;
    f.left = l;
    f.top = t;
    f.right = r;
    f.bottom = b;
    return f;
}

TEST(DrawTrackHandles, EachHandleMovesItsSidesAndSitsOnTheFrame) {
    // Each number is a sum of side bits: left 1, top 2, right 4, bottom 8. Handles run clockwise
    // from the top-left corner, so handle 4 at the bottom right is 4 + 8 = 12, and handle 7 on the
    // left edge is 1.
    const int sides[kBoxHandles] = {3, 2, 6, 4, 12, 8, 9, 1};
    for (int h = 0; h < kBoxHandles; ++h) EXPECT_EQ(DrawTrack_HandleSides(h), sides[h]) << h;
    EXPECT_EQ(DrawTrack_HandleSides(-1), 0);
    EXPECT_EQ(DrawTrack_HandleSides(8), 0);
    // Edge handles stand midway between corners: (100 + 1100) / 2 = 600 across and (200 + 700) / 2
    // = 450 down.
    const auto p = DrawTrack_BoxHandles(frame(100, 200, 1100, 700));
    const DrawPoint expected[kBoxHandles] = {{100, 200},  {600, 200}, {1100, 200}, {1100, 450},
                                             {1100, 700}, {600, 700}, {100, 700},  {100, 450}};
    for (int h = 0; h < kBoxHandles; ++h) EXPECT_EQ(p[h], expected[h]) << h;
    // The corner marks for turning stand 9 units outside the frame, so 100 becomes 91 and 1100
    // becomes 1109. Entry 4 is the middle, the point the drawing turns about.
    const auto r = DrawTrack_RotationHandles(frame(100, 200, 1100, 700));
    EXPECT_EQ(r[0], (DrawPoint{91, 191}));
    EXPECT_EQ(r[2], (DrawPoint{1109, 709}));
    EXPECT_EQ(r[4], (DrawPoint{600, 450}));
}

TEST(DrawTrackHandles, AHitFallsInTheSquareFromHalfBeforeToHalfAfter) {
    const auto p = DrawTrack_BoxHandles(frame(0, 0, 1000, 1000));
    // Squares of 60: [x - 30, x + 30).
    EXPECT_EQ(DrawTrack_HandleAt(p, -30, -30, 60, 60), 0);
    // The square is half-open: 29 still hits the handle at 0, while 30 in the next check misses.
    EXPECT_EQ(DrawTrack_HandleAt(p, 29, 29, 60, 60), 0);
    EXPECT_EQ(DrawTrack_HandleAt(p, 30, 0, 60, 60), -1);
    // Handle 3 stands at (1000, 500), so its square runs from 970 up to 1030 across and from 470
    // up to 530 down, which holds (1010, 520).
    EXPECT_EQ(DrawTrack_HandleAt(p, 1010, 520, 60, 60), 3);
    EXPECT_EQ(DrawTrack_HandleAt(p, 500, 500, 60, 60), -1);
    // Handles are tried in order: the first wins where squares overlap.
    const auto tiny = DrawTrack_BoxHandles(frame(0, 0, 20, 20));
    // The frame is 20 wide and the squares 60, so (10, 10) lies in the squares of all eight
    // handles.
    EXPECT_EQ(DrawTrack_HandleAt(tiny, 10, 10, 60, 60), 0);
}

TEST(DrawTrackCursors, BoxHandlesOfObjectsFollowTheTable) {
    // Opposite handles share a cursor: entry h equals entry h + 4, as both pull along the same
    // line.
    const int expected[kBoxHandles] = {11, 8, 10, 9, 11, 8, 10, 9};
    for (int h = 0; h < kBoxHandles; ++h) EXPECT_EQ(DrawTrack_BoxHandleCursor(h), expected[h]);
}

TEST(DrawTrackCursors, ADrawingsHandlesShowTheirDirectionByQuadrant) {
    struct Case {
        const char* what;
        std::int32_t degrees;  // the frame turned by
        int expected[kBoxHandles];
    };
    // At 45 degrees the row shifts by one place, so handle 0 shows 8, which handle 1 shows when
    // upright. At 90 degrees it shifts by two. Turns of 10 and 350 degrees are too small to leave
    // the quadrant.
    const Case cases[] = {
        {"upright: as the table", 0, {11, 8, 10, 9, 11, 8, 10, 9}},
        {"a little turned either way stays", 10, {11, 8, 10, 9, 11, 8, 10, 9}},
        {"the other way", 350, {11, 8, 10, 9, 11, 8, 10, 9}},
        {"turned by 45 degrees: one step on", 45, {8, 10, 9, 11, 8, 10, 9, 11}},
        {"turned by 90 degrees: the arrows swap", 90, {10, 9, 11, 8, 10, 9, 11, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = DrawTrack_BoxHandles(frame(0, 0, 2000, 1000));
        // The points themselves are turned about the frame's middle. The cursor function gets a
        // handle and its two neighbours, no angle, so it has to find the direction from the
        // points.
        for (DrawPoint& q : p) q = DrawGeom_Rotate(q, {1000, 500}, c.degrees);
        for (int h = 0; h < kBoxHandles; ++h)
            EXPECT_EQ(DrawTrack_DirectionCursor(p[(h + 7) % 8], p[h], p[(h + 1) % 8]),
                      c.expected[h])
                << "handle " << h;
    }
}

TEST(DrawTrackCursors, RotationCornersTakeTheirBitmapByQuadrant) {
    // The corner's bitmap follows the line from its previous to its next
    // corner: right 1, down 2, left 3, up 0.
    EXPECT_EQ(DrawTrack_RotationBitmap({0, 100}, {100, 0}), 0);   // up-right: 315
    EXPECT_EQ(DrawTrack_RotationBitmap({0, 0}, {100, 10}), 1);    // right
    EXPECT_EQ(DrawTrack_RotationBitmap({100, 0}, {90, 100}), 2);  // down
    EXPECT_EQ(DrawTrack_RotationBitmap({100, 100}, {0, 90}), 3);  // left
    // Directions are thousandths of a degree and grow clockwise on the screen, because y grows
    // downward: straight down is 90000, straight up 270000.
    EXPECT_EQ(DrawTrack_Direction({0, 0}, {0, 100}), 90000);
    EXPECT_EQ(DrawTrack_Direction({0, 0}, {0, -100}), 270000);
}

TEST(DrawGridSnap, PointsSnapByModeSpacingAndDistance) {
    struct Case {
        const char* what;
        int mode;
        std::int32_t spacing, distance, v, expected;
    };
    // In near mode with spacing 100 and distance 30, 180 is 20 from the line at 200 and snaps, 229
    // is 29 away and snaps back, and 230 is exactly 30 away and stays. Mode 2 ignores the distance
    // and takes the nearest line, also for negative values.
    const Case cases[] = {
        {"off", 0, 100, 30, 180, 180},
        {"near: too far stays", 1, 100, 30, 160, 160},
        {"near: close enough snaps", 1, 100, 30, 180, 200},
        {"near: just below the distance", 1, 100, 30, 229, 200},
        {"near: at the distance stays", 1, 100, 30, 230, 230},
        {"always", 2, 100, 0, 160, 200},
        {"always, half-way goes up", 2, 100, 0, 150, 200},
        {"always, left of the origin", 2, 100, 0, -140, -100},
        {"a spacing of 50 counts as 71", 2, 50, 0, 60, 71},
        {"a spacing of 71 stays", 2, 71, 0, 100, 71},
        {"a spacing of 72 stays", 2, 72, 0, 100, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DrawGrid_SnapCoord(c.v, 0, c.spacing, c.distance, c.mode), c.expected);
    }
    // Lines counted from 30 stand at 130 and 230. 160 is 30 from the first and 70 from the second,
    // so it goes to 130.
    EXPECT_EQ(DrawGrid_SnapCoord(160, 30, 100, 0, 2), 130);  // from the origin
}

TEST(DrawGridSnap, TheGrabbedEdgeNotTheMouseLandsOnTheGrid) {
    DrawGrid g;
    g.snapMode = 2;
    g.spacingX = g.spacingY = 100;
    // The mouse holds the body 37 units right of and 12 below the frame's corner.
    const DrawPoint grab{37, 12};
    // The mouse is at (457, 282). Less the grab this is (420, 270), which snaps to (400, 300), and
    // the grab is added back. Snapping the mouse itself would leave the edge off the grid by the
    // grab's offset.
    const DrawPoint p = DrawGrid_SnapGrab(g, {437 + 20, 312 - 30}, grab);
    EXPECT_EQ(p.x - grab.x, 400);
    EXPECT_EQ(p.y - grab.y, 300);
    // Snapped from the frame's start, the move puts its left edge on 400.
    const TrackFrame start = frame(0, 0, 500, 300);
    const TrackFrame moved = DrawTrack_ResizeRect(-1, 0, {37, 12}, p, 10000, start, nullptr);
    EXPECT_EQ(moved.left, 400);
    EXPECT_EQ(moved.top, 300);
}

TEST(DrawTrackResize, TheBodyMovesAndAHandleMovesItsSides) {
    const TrackFrame s = frame(1000, 1000, 3000, 2000);
    // Handle -1 is the body: both sides of each axis move by the distance between the two mouse
    // points, here (100, -50), so the size stays.
    EXPECT_EQ(DrawTrack_ResizeRect(-1, 0, {0, 0}, {100, -50}, 5000, s, nullptr),
              frame(1100, 950, 3100, 1950));
    EXPECT_EQ(DrawTrack_ResizeRect(4, 0, {3000, 2000}, {3500, 2200}, 5000, s, nullptr),
              frame(1000, 1000, 3500, 2200));
    // The top handle takes just the vertical part: 1000 - 200 = 800. The 500 across is dropped.
    EXPECT_EQ(DrawTrack_ResizeRect(1, 0, {2000, 1000}, {2500, 800}, 5000, s, nullptr),
              frame(1000, 800, 3000, 2000));
    // About the centre the opposite side moves the other way.
    EXPECT_EQ(DrawTrack_ResizeRect(3, kTrackAboutCentre, {3000, 0}, {3200, 0}, 5000, s, nullptr),
              frame(800, 1000, 3200, 2000));
}

TEST(DrawTrackResize, DraggingPastTheOppositeSideTurnsTheFrameOver) {
    const TrackFrame s = frame(1000, 1000, 3000, 2000);
    // The right side goes to 3000 - 2500 = 500, left of the fixed side at 1000. The sides are
    // swapped so that left stays below right, and bit 1 of dir records the flip.
    TrackFrame f = DrawTrack_ResizeRect(4, 0, {3000, 2000}, {500, 2100}, 5000, s, nullptr);
    EXPECT_EQ(f.left, 500);
    EXPECT_EQ(f.right, 1000);
    EXPECT_EQ(f.dir, 1u);
    // Now the bottom also passes the top: 2000 - 1400 = 600. Bit 2 joins bit 1, giving 3.
    f = DrawTrack_ResizeRect(4, 0, {3000, 2000}, {500, 600}, 5000, s, nullptr);
    EXPECT_EQ(f.dir, 3u);
    EXPECT_EQ(f.top, 600);
    EXPECT_EQ(f.bottom, 1000);
}

TEST(DrawTrackResize, ACornerWithTheAspectKeptGrowsToTheRatio) {
    const TrackFrame s = frame(0, 0, 2000, 1000);
    // The aspect is height over width in ten-thousandths: 1000 / 2000 gives 5000.
    const std::int32_t aspect = DrawTrack_Aspect(s);
    EXPECT_EQ(aspect, 5000);
    // To 3000 x 1000: the height follows, 3000 x 1500.
    TrackFrame f =
        DrawTrack_ResizeRect(4, kTrackKeepAspect, {2000, 1000}, {3000, 1000}, aspect, s, nullptr);
    // A width of 3000 asks for a height of 3000 * 5000 / 10000 = 1500. That is more than the
    // dragged 1000, so the height grows rather than the width shrinking.
    EXPECT_EQ(f, frame(0, 0, 3000, 1500));
    // The top-left corner: the bottom-right stays.
    f = DrawTrack_ResizeRect(0, kTrackKeepAspect, {0, 0}, {-1000, 0}, aspect, s, nullptr);
    // The size is again 3000 by 1500, but measured back from the fixed corner (2000, 1000), which
    // puts the top at -500.
    EXPECT_EQ(f, frame(-1000, -500, 2000, 1000));
    // Taller than the ratio: the width follows.
    f = DrawTrack_ResizeRect(4, kTrackKeepAspect, {2000, 1000}, {2000, 2000}, aspect, s, nullptr);
    // The height of 2000 asks for a width of 2000 * 10000 / 5000 = 4000.
    EXPECT_EQ(f, frame(0, 0, 4000, 2000));
    // An edge handle leaves the aspect alone.
    f = DrawTrack_ResizeRect(3, kTrackKeepAspect, {2000, 500}, {3000, 500}, aspect, s, nullptr);
    EXPECT_EQ(f, frame(0, 0, 3000, 1000));
    // Never smaller than the least size on an axis.
    f = DrawTrack_ResizeRect(4, kTrackKeepAspect, {2000, 1000}, {10, 10}, aspect, s, nullptr);
    EXPECT_GE(f.width(), kTrackLeastSize);
    EXPECT_GE(f.height(), kTrackLeastSize);
}

TEST(DrawTrackResize, SlopesSnapToFifteenDegreeSteps) {
    struct Case {
        std::int32_t ratio, expected;
    };
    // Ratios are tangents times 10000. The pairs of neighbouring inputs lie on either side of the
    // angle midway between two steps: tan 7.5 degrees is about 0.13165, so 1316 falls to level and
    // 1317 rises to 15 degrees, whose tangent gives 2679. Past 82.5 degrees no finite slope fits,
    // and a marker for vertical is returned.
    const Case cases[] = {{0, 0},
                          {1316, 0},
                          {1317, 2679},
                          {4141, 2679},
                          {4142, 5774},
                          {7672, 5774},
                          {7673, 10000},
                          {13031, 10000},
                          {13032, 17320},
                          {24141, 17320},
                          {24142, 37320},
                          {75957, 37320},
                          {75958, kAspectVertical}};
    for (const Case& c : cases) EXPECT_EQ(DrawTrack_SnapSlope(c.ratio), c.expected) << c.ratio;
    // A line dragged a little off level becomes level; a little off 45
    // degrees becomes 45 degrees, shrinking to the slope.
    const TrackFrame s = frame(0, 0, 0, 0);
    // The line starts as a frame of no size, so the mouse's travel is the whole size, and the
    // slope snapped is that of the drag itself.
    const int line = kTrackKeepAspect | kTrackSnapSlope;
    TrackFrame f = DrawTrack_ResizeRect(4, line, {0, 0}, {1000, 80}, 10000, s, nullptr);
    // The slope 80 / 1000 snaps to 0, yet the height is 1, not 0. The third drag below leaves a
    // width of 1 in the same way.
    EXPECT_EQ(f.height(), 1);
    f = DrawTrack_ResizeRect(4, line, {0, 0}, {1000, 1100}, 10000, s, nullptr);
    EXPECT_EQ(f.width(), 1000);
    EXPECT_EQ(f.height(), 1000);
    f = DrawTrack_ResizeRect(4, line, {0, 0}, {40, 1000}, 10000, s, nullptr);
    EXPECT_EQ(f.width(), 1);
}

TEST(DrawTrackResize, TheClampAreaPushesMovesBackAndCutsMovingSides) {
    const TrackFrame area = frame(0, 0, 10000, 10000);
    const TrackFrame s = frame(100, 100, 1100, 600);
    // The move would give left -400 and bottom 10400. It is pushed right by 400 and up by 400, so
    // the frame keeps its 1000 by 500.
    EXPECT_EQ(DrawTrack_ResizeRect(-1, 0, {0, 0}, {-500, 9800}, 10000, s, &area),
              frame(0, 9500, 1000, 10000));
    // When sizing, the right side is cut from 12000 to 10000 and the left side stays: pushing the
    // whole frame would move the fixed corner.
    EXPECT_EQ(DrawTrack_ResizeRect(4, 0, {1100, 600}, {12000, 700}, 10000, s, &area),
              frame(100, 100, 10000, 700));
    // About the centre the opposite side gives up as much.
    EXPECT_EQ(DrawTrack_ResizeRect(3, kTrackAboutCentre, {1100, 0}, {1300, 0}, 10000, s, &area),
              frame(0, 100, 1200, 600));
}

TEST(DrawTrackTurn, TheAngleRunsFromTheStartAndCtrlCutsItToFifteens) {
    const DrawPoint c{0, 0};
    EXPECT_EQ(DrawTrack_TurnAngle(c, {1000, 0}, {1000, 0}, false), 0);
    // The mouse a quarter turn on (down on the screen).
    EXPECT_EQ(DrawTrack_TurnAngle(c, {1000, 0}, {0, 1000}, false), 270);
    // Angles grow counter-clockwise on the screen: from straight down to the right is 90, and the
    // reverse above is 270, not -90.
    EXPECT_EQ(DrawTrack_TurnAngle(c, {0, 1000}, {1000, 0}, false), 90);
    // Half-degree turns show how the thousandths are cut to whole degrees.
    const DrawPoint start{1000000, 0};
    // RotateMilli turns the other way from TurnAngle's count, hence the minus sign. The radius of
    // a million keeps the rounding of the points to whole units well under a thousandth of a
    // degree.
    auto turned = [&](std::int64_t milli) { return DrawGeom_RotateMilli(start, c, -milli); };
    EXPECT_EQ(DrawTrack_TurnAngle(c, start, turned(37500), false), 38);
    // Without Ctrl 37.5 rounds up to 38. With Ctrl the angle is cut down to a step of 15, not
    // rounded to the nearest: even 43.5 below gives 30, and -10.5, which is 349.5, gives 345.
    EXPECT_EQ(DrawTrack_TurnAngle(c, start, turned(37500), true), 30);
    EXPECT_EQ(DrawTrack_TurnAngle(c, start, turned(43500), false), 44);
    EXPECT_EQ(DrawTrack_TurnAngle(c, start, turned(43500), true), 30);
    EXPECT_EQ(DrawTrack_TurnAngle(c, start, turned(45500), true), 45);
    EXPECT_EQ(DrawTrack_TurnAngle(c, start, turned(-10500), true), 345);
}

TEST(DrawPolyEdit, VerticesAreDeletedOnlyWhileTheOutlineStaysAShape) {
    std::vector<DrawPoint> open = {{0, 0}, {100, 0}, {100, 100}};
    std::vector<std::uint8_t> kinds = {0, 0, 1};
    // The kind leaves together with its point, so the two lists still match entry by entry.
    EXPECT_TRUE(DrawPoly_DeleteVertex(&open, &kinds, 1, false));
    EXPECT_EQ(open, (std::vector<DrawPoint>{{0, 0}, {100, 100}}));
    EXPECT_EQ(kinds, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_FALSE(DrawPoly_DeleteVertex(&open, &kinds, 0, false)) << "two vertices stay";
    EXPECT_EQ(open.size(), 2u);

    // Closed: the first and the last are one point; three vertices (a
    // triangle has four) is the least.
    std::vector<DrawPoint> closed = {{0, 0}, {100, 0}, {100, 100}, {0, 0}};
    std::vector<std::uint8_t> ck = {0, 0, 0, 0};
    EXPECT_TRUE(DrawPoly_CanDeleteVertex(4, true));
    EXPECT_FALSE(DrawPoly_CanDeleteVertex(3, true));
    // Deleting the first point of a closed outline also renews its repeat at the end: (100, 0)
    // becomes first and is written last as well. Otherwise the outline would no longer end where
    // it starts.
    EXPECT_TRUE(DrawPoly_DeleteVertex(&closed, &ck, 0, true));
    EXPECT_EQ(closed, (std::vector<DrawPoint>{{100, 0}, {100, 100}, {100, 0}}));
    EXPECT_FALSE(DrawPoly_DeleteVertex(&closed, &ck, 1, true));
    // Three points of an open outline could lose one, so the refusal here comes from the index
    // alone.
    EXPECT_FALSE(DrawPoly_DeleteVertex(&closed, &ck, 7, false)) << "no such vertex";
}

// A vertex's kind is that of the segment starting at it, as the outline
// draws it.
TEST(DrawPolyEdit, AVertexIsInsertedInsideASegmentWhoseHalvesKeepItsKind) {
    std::vector<DrawPoint> v = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    std::vector<std::uint8_t> kinds = {0, 4, 0, 0};
    // The index names the segment by its start vertex, and the new point goes in at index + 1. It
    // copies kind 4 from vertex 1, so both halves stay curved.
    EXPECT_TRUE(DrawPoly_InsertVertex(&v, &kinds, 1, {150, 50}));
    EXPECT_EQ(v, (std::vector<DrawPoint>{{0, 0}, {100, 0}, {150, 50}, {100, 100}, {0, 100}}));
    EXPECT_EQ(kinds, (std::vector<std::uint8_t>{0, 4, 4, 0, 0}));
    EXPECT_TRUE(DrawPoly_InsertVertex(&v, &kinds, 0, {50, 0}));
    EXPECT_EQ(kinds, (std::vector<std::uint8_t>{0, 0, 4, 4, 0, 0})) << "a straight one stays so";
    // Vertex 5 is the last of six. No segment starts there, so there is nothing to split.
    EXPECT_FALSE(DrawPoly_InsertVertex(&v, &kinds, 5, {0, 0})) << "after the last vertex";
    std::vector<DrawPoint> one = {{0, 0}};
    std::vector<std::uint8_t> k1 = {0};
    EXPECT_FALSE(DrawPoly_InsertVertex(&one, &k1, 0, {1, 1}));
}

TEST(DrawPolyEdit, CreatingAddsPointsApartUpToTheLimitAndClosesNearTheStart) {
    std::vector<DrawPoint> pts;
    std::vector<std::uint8_t> kinds;
    EXPECT_TRUE(DrawPoly_AddPoint(&pts, &kinds, {0, 0}, 0, true));
    // Nearness is measured on each axis by itself: (74, 74) is over 100 away in a straight line,
    // but neither axis reaches 75. (75, 0) passes on one axis.
    EXPECT_FALSE(DrawPoly_AddPoint(&pts, &kinds, {74, 74}, 0, true)) << "too near";
    EXPECT_TRUE(DrawPoly_AddPoint(&pts, &kinds, {75, 0}, 0, true));
    EXPECT_TRUE(DrawPoly_AddPoint(&pts, &kinds, {76, 1}, 0, false)) << "no spacing asked";
    EXPECT_FALSE(DrawPoly_NearStart(std::span(pts).first(1), {0, 0})) << "one point";
    // The closing test also goes axis by axis, with 70 still near and 71 not.
    EXPECT_TRUE(DrawPoly_NearStart(pts, {70, -70}));
    EXPECT_FALSE(DrawPoly_NearStart(pts, {71, 0}));
    // Spacing is switched off here, since the points filling the list stand one unit apart.
    while (pts.size() < kPolyMaxPoints)
        ASSERT_TRUE(
            DrawPoly_AddPoint(&pts, &kinds, {static_cast<std::int32_t>(pts.size()), 0}, 0, false));
    EXPECT_FALSE(DrawPoly_AddPoint(&pts, &kinds, {5000, 5000}, 0, false));
    EXPECT_EQ(pts.size(), std::size_t{kPolyMaxPoints});
}

}  // namespace
