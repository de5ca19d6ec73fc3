/*
 * Checks how a drawing context turns layout units, 1800 to the inch, into pixels and back, and how
 * clips, scrolling, gradients and refused calls behave. Cases that only ask for answers use a
 * recording context; cases that look at colours draw into a memory context at 96 dpi, where a
 * pixel is 18.75 units at scale 1, and read its image. Each test makes its own contexts, so scale,
 * clip and scroll position do not carry over. The pending error belongs to no context, so the test
 * that provokes errors clears it itself.
 */
#include <gtest/gtest.h>

#include "platform/draw/draw_context.h"
#include "platform/draw/tests/draw_test_support.h"
#include "platform/errors.h"

namespace {

// Destroys its context at the end of the scope, also when an ASSERT leaves the test early. A copy
// would destroy the same handle twice, so build one in place and do not copy it.
struct Context {
    explicit Context(HDC made) : dc(made) {}
    ~Context() { L20_DcDestroy(dc); }
    HDC dc;
};

// One conversion with its expected result. The same scale, origin and scroll go to both axes, so a
// row checks X and Y together.
struct UnitRow {
    int dpi;
    // The scale is the fraction nx/dx: 25000/10000 is 2.5, which turns the 96 pixels of an inch
    // into 240.
    int nx, dx;          // scale
    // In units. The origin is added and the scroll position subtracted: 1800 - 900 = 900 units, 48
    // pixels at 96 dpi, in either row.
    int origin, scroll;  // x
    std::int32_t units;
    std::int32_t pixels;
    const char* what;
};

// At scale 1 a position becomes units x dpi / 1800, rounded to nearest on both sides of zero:
// -1791 gives -95.52 and so -96, where cutting off the fraction would give -95.
TEST(DrawConversions, UnitsToPixels) {
    const UnitRow rows[] = {
        {96, 1, 1, 0, 0, 1800, 96, "one inch at 96 dpi"},
        {96, 1, 1, 0, 0, 250, 13, "10 pt rounds to nearest (13.33)"},
        {96, 1, 1, 0, 0, 1791, 96, "95.52 rounds up"},
        {1200, 1, 1, 0, 0, 250, 167, "10 pt at 1200 dpi (166.67)"},
        {120, 1, 1, 0, 0, 15, 1, "one pixel at 120 dpi"},
        {96, 25000, 10000, 0, 0, 1800, 240, "zoom 250 %"},
        {96, 500, 1000, 0, 0, 1800, 48, "zoom 50 %"},
        {96, 1, 1, -900, 0, 1800, 48, "origin moves the corner"},
        {96, 1, 1, 0, 900, 1800, 48, "scrolled by half an inch"},
        {96, 1, 1, 0, 0, -1800, -96, "negative positions"},
        {96, 1, 1, 0, 0, -1791, -96, "negative rounds to nearest"},
    };
    for (const auto& row : rows) {
        // The device is smaller than some of the results (240 pixels against 100), so a conversion
        // must not be limited to the visible size.
        Context c(L20_DcCreateRecording(100, 100, row.dpi));
        L20_DcSetScale(c.dc, row.nx, row.dx, row.nx, row.dx);
        L20_DcSetOrigin(c.dc, row.origin, row.origin);
        L20_DcScrollTo(c.dc, row.scroll, row.scroll, 20);
        EXPECT_EQ(L20_DcLogToPixX(c.dc, row.units), row.pixels) << row.what;
        EXPECT_EQ(L20_DcLogToPixY(c.dc, row.units), row.pixels) << row.what;
        // Back again lands within half a pixel.
        std::int32_t back = L20_DcPixToLogX(c.dc, row.pixels);
        // The tolerance is half a pixel in units plus one for rounding. 250 units become 13
        // pixels, which is 243.75 units, about 6 away; a pixel is 19 units here, so 10 is allowed.
        EXPECT_LE(std::abs(back - row.units), L20_DcPixToLogW(c.dc, 1) / 2 + 1) << row.what;
    }
}

TEST(DrawConversions, LengthsAndLogicalInches) {
    Context c(L20_DcCreateRecording(800, 600, 96));
    EXPECT_EQ(L20_DcLogToPixW(c.dc, 1800), 96);
    EXPECT_EQ(L20_DcPixToLogW(c.dc, 96), 1800);
    EXPECT_EQ(L20_DcPixToLogH(c.dc, 1), 19);  // 18.75
    // Logical inches convert by a fixed 1.25 here: 96 gives 120 and 800 gives 1000. The same call
    // is repeated after the scale changes to show that it stays put.
    EXPECT_EQ(L20_DcWinToLogW(c.dc, 96), 120);
    EXPECT_EQ(L20_DcWinToLogH(c.dc, 800), 1000);
    // Different factors across (2) and down (3), so mixing up the axes would show in the lengths
    // below.
    L20_DcSetScale(c.dc, 2, 1, 3, 1);
    EXPECT_EQ(L20_DcLogToPixW(c.dc, 1800), 192);
    EXPECT_EQ(L20_DcLogToPixH(c.dc, 1800), 288);
    EXPECT_EQ(L20_DcPixToLogW(c.dc, 192), 1800);
    EXPECT_EQ(L20_DcWinToLogW(c.dc, 96), 120) << "logical inches ignore the zoom";
    int dpiX = 0, dpiY = 0, w = 0, h = 0;
    EXPECT_EQ(L20_DcGetResolution(c.dc, &dpiX, &dpiY), 1);
    EXPECT_EQ(L20_DcGetPixelSize(c.dc, &w, &h), 1);
    EXPECT_EQ(dpiX, 96);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST(DrawConversions, LargeProductsDoNotOverflow) {
    Context c(L20_DcCreateRecording(100, 100, 9600));
    L20_DcSetScale(c.dc, 100000, 1, 100000, 1);
    // 2^31 units x 10^5 x 9600 overflows 64 bits; the answer is clamped.
    EXPECT_EQ(L20_DcLogToPixX(c.dc, std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::int32_t>::max());
    L20_DcSetScale(c.dc, 1, 1, 1, 1);
    // 2000000000 x 9600 / 1800 is about 10.7 billion, past the 32-bit range even at scale 1, so
    // the largest value comes back instead of a wrapped one.
    EXPECT_EQ(L20_DcLogToPixX(c.dc, 2000000000), std::numeric_limits<std::int32_t>::max());
    L20_DcSetScale(c.dc, 1, 10000, 1, 10000);
    // The result fits although the product on the way does not fit 32 bits: 1800000000 x 9600 /
    // (1800 x 10000) = 960000.
    EXPECT_EQ(L20_DcLogToPixW(c.dc, 1800000000), 960000);
}

// Rectangles that share an edge in units share it in pixels at every zoom:
// no gap and no overlap between neighbours.
TEST(DrawConversions, NeighbouringRectanglesTile) {
    // Zooms from 0.1 to 4. At 0.1 the first rectangle is only about half a pixel wide; at 4 the
    // row runs past the image's right edge.
    for (int zoom : {1000, 3333, 10000, 12345, 40000}) {
        HDC dc = L20_DcCreateMem(400, 40, 96);
        L20_DcSetScale(dc, zoom, 10000, zoom, 10000);
        std::int32_t x = 0;
        for (int i = 0; i < 30; ++i) {
            // Uneven widths put the shared edges at varying fractions of a pixel. At zoom 1 the
            // first edge, 97 units, is 5.17 pixels: the first rectangle must end and the second
            // begin at pixel 5.
            std::int32_t w = 97 + i * 7;
            L20_DcFillRect(dc, {x, 0, w, 400}, i % 2 ? Dc_Rgb(255, 0, 0) : Dc_Rgb(0, 0, 255));
            x += w;
        }
        const QImage& image = test::imageOf(dc);
        int right = L20_DcLogToPixX(dc, x);
        // A pixel still white was covered by no rectangle. Row 1 lies inside the rectangles even
        // at zoom 0.1, where 400 units are about 2 pixels high, and the scan stops at the image's
        // edge.
        for (int px = 0; px < std::min(right, image.width()); ++px)
            ASSERT_NE(image.pixel(px, 1) & 0xFFFFFF, 0xFFFFFFu)
                << "gap at " << px << " zoom " << zoom;
        L20_DcDestroy(dc);
    }
}

TEST(DrawConversions, Clipping) {
    Context c(L20_DcCreateRecording(96, 96, 96));  // one inch square
    DcRect box;
    ASSERT_EQ(L20_DcGetClipBox(c.dc, &box), 1);
    EXPECT_EQ(box.w, 1800);
    EXPECT_EQ(L20_DcRectVisible(c.dc, {1700, 1700, 300, 300}), 1);
    EXPECT_EQ(L20_DcRectVisible(c.dc, {1800, 0, 300, 300}), 0) << "just outside the device";

    L20_DcClipPush(c.dc, {0, 0, 900, 900});
    EXPECT_EQ(L20_DcRectVisible(c.dc, {1000, 0, 100, 100}), 0);
    EXPECT_EQ(L20_DcRectVisible(c.dc, {800, 800, 100, 100}), 1);
    // Cuts the left half out of the current clip, leaving units 450 to 900 across. The exclusion
    // belongs to this push and goes when it is popped.
    L20_DcClipExclude(c.dc, {0, 0, 450, 900});
    EXPECT_EQ(L20_DcRectVisible(c.dc, {0, 0, 300, 300}), 0) << "excluded";
    ASSERT_EQ(L20_DcGetClipBox(c.dc, &box), 1);
    EXPECT_EQ(box.x, 450);
    EXPECT_EQ(box.w, 450);

    // A nested push only narrows.
    L20_DcClipPush(c.dc, {0, 0, 1800, 1800});
    ASSERT_EQ(L20_DcGetClipBox(c.dc, &box), 1);
    EXPECT_EQ(box.x, 450);
    EXPECT_EQ(box.w, 450);
    // The first pop undoes the nested push, the second the outer one together with its exclusion,
    // so the corner is visible again.
    L20_DcClipPop(c.dc);
    L20_DcClipPop(c.dc);
    EXPECT_EQ(L20_DcRectVisible(c.dc, {0, 0, 300, 300}), 1);

    const DcRect two[] = {{0, 0, 300, 300}, {1500, 1500, 300, 300}};
    // A region is the union of its parts: the gap between them is clipped although it lies inside
    // their common bounding box.
    L20_DcClipPushRegion(c.dc, two);
    EXPECT_EQ(L20_DcRectVisible(c.dc, {900, 900, 100, 100}), 0) << "between the two parts";
    EXPECT_EQ(L20_DcRectVisible(c.dc, {1600, 1600, 10, 10}), 1);
    // Drops the pushed region without a matching pop.
    L20_DcClipReset(c.dc);
    EXPECT_EQ(L20_DcRectVisible(c.dc, {900, 900, 100, 100}), 1);
}

TEST(DrawConversions, ClipsWhatIsDrawn) {
    Context c(L20_DcCreateMem(96, 96, 96));
    L20_DcClipPush(c.dc, {0, 0, 900, 1800});
    L20_DcFillRect(c.dc, {0, 0, 1800, 1800}, 0);
    const QImage& image = test::imageOf(c.dc);
    // 900 units are 48 pixels and the right edge is exclusive: pixel 47 is painted, pixel 48 keeps
    // the white background.
    EXPECT_EQ(image.pixel(47, 50) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(48, 50) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(DrawConversions, BadCallsAreRefusedWithAnError) {
    L20_SetError(0);
    EXPECT_EQ(L20_DcLine(nullptr, 0, 0, 1, 1), 0);
    EXPECT_NE(L20_GetError(), 0u);
    L20_SetError(0);
    // The destroyed handle is tested before the next context is made, since a new context could be
    // given the same handle value.
    HDC gone = L20_DcCreateRecording(10, 10, 96);
    L20_DcDestroy(gone);
    EXPECT_EQ(L20_DcIsValid(gone), 0);
    EXPECT_EQ(L20_DcRectangle(gone, {0, 0, 5, 5}), 0);
    EXPECT_NE(L20_GetError(), 0u);
    L20_SetError(0);

    Context c(L20_DcCreateRecording(10, 10, 96));
    EXPECT_EQ(L20_DcIsValid(c.dc), 1);
    EXPECT_EQ(L20_DcClipPop(c.dc), 0) << "nothing pushed";
    EXPECT_EQ(L20_DcEnd(c.dc), 0) << "no pass begun";
    EXPECT_EQ(L20_DcSetScale(c.dc, 0, 1, 1, 1), 0);
    EXPECT_EQ(L20_DcSetDrawMode(c.dc, 7), 0);
    const HChar text[] = {'a', 'b'};
    const std::int32_t xs[] = {0};
    EXPECT_EQ(L20_DcTextOut(c.dc, 0, text, xs), 0) << "one position for two characters";
    // Two points are too few for a polygon and for a curve alike.
    const DcPoint one[] = {{0, 0}, {1, 1}};
    EXPECT_EQ(L20_DcPolygon(c.dc, one), 0);
    EXPECT_EQ(L20_DcBezier(c.dc, one), 0);
    EXPECT_NE(L20_GetError(), 0u);
    L20_SetError(0);
    L20_ErrorDiscard();

    // Sizes and resolution are checked when a context is made: a zero width, a zero dpi and a
    // width of 1048576 pixels each give null.
    EXPECT_EQ(L20_DcCreateMem(0, 10, 96), nullptr);
    EXPECT_EQ(L20_DcCreateMem(10, 10, 0), nullptr);
    EXPECT_EQ(L20_DcCreateRecording(1 << 20, 10, 96), nullptr);
    L20_SetError(0);
    L20_ErrorDiscard();
}

TEST(DrawConversions, ScrollingMovesThePicture) {
    Context c(L20_DcCreateMem(96, 96, 96));
    L20_DcFillRect(c.dc, {900, 0, 90, 1800}, 0);  // a black stripe at pixel 48
    // A reference to the context's own image, not a copy, so the reads after the scroll see the
    // moved pixels.
    const QImage& image = test::imageOf(c.dc);
    ASSERT_EQ(image.pixel(48, 10) & 0xFFFFFF, 0u);
    // 450 units are 24 pixels: the stripe goes from pixel 48 to 24, and the rightmost 24 columns
    // are newly exposed.
    EXPECT_EQ(L20_DcScrollTo(c.dc, 450, 0, 20), 1);
    EXPECT_EQ(image.pixel(24, 10) & 0xFFFFFF, 0u) << "moved left by a quarter inch";
    EXPECT_EQ(image.pixel(48, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(95, 10) & 0xFFFFFF, 0xFFFFFFu)
        << "the strip that came into view is white";
    // Drawing at the same units after the scroll lands on the moved picture.
    EXPECT_EQ(L20_DcLogToPixX(c.dc, 900), 24);
    // Moving on by 1800 units is the full 96 pixels, so nothing on show could be kept; the 0 tells
    // the caller to draw everything again.
    EXPECT_EQ(L20_DcScrollTo(c.dc, 450 + 1800, 0, 20), 0) << "a whole view: redraw instead";
}

}  // namespace

namespace {

// Black to white over a square of 96 pixels, read at a few points.
struct GradientRow {
    DcGradient shape;
    // Position of the centre across and down the filled rectangle: 50, 50 is its middle and 0, 0
    // its top-left corner.
    int centreX, centreY;
    QPoint dark, light;  // where the start colour and the end colour show
    const char* what;
};

// The conical row reads two points at the right, just above and just below the centre's height.
// The turn starts and ends there, so nearly black and nearly white lie side by side.
TEST(DrawConversions, GradientsRunAlongOrOutFromOrAroundTheirCentre) {
    const GradientRow rows[] = {
        {DcGradient::Linear, 50, 50, {2, 48}, {93, 48}, "left to right"},
        {DcGradient::Radial, 50, 50, {48, 48}, {2, 2}, "out from the middle"},
        {DcGradient::Radial, 0, 0, {2, 2}, {93, 93}, "out from the top-left corner"},
        {DcGradient::Square, 50, 50, {48, 48}, {93, 93}, "squares spread as circles"},
        {DcGradient::Conical, 50, 50, {90, 46}, {90, 50}, "around the middle, one turn"},
    };
    for (const GradientRow& row : rows) {
        Context c(L20_DcCreateMem(96, 96, 96));
        L20_DcBegin(c.dc);
        DcFill fill;
        fill.kind = DcFillKind::Gradient;
        fill.color = 0x000000;
        fill.gradientTo = 0xFFFFFF;
        fill.gradientShape = row.shape;
        fill.gradientCentreX = row.centreX;
        fill.gradientCentreY = row.centreY;
        L20_DcSetFill(c.dc, fill);
        // No outline, so only the gradient colours the pixels near the edges.
        L20_DcSetPen(c.dc, DcPenStyle::Null, 0, 0);
        L20_DcRectangle(c.dc, {0, 0, 1800, 1800});
        L20_DcEnd(c.dc);
        const QImage& image = test::imageOf(c.dc);
        const int dark = qGray(image.pixel(row.dark)), light = qGray(image.pixel(row.light));
        // Wide limits, because the points lie near the ends of the run and not on them: linear at
        // pixel 2 of 96 is a grey of about 5, at pixel 93 about 247.
        EXPECT_LT(dark, 60) << row.what;
        EXPECT_GT(light, 190) << row.what;
    }
}

}  // namespace
