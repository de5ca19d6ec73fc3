// RTF output of drawings: property lines, free forms, hatch pictures and
// the whole shape group of a drawing.
#include <gtest/gtest.h>

#include "objects/drawing/rtf_shapes.h"
#include "objects/tests/drawing_fixture.h"

namespace test {
namespace {

class RtfShapesTest : public DrawingTest {
  protected:
    // Writes the properties common to shapes into a fresh writer, without the group around them,
    // so a test can compare the bare property text.
    std::string props(DrawShape* s, std::int32_t parentAngle = 0) {
        RtfShapeWriter w;
        RtfShape_CommonProps(w, *s, false, parentAngle, RtfFill::kWith, RtfLine::kWith,
                             RtfForm::kShape);
        return w.text();
    }
    // Wraps a tree in the object DrawObj_WriteRtf expects. The object holds the caller's pointer,
    // and the tests set pic.drawing back to null before the object goes out of scope.
    FloatObj drawingObj(DrawTree* t, std::int32_t w, std::int32_t h) {
        FloatObj obj;
        obj.code = 11;
        obj.pic.source = kPicDrawing;
        obj.pic.drawing = t;
        obj.geom.innerWidth = w;
        obj.geom.innerHeight = h;
        return obj;
    }
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Drawing units are 1/1800 inch and lineWidth is in EMU, 914400 to the inch, so a thickness of 50
// gives 50 * 508 = 25400. The exact comparison proves that neither colour is written.
TEST_F(RtfShapesTest, ABlackLineAndAWhiteFaceAreDefaultsLeftUnwritten) {
    DrawAttrs a = g_drawDefaults;
    a.lineColor = 0;
    a.lineThick = 50;
    a.faceColor = 0xFFFFFF;
    DrawShape* s = makeBox(kShapeRect, 1000, 500, a);
    EXPECT_EQ(props(s), "{\\sp{\\sn lineWidth}{\\sv 25400}}");
    DrawObj_FreeShapes(s, 0);
}

// Angles are written in 1/65536 degree: 30 * 65536 = 1966080. Colours are written as plain decimal
// numbers, 0xFF as 255 and 0x00FF00 as 65280. The line runs from (500,0) to (0,500), leftwards but
// downwards, so it is flipped horizontally and not vertically.
TEST_F(RtfShapesTest, PropertyLinesOfLinesFillsAndRotation) {
    DrawAttrs none = g_drawDefaults;
    none.lineColor = kDrawNoColor;
    none.faceColor = kDrawNoColor;
    DrawAttrs arrows = g_drawDefaults;
    arrows.startKind = 1;
    arrows.endKind = 2;
    arrows.lineStyle = 3;
    arrows.lineColor = 0xFF;
    DrawAttrs hatch = g_drawDefaults;
    hatch.tileKind = kTileHatch | 1;
    hatch.tileColor = 0x00FF00;
    DrawShape* turned = makeBox(kShapeRect, 1000, 1000);
    DrawObj_RotateTree(turned, 500, 500, 30, 0, 0);
    struct Case {
        const char* what;
        DrawShape* shape;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"no line, no fill",
         makeBox(kShapeRect, 100, 100, none),
         {"{\\sp{\\sn fLine}{\\sv 0}}", "{\\sp{\\sn fFilled}{\\sv 0}}"},
         {"lineColor", "fillColor"}},
        {"dashes and arrowheads",
         make(kShapeLine, {500, 0}, {0, 500}, arrows),
         {"{\\sp{\\sn fFlipH}{\\sv 1}}", "{\\sp{\\sn lineColor}{\\sv 255}}",
          "{\\sp{\\sn lineDashing}{\\sv 3}}", "{\\sp{\\sn lineStartArrowHead}{\\sv 1}}",
          "{\\sp{\\sn lineEndArrowHead}{\\sv 2}}", "{\\sp{\\sn fArrowheadsOK}{\\sv 1}}"},
         {"fFlipV", "fLine"}},
        {"hatch",
         makeBox(kShapeRect, 100, 100, hatch),
         {"{\\sp{\\sn fillBackColor}{\\sv 65535}}", "{\\sp{\\sn fillColor}{\\sv 65280}}",
          "{\\sp{\\sn fillType}{\\sv 1}}", "{\\sp{\\sn fillBlip}{\\sv {\\pict"},
         {"fFilled"}},
        {"turned by 30 degrees", turned, {"{\\sp{\\sn rotation}{\\sv 1966080}}"}, {}},
    };
    // The table holds bare pointers, so each shape is freed here once its text has been checked.
    // The absent entries are matched as substrings: "fLine" would also find a longer name that
    // starts with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = props(c.shape);
        for (const std::string& p : c.present) EXPECT_TRUE(has(text, p)) << p << "\n" << text;
        for (const std::string& p : c.absent) EXPECT_FALSE(has(text, p)) << p << "\n" << text;
        DrawObj_FreeShapes(c.shape, 0);
    }
}

// (The writer breaks its lines before 255 characters.)
TEST_F(RtfShapesTest, AGradientCentredAt50WritesOnlyTheCommonFocus) {
    // The two colours come out in reverse: the second, 0x0000FF, becomes fillColor 255 and the
    // first becomes fillBackColor 16777215. The angle of 90 is written as 270 degrees, 270 * 65536
    // = 17694720.
    DrawAttrs a = g_drawDefaults;
    a.gradient = {0xFFFFFF, 0x0000FF, 1, 90, 50, 50, 50};
    DrawShape* s = makeBox(kShapeRect, 100, 100, a);
    const std::string text = props(s);
    EXPECT_TRUE(has(text,
                    "{\\sp{\\sn fillType}{\\sv 7}}{\\sp{\\sn JWDfillType}{\\sv 1}}"
                    "{\\sp{\\sn fillAngle}{\\sv 17694720}}{\\sp{\\sn fillFocus}{\\sv 50}}"
                    "{\\sp{\\sn fillColor}{\\sv 255}}{\\sp{\\sn fillBackColor}{\\sv 16777215}}"
                    "{\\sp{\\sn fFilled}{\\sv 1}}\n{\\sp{\\sn fillShape}{\\sv 1}}"))
        << text;
    // With 50 in the last three gradient values, fillFocus alone carries the focus, and neither of
    // these extra properties may appear.
    EXPECT_FALSE(has(text, "JWDfillFocus"));
    EXPECT_FALSE(has(text, "JWDfillSteps"));
    DrawObj_FreeShapes(s, 0);
}

TEST_F(RtfShapesTest, PicturePathsAreEscaped) {
    DrawAttrs a = g_drawDefaults;
    a.tileKind = kTilePicture;
    std::strcpy(a.fill.name.data(), "/x/a}{\\par b\xEA\xB0\x80.png");
    DrawShape* s = makeBox(kShapeRect, 100, 100, a);
    const std::string text = props(s);
    EXPECT_TRUE(has(text, "{\\sp{\\sn fillBlipName}{\\sv /x/a\\}\\{\\\\par b\\u-21504?.png}}"))
        << text;
    DrawObj_FreeShapes(s, 0);
}

// Coordinates go from 1/1800 inch to twips, a factor of 0.8: (1800,900) becomes (1440,720). In
// both lists the second number counts the entries that follow. Each segment adds the pair 1;44032,
// so the open form's two segments give 2 + 2 * 2 + 1 = 7 entries.
TEST_F(RtfShapesTest, FreeFormsListTheirVerticesAndSegments) {
    DrawAttrs a = g_drawDefaults;
    DrawShape* open = makePoly(kShapePoly, {{0, 0}, {1800, 900}, {3600, 0}}, {}, false, a);
    RtfShapeWriter w;
    ShapeRtfArgs args{&w, 0};
    Shape_Send(open, ShapeMsg_RtfProps, &args);
    EXPECT_TRUE(has(w.text(), "\n{\\sp{\\sn pVerticies}{\\sv 8;3;(0,0);(1440,720);(2880,0)}}"))
        << w.text();
    EXPECT_TRUE(
        has(w.text(), "\n{\\sp{\\sn pSegmentInfo}{\\sv 2;7;16384;44032;1;44032;1;44032;32768}}"))
        << w.text();
    EXPECT_TRUE(has(w.text(), "{\\sp{\\sn geoRight}{\\sv 2880}}")) << w.text();
    // A closed form repeats its first point at the end, so four points make three segments.
    // Closing adds 24577 before the final 32768: 2 + 3 * 2 + 1 + 1 = 10 entries.
    DrawShape* closed = makePoly(kShapePoly, {{0, 0}, {1800, 900}, {3600, 0}, {0, 0}}, {}, true, a);
    RtfShapeWriter c;
    ShapeRtfArgs cargs{&c, 0};
    Shape_Send(closed, ShapeMsg_RtfProps, &cargs);
    EXPECT_TRUE(has(c.text(), "{\\sv 2;10;16384;44032;1;44032;1;44032;1;44032;24577;32768}}"))
        << c.text();
    DrawObj_FreeShapes(open, 0);
    DrawObj_FreeShapes(closed, 0);
}

TEST_F(RtfShapesTest, RoundedAndHalfCircleRectanglesAreShapeType2) {
    DrawAttrs a = g_drawDefaults;
    a.etc = kEtcRoundEdge | kEtcHalfCircle;
    DrawShape* s = makeBox(kShapeRect, 100, 100, a);
    RtfShapeWriter w;
    ShapeRtfArgs args{&w, 0};
    Shape_Send(s, ShapeMsg_RtfProps, &args);
    // rfind from position 0 can match only at the start, so this also checks that the shape type
    // comes before the other properties.
    EXPECT_EQ(
        w.text().rfind("{\\sp{\\sn shapeType}{\\sv 2}}{\\sp{\\sn adjustValue}{\\sv 10800}}", 0), 0u)
        << w.text();
    DrawObj_FreeShapes(s, 0);
}

// Drawings in front are written at 8192 plus their key, 5 giving 8197. Those behind the text keep
// their key but stop at 8191, so 9000 is cut down and can't rise into the front range.
TEST_F(RtfShapesTest, TheDrawingsHeightComesFromItsKeyAndLayer) {
    DrawTree* t = tree({makeBox(kShapeRect, 1800, 900)});
    FloatObj obj = drawingObj(t, 1800, 900);
    struct Case {
        std::uint32_t key;
        const char* expected;
    };
    for (const Case& c : {Case{5, "\\dodhgt8197"}, Case{kZKeyBehind | 9000, "\\dodhgt8191"},
                          Case{kZKeyBehind | 12, "\\dodhgt12"}}) {
        t->zKey = c.key;
        RtfShapeWriter w;
        ASSERT_EQ(DrawObj_WriteRtf(w, obj, 0, 0), 1);
        EXPECT_TRUE(has(w.text(), c.expected)) << w.text();
    }
    obj.pic.drawing = nullptr;
}

TEST_F(RtfShapesTest, AWholeRectangleDrawing) {
    DrawAttrs a = g_drawDefaults;
    a.lineColor = 0;
    a.lineThick = 50;
    a.faceColor = 0xFFFFFF;
    DrawTree* t = tree({makeBox(kShapeRect, 1800, 900, a)});
    t->zKey = 3;
    FloatObj obj = drawingObj(t, 1800, 900);
    obj.flow = kFlowBeside;
    RtfShapeWriter w;
    // Taking an id here uses it up, so the drawing gets the next one. Nothing that takes an id may
    // come between this line and the write.
    const std::int32_t id = DrawObj_NextShapeId() + 1;
    ASSERT_EQ(DrawObj_WriteRtf(w, obj, 900, 1800), 1);
    // Right and bottom are the last twip inside the shape: 720 + 1440 - 1 = 2159 and 3425 + 720 -
    // 1 = 4144. The \shprslt group repeats the drawing in the older \do form, which gives sizes
    // instead, and its height is 8192 + 3 = 8195.
    const std::string expected =
        "\n{\\shp {\\*\\shpinst \\shpleft720\\shptop3425\\shpright2159\\shpbottom4144"
        "\\shpfhdr0\\shpbxcolumn\\shpbypage\\shpwr2\\shpwrk0\\shpfblwtxt0\\shpz3\\shplid" +
        std::to_string(id) +
        "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn lineWidth}{\\sv 25400}}}\n"
        "{\\shprslt \n{\\*\\do\\dobxcolumn\\dobypage\\dodhgt8195\\dprect"
        "\\dpx720\\dpy3425\\dpxsize1440\\dpysize720}\n}\n}\n";
    EXPECT_EQ(w.text(), expected);
    obj.pic.drawing = nullptr;
}

// A failure in one shape's text must come back as the result of the whole drawing.
TEST_F(RtfShapesTest, AShapeTextThatCannotBeWrittenFailsTheDrawing) {
    DrawShape* box = makeBox(kShapeTextBox, 1000, 500);
    FloatObj obj = drawingObj(tree({box}), 1000, 500);
    RtfShapeWriter w;
    EXPECT_EQ(DrawObj_WriteRtf(w, obj, 0, 0), 0);
    obj.pic.drawing = nullptr;
}

TEST_F(RtfShapesTest, HatchPicturesAreMetafilesOfTheirPattern) {
    // The pattern's eight bytes, fe 7d bb d7 ef d7 bb 7d, serve twice: repeated, they make the
    // 16-byte blipuid, and one by one they are the bitmap rows. Their zero bits form crossing
    // diagonals.
    const std::string blip = RtfShape_HatchBlip(5);
    EXPECT_TRUE(
        has(blip, "\\wmetafile8\\bliptag235{\\*\\blipuid fe7dbbd7efd7bb7dfe7dbbd7efd7bb7d}"))
        << blip;
    // Header of 9 words, a file of 57 words, one object.
    EXPECT_TRUE(has(blip, "}010009000003390000000100")) << blip;
    // The rows as stored, each padded to four bytes.
    EXPECT_TRUE(has(blip, "fe0000007d000000bb000000d7000000ef000000d7000000bb0000007d000000"))
        << blip;
    // An index without a pattern gives an empty string, not a metafile without rows.
    EXPECT_EQ(RtfShape_HatchBlip(6), "");
}

}  // namespace
}  // namespace test
