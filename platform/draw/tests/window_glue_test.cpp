/*
 * Checks the join between drawing contexts and the window layer with real windows. L20_DcCreate
 * and BeginPaint both give contexts that draw into the window's retained image, which the tests
 * read back through Ui_BackingImage. Paint contexts must be installed before BeginPaint can give
 * one, and the fixture does that for each test. The error slot is shared state, so tests that look
 * at it clear it first.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/ui/backing.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/ui_internal.h"

namespace {

using namespace uitest;

class WindowGlue : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Draw_InstallPaintContexts();
    }
};

// The window must be alive, as the image pointer is used unchecked. The mask drops the alpha byte,
// so results compare with plain RGB values.
QRgb pixelOf(HWND hwnd, int x, int y) {
    return Ui_BackingImage(hwnd)->pixel(x, y) & 0xFFFFFF;
}

TEST_F(WindowGlue, AWindowContextDrawsIntoTheRetainedImage) {
    HWND hwnd = makeTopLevel(200, 100);
    HDC dc = L20_DcCreate(hwnd, 0);
    ASSERT_NE(dc, nullptr);
    int dpi = 0;
    L20_DcGetResolution(dc, &dpi, nullptr);
    EXPECT_EQ(dpi, 96);
    // 900 units are 48 pixels at 96 dpi, so (10, 10) lies inside the square and (60, 60) outside
    // it.
    L20_DcFillRect(dc, {0, 0, 900, 900}, Dc_Rgb(255, 0, 0));
    EXPECT_EQ(pixelOf(hwnd, 10, 10), 0xFF0000u);
    EXPECT_EQ(pixelOf(hwnd, 60, 60), 0x0000FFu) << "the class background";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string png = folder.filePath("window.png").toStdString();
    ASSERT_TRUE(Ui_SaveWindowImage(hwnd, png));
    QImage saved(QString::fromStdString(png));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);

    // XOR marks drawn twice leave the window as it was.
    const QImage before = Ui_BackingImage(hwnd)->copy();
    L20_DcSetDrawMode(dc, 2);
    L20_DcSetPen(dc, DcPenStyle::Dot, 0, 0);
    for (int pass = 0; pass < 2; ++pass) L20_DcRectangle(dc, {100, 100, 2000, 1000});
    EXPECT_EQ(*Ui_BackingImage(hwnd), before);

    // The window goes before its context on purpose: the context looks the window up by handle
    // when it draws, finds no image, and must still be destroyed by its owner.
    DestroyWindow(hwnd);
    EXPECT_EQ(L20_DcIsValid(dc), 0);
    EXPECT_EQ(L20_DcFillRect(dc, {0, 0, 900, 900}, 0), 1) << "harmless once the window is gone";
    L20_DcDestroy(dc);
}

TEST_F(WindowGlue, BeginPaintGivesAContextClippedToThePaintRectangle) {
    HWND hwnd = makeTopLevel(200, 100);
    int painted = 0;
    handlers()[hwnd] = [&](HWND h, UINT message, WPARAM, LPARAM, LRESULT* result) {
        // Answering false leaves other messages to the normal handling; only WM_PAINT is taken
        // here.
        if (message != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        EXPECT_NE(dc, nullptr);
        // 200 * 1800 / 96 = 3750 by 1875 units is the whole client area, so only the clip can keep
        // the fill inside the invalid part.
        L20_DcFillRect(dc, {0, 0, 200 * 1800 / 96, 100 * 1800 / 96}, Dc_Rgb(0, 255, 0));
        EndPaint(h, &ps);
        ++painted;
        *result = 0;
        return true;
    };
    // Clears the update area left from creating the window. Otherwise the paint rectangle could be
    // the whole window and (60, 60) would turn green.
    ValidateRect(hwnd, nullptr);
    RECT part{20, 20, 40, 40};
    InvalidateRect(hwnd, &part, FALSE);
    UpdateWindow(hwnd);
    EXPECT_GE(painted, 1);
    EXPECT_EQ(pixelOf(hwnd, 25, 25), 0x00FF00u);
    EXPECT_EQ(pixelOf(hwnd, 60, 60), 0x0000FFu) << "outside the paint rectangle";
    DestroyWindow(hwnd);
}

// A window of no size (a bar before its first layout) is painted with
// nothing to draw: that is no error, or the next command would report it.
TEST_F(WindowGlue, AWindowOfNoSizePaintsNothingAndLeavesNoError) {
    HWND hwnd = makeTopLevel(0, 0);
    ASSERT_NE(Ui_BackingImage(hwnd), nullptr);
    ASSERT_TRUE(Ui_BackingImage(hwnd)->isNull());
    L20_SetError(0);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // windowContext answers null for an empty size without recording an error, whereas
    // L20_DcCreate records EINVAL in that case.
    if (dc) L20_DcFillRect(dc, {0, 0, 100, 100}, Dc_Rgb(0, 255, 0));
    EndPaint(hwnd, &ps);
    EXPECT_EQ(L20_GetError(), 0u);
    DestroyWindow(hwnd);
}

// A context knows its window's size without having the window's image
// made: a window painted with nothing drawn (covered by its children)
// costs no image.
TEST_F(WindowGlue, AContextFollowsTheWindowsSizeAndMakesTheImageWhenItDraws) {
    HWND hwnd = makeTopLevel(200, 100);
    const UiWindow* w = Ui_Find(hwnd);
    HDC dc = L20_DcCreate(hwnd, 0);
    ASSERT_NE(dc, nullptr);
    // The size changes while the context is open, to show that it asks the window again rather
    // than keeping 200 by 100.
    MoveWindow(hwnd, 10, 10, 120, 80, FALSE);
    ASSERT_EQ(L20_DcSetSize(dc, 1, 1), 1);  // a window context takes the window's size
    int width = 0, height = 0;
    L20_DcGetPixelSize(dc, &width, &height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 80);
    PAINTSTRUCT ps;
    HDC paint = BeginPaint(hwnd, &ps);
    EXPECT_NE(paint, nullptr);
    EndPaint(hwnd, &ps);
    EXPECT_EQ(L20_DcIsValid(dc), 1);
    // Looks at the window's record directly, because asking Ui_BackingImage would itself make the
    // image.
    EXPECT_TRUE(w->image.isNull()) << "nothing drawn yet";
    L20_DcFillRect(dc, {0, 0, 900, 900}, Dc_Rgb(255, 0, 0));
    ASSERT_EQ(Ui_BackingImage(hwnd)->size(), QSize(120, 80));
    EXPECT_EQ(pixelOf(hwnd, 10, 10), 0xFF0000u);
    EXPECT_EQ(pixelOf(hwnd, 100, 70), 0x0000FFu) << "the class background";
    L20_DcDestroy(dc);
    DestroyWindow(hwnd);
}

TEST_F(WindowGlue, NoWindowNoContext) {
    L20_SetError(0);
    EXPECT_EQ(L20_DcCreate(nullptr, 0), nullptr);
    EXPECT_NE(L20_GetError(), 0u);
    // Clears the expected error, which would otherwise stay pending for later tests.
    L20_SetError(0);
}

}  // namespace
