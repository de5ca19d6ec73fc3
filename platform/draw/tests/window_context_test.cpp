/*
 * Checks window contexts against a fake window, without the real window layer. The context asks a
 * callback for the image whenever it needs it and reports drawn areas in device pixels through a
 * second callback; FakeWindow supplies both and records the reports. Drawing outside a Begin/End
 * pass is reported at once, drawing inside one when the outermost pass ends. At 96 dpi a pixel is
 * 18.75 units, which turns the unit rectangles into the pixels that are read back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/draw/device_context.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/tests/draw_test_support.h"

namespace {

// A stand-in for a window's retained image and its copies to the screen.
struct FakeWindow {
    QImage image{200, 100, QImage::Format_RGB32};
    std::vector<QRect> flushed;
    bool gone = false;
    FakeWindow() { image.fill(Qt::white); }
    // Both callbacks hold this object's address, so the FakeWindow must stay in place and outlive
    // the context. Setting gone makes the image callback answer null from then on.
    HDC context(const QRect& paint = QRect()) {
        return Draw_CreateWindowContext([this] { return gone ? nullptr : &image; }, 96,
                                        [this](const QRect& r) { flushed.push_back(r); }, paint);
    }
};

// The pixels where two images differ, as one rectangle.
QRect changedArea(const QImage& before, const QImage& after) {
    QRect area;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) area |= QRect(x, y, 1, 1);
    return area;
}

TEST(WindowContext, DrawingOutsideAPassReachesTheScreenAtOnce) {
    FakeWindow window;
    HDC dc = window.context();
    ASSERT_NE(dc, nullptr);
    // A caret-like mark inside the window: only its own pixels go to the
    // screen, not the whole window.
    const QImage before = window.image;
    // 900 units are pixel 48, and 40 by 300 units are about 2 by 16 pixels.
    L20_DcInvertRect(dc, {900, 900, 40, 300});
    ASSERT_EQ(window.flushed.size(), 1u);
    EXPECT_FALSE(changedArea(before, window.image).isEmpty());
    EXPECT_EQ(window.flushed[0], changedArea(before, window.image));
    // Inverting again restores the white, and the list is then emptied so that the next count
    // starts from nothing.
    L20_DcInvertRect(dc, {900, 900, 40, 300});
    window.flushed.clear();

    L20_DcInvertRect(dc, {0, 0, 180, 180});
    ASSERT_EQ(window.flushed.size(), 1u);
    EXPECT_EQ(window.image.pixel(5, 5) & 0xFFFFFF, 0u) << "drawn into the window's own image";
    L20_DcInvertRect(dc, {0, 0, 180, 180});
    EXPECT_EQ(window.flushed.size(), 2u);
    EXPECT_EQ(window.image.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    L20_DcDestroy(dc);
}

TEST(WindowContext, APassFlushesOnceAtItsEnd) {
    FakeWindow window;
    HDC dc = window.context();
    L20_DcBegin(dc);
    L20_DcBegin(dc);
    L20_DcFillRect(dc, {0, 0, 900, 900}, 0);
    L20_DcLine(dc, 0, 0, 1800, 1800);
    L20_DcEnd(dc);
    EXPECT_TRUE(window.flushed.empty()) << "still inside the outer pass";
    L20_DcEnd(dc);
    // One report for both drawings, and it names the whole image although they cover only part of
    // it.
    ASSERT_EQ(window.flushed.size(), 1u);
    EXPECT_EQ(window.flushed[0], QRect(0, 0, 200, 100));
    L20_DcDestroy(dc);
}

TEST(WindowContext, APaintContextDrawsOnlyInsideThePaintRectangle) {
    FakeWindow window;
    HDC dc = window.context(QRect(10, 10, 20, 20));
    // This is 192 by 96 pixels, far beyond the paint rectangle, whose pixels run from 10 to 29
    // both ways.
    L20_DcFillRect(dc, {0, 0, 3600, 1800}, 0);
    EXPECT_EQ(window.image.pixel(15, 15) & 0xFFFFFF, 0u);
    EXPECT_EQ(window.image.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(window.image.pixel(35, 15) & 0xFFFFFF, 0xFFFFFFu);
    ASSERT_FALSE(window.flushed.empty());
    EXPECT_EQ(window.flushed.back(), QRect(10, 10, 20, 20));
    L20_DcDestroy(dc);
}

TEST(WindowContext, FollowsTheWindowsNewSize) {
    FakeWindow window;
    HDC dc = window.context();
    L20_DcFillRect(dc, {0, 0, 180, 180}, 0);
    // The window layer replaces the image between two drawings.
    window.image = QImage(300, 150, QImage::Format_RGB32);
    window.image.fill(Qt::white);
    window.image.setDevicePixelRatio(1.5);  // device pixels stay device pixels
    ASSERT_EQ(L20_DcSetSize(dc, 300, 150), 1);
    int w = 0, h = 0;
    L20_DcGetPixelSize(dc, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 150);
    // The square starts at about pixel (267, 107), outside the old 200 by 100 image, so it appears
    // only if the context took up the new size.
    L20_DcFillRect(dc, {5000, 2000, 180, 180}, 0);
    EXPECT_EQ(window.image.pixel(270, 110) & 0xFFFFFF, 0u);
    L20_DcDestroy(dc);
}

TEST(WindowContext, AContextOfAWindowThatIsGoneDrawsNothing) {
    EXPECT_EQ(Draw_CreateWindowContext(nullptr, 96, nullptr), nullptr);
    FakeWindow window;
    HDC dc = window.context();
    EXPECT_EQ(L20_DcIsValid(dc), 1);
    window.gone = true;
    EXPECT_EQ(L20_DcIsValid(dc), 0);
    // Drawing still answers 1 when the image is gone; the empty list below shows that it had no
    // effect.
    EXPECT_EQ(L20_DcFillRect(dc, {0, 0, 1800, 1800}, 0), 1);
    EXPECT_TRUE(window.flushed.empty());
    L20_DcDestroy(dc);
}

}  // namespace
