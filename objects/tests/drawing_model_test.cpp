// The drawing model's rules: angles, bounds and occupied rectangles,
// direction bits, the ellipse's projection, types settled before saving,
// copying, flipping and hit testing.
#include <gtest/gtest.h>

#include "objects/drawing/drawing_geom.h"
#include "objects/tests/drawing_fixture.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"

namespace test {
namespace {

using DrawingModelTest = DrawingTest;

// The y axis points down, so angles grow clockwise on the screen: (100, 100) gives 45 degrees and
// (0, -100) gives 270. The divisor sets the unit of the result: 1 keeps thousandths of a degree,
// 1000 gives whole degrees.
TEST_F(DrawingModelTest, AngleOfTheFirstSideFollowsTheQuadrantTable) {
    struct Case {
        const char* what;
        DrawPoint p1;
        std::int32_t divisor;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"right", {100, 0}, 1, 0},
        {"down-right 45", {100, 100}, 1, 45000},
        {"up-right: 315", {100, -100}, 1, 315000},
        {"straight up: 270", {0, -100}, 1, 270000},
        {"straight down: 90", {0, 100}, 1, 90000},
        {"down-left", {-100, 100}, 1, 135000},
        {"up-left", {-100, -100}, 1, 225000},
        {"whole degrees", {100, -100}, 1000, 315},
        {"a divisor of 0 is taken as 1", {100, 100}, 0, 45000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawShape* s = DrawObj_NewShape(kShapeRect, 100, 100);
        // With the first corner at the origin, p1 itself is the direction of the first side. The
        // third corner lies 50 below p1, so in the two vertical cases all three corners are on one
        // line, and the angle must still come out.
        s->attrs.par = {DrawPoint{0, 0}, c.p1, DrawPoint{c.p1.x, c.p1.y + 50}};
        EXPECT_EQ(DrawObj_ShapeAngle(s, c.divisor), c.expected);
        // The shape was never put into a tree. TearDown frees only what is in trees_, so the test
        // has to free it here.
        DrawObj_FreeShapes(s, 0);
    }
}

TEST_F(DrawingModelTest, WholeDegreesTakeTheNeighbourThatLevelsTheFrameBest) {
    // 30.9996 degrees truncates to 30; turned back by 31 the side is level.
    DrawShape* s = DrawObj_NewShape(kShapeRect, 1000, 1000);
    s->attrs.centre = {0, 0};
    // The turned corner is stored in whole units, so the angle read back is not exactly 30999. The
    // checks below therefore take a range just under 31 degrees instead of one value.
    s->attrs.par = {DrawPoint{0, 0}, DrawGeom_RotateMilli({10000, 0}, {0, 0}, 30999),
                    DrawPoint{0, 0}};
    EXPECT_GT(DrawObj_ShapeAngle(s, 1), 30990);
    EXPECT_LT(DrawObj_ShapeAngle(s, 1), 31000);
    // Cutting off the thousandths would give 30 here, so this check fails if the levelling step is
    // ever replaced by a plain division.
    EXPECT_EQ(DrawObj_ShapeAngle(s, 1000), 31);
    DrawObj_FreeShapes(s, 0);
}

// Each child's occupied rectangle is relative to the child, while the tree's bounds join them in
// drawing coordinates and also take in x = 0.
TEST_F(DrawingModelTest, BoundsStartAtTheContentOriginAndCountOnlyDrawnShapes) {
    DrawAttrs a = g_drawDefaults;
    a.lineThick = 50;
    DrawTree* t = tree({group({at(makeBox(kShapeRect, 1000, 500, a), 500, 500),
                               at(makeBox(kShapeEllipse, 200, 200, a), 1500, 0)})});
    // The handle's half (75) is wider than half the pen (25).
    EXPECT_EQ(t->root->child->occupied, (DrawRect{-75, -75, 1150, 650}));
    // The rectangle covers x 425 to 1575 and y 425 to 1075, the ellipse x 1425 to 1775 and y -75
    // to 275. Together they reach from -75 to 1075 in y, a height of 1150. In x they would start
    // at 425, but the bounds start at 0, hence the width of 1775.
    EXPECT_EQ(t->bounds, (DrawRect{0, -75, 1775, 1150}));
    // The tree holds three shapes, but the group itself is not counted.
    EXPECT_EQ(t->shapeCount, 2);
    EXPECT_EQ(t->root->child->next->absX, 1500);
}

// The same pen is used throughout, so the margin differs only by the arrowhead: 75 without one and
// 225 where one counts. Closed shapes keep 75 even though their attributes name an end arrow.
TEST_F(DrawingModelTest, ArrowheadsWidenWhatOpenShapesOccupy) {
    DrawAttrs a = g_drawDefaults;
    a.lineThick = 50;
    DrawAttrs arrow = a;
    arrow.endKind = 1;
    struct Case {
        const char* what;
        DrawShape* shape;
        std::int32_t margin;
    };
    // The line's points run from 0 to 999 and both ends count, so it is 1000 wide like the boxes.
    // That lets one width formula serve all the cases.
    const Case cases[] = {
        {"plain line", make(kShapeLine, {0, 0}, {999, 999}, a), 75},
        {"line with an end arrow", make(kShapeLine, {0, 0}, {999, 999}, arrow), 225},
        {"rectangle never grows", makeBox(kShapeRect, 1000, 1000, arrow), 75},
        {"full ellipse never grows", makeBox(kShapeEllipse, 1000, 1000, arrow), 75},
        {"open polyline grows",
         makePoly(kShapePoly, {{0, 0}, {999, 0}, {999, 999}}, {0, 0, 0}, false, arrow), 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawRect r{};
        Shape_Send(c.shape, ShapeMsg_Occupied, &r);
        EXPECT_EQ(r.x, -c.margin);
        // The margin is added on both sides: 1000 + 2 * 75 = 1150 for a plain line, 1000 + 2 * 225
        // = 1450 with an arrowhead.
        EXPECT_EQ(r.w, 1000 + 2 * c.margin);
        DrawObj_FreeShapes(c.shape, 0);
    }
}

// Bit 0 is set when the line runs leftwards and bit 1 when it runs upwards. A line keeps its
// direction only in these bits, as its frame is the same for both diagonals, so each flip has to
// update them.
TEST_F(DrawingModelTest, LineDirectionBitsFollowItsPointsAndFlips) {
    DrawShape* s = make(kShapeLine, {500, 800}, {100, 200});
    EXPECT_EQ(s->data.dirBits, 3u);
    // Both end points belong to the frame: 500 - 100 + 1 = 401, and 800 - 200 + 1 = 601.
    EXPECT_EQ(s->width, 401);
    EXPECT_EQ(s->height, 601);
    DrawTree* t = tree({s});
    // Flag 1 is a quarter turn clockwise. The line went left and up and now goes right and up, so
    // 3 becomes 2, and width and height change places.
    DrawObj_FlipTree(t->root, 1);
    EXPECT_EQ(s->data.dirBits, 2u);
    EXPECT_EQ(s->width, 601);
    // Flag 2 mirrors left to right and toggles bit 0, so 2 becomes 3. Flag 4 below mirrors top to
    // bottom and toggles bit 1, so 3 becomes 1.
    DrawObj_FlipTree(t->root, 2);
    EXPECT_EQ(s->data.dirBits, 3u);
    DrawObj_FlipTree(t->root, 4);
    EXPECT_EQ(s->data.dirBits, 1u);
}

TEST_F(DrawingModelTest, EllipseControlPointsProjectOntoTheEllipse) {
    // The odd sizes put the corners at 0 to 2000 and 0 to 1000, so the centre is exactly (1000,
    // 500) and the projected points below are whole numbers.
    DrawShape* s = makeBox(kShapeEllipse, 2001, 1001);
    // The text layer adds that text may be given to the shape.
    EXPECT_EQ(Shape_Send(s, ShapeMsg_AttrMask), 0x37F0FF | static_cast<int>(kMaskHasText));
    // New ellipses are full: both points at the middle of the top side.
    EXPECT_EQ(s->data.ctrl[0], (DrawPoint{1000, 0}));
    // A point outside is pulled in along its line to the centre, and the inner point on the next
    // line is pushed out to the edge in the same way.
    EXPECT_EQ(DrawGeom_ProjectOnEllipse(s->attrs.par, {3000, 500}), (DrawPoint{2000, 500}));
    EXPECT_EQ(DrawGeom_ProjectOnEllipse(s->attrs.par, {1000, 900}), (DrawPoint{1000, 1000}));
    // A degenerate parallelogram has no ellipse: the point stays, nothing divides by zero.
    EXPECT_EQ(DrawGeom_ProjectOnEllipse({DrawPoint{0, 0}, DrawPoint{100, 100}, DrawPoint{200, 200}},
                                        {7, 9}),
              (DrawPoint{7, 9}));
    // Moving one control point away from the other makes the ellipse partial, and the attribute
    // mask gains the bit 0x800. The mask thus depends on the shape's current data and not on its
    // type alone.
    s->data.ctrl[1] = {1900, 500};
    EXPECT_EQ(Shape_Send(s, ShapeMsg_AttrMask), 0x37F8FF | static_cast<int>(kMaskHasText));
    DrawObj_FreeShapes(s, 0);
}

// ShapeMsg_BeforeSave rewrites the shape's type in place, choosing the plain type when the data
// fits it and the more general one otherwise.
TEST_F(DrawingModelTest, TypesAreSettledBeforeSaving) {
    DrawAttrs arrow = g_drawDefaults;
    arrow.endKind = 2;
    struct Case {
        const char* what;
        DrawShape* shape;
        int expected;
    };
    DrawShape* partial = makeBox(kShapeEllipse, 1000, 1000);
    partial->data.ctrl[1] = {999, 500};
    DrawShape* turned = makeBox(kShapeEllipse, 1000, 1000);
    DrawObj_RotateTree(turned, 500, 500, 30, 0, 0);
    // A curve's last kind has no say: 1, 1, 1, 0 still counts as all curved, whereas a 0 in the
    // middle makes the shape mixed. Freehand strokes are saved as polygons, so that type does not
    // survive a save.
    const Case cases[] = {
        {"full axis-aligned ellipse", makeBox(kShapeEllipse, 1000, 600), kShapeEllipse},
        {"partial ellipse", partial, kShapeEllipseFree},
        {"turned ellipse", turned, kShapeEllipseFree},
        {"quarter arc", make(kShapeArc, {0, 0}, {800, 600}), kShapeArc},
        {"arc with an arrowhead", make(kShapeArc, {0, 0}, {800, 600}, arrow), kShapeArcFree},
        {"curve of kinds 1 but the last",
         makePoly(kShapeCurve, {{0, 0}, {500, 500}, {1000, 0}, {1500, 500}}, {1, 1, 1, 0}, false),
         kShapeCurve},
        {"straight and curved",
         makePoly(kShapeCurve, {{0, 0}, {500, 500}, {1000, 0}, {1500, 500}}, {1, 0, 1, 0}, false),
         kShapeMixed},
        {"freehand", makePoly(kShapeFreehand, {{0, 0}, {100, 50}, {200, 0}}, {}, false),
         kShapePoly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shape_Send(c.shape, ShapeMsg_BeforeSave);
        EXPECT_EQ(c.shape->type, c.expected);
        DrawObj_FreeShapes(c.shape, 0);
    }
}

// The arrowhead turns the arc into the general type at the first save. Taking the arrowhead away
// and saving again must not turn it back, so the change of type goes one way.
TEST_F(DrawingModelTest, AnArcOnceGeneralStaysGeneral) {
    DrawShape* s = make(kShapeArc, {0, 0}, {800, 600});
    s->attrs.endKind = 1;
    Shape_Send(s, ShapeMsg_BeforeSave);
    s->attrs.endKind = 0;
    Shape_Send(s, ShapeMsg_BeforeSave);
    EXPECT_EQ(s->type, kShapeArcFree);
    DrawObj_FreeShapes(s, 0);
}

TEST_F(DrawingModelTest, FreehandShapesAreNeverFilled) {
    // The default attributes passed in carry a face colour, so it is the making of a freehand
    // shape that has to drop it.
    DrawShape* s = makePoly(kShapeFreehand, {{0, 0}, {100, 50}, {200, 0}}, {}, false);
    EXPECT_EQ(s->attrs.faceColor, kDrawNoColor);
    EXPECT_EQ(s->attrs.gradient.style, 0);
    EXPECT_FALSE(DrawStyle_IsFilled(s->attrs));
    DrawObj_FreeShapes(s, 0);
}

TEST_F(DrawingModelTest, OpeningAClosedPolygonSeparatesItsEnds) {
    // The last vertex repeats the first, as is usual for a closed outline. Opening the shape has
    // to pull these two apart, or it would still look closed.
    DrawShape* s = makePoly(kShapePoly, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}}, {}, true);
    EXPECT_EQ(Shape_Send(s, ShapeMsg_IsClosed), 1);
    Shape_Send(s, ShapeMsg_OpenAt, nullptr, 0);
    EXPECT_EQ(Shape_Send(s, ShapeMsg_IsClosed), 0);
    // The list starts after vertex 0 and its last vertex moved off by 150.
    ASSERT_EQ(s->data.vertices.size(), 4u);
    EXPECT_EQ(s->data.vertices[0], (DrawPoint{1000, 0}));
    // The end that met the new start at (1000, 0) moves by 150 on both axes. The frame follows it:
    // from 0 to 1150 is a width of 1151.
    EXPECT_EQ(s->data.vertices[3], (DrawPoint{1150, 150}));
    EXPECT_EQ(s->width, 1151);
    DrawObj_FreeShapes(s, 0);
}

// Texts live in two places, data.boxText for a text box and attrs.text for other shapes, and a
// copy must duplicate both. Both trees are freed in TearDown, so a text shared between them would
// be freed twice.
TEST_F(DrawingModelTest, CopiesAreDeepAndFreedOnTheirOwn) {
    DrawAttrs a = g_drawDefaults;
    a.etc |= kEtcHasText;
    DrawShape* text = makeBox(kShapeTextBox, 1000, 500);
    fill(text->data.boxText, "box");
    DrawShape* rect = makeBox(kShapeRect, 800, 400, a);
    fill(rect->attrs.text, "rect");
    DrawShape* poly = makePoly(kShapeCurve, {{0, 0}, {500, 500}, {900, 0}}, {1, 1, 1}, false);
    DrawTree* t = tree({group({text, at(rect, 0, 600), at(poly, 1000, 0)})});
    DrawTree* copy = DrawObj_CopyDrawing(t);
    ASSERT_NE(copy, nullptr);
    trees_.push_back(copy);
    const DrawShape* c = copy->root->child;
    EXPECT_NE(c->data.boxText, text->data.boxText);
    EXPECT_EQ(textOf(c->data.boxText), "box");
    EXPECT_EQ(textOf(c->next->attrs.text), "rect");
    EXPECT_EQ(c->next->next->data.vertices, poly->data.vertices);
    // The curve has no text, so only the text box and the rectangle are listed.
    EXPECT_EQ(DrawObj_TextsOf(copy).size(), 2u);
}

TEST_F(DrawingModelTest, TreesNestNoDeeperThanTheLimit) {
    DrawShape* inner = makeBox(kShapeRect, 100, 100);
    // The rectangle is level 1 and each pass wraps one group around it, so the loop ends with
    // exactly kMaxShapeDepth levels.
    for (int depth = 1; depth < kMaxShapeDepth; ++depth) inner = group({inner});
    DrawTree* t = tree({inner});
    EXPECT_EQ(DrawObj_TreeDepth(t->root), kMaxShapeDepth);
    DrawTree* copy = DrawObj_CopyDrawing(t);
    ASSERT_NE(copy, nullptr);
    DrawObj_FreeDrawing(copy);
    // One more group goes over the limit, and the copy is refused with a null result. The old root
    // hangs below the new group, so freeing t in TearDown still reaches every shape.
    t->root = group({t->root});
    EXPECT_EQ(DrawObj_CopyDrawing(t), nullptr);
}

// One bad shape rejects the whole tree, even when a good shape comes before it.
TEST_F(DrawingModelTest, AnEmptyGroupOrAnEmptyPolygonCannotBeExported) {
    DrawTree* fine = tree({group({makeBox(kShapeRect, 100, 100)})});
    EXPECT_EQ(DrawObj_IsTreeExportable(fine->root), 1);
    DrawTree* empty = tree({makeBox(kShapeRect, 100, 100), group({})});
    EXPECT_EQ(DrawObj_IsTreeExportable(empty->root), 0);
    DrawShape* poly = makePoly(kShapePoly, {{0, 0}, {10, 10}}, {}, false);
    // Only the list is emptied. The frame keeps the size it got when the shape was made, so the
    // answer has to come from the vertices and not from the width.
    poly->data.vertices.clear();
    EXPECT_EQ(DrawObj_IsTreeExportable(tree({poly})->root), 0);
}

// Later shapes lie in front of earlier ones. A hit inside a group returns the child that was hit,
// not the group.
TEST_F(DrawingModelTest, HitTestingTakesTheFrontmostShapeInsideGroups) {
    DrawAttrs filled = g_drawDefaults;
    DrawShape* back = makeBox(kShapeRect, 2000, 2000, filled);
    DrawShape* front = makeBox(kShapeEllipse, 1000, 1000, filled);
    DrawTree* t =
        tree({back, group({at(makeBox(kShapeRect, 200, 200), 3000, 3000), at(front, 500, 500)})});
    // The ellipse covers 500 to 1499 with its centre near (1000, 1000), so both it and the
    // rectangle behind contain this point. At (560, 560) the distance to the centre is about 622,
    // more than the radius of 500.
    EXPECT_EQ(DrawObj_HitTestShapes(t->root, 1000, 1000), front);
    EXPECT_EQ(DrawObj_HitTestShapes(t->root, 100, 100), back);
    EXPECT_EQ(DrawObj_HitTestShapes(t->root, 9000, 9000), nullptr);
    // Outside the ellipse but inside its box: the rectangle behind.
    EXPECT_EQ(DrawObj_HitTestShapes(t->root, 560, 560), back);
}

TEST_F(DrawingModelTest, UnfilledShapesAreHitOnTheirOutlineOnly) {
    DrawAttrs hollow = g_drawDefaults;
    hollow.faceColor = kDrawNoColor;
    DrawShape* s = makeBox(kShapeRect, 2000, 2000, hollow);
    DrawTree* t = tree({s});
    EXPECT_EQ(DrawObj_HitTestShapes(t->root, 1000, 1000), nullptr);
    // The point is 10 below the top side and still hits, so the outline takes clicks a little way
    // off the exact line.
    EXPECT_EQ(DrawObj_HitTestShapes(t->root, 1000, 10), s);
    // A text box without a line still hits over its whole area.
    DrawAttrs none = hollow;
    none.lineColor = kDrawNoColor;
    DrawShape* box = makeBox(kShapeTextBox, 2000, 2000, none);
    EXPECT_EQ(DrawObj_HitTestShapes(tree({box})->root, 1000, 1000), box);
}

TEST_F(DrawingModelTest, MirroringAGroupMirrorsItsChildrenAndSwapsEllipseArrowKinds) {
    DrawAttrs a = g_drawDefaults;
    a.startKind = 1;
    a.endKind = 3;
    DrawShape* left = makeBox(kShapeRect, 1000, 1000);
    DrawShape* ell = makeBox(kShapeEllipse, 1000, 1000, a);
    ell->data.ctrl = {DrawPoint{500, 0}, DrawPoint{999, 500}};
    DrawShape* g = group({left, at(ell, 3000, 0)});
    DrawTree* t = tree({g});
    DrawObj_SetAbsolute(t->root, 0, 0);
    DrawObj_FlipTree(t->root, 2);
    // Mirroring works within the group's width of 4000: a child goes to 4000 - posX - width. The
    // rectangle moves from 0 to 3000 and the ellipse from 3000 to 0.
    EXPECT_EQ(left->posX, 3000);
    EXPECT_EQ(ell->posX, 0);
    // The start and end arrowheads change places, 1 and 3 becoming 3 and 1.
    EXPECT_EQ(ell->attrs.startKind, 3);
    EXPECT_EQ(ell->attrs.endKind, 1);
    EXPECT_EQ(g->width, 4000);
}

TEST_F(DrawingModelTest, RescalingMapsEveryShapeToTheNewSize) {
    DrawShape* poly = makePoly(kShapePoly, {{0, 0}, {1000, 1000}}, {}, false);
    DrawTree* t = tree({group({makeBox(kShapeRect, 1000, 1000), at(poly, 1000, 0)})});
    t->root->posX = 0;
    FloatObj obj;
    obj.code = 11;
    obj.pic.source = kPicDrawing;
    obj.pic.drawing = t;
    obj.geom.innerWidth = 2000;
    obj.geom.innerHeight = 1000;
    ASSERT_EQ(DrawObj_ResizeTree(&obj, 4000, 500, ResizeNotify::kYes, 0), 1);
    // The drawing becomes twice as wide and half as high. Positions and vertices scale alike: x
    // 1000 goes to 2000, and the vertex (1000, 1000) goes to (2000, 500).
    EXPECT_EQ(poly->posX, 2000);
    EXPECT_EQ(poly->data.vertices[1], (DrawPoint{2000, 500}));
    // The corners are scaled, not the width. The right corner goes from 999 to 1998, and counting
    // both ends gives 1999 instead of 2000.
    EXPECT_EQ(t->root->child->width, 1999);
    // No old extent: nothing to scale by, nothing divided by zero.
    obj.geom.innerWidth = 0;
    EXPECT_EQ(DrawObj_ResizeTree(&obj, 10, 10, ResizeNotify::kYes, 0), 0);
    // The tree belongs to trees_ and is freed in TearDown, so it is detached before the local
    // object goes away.
    obj.pic.drawing = nullptr;
}

// A drawing of one shape resized without telling the shape (a template
// inserted at a given size) still takes the new size in every point: a
// polygon's vertices, an ellipse's control points.
TEST_F(DrawingModelTest, RescalingWithoutNotifyingMapsTheTopShapesPoints) {
    struct Case {
        const char* what;
        DrawShape* shape;
    } cases[] = {
        {"polygon", makePoly(kShapePoly, {{0, 0}, {1000, 1000}, {0, 1000}}, {}, true)},
        {"arc", makeBox(kShapeEllipse, 1000, 1000)},
    };
    // A new ellipse has both control points in one place. Setting them apart lets the test see
    // that each is mapped by itself.
    cases[1].shape->data.ctrl = {DrawPoint{500, 0}, DrawPoint{999, 500}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawShape* s = c.shape;
        DrawTree* t = tree({s});
        FloatObj obj;
        obj.code = 11;
        obj.pic.source = kPicDrawing;
        obj.pic.drawing = t;
        obj.geom.innerWidth = s->width;
        obj.geom.innerHeight = s->height;
        const std::int32_t w = s->width, h = s->height;
        // The factors are in ten-thousandths. The ellipse, 1000 by 1000, gets 20000 and 5000, so
        // its control point (999, 500) has to land on (1998, 250). The polygon is 1001 high and
        // 1001 / 2 is cut to 500, so its vertical factor falls just short of 5000.
        const std::int32_t sx = L20_MulDiv(2 * w, 10000, w), sy = L20_MulDiv(h / 2, 10000, h);
        auto mapped = [&](DrawPoint p) {
            return DrawPoint{L20_MulDiv(p.x, sx, 10000), L20_MulDiv(p.y, sy, 10000)};
        };
        // The resize changes the shape in place, so the old points are copied first to work out
        // the expected ones.
        const std::vector<DrawPoint> vertices = s->data.vertices;
        const auto ctrl = s->data.ctrl;
        ASSERT_EQ(DrawObj_ResizeTree(&obj, 2 * w, h / 2, ResizeNotify::kNo, 0), 1);
        for (std::size_t i = 0; i < vertices.size(); ++i)
            EXPECT_EQ(s->data.vertices[i], mapped(vertices[i])) << i;
        // Only the polygon has vertices, so an empty list means that this is the ellipse and its
        // control points are to be compared.
        if (vertices.empty()) {
            EXPECT_EQ(s->data.ctrl[0], mapped(ctrl[0]));
            EXPECT_EQ(s->data.ctrl[1], mapped(ctrl[1]));
        }
        obj.pic.drawing = nullptr;
    }
}

TEST_F(DrawingModelTest, ShearWithoutDivisorDoesNothing) {
    DrawShape* s = makeBox(kShapeRect, 1000, 1000);
    const auto before = s->attrs.par;
    // The second number divides, so 0 has to be caught before any corner is touched.
    DrawObj_ShearTree(s, 5, 0);
    EXPECT_EQ(s->attrs.par, before);
    // x -= y / 2: the bottom side moves 499 left, and the corners are made
    // relative to their new bounds.
    DrawObj_ShearTree(s, 1, 2);
    // The lower right corner (999, 999) moves to x 500 and the lower left one to -499. Shifting
    // everything right by 499 puts the first corner at 499, the lower right one at 999 and the
    // upper right one at 1498, which makes the width 1499.
    EXPECT_EQ(s->attrs.par[0].x, 499);
    EXPECT_EQ(s->attrs.par[2].x, 999);
    EXPECT_EQ(s->width, 1499);
    DrawObj_FreeShapes(s, 0);
}

TEST_F(DrawingModelTest, DefaultsComeFromTheSectionWithMarginsKeptInRange) {
    test::TestHome home;
    // An argument of 1 loads the defaults and 0 saves them. No keys have been written yet, so the
    // three checks below see the values used for missing keys.
    DrawObj_LoadSaveDefaults(1);
    EXPECT_EQ(g_drawDefaults.lineThick, 50);
    EXPECT_EQ(g_drawDefaults.faceColor, 0x0000FFFF);
    EXPECT_EQ(g_drawDefaults.hMargin, 71);
    L20_WriteIniInt("DrawingObject", "hmargin", 8000, "JWDW.INI");
    L20_WriteIniInt("DrawingObject", "line_width", 120, "JWDW.INI");
    L20_WriteIniInt("DrawingObject", "flag", 0x30011, "JWDW.INI");
    DrawObj_LoadSaveDefaults(1);
    // A margin out of range becomes 0. It is neither cut to the largest allowed value nor put back
    // to the default of 71.
    EXPECT_EQ(g_drawDefaults.hMargin, 0);
    EXPECT_EQ(g_drawDefaults.lineThick, 120);
    // Only the low part of the stored flag is taken over: 0x30011 loses 0x30000 and leaves 0x11.
    EXPECT_EQ(g_drawDefaults.etc, 0x11u);
    g_drawDefaults.vMargin = 300;
    DrawObj_LoadSaveDefaults(0);
    // The defaults in memory are reset between saving and loading, so the 300 checked below can
    // only have come from the file.
    g_drawDefaults = DrawObj_BuiltInDefaults();
    DrawObj_LoadSaveDefaults(1);
    EXPECT_EQ(g_drawDefaults.vMargin, 300);
}

}  // namespace
}  // namespace test
