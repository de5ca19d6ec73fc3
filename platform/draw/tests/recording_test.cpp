/*
 * Draws a short scene on a recording context and compares its log, entry by entry and in order,
 * with the expected text, then holds a recording against a memory context of the same size and
 * scale. Other tests can rely on the log only while its wording and the conversions stay as pinned
 * here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/tests/draw_test_support.h"

namespace {

TEST(RecordingContext, LogsEveryCallOfASmallDrawing) {
    HDC dc = L20_DcCreateRecording(800, 600, 96);
    L20_DcBegin(dc);
    // A zoom of 1.5 that must not reach the log: later entries keep the units as passed, such as
    // "MoveTo 100 200".
    L20_DcSetScale(dc, 15000, 10000, 15000, 10000);
    L20_DcClipPush(dc, {0, 0, 9000, 6000});
    // Palette entry 9 is logged as 2298478592, which is 0x89000000: the index stays in the colour
    // and is not resolved to red, green and blue.
    L20_DcSetPen(dc, DcPenStyle::Dot, 8, Dc_PaletteColor(9));
    L20_DcMoveTo(dc, 100, 200);
    L20_DcLineTo(dc, 1100, 200);
    // Logged as a SetFill entry, with red in the lowest byte: 255, 255, 0 gives 65535.
    L20_DcSetBrush(dc, Dc_Rgb(255, 255, 0));
    L20_DcRectangle(dc, {100, 300, 1000, 500});
    L20_DcShadeRect(dc, {100, 900, 1000, 250}, 110, 0);
    const DcPoint triangle[] = {{0, 0}, {500, 0}, {250, 400}};
    L20_DcPolygon(dc, triangle);
    L20_DcSetDrawMode(dc, 2);
    L20_DcInvertRect(dc, {10, 20, 30, 40});
    L20_DcSetDrawMode(dc, 1);
    DcFontSet fonts;
    fonts.size = 250;
    fonts.attrs = 0x02;
    fonts.faces[0] = 1;
    // Each face is logged with its ratio, so this one reads "0/90" while the untouched ones keep
    // 100.
    fonts.ratios[1] = 90;
    L20_DcSetFonts(dc, fonts);
    L20_DcSetTextColor(dc, 0);
    const HString text = Code_Utf8ToHStr("한 A");
    // Three positions, because the space counts as a character.
    const std::int32_t xs[] = {100, 350, 475};
    L20_DcTextOut(dc, 1400, text, xs);
    L20_DcClipPop(dc);
    L20_DcEnd(dc);

    const std::vector<std::string> expected = {
        "Begin",
        "SetScale 15000 10000 15000 10000",
        "ClipPush 0 0 9000 6000",
        "SetPen 2 8 2298478592",
        "MoveTo 100 200",
        "LineTo 1100 200",
        "SetFill 0 65535 0 0 0 0",
        "Rectangle 100 300 1000 500",
        "ShadeRect 100 900 1000 250 110 0",
        "Polygon 0,0 500,0 250,400",
        "SetDrawMode 2",
        "InvertRect 10 20 30 40",
        "SetDrawMode 1",
        "SetFonts 250 2 1/100 0/90 0/100 0/100 0/100 0/100 0/100",
        "SetTextColor 0",
        "TextOut 1400 100,350,475 \"한 A\"",
        "ClipPop",
        "End",
    };
    EXPECT_EQ(L20_DcLog(dc), expected);
    L20_DcClearLog(dc);
    EXPECT_TRUE(L20_DcLog(dc).empty());
    L20_DcDestroy(dc);
}

TEST(RecordingContext, AnswersAsAnImageOfItsSizeWould) {
    // 200 pixels at 120 dpi and scale 1.5 show 2000 units across, so 2100 is outside and 1900
    // inside.
    HDC recording = L20_DcCreateRecording(200, 100, 120);
    HDC image = L20_DcCreateMem(200, 100, 120);
    for (HDC dc : {recording, image}) L20_DcSetScale(dc, 3, 2, 3, 2);
    EXPECT_EQ(L20_DcLogToPixX(recording, 777), L20_DcLogToPixX(image, 777));
    EXPECT_EQ(L20_DcPixToLogH(recording, 7), L20_DcPixToLogH(image, 7));
    EXPECT_EQ(L20_DcRectVisible(recording, {2100, 0, 10, 10}),
              L20_DcRectVisible(image, {2100, 0, 10, 10}));
    // A fixed answer as well, since two contexts that were wrong in the same way would still
    // agree.
    EXPECT_EQ(L20_DcRectVisible(recording, {1900, 0, 10, 10}), 1);
    // Drawing on a recording changes nothing anywhere.
    EXPECT_EQ(L20_DcFillRect(recording, {0, 0, 100, 100}, 0), 1);
    EXPECT_TRUE(L20_DcLog(image).empty()) << "only recordings log";
    L20_DcDestroy(recording);
    L20_DcDestroy(image);
}

}  // namespace
