#include "platform/picture/wmf_player.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/tests/fixture_files.h"
#include "platform/picture/tests/text_ink.h"

namespace {

QImage playWmf(const std::vector<std::uint8_t>& wmf, QSize size) {
    WmfFrame frame;
    EXPECT_EQ(Wmf_Check(wmf, &frame), 1);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    Wmf_Play(p, wmf, frame, QRectF(QPointF(0, 0), QSizeF(size)), {});
    p.end();
    return image;
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

// The share of pixels of `a` whose colour `b` has nowhere within two
// pixels: the two players round edges and thick pens each their own way
// (libwmf draws a pen a pixel wider on each side), the shapes and colours
// must agree.
double unmatchedShare(const QImage& a, const QImage& b) {
    int unmatched = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy)
                for (int dx = -2; dx <= 2 && !found; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    if (bx >= 0 && by >= 0 && bx < b.width() && by < b.height())
                        found = near(a.pixel(x, y), b.pixel(bx, by));
                }
            if (!found) ++unmatched;
        }
    return static_cast<double>(unmatched) / (a.width() * a.height());
}

class WmfFixture : public ::testing::TestWithParam<const char*> {};

// Metafiles another program wrote playWmf as libwmf draws them.
TEST_P(WmfFixture, PlaysAsLibwmfDraws) {
    const std::string name = GetParam();
    QImage expected(QString::fromStdString(Fixture(name + "-libwmf.png")));
    ASSERT_FALSE(expected.isNull());
    expected = expected.convertToFormat(QImage::Format_RGB32);
    const QImage got = playWmf(FixtureBytes(name + ".wmf"), expected.size());
    EXPECT_LT(unmatchedShare(got, expected), 0.005);
    EXPECT_LT(unmatchedShare(expected, got), 0.005);
}

INSTANTIATE_TEST_SUITE_P(Inkscape, WmfFixture, ::testing::Values("shapes", "curves"));

TEST(WmfPlayer, FrameOfAPlaceableMetafile) {
    WmfFrame frame;
    ASSERT_EQ(Wmf_Check(FixtureBytes("shapes.wmf"), &frame), 1);
    EXPECT_TRUE(frame.placeable);
    EXPECT_GT(frame.unitsPerInch, 0);
    // 200 x 120 pixels at 96 to the inch.
    EXPECT_NEAR(frame.width * 96.0 / frame.unitsPerInch, 200, 1);
    EXPECT_NEAR(frame.height * 96.0 / frame.unitsPerInch, 120, 1);
}

// --- Damaged metafiles ------------------------------------------------------------------------

// A small metafile of our own: header, the given records, the end record.
std::vector<std::uint8_t> wmfMetafile(const std::vector<std::vector<std::uint16_t>>& records,
                                      std::uint16_t objects = 4) {
    std::vector<std::uint16_t> w = {1, 9, 0x300, 0, 0, objects, 0, 0, 0};
    for (const auto& r : records) w.insert(w.end(), r.begin(), r.end());
    w.insert(w.end(), {3, 0, 0});
    std::vector<std::uint8_t> b;
    for (const std::uint16_t v : w) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return b;
}

const std::vector<std::uint16_t> kWindowExt = {5, 0, 0x020C, 100, 100};
const std::vector<std::uint16_t> kWindowOrg = {5, 0, 0x020B, 0, 0};

bool wmfAccepted(const std::vector<std::uint8_t>& b) {
    L20_SetError(0);
    L20_ErrorDiscard();
    const int ok = Wmf_Check(b, nullptr);
    if (!ok) {
        EXPECT_EQ(L20_GetError(), kErrDamagedData);
    }
    L20_ErrorDiscard();
    return ok == 1;
}

TEST(WmfPlayer, AcceptsWellFormedRecords) {
    EXPECT_TRUE(wmfAccepted(wmfMetafile({kWindowOrg, kWindowExt, {7, 0, 0x041B, 90, 90, 10, 10}})));
}

struct DamagedCase {
    const char* what;
    std::vector<std::vector<std::uint16_t>> records;
};

const DamagedCase kWmfDamaged[] = {
    {"a record longer than the file", {kWindowExt, {0x7FFF, 0, 0x041B, 1, 1, 1, 1}}},
    {"a record shorter than its own head", {kWindowExt, {2, 0, 0x041B}}},
    {"a rectangle without its corners", {kWindowExt, {5, 0, 0x041B, 1, 1}}},
    {"a polygon claiming more points than it holds", {kWindowExt, {6, 0, 0x0324, 0x7FFF, 1, 2}}},
    {"poly-polygons claiming more points than they hold",
     {kWindowExt, {8, 0, 0x0538, 2, 0xFFFF, 0xFFFF, 1, 1}}},
    {"text longer than its record", {kWindowExt, {6, 0, 0x0521, 500, 0, 0}}},
    {"no window and no placeable frame", {{7, 0, 0x041B, 90, 90, 10, 10}}},
};

TEST(WmfPlayer, RefusesDamagedRecords) {
    for (const DamagedCase& c : kWmfDamaged) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(wmfAccepted(wmfMetafile(c.records)));
    }
}

TEST(WmfPlayer, RefusesAMetafileCutShort) {
    std::vector<std::uint8_t> b = FixtureBytes("shapes.wmf");
    for (const std::size_t keep : {std::size_t{10}, std::size_t{40}, b.size() / 2, b.size() - 2}) {
        SCOPED_TRACE(keep);
        std::vector<std::uint8_t> cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(keep));
        EXPECT_EQ(Wmf_Check(cut, nullptr), 0);
    }
    L20_ErrorDiscard();
}

// Objects past the table, a window extent of zero, a restore without a
// save and a deleted object selected again change nothing and divide by
// nothing.
TEST(WmfPlayer, OddButWellFormedRecordsPlay) {
    const auto b = wmfMetafile({kWindowExt,
                                {5, 0, 0x020C, 0, 0},
                                {4, 0, 0x012D, 900},
                                {4, 0, 0x01F0, 900},
                                {4, 0, 0x0127, 0xFFFF},
                                {7, 0, 0x02FC, 0, 0x00FF, 0, 0},
                                {4, 0, 0x012D, 0},
                                {4, 0, 0x01F0, 0},
                                {4, 0, 0x012D, 0},
                                {7, 0, 0x041B, 90, 90, 10, 10}},
                               1);
    ASSERT_TRUE(wmfAccepted(b));
    const QImage image = playWmf(b, QSize(50, 50));
    // The red brush filled the rectangle from 10 to 90 of 100.
    EXPECT_EQ(image.pixel(25, 25), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
}

// --- Text without a font of its own ---------------------------------------------------------

// The same metafile behind a placeable header of the given frame (0, 0,
// right, bottom) and units to the inch.
std::vector<std::uint8_t> placeable(std::vector<std::uint8_t> wmf, std::uint16_t right,
                                    std::uint16_t bottom, std::uint16_t unitsPerInch) {
    const std::uint16_t head[11] = {0xCDD7, 0x9AC6, 0, 0, 0, right, bottom, unitsPerInch, 0, 0, 0};
    std::vector<std::uint8_t> b;
    for (const std::uint16_t v : head) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    b.insert(b.end(), wmf.begin(), wmf.end());
    return b;
}

// A font of the given height (no face: the player's default face), and its
// selection into the first slot.
const std::vector<std::uint16_t> kSelectFirst = {4, 0, 0x012D, 0};
std::vector<std::uint16_t> wmfFontOfHeight(std::int16_t height) {
    std::vector<std::uint16_t> r = {
        0, 0, 0x02FB, static_cast<std::uint16_t>(height), 0, 0, 0, 400, 0, 0, 0, 0};
    r.resize(r.size() + 16, 0);  // an empty face name
    r[0] = static_cast<std::uint16_t>(r.size());
    return r;
}
// "HH" at (10, 10), its top there.
const std::vector<std::uint16_t> kWmfTextHH = {7, 0, 0x0521, 2, 'H' | ('H' << 8), 10, 10};

// Text drawn with no font selected, or with a font of height 0, takes the
// device's default font, 12 points at the picture's own scale (it was
// drawn one pixel high); a font's own height is kept.
TEST(WmfPlayer, TextWithoutAFontTakesTheDefaultSize) {
    const std::vector<std::uint16_t> window1440 = {5, 0, 0x020C, 1440, 1440};
    const struct {
        const char* what;
        std::vector<std::uint8_t> wmf;
        int target;    // a square of this many pixels
        int emPixels;  // the font's size there
    } cases[] = {
        // A logical unit is a pixel of 1/120 inch: 12 points are 20 of the
        // 100 units, a fifth of the 400 pixels.
        {"no font selected", wmfMetafile({kWindowExt, kWmfTextHH}), 400, 80},
        {"a font of height 0",
         wmfMetafile({kWindowExt, wmfFontOfHeight(0), kSelectFirst, kWmfTextHH}), 400, 80},
        // One inch of 1440 units: 12 points are a sixth of the 300 pixels.
        {"a placeable frame of one inch",
         placeable(wmfMetafile({window1440, kWmfTextHH}), 1440, 1440, 1440), 300, 50},
        {"a font of its own height",
         wmfMetafile({kWindowExt, wmfFontOfHeight(-30), kSelectFirst, kWmfTextHH}), 400, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wmfAccepted(c.wmf));
        const QImage image = playWmf(c.wmf, QSize(c.target, c.target));
        const double expected = ExpectedInkHeight(QStringLiteral("HH"), c.emPixels);
        EXPECT_NEAR(InkHeight(image), expected, std::max(2.0, expected / 10));
    }
}

// Text at the current position moves it past the text's end, or back to
// its start when the text ends there; centred text leaves it: two pieces
// stand where the whole line would. The point a record states is unused.
TEST(WmfPlayer, TextAtTheCurrentPositionMovesIt) {
    using Words = std::vector<std::uint16_t>;
    const auto align = [](std::uint16_t a) { return Words{4, 0, 0x012E, a}; };
    const auto moveTo = [](std::uint16_t x, std::uint16_t y) { return Words{5, 0, 0x0214, y, x}; };
    const Words hhAnywhere = {7, 0, 0x0521, 2, 'H' | ('H' << 8), 0, 90};
    const auto hhhhAt = [](std::uint16_t x, std::uint16_t y) {
        return Words{8, 0, 0x0521, 4, 'H' | ('H' << 8), 'H' | ('H' << 8), y, x};
    };
    const auto hhAt = [](std::uint16_t x, std::uint16_t y) {
        return Words{7, 0, 0x0521, 2, 'H' | ('H' << 8), y, x};
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> pieces, whole;
    } cases[] = {
        {"left", wmfMetafile({kWindowExt, align(1), moveTo(10, 40), hhAnywhere, hhAnywhere}),
         wmfMetafile({kWindowExt, hhhhAt(10, 40)})},
        {"right", wmfMetafile({kWindowExt, align(3), moveTo(90, 40), hhAnywhere, hhAnywhere}),
         wmfMetafile({kWindowExt, align(2), hhhhAt(90, 40)})},
        {"centred", wmfMetafile({kWindowExt, align(7), moveTo(50, 40), hhAnywhere, hhAnywhere}),
         wmfMetafile({kWindowExt, align(6), hhAt(50, 40)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(wmfAccepted(c.pieces));
        const auto [first, last] = InkColumns(playWmf(c.pieces, QSize(400, 400)));
        const auto [wholeFirst, wholeLast] = InkColumns(playWmf(c.whole, QSize(400, 400)));
        ASSERT_GE(wholeFirst, 0);
        EXPECT_NEAR(first, wholeFirst, 3);
        EXPECT_NEAR(last, wholeLast, 3);
    }
}

}  // namespace
