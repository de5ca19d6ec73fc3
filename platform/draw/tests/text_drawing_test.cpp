/*
 * Checks that text drawn through a drawing context leaves its ink where the measured advances say
 * it should. layOut measures a string with L20_GetCharWidth and builds the positions that
 * L20_DcTextOut takes; the tests then scan the pixels of the context's image inside and around the
 * resulting boxes. Positions are in units of 1800 to the inch, so at 192 dpi a pixel is 9.375
 * units. Where a test checks boxes, the context gets the same size and ratio as the measuring, or
 * ink and box would not match.
 */
#include <gtest/gtest.h>
#include <QRawFont>

#include <string>
#include <vector>

#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/tests/draw_test_support.h"
#include "platform/font_table.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/face_cache.h"
#include "platform/fonts/font_groups.h"

namespace {

// At 1800 units to the inch, 500 * 72 / 1800 gives the 20 points.
constexpr int kSize = 500;  // 20 pt

// One measured line. xs and advances run parallel to text, and end is the position just past the
// last character, so it equals the start plus the sum of the advances.
struct Line {
    HString text;
    std::vector<std::int32_t> xs;
    std::vector<int> advances;
    std::int32_t end = 0;
};

// Lays a text out from x at the advances of each group's face 0.
Line layOut(const char* utf8, std::int32_t x) {
    Line line;
    line.text = Code_Utf8ToHStr(utf8);
    for (HChar code : line.text) {
        int advance = L20_GetCharWidth(code, {0, 0, kSize, 100});
        line.xs.push_back(x);
        line.advances.push_back(advance);
        x += advance;
    }
    line.end = x;
    return line;
}

// The mask drops the alpha byte, so any colour but pure white counts as ink, the grey of smoothed
// edges included.
bool inkAt(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
}

// The bounds are half open and cut to the image, so a box that reaches past an edge is fine; an
// empty box answers false.
bool inkInColumns(const QImage& image, int left, int right, int top, int bottom) {
    for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
        for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
            if (inkAt(image, x, y)) return true;
    return false;
}

// Scans columns from the right and stops at the first with ink; a blank image answers -1.
int inkRightEdge(const QImage& image) {
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (inkAt(image, x, y)) return x;
    return -1;
}

class TextDrawing : public test::InstalledFonts {};

TEST_F(TextDrawing, KoreanTextLandsInItsGlyphBoxesAndSavesAsPng) {
    HDC dc = L20_DcCreateMem(700, 160, 192);
    Line line = layOut("한글 Hangul 漢字", 200);
    const std::int32_t baseline = 900;
    L20_DcSetTextColor(dc, 0);
    ASSERT_EQ(L20_DcSetFonts(dc, DcFontSet{kSize, 0, {}, {100, 100, 100, 100, 100, 100, 100}}), 1);
    ASSERT_EQ(L20_DcTextOut(dc, baseline, line.text, line.xs), 1);
    const QImage& image = test::imageOf(dc);

    test::TempFolder folder;
    std::string png = folder.file("korean.png");
    ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
    QImage saved(QString::fromStdString(png));
    ASSERT_FALSE(saved.isNull());
    // QImage equality also compares the pixel format, and a loaded PNG may come in another one, so
    // it is converted first.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), image);

    // The box runs from 900 - 500 = 400 to 900 + 166 = 1066 units, about pixel rows 43 to 114.
    int top = L20_DcLogToPixY(dc, baseline - kSize);
    int bottom = L20_DcLogToPixY(dc, baseline + kSize / 3);
    // Nothing outside the line's box.
    EXPECT_FALSE(
        inkInColumns(image, 0, L20_DcLogToPixX(dc, line.xs.front()) - 2, 0, image.height()));
    EXPECT_FALSE(
        inkInColumns(image, L20_DcLogToPixX(dc, line.end) + 2, image.width(), 0, image.height()));
    EXPECT_FALSE(inkInColumns(image, 0, image.width(), 0, top - 2));
    EXPECT_FALSE(inkInColumns(image, 0, image.width(), bottom + 2, image.height()));
    // Ink in every glyph's own box, none in the blanks'.
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        int left = L20_DcLogToPixX(dc, line.xs[i]);
        int right = L20_DcLogToPixX(dc, line.xs[i] + line.advances[i]);
        bool blank = line.text[i] == ' ';
        // One pixel is left out on each side, so that a neighbour's edge, rounded into the shared
        // column, does not count as this character's ink.
        EXPECT_EQ(inkInColumns(image, left + 1, right - 1, top, bottom), !blank)
            << "character " << i;
    }
    L20_DcDestroy(dc);
}

// The program's own signs take room and leave ink: the paragraph-end and
// blank marks, which no Unicode character stands for, line drawing's
// marks (they drew nothing), and a code no table assigns, read from a file.
TEST_F(TextDrawing, TheProgramsSignsDrawInkInTheirBoxes) {
    for (const HChar mark : {HChar{0x3149}, HChar{0x314A}, HChar{0x3001}, HChar{0x3002},
                             HChar{0x3003}, HChar{0x3004}, HChar{0x3005}, HChar{0x0080}}) {
        HDC dc = L20_DcCreateMem(200, 160, 192);
        const int advance = L20_GetCharWidth(mark, {0, 0, kSize, 100});
        // A zero advance would make the box below empty, and the missing ink would then say
        // nothing about the drawing.
        EXPECT_GT(advance, 0) << int{mark};
        const std::int32_t x = 200;
        const std::int32_t baseline = 900;
        L20_DcSetTextColor(dc, 0);
        ASSERT_EQ(L20_DcSetFonts(dc, DcFontSet{kSize, 0, {}, {100, 100, 100, 100, 100, 100, 100}}), 1);
        const HChar text[] = {mark};
        const std::int32_t xs[] = {x};
        ASSERT_EQ(L20_DcTextOut(dc, baseline, text, xs), 1);
        const QImage& image = test::imageOf(dc);
        EXPECT_TRUE(inkInColumns(image, L20_DcLogToPixX(dc, x), L20_DcLogToPixX(dc, x + advance),
                                 L20_DcLogToPixY(dc, baseline - kSize),
                                 L20_DcLogToPixY(dc, baseline + kSize / 3)))
            << int{mark};
        L20_DcDestroy(dc);
    }
}

// The design advances straight from Qt's own reading of the face, as a
// second opinion on the advances that layout gets.
int qtDesignWidth(const FaceVariant& face, char32_t unicode, int size) {
    // With the pixel size equal to the units per em, Qt's advances come out in the face's own
    // design units, and no hinting rounds them.
    QRawFont raw(QString::fromStdString(face.file), face.unitsPerEm, QFont::PreferNoHinting);
    QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&unicode, 1));
    QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    // Scales design units to the text size: an advance of 920 in a face of 1000 units per em is
    // 920 * 500 / 1000 = 460.
    return static_cast<int>(std::lround(advances.front().x() * size / face.unitsPerEm));
}

TEST_F(TextDrawing, AdvancesAreTheSameAtEveryZoomAndResolution) {
    Line before = layOut("가나다 ABC abc 漢字", 0);
    for (std::size_t i = 0; i < before.text.size(); ++i) {
        HChar code = before.text[i];
        GlyphSource source = Font_ResolveGlyph(code, 0, 0);
        ASSERT_NE(source.face, nullptr);
        if (source.face->faceIndex != 0) continue;  // Qt cannot open a collection's face by file
        EXPECT_EQ(before.advances[i], qtDesignWidth(*source.face, source.unicode, kSize)) << i;
    }

    test::TempFolder folder;
    HDC screen = L20_DcCreateMem(400, 100, 96);
    HDC zoomed = L20_DcCreateMem(1600, 400, 96);
    L20_DcSetScale(zoomed, 4, 1, 4, 1);
    HDC pdf = L20_DcCreatePdf(folder.file("zoom.pdf"), 14882, 21047, 1200);
    ASSERT_NE(pdf, nullptr);
    // The drawing stands between the two measurings, so an advance that changed with a device's
    // resolution or zoom would show up in the second one.
    for (HDC dc : {screen, zoomed, pdf}) {
        L20_DcSetTextColor(dc, 0);
        L20_DcTextOut(dc, 800, before.text, before.xs);
    }
    Line after = layOut("가나다 ABC abc 漢字", 0);
    EXPECT_EQ(after.advances, before.advances);

    // Drawing follows the positions: four times the zoom, four times as far.
    int right = inkRightEdge(test::imageOf(screen));
    int zoomedRight = inkRightEdge(test::imageOf(zoomed));
    // Without this, two blank images would pass the next check: -1 against -1 * 4 differs by only
    // 3.
    ASSERT_GT(right, 0);
    // A rounding of one pixel on the screen image is four on the zoomed one, so the tolerance of 8
    // allows for two.
    EXPECT_NEAR(zoomedRight, right * 4, 8);
    for (HDC dc : {screen, zoomed, pdf}) L20_DcDestroy(dc);
}

TEST_F(TextDrawing, AttributesAndRatios) {
    // Bold, outline and a 200 % ratio each draw, inside the widened box.
    HDC dc = L20_DcCreateMem(600, 120, 192);
    L20_DcSetTextColor(dc, 0);
    DcFontSet fonts;
    fonts.size = kSize;
    fonts.attrs = kFontAttrBold | kDcAttrOutline;
    fonts.ratios[0] = 200;
    L20_DcSetFonts(dc, fonts);
    HChar ga = 0x8861;
    // Measured with the attributes and the ratio that are set on the context, so the box is the
    // widened one.
    int advance = L20_GetCharWidth(ga, {0, fonts.attrs, kSize, 200});
    std::int32_t x = 100;
    L20_DcTextOut(dc, 800, {&ga, 1}, {&x, 1});
    const QImage& image = test::imageOf(dc);
    int left = L20_DcLogToPixX(dc, x), right = L20_DcLogToPixX(dc, x + advance);
    // Both outer quarters need ink. A glyph drawn at its normal width would fill only the left
    // half of the 200 % box and fail the check of the right quarter.
    EXPECT_TRUE(inkInColumns(image, left, left + (right - left) / 4, 0, image.height()));
    EXPECT_TRUE(inkInColumns(image, right - (right - left) / 4, right, 0, image.height()));
    EXPECT_FALSE(inkInColumns(image, right + 3, image.width(), 0, image.height()));
    L20_DcDestroy(dc);
}

}  // namespace
