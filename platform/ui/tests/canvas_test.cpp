// The canvas draws exact pixels into a window's image; the overlay shows
// over the window's children and leaves every image as it was.
#include "platform/ui/canvas.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

#include "platform/ui/tests/ui_test_support.h"

namespace {

using namespace uitest;

class CanvasTest : public UiTest {};

constexpr COLORREF kRed = 0x0000FF;    // 0x00BBGGRR
constexpr long kRedRgb = 0xFF0000;     // as the picture reads it
constexpr long kBlueRgb = 0x0000FF;    // the recording class's background
constexpr long kBlackRgb = 0x000000;

std::vector<std::byte> pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    std::vector<std::byte> out(static_cast<std::size_t>(bytes.size()));
    std::memcpy(out.data(), bytes.data(), out.size());
    return out;
}

TEST_F(CanvasTest, FillsLinesAndDigitsLandOnTheirPixels) {
    HWND top = makeTopLevel(100, 60);
    drain();
    {
        UiCanvas canvas(top);
        canvas.fill(RECT{10, 10, 20, 12}, kRed);
        // A pen's line leaves out its last pixel.
        canvas.line(30, 5, 30, 9, 0);
        canvas.digits(40, 20, "10", 0);
    }
    EXPECT_EQ(Ui_WindowPixel(top, 10, 10), kRedRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 19, 11), kRedRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 20, 11), kBlueRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 10, 12), kBlueRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 30, 5), kBlackRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 30, 8), kBlackRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 30, 9), kBlueRgb);
    // "1": its stem in column 2 of the first glyph, its foot in row 6;
    // "0" five pixels on: column 0 set in rows 1-5, not in row 0.
    EXPECT_EQ(Ui_WindowPixel(top, 42, 20), kBlackRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 43, 26), kBlackRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 40, 20), kBlueRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 45, 21), kBlackRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 45, 20), kBlueRgb);
}

TEST_F(CanvasTest, APicturePartKeepsWhatItsTransparentPixelsCover) {
    HWND top = makeTopLevel(60, 40);
    drain();
    QImage strip(8, 4, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y) {
        strip.setPixel(0, y, qRgb(255, 0, 0));  // the left half: a red first column
        strip.setPixel(5, y, qRgb(0, 0, 0));    // the right half: a black second column
    }
    const auto bytes = pngOf(strip);
    UiImagePtr image = Ui_ImageFromPng(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Ui_ImageSize(image.get()).cx, 8);
    {
        UiCanvas canvas(top);
        const RECT second{4, 0, 8, 4};
        canvas.image(image.get(), 10, 10, &second);
    }
    EXPECT_EQ(Ui_WindowPixel(top, 11, 10), kBlackRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 10, 10), kBlueRgb);  // transparent
    EXPECT_EQ(Ui_WindowPixel(top, 14, 10), kBlueRgb);  // beyond the part
    const std::vector<std::byte> junk(10, std::byte{7});
    EXPECT_EQ(Ui_ImageFromPng(junk), nullptr);
}

TEST_F(CanvasTest, TheOverlayShowsAboveChildrenAndGoesWithoutTrace) {
    HWND top = makeTopLevel(200, 120);
    HWND child = makeChild(top, 5, 0, 0, 200, 120);
    drain();
    const long under = Ui_WindowPixel(top, 100, 50);
    Ui_SetOverlay(top, {{UiOverlayShape::Kind::Tip, RECT{60, 40, 140, 58}, "Page 7"},
                        {UiOverlayShape::Kind::DottedLine, RECT{20, 0, 20, 100}, ""}});
    ASSERT_EQ(Ui_Overlay(top).size(), 2u);
    // The tip's white box and black frame over the child.
    EXPECT_EQ(Ui_WindowPixel(top, 60, 40), kBlackRgb);
    EXPECT_EQ(Ui_WindowPixel(top, 62, 42), 0xFFFFFF);
    EXPECT_EQ(Ui_WindowPixel(top, 20, 0), kBlackRgb);
    Ui_SetOverlay(top, {});
    EXPECT_TRUE(Ui_Overlay(top).empty());
    EXPECT_EQ(Ui_WindowPixel(top, 62, 42), under);
    EXPECT_EQ(Ui_WindowPixel(top, 20, 0), under);
    DestroyWindow(child);
}

TEST_F(CanvasTest, TextsTakeTheirAlignmentInTheirBox) {
    HWND top = makeTopLevel(300, 40);
    drain();
    const int width = Ui_TextWidth("MMM");
    ASSERT_GT(width, 0);
    auto inkColumns = [&](int from, int to) {
        int first = -1, last = -1;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < 20; ++y)
                if (Ui_WindowPixel(top, x, y) != 0xFFFFFF) {
                    if (first < 0) first = x;
                    last = x;
                }
        return std::pair{first, last};
    };
    {
        UiCanvas canvas(top);
        canvas.fill(RECT{0, 0, 300, 20}, 0xFFFFFF);
        canvas.text(RECT{0, 0, 100, 20}, "MMM", UiAlign::Left, false, 0);
        canvas.text(RECT{100, 0, 200, 20}, "MMM", UiAlign::Right, false, 0);
        canvas.text(RECT{200, 0, 300, 20}, "MMM", UiAlign::Centre, false, 0);
    }
    const auto left = inkColumns(0, 100);
    const auto right = inkColumns(100, 200);
    const auto centre = inkColumns(200, 300);
    EXPECT_LT(left.first, 4);
    EXPECT_GT(right.second, 195);
    EXPECT_NEAR((centre.first + centre.second) / 2.0, 250.0, 3.0);
}

}  // namespace
