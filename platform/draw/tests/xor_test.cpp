/*
 * Checks that draw mode 2 undoes itself: a figure drawn twice must leave the image as it was, down
 * to the last byte. Each figure runs on a fresh copy of the same busy picture, first to show that
 * it changes something and then to show that the second drawing takes the change back. A separate
 * test works out the inverted colour and the exact pixels an inverted rectangle covers.
 */
#include <gtest/gtest.h>
#include <QBuffer>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/tests/draw_test_support.h"

namespace {

// Compares the raw memory, including the unused byte of each RGB32 pixel that QImage equality
// ignores. Size and format are compared first, so that the byte count taken from one image holds
// for the other.
bool sameBytes(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.format() == b.format() &&
           std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes())) ==
               0;
}

// A picture with text, shades and lines to draw the XOR figures over.
HDC busyPicture() {
    HDC dc = L20_DcCreateMem(300, 200, 96);
    L20_DcShadeRect(dc, {0, 0, 2000, 1000}, 30, Dc_Rgb(0, 128, 0));
    L20_DcSetPen(dc, DcPenStyle::Solid, 30, Dc_Rgb(200, 0, 0));
    L20_DcLine(dc, 0, 0, 5000, 3500);
    L20_DcSetTextColor(dc, 0);
    HString text = Code_Utf8ToHStr("한글 Text 漢字");
    std::vector<std::int32_t> xs;
    for (std::size_t i = 0; i < text.size(); ++i)
        xs.push_back(static_cast<std::int32_t>(100 + i * 250));
    L20_DcTextOut(dc, 600, text, xs);
    return dc;
}

// The odd pixel keeps the picture from being one flat colour; PNG is lossless, so it survives the
// encoding.
QByteArray pngBytes() {
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    picture.setPixel(3, 3, qRgb(250, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// draw runs twice on one context, so it must set up whatever state it needs itself and leave
// nothing behind that would make the second run differ.
struct Figure {
    const char* what;
    std::function<void(HDC)> draw;
};

TEST(XorDrawing, DrawingTwiceRestoresTheImageByteForByte) {
    QByteArray png = pngBytes();
    DcImage* image = L20_DcImageFromBytes(std::as_bytes(std::span(png.constData(), png.size())));
    ASSERT_NE(image, nullptr);
    const DcPoint polygon[] = {{100, 100}, {3000, 400}, {1500, 2500}, {2800, 2800}, {200, 2000}};
    const DcPoint curve[] = {{100, 100}, {2000, 3000}, {3000, 0}, {4000, 2000}};
    const HString text = Code_Utf8ToHStr("가나 AB");
    // One position for each of the five characters, the blank included.
    const std::vector<std::int32_t> xs = {300, 550, 800, 1050, 1300};
    const Figure figures[] = {
        {"thin line", [](HDC dc) { L20_DcLine(dc, 10, 10, 4000, 3000); }},
        {"dotted line",
         [](HDC dc) {
             L20_DcSetPen(dc, DcPenStyle::Dot, 0, 0);
             L20_DcLine(dc, 10, 3000, 4000, 10);
         }},
        {"thick dashed polyline",
         [&](HDC dc) {
             L20_DcSetPen(dc, DcPenStyle::Dash, 71, 0);
             L20_DcPolyline(dc, polygon);
         }},
        {"hollow rectangle",
         [](HDC dc) {
             // Hollow because the context is new and no brush has been set; the brush of another
             // figure cannot reach it.
             L20_DcRectangle(dc, {200, 200, 3000, 2000});
         }},
        {"filled rectangle",
         [](HDC dc) {
             L20_DcSetBrush(dc, Dc_Rgb(0, 0, 255));
             L20_DcRectangle(dc, {200, 200, 3000, 2000});
         }},
        {"ellipse",
         [](HDC dc) {
             L20_DcSetBrush(dc, 0);
             L20_DcEllipse(dc, {300, 300, 2500, 1700});
         }},
        {"hatched polygon",
         [&](HDC dc) {
             L20_DcSetHatchBrush(dc, DcHatch::DiagonalCross, 0);
             L20_DcPolygon(dc, polygon);
         }},
        {"round rectangle",
         [](HDC dc) {
             L20_DcRoundRect(dc, {100, 100, 3000, 2000}, 300, 300);
         }},
        {"pie",
         [](HDC dc) {
             L20_DcSetBrush(dc, 0);
             L20_DcPie(dc, {500, 500, 2000, 2000}, {3000, 1500}, {1500, 0});
         }},
        {"arc",
         [](HDC dc) {
             L20_DcArc(dc, {500, 500, 2000, 2000}, {1500, 0}, {0, 1500});
         }},
        {"curve", [&](HDC dc) { L20_DcBezier(dc, curve); }},
        {"invert",
         [](HDC dc) {
             L20_DcInvertRect(dc, {150, 150, 1000, 700});
         }},
        {"wavy mark", [](HDC dc) { L20_DcWavyLine(dc, 100, 4000, 1200, Dc_Rgb(255, 0, 0)); }},
        {"fill and shade",
         [](HDC dc) {
             L20_DcFillRect(dc, {0, 0, 900, 900}, Dc_Rgb(1, 2, 3));
             // The shade overlaps the fill between 450 and 900 units. XOR does not depend on
             // order, so the overlapping parts still cancel when the whole set is drawn again.
             L20_DcShadeRect(dc, {450, 450, 900, 900}, 40, Dc_Rgb(0, 0, 128));
             L20_DcHatchRect(dc, {900, 0, 900, 900}, DcHatch::Cross, 0);
         }},
        {"picture",
         [&](HDC dc) {
             L20_DcDrawImage(dc, image, {400, 400, 1500, 1100});
         }},
        {"text", [&](HDC dc) { L20_DcTextOut(dc, 1500, text, xs); }},
        {"clipped",
         [](HDC dc) {
             L20_DcClipPush(dc, {500, 500, 1000, 1000});
             L20_DcSetBrush(dc, Dc_Rgb(0, 0, 255));
             L20_DcEllipse(dc, {0, 0, 3000, 3000});
             // Popped inside the figure, so that both runs start under the same clip.
             L20_DcClipPop(dc);
         }},
    };
    for (const Figure& figure : figures) {
        HDC dc = busyPicture();
        // A deep copy, as the context goes on drawing into its own image.
        const QImage before = test::imageOf(dc).copy();
        // Set only after the picture is finished, which itself is drawn in the normal mode.
        L20_DcSetDrawMode(dc, 2);
        figure.draw(dc);
        // A figure that draws nothing would pass the restoring check below without testing
        // anything.
        EXPECT_FALSE(sameBytes(test::imageOf(dc), before)) << figure.what << " drew nothing";
        figure.draw(dc);
        EXPECT_TRUE(sameBytes(test::imageOf(dc), before)) << figure.what;
        // The call answers the mode it replaces, which shows that drawing the figure left mode 2
        // in force.
        EXPECT_EQ(L20_DcSetDrawMode(dc, 1), 2);
        L20_DcDestroy(dc);
    }
    // The picture figure captures this image, so it is freed only after the last figure has run.
    L20_DcImageFree(image);
}

TEST(XorDrawing, InvertFlipsEveryPixel) {
    HDC dc = L20_DcCreateMem(10, 10, 180);  // ten units a pixel
    L20_DcFillRect(dc, {0, 0, 100, 100}, Dc_Rgb(10, 20, 30));
    // Units 20 to 50 are pixels 2, 3 and 4; pixels 1 and 5 just outside must keep their colour.
    L20_DcInvertRect(dc, {20, 20, 30, 30});
    const QImage& image = test::imageOf(dc);
    // Each channel becomes 255 minus itself: 10, 20, 30 turn into 245, 235, 225, which is F5 EB
    // E1.
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0xF5EBE1u);
    EXPECT_EQ(image.pixel(4, 4) & 0xFFFFFF, 0xF5EBE1u);
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x0A141Eu);
    L20_DcDestroy(dc);
}

}  // namespace
